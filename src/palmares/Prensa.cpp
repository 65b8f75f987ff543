#include "Prensa.h"

#include "app/datos/Datos.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace vindaro::palmares {

namespace {

// Every placed pigeon of the race in place order, with the member who
// entered it (its entry row of the date) and his club: one query, so the
// build costs one pass over the race's rows.
const QString kSqlPuestos = QStringLiteral(
    "SELECT s.Clas, s.Paloma, s.\"Año\", "
    "c.Paloma IS NOT NULL, c.Club, c.Socio, "
    "cl.Codigo IS NOT NULL, cl.Nombre, "
    "so.Codigo IS NOT NULL, so.Nombre, so.Apellidos "
    "FROM PaloSeri s "
    "LEFT JOIN PaloConc c ON c.Fecha = s.Fecha AND c.Paloma = s.Paloma AND c.\"Año\" = s.\"Año\" "
    "LEFT JOIN Club cl ON cl.Codigo = c.Club "
    "LEFT JOIN Socio so ON so.Club = c.Club AND so.Codigo = c.Socio "
    "WHERE s.Fecha = ?1 AND s.NConcurso = ?2 AND s.Clas > 0 "
    "ORDER BY s.Clas, s.Paloma, s.\"Año\"");

// A pigeon's current owner: asked only for the places the overall
// classification shows.
const QString kSqlPropietario = QStringLiteral(
    "SELECT pr.Nombre, pr.Apellidos FROM Paloma p "
    "JOIN Socio pr ON pr.Club = p.Club AND pr.Codigo = p.Socio "
    "WHERE p.NAnilla = ?1 AND p.\"Año\" = ?2");

const QString kBlanco = QStringLiteral(" ");

QString nombreCompleto(const QString& nombre, const QString& apellidos) {
  return (nombre.trimmed() + kBlanco + apellidos.trimmed()).trimmed();
}

// A Prensa row being gathered: one club and member.
struct Socio {
  FilaPrensa fila;
  QString nombre;     // his full name; empty when he is not in the register
  int mejor = 0;      // his best place
  std::string puestos;  // his places so far, "3, 17, 102"
};

// Codes are compared as the database compares them: without regard to
// case (ASCII letters, as NOCASE folds them). The key is read where SQLite
// holds the row, so a member's later places cost no text of their own.
void claveSocio(std::string& clave, QByteArrayView club, QByteArrayView socio) {
  clave.clear();
  const auto anadir = [&clave](QByteArrayView t) {
    if (t.isEmpty()) t = " ";
    anadirPlegadoNocase(clave, t);
  };
  anadir(club);
  clave += '\x1f';
  anadir(socio);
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
    std::unordered_map<std::string, std::size_t> indice;
    std::string clave;
    SentenciaRepetida q(db, kSqlPuestos);
    SentenciaRepetida propietario(db, kSqlPropietario);
    q.ligar(0, c.fechaIso());
    q.ligar(1, c.numero);
    while (q.siguiente()) {
      const int clas = static_cast<int>(q.entero(0));
      if (static_cast<int>(l.general.size()) < kPuestosGeneral) {
        PuestoGeneral p{clas, {}};
        propietario.ligar(0, q, 1);
        propietario.ligar(1, q, 2);
        while (propietario.siguiente()) p.propietario = nombreCompleto(propietario.texto(0), propietario.texto(1));
        l.general.push_back(std::move(p));
      }
      const bool entrada = q.entero(3) != 0;
      // Codes as the entry holds them; none (or an empty one) is one blank.
      claveSocio(clave, entrada ? q.utf8(4) : QByteArrayView(), entrada ? q.utf8(5) : QByteArrayView());
      const auto [it, nuevo] = indice.try_emplace(clave, socios.size());
      if (!nuevo) {
        std::string& puestos = socios[it->second].puestos;
        puestos += ", ";
        puestos += std::to_string(clas);
        continue;
      }
      Socio s;
      s.fila.club = entrada && !q.utf8(4).isEmpty() ? q.texto(4) : kBlanco;
      s.fila.socio = entrada && !q.utf8(5).isEmpty() ? q.texto(5) : kBlanco;
      s.fila.Nclub = entrada && q.entero(6) ? q.texto(7) : kBlanco;
      if (entrada && q.entero(8)) s.nombre = nombreCompleto(q.texto(9), q.texto(10));
      s.fila.NSocio = s.nombre.left(15);
      s.fila.paloma = q.texto(1);
      s.fila.Anio = static_cast<int>(q.entero(2));
      s.mejor = clas;
      s.puestos = std::to_string(clas);
      socios.push_back(std::move(s));
    }
  }
  for (Socio& s : socios) s.fila.clas = QString::fromLatin1(s.puestos);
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
