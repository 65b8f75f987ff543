#include "Prensa.h"

#include "app/datos/Datos.h"

#include <QHash>
#include <algorithm>

namespace vindaro::palmares {

namespace {

// Every placed pigeon of the race in place order, with the member who
// entered it (its entry row of the date), his club, and its current owner:
// one query, so the build costs one pass over the race's rows.
const QString kSqlPuestos = QStringLiteral(
    "SELECT s.Clas, s.Paloma, s.\"Año\", "
    "c.Paloma IS NOT NULL, c.Club, c.Socio, "
    "cl.Codigo IS NOT NULL, cl.Nombre, "
    "so.Codigo IS NOT NULL, so.Nombre, so.Apellidos, "
    "pr.Codigo IS NOT NULL, pr.Nombre, pr.Apellidos "
    "FROM PaloSeri s "
    "LEFT JOIN PaloConc c ON c.Fecha = s.Fecha AND c.Paloma = s.Paloma AND c.\"Año\" = s.\"Año\" "
    "LEFT JOIN Club cl ON cl.Codigo = c.Club "
    "LEFT JOIN Socio so ON so.Club = c.Club AND so.Codigo = c.Socio "
    "LEFT JOIN Paloma p ON p.NAnilla = s.Paloma AND p.\"Año\" = s.\"Año\" "
    "LEFT JOIN Socio pr ON pr.Club = p.Club AND pr.Codigo = p.Socio "
    "WHERE s.Fecha = ?1 AND s.NConcurso = ?2 AND s.Clas > 0 "
    "ORDER BY s.Clas, s.Paloma, s.\"Año\"");

const QString kBlanco = QStringLiteral(" ");

QString nombreCompleto(const QString& nombre, const QString& apellidos) {
  return (nombre.trimmed() + kBlanco + apellidos.trimmed()).trimmed();
}

// A Prensa row being gathered: one club and member.
struct Socio {
  FilaPrensa fila;
  QString nombre;     // his full name; empty when he is not in the register
  int mejor = 0;      // his best place
};

// Codes are compared as the database compares them: without regard to case.
QString claveSocio(const QString& club, const QString& socio) {
  return club.toUpper() + QChar(0x1f) + socio.toUpper();
}

void escribirPrensa(const QSqlDatabase& db, const std::vector<Socio>& socios) {
  Transaccion t(db);
  ejecutar(db, QStringLiteral("DELETE FROM Prensa"));
  auto alta = tablaPrensa().alta(db);
  for (const Socio& s : socios)
    if (alta.insertar(s.fila) == 0)
      throw ErrorBD(QStringLiteral("No se ha podido guardar en la tabla Prensa la línea del socio %1 del club %2.")
                        .arg(s.fila.socio.trimmed(), s.fila.club.trimmed()));
  t.confirmar();
}

}  // namespace

const Tabla<FilaPrensa>& tablaPrensa() {
  static const Tabla<FilaPrensa> t(
      QStringLiteral("Prensa"), {QStringLiteral("club"), QStringLiteral("socio")},
      {columna("club", &FilaPrensa::club), columna("Nclub", &FilaPrensa::Nclub), columna("socio", &FilaPrensa::socio),
       columna("NSocio", &FilaPrensa::NSocio), columna("paloma", &FilaPrensa::paloma),
       columna("año", &FilaPrensa::Anio), columna("clas", &FilaPrensa::clas)});
  return t;
}

ListadoPrensa construirPrensa(const QSqlDatabase& db, const ClaveConcurso& c) {
  ListadoPrensa l;
  l.concurso = c;
  l.lineaFecha = QStringLiteral("Resultado del Concurso celebrado el día ") + c.fechaTexto();
  const QString suelta = valor(db,
                               QStringLiteral("SELECT p.Nombre FROM Concurso k JOIN PuntoSuelta p ON p.Codigo = "
                                              "k.PuntoSuelta WHERE k.Fecha = ? AND k.Numero = ?"),
                               c.valores())
                             .toString()
                             .trimmed();
  if (!suelta.isEmpty()) l.lineaSuelta = QStringLiteral("Desde ") + suelta;

  std::vector<Socio> socios;
  {
    QHash<QString, std::size_t> indice;
    SentenciaRepetida q(db, kSqlPuestos);
    q.ligar(0, c.fechaIso());
    q.ligar(1, c.numero);
    while (q.siguiente()) {
      const int clas = static_cast<int>(q.entero(0));
      if (static_cast<int>(l.general.size()) < kPuestosGeneral)
        l.general.push_back({clas, q.entero(11) ? nombreCompleto(q.texto(12), q.texto(13)) : QString()});
      const bool entrada = q.entero(3) != 0;
      // Codes as the entry holds them; none (or an empty one) is one blank.
      const QString club = entrada && !q.texto(4).isEmpty() ? q.texto(4) : kBlanco;
      const QString socio = entrada && !q.texto(5).isEmpty() ? q.texto(5) : kBlanco;
      const QString clave = claveSocio(club, socio);
      const auto it = indice.constFind(clave);
      if (it != indice.cend()) {
        socios[*it].fila.clas += QStringLiteral(", ") + QString::number(clas);
        continue;
      }
      Socio s;
      s.fila.club = club;
      s.fila.socio = socio;
      s.fila.Nclub = entrada && q.entero(6) ? q.texto(7) : kBlanco;
      if (entrada && q.entero(8)) s.nombre = nombreCompleto(q.texto(9), q.texto(10));
      s.fila.NSocio = s.nombre.left(15);
      s.fila.paloma = q.texto(1);
      s.fila.Anio = static_cast<int>(q.entero(2));
      s.mejor = clas;
      s.fila.clas = QString::number(clas);
      indice.insert(clave, socios.size());
      socios.push_back(std::move(s));
    }
  }
  escribirPrensa(db, socios);

  // Clubs in code order; within a club, members by their best place.
  std::vector<const Socio*> orden;
  orden.reserve(socios.size());
  for (const Socio& s : socios) orden.push_back(&s);
  std::stable_sort(orden.begin(), orden.end(), [](const Socio* a, const Socio* b) {
    if (const int k = a->fila.club.compare(b->fila.club, Qt::CaseInsensitive)) return k < 0;
    if (a->mejor != b->mejor) return a->mejor < b->mejor;
    return a->fila.socio.compare(b->fila.socio, Qt::CaseInsensitive) < 0;
  });
  for (const Socio* s : orden) {
    if (l.clubes.empty() || l.clubes.back().club.compare(s->fila.club, Qt::CaseInsensitive) != 0)
      l.clubes.push_back({s->fila.club, s->fila.Nclub.trimmed(), {}});
    l.clubes.back().lineas.push_back({s->nombre, s->fila.clas.left(kLargoPuestos)});
  }
  return l;
}

std::vector<CajaPrensa> repartirEnCajas(const std::vector<ClubPrensa>& clubes, int lineasPorCaja) {
  const std::size_t porCaja = static_cast<std::size_t>(std::max(1, lineasPorCaja));
  std::vector<CajaPrensa> cajas;
  for (const ClubPrensa& c : clubes)
    for (std::size_t i = 0; i < c.lineas.size(); i += porCaja) {
      CajaPrensa caja{c.nombre, {}};
      const auto desde = c.lineas.begin() + static_cast<std::ptrdiff_t>(i);
      caja.lineas.assign(desde, desde + static_cast<std::ptrdiff_t>(std::min(porCaja, c.lineas.size() - i)));
      cajas.push_back(std::move(caja));
    }
  return cajas;
}

int hojasPrensa(int cajas) {
  const int restantes = std::max(0, cajas - kCajasPrimeraHoja);
  return std::max(2, 1 + (restantes + kCajasHoja - 1) / kCajasHoja);
}

SitioCaja sitioCaja(int caja) {
  if (caja < kCajasPrimeraHoja) return {0, caja};
  const int resto = caja - kCajasPrimeraHoja;
  return {1 + resto / kCajasHoja, kCajasPrimeraHoja + resto % kCajasHoja};
}

CeldaGeneral celdaGeneral(int i) { return {i % kFilasGeneral, i / kFilasGeneral}; }

}  // namespace vindaro::palmares
