/*
 * Drives a quick-search list over one of six tables, one page of rows at a time, and builds the
 * simpler option lists for clubs, members and pigeons. A mode picks its table and fields from
 * kModos, and navegadorDe builds a Navegador ordered by the index field and then by the code or
 * race number, with Spanish collation on the index for every mode but races. buscar and desplazar
 * both refill the page through llenar, which tops the page up with earlier rows so that it stays
 * full. situar keeps the current row inside the page, and aceptar reads the code, plus the date
 * for races, of that row.
 */
#include "app/reglas/BusquedaRapida.h"

#include "app/datos/Colacion.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Formato.h"

#include <algorithm>

namespace vindaro {

namespace {

// One row of kModos: the label that modoBusqueda matches, the table read, and the fields shown as
// columns.
struct DefinicionModo {
  ModoBusqueda modo;
  QString etiqueta;
  QString tabla;
  QStringList campos;  // the first is the index field
};

// Every index but the race date orders a name; the code (for races the
// number) settles ties between equal names.
const DefinicionModo kModos[] = {
    {ModoBusqueda::Terminal, QStringLiteral("Terminal"), QStringLiteral("Terminal"), {"Nombre", "Codigo"}},
    {ModoBusqueda::Concurso, QStringLiteral("Concurso"), QStringLiteral("Concurso"), {"Fecha", "Numero", "Nombre"}},
    {ModoBusqueda::Club, QStringLiteral("Club"), QStringLiteral("Club"), {"Nombre", "Presidente", "Codigo"}},
    {ModoBusqueda::PuntoSuelta, QStringLiteral("PuntoSuelta"), QStringLiteral("PuntoSuelta"), {"Nombre", "Codigo", "Direccion"}},
    {ModoBusqueda::Color, QStringLiteral("Color"), QStringLiteral("Color"), {"Color", "Codigo"}},
    {ModoBusqueda::Campeonato, QStringLiteral("Campeonato"), QStringLiteral("Campeonato"), {"Campeonato", "Codigo"}},
};

// The result of find_if is dereferenced unchecked, so every ModoBusqueda passed in needs a row in
// kModos.
const DefinicionModo& definicion(ModoBusqueda m) {
  return *std::find_if(std::begin(kModos), std::end(kModos), [m](const auto& d) { return d.modo == m; });
}

// This field breaks ties in the order; together with the index field it makes the key that the
// Navegador pages by.
QString clave(ModoBusqueda m) { return m == ModoBusqueda::Concurso ? QStringLiteral("Numero") : QStringLiteral("Codigo"); }

Navegador navegadorDe(QSqlDatabase db, ModoBusqueda m) {
  const DefinicionModo& d = definicion(m);
  Navegador nav(db, d.tabla, {d.campos.first(), clave(m)});
  // The race index is the date stored as ISO text, so only the name indexes get the Spanish
  // collation.
  if (m != ModoBusqueda::Concurso) {
    registrarColacionEspanola(db);
    nav.fijarColacion(d.campos.first(), kColacionEspanola);
  }
  return nav;
}

}  // namespace

std::optional<ModoBusqueda> modoBusqueda(const QString& etiqueta) {
  for (const auto& d : kModos)
    if (d.etiqueta.compare(etiqueta, Qt::CaseInsensitive) == 0) return d.modo;
  return std::nullopt;
}

BusquedaRapida::BusquedaRapida(QSqlDatabase db, ModoBusqueda modo)
    : modo_(modo), campos_(definicion(modo).campos), nav_(navegadorDe(std::move(db), modo)) {}

QString BusquedaRapida::celda(int fila, int columna) const {
  // A row or column out of range yields empty text; aceptar relies on this for an empty page or a
  // field that indexOf does not find (-1).
  if (fila < 0 || fila >= filas() || columna < 0 || columna >= campos_.size()) return {};
  const QString texto = filas_[fila].value(campos_[columna]).toString();
  return campos_[columna] == QLatin1String("Fecha") ? isoATexto(texto) : texto;
}

// Clamps the row into the page. With 12 rows, a row of 25 becomes 11; with no rows, max(0, -1)
// makes the range 0..0, so the row becomes 0.
void BusquedaRapida::situar(int fila) { actual_ = std::clamp(fila, 0, std::max(0, filas() - 1)); }

// Fills the page with the rows at or after `clave`. When fewer than kFilas such rows exist, that
// many rows from just before them go on top, so the found rows end up below. For example, with 3
// rows found, kFilas - 3 earlier rows are added and the result is kFilas - 3.
std::optional<int> BusquedaRapida::llenar(const QVariantList& clave) {
  std::vector<Fila> abajo = nav_.desde(clave, kFilas);
  std::optional<int> hallada;
  std::vector<Fila> arriba;
  if (abajo.empty()) {
    // When no row is at or after the key, the page comes from antes with an empty key and no row
    // is reported found.
    arriba = nav_.antes({}, kFilas);
  } else if (abajo.size() < static_cast<size_t>(kFilas)) {
    arriba = nav_.antes(nav_.claveDe(abajo.front()), kFilas - static_cast<int>(abajo.size()));
  }
  // The found row sits below every prepended row, so its index is the number of those rows.
  if (!abajo.empty()) hallada = static_cast<int>(arriba.size());
  filas_ = std::move(arriba);
  filas_.insert(filas_.end(), abajo.begin(), abajo.end());
  return hallada;
}

void BusquedaRapida::buscar(const QString& texto, bool situarFila) {
  // A null text would bind as NULL, which no row is "not before".
  QVariant valor = texto.isNull() ? QStringLiteral("") : texto;
  // For races the text is read as a date and searched by its ISO form; text that is no date
  // searches by kFechaVaciaIso.
  if (modo_ == ModoBusqueda::Concurso) {
    const QDate fecha = fechaDesdeTexto(texto);
    valor = fecha.isValid() ? fechaIso(fecha) : kFechaVaciaIso;
  }
  const std::optional<int> hallada = llenar({valor});
  // With situarFila set, the cursor goes to the found row, or to the last row when none was found;
  // otherwise it keeps its slot, clamped to the new page.
  situar(situarFila ? hallada.value_or(filas() - 1) : actual_);
}

void BusquedaRapida::desplazar(TeclaBusqueda tecla) {
  if (filas_.empty()) return;
  // Inside the page Up and Down only move the current row; Down never
  // lands on a blank row.
  if (tecla == TeclaBusqueda::Arriba && actual_ > 0) {
    --actual_;
    return;
  }
  // kFilas - 1 is the page's last slot, so Down on that slot scrolls the page instead of moving
  // the cursor.
  if (tecla == TeclaBusqueda::Abajo && actual_ < kFilas - 1) {
    if (actual_ + 1 < filas()) ++actual_;
    return;
  }
  // The rest moves from the top row by its whole key, so that records of
  // equal name scroll past one by one; the current row keeps its place.
  const QVariantList cima = nav_.claveDe(filas_.front());
  std::optional<Fila> cursor;
  switch (tecla) {
    case TeclaBusqueda::RePag: {
      const auto previas = nav_.antes(cima, kFilas);
      // llenar puts the rows from antes above the others, so they come in ascending order and
      // front() is the row a full page above the current top.
      if (!previas.empty()) cursor = previas.front();
      break;
    }
    case TeclaBusqueda::AvPag: {
      // Asks for one row more than a page, so that the last row returned is the top of the next
      // page; with no such row, the page is refilled from the last row, and llenar fills it with
      // the rows before.
      const auto siguientes = nav_.desde(cima, kFilas + 1);
      cursor = siguientes.size() > static_cast<size_t>(kFilas) ? siguientes.back() : nav_.ultimo();
      break;
    }
    case TeclaBusqueda::Inicio: cursor = nav_.primero(); break;
    case TeclaBusqueda::Fin: cursor = nav_.ultimo(); break;
    case TeclaBusqueda::Arriba: cursor = nav_.anterior(cima); break;
    case TeclaBusqueda::Abajo: cursor = nav_.siguiente(cima); break;
    // Any other key leaves the cursor empty, so the page is refilled from its own top row.
    case TeclaBusqueda::Otra: break;
  }
  llenar(cursor ? nav_.claveDe(*cursor) : cima);
  situar(actual_);
}

RespuestaBusqueda BusquedaRapida::aceptar() const {
  const auto valor = [this](const char* campo) {
    return celda(actual_, static_cast<int>(campos_.indexOf(QLatin1String(campo))));
  };
  RespuestaBusqueda r;
  // elegida is false when the current row lies outside the page, as on an empty page; celda then
  // makes the code and date empty.
  r.elegida = actual_ < filas();
  if (modo_ == ModoBusqueda::Concurso) {
    r.codigo = valor("Numero");
    r.fecha = valor("Fecha");
  } else {
    r.codigo = valor("Codigo");
  }
  return r;
}

namespace {
// A row of a search list: a name (or a ring) and a code (or a year).
struct FilaLista {
  QString Nombre, Apellidos, Codigo;
};
}  // namespace

std::vector<OpcionBusqueda> clubesPorNombre(const QSqlDatabase& db) {
  // The query below names the Spanish collation, so it is registered on this connection first.
  registrarColacionEspanola(db);
  std::vector<OpcionBusqueda> r;
  for (const FilaLista& f :
       leerFilas<FilaLista>(db,
                            QStringLiteral("SELECT Nombre, Codigo FROM Club ORDER BY Nombre COLLATE %1, Codigo")
                                .arg(kColacionEspanola),
                            {}, {columna("Nombre", &FilaLista::Nombre), columna("Codigo", &FilaLista::Codigo)}))
    r.push_back({f.Nombre, f.Codigo, {}, {}});
  return r;
}

std::vector<OpcionBusqueda> sociosDeClub(const QSqlDatabase& db, const QString& club) {
  std::vector<OpcionBusqueda> r;
  for (const FilaLista& f : leerFilas<FilaLista>(
           db, QStringLiteral("SELECT Nombre, Apellidos, Codigo FROM Socio WHERE Club = ? ORDER BY Codigo"), {club},
           {columna("Nombre", &FilaLista::Nombre), columna("Apellidos", &FilaLista::Apellidos),
            columna("Codigo", &FilaLista::Codigo)}))
    r.push_back({f.Nombre + ' ' + f.Apellidos, f.Codigo, {}, {}});
  return r;
}

std::vector<OpcionBusqueda> palomasParaBusqueda(const QSqlDatabase& db, const ClaveSocio& socio) {
  std::vector<OpcionBusqueda> r;
  // The ring in the name, the year in the code.
  for (const FilaLista& f : leerFilas<FilaLista>(
           db,
           QStringLiteral("SELECT NAnilla, \"Año\" FROM Paloma WHERE Socio = ? AND Club = ? "
                          "ORDER BY \"Año\" DESC, NAnilla"),
           {socio.Codigo, socio.Club}, {columna("NAnilla", &FilaLista::Nombre), columna("Año", &FilaLista::Codigo)}))
    r.push_back({f.Nombre + '-' + f.Codigo, {}, f.Nombre, f.Codigo});
  return r;
}

SeleccionClubSocioPaloma aceptarClubSocioPaloma(const QString& club, const QString& socio, const QString& anilla,
                                                const QString& anio) {
  SeleccionClubSocioPaloma r;
  r.gCodigoClub = club;
  r.gCodigoSocio = socio;
  r.gAnillaBusqueda = anilla;
  const QString cifras = anio.trimmed();
  qsizetype n = 0;
  while (n < cifras.size() && n < 9 && cifras[n].isDigit()) ++n;
  r.gAnioBusqueda = cifras.left(n).toInt();
  // The label uses the year exactly as given, not the number parsed from it.
  r.gPalomaSeleccionada = anilla + '-' + anio;
  return r;
}

}  // namespace vindaro
