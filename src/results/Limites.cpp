/*
 * Enforces a championship's per-member limits over classification rows taken in order. The
 * LimitesSocios constructor clears errortraspaso, checks the championship, reads its entry and
 * scoring limits for island or non-island races, and seeds a zero counter for each member of the
 * day. admitir counts each row against its member and keeps, marks or drops it. guardar must come
 * after the last admitir, since it stores the final counts and the dropped pigeons;
 * CalculaNumPaloma runs the three steps over a whole classification.
 */
#include "Limites.h"

#include "app/datos/Datos.h"
#include "app/reglas/Validaciones.h"

#include <QHash>
#include <unordered_map>

namespace vindaro::resultados {

namespace {
// A member's key; codes compare without regard to case.
using ClaveClubSocio = std::pair<QString, QString>;
// Both codes are folded to upper case, so "c1"/"s1" and "C1"/"S1" share one counter.
ClaveClubSocio claveClubSocio(const QString& club, const QString& socio) { return {club.toUpper(), socio.toUpper()}; }

// contador counts the member's rows that are not FC, contador2 its FC rows; the limits look at
// contador only.
struct Contadores {
  QString club, socio;
  std::int64_t contador = 0, contador2 = 0;
};

// The notice of a pigeon beyond its member's limit: ring (a), year (b),
// member (c), club (d).
QString textoExceso(const MensajesCalculo::Partes& p) {
  return QStringLiteral("La paloma nº %1, no puede ser incluida en el concurso debido a que el socio nº %2, del club nº "
                        "%3, excede el nº de palomas permitidas.")
      .arg(p.a + '-' + p.b, p.c, p.d);
}
}  // namespace

SociosDelDia sociosDelDia(const QSqlDatabase& db, const QString& fecha) {
  SociosDelDia r;
  SentenciaRepetida socios(db, QStringLiteral("SELECT DISTINCT Club, Socio FROM PaloConc WHERE Fecha = ?"));
  socios.ligar(0, fecha);
  while (socios.siguiente()) r.emplace_back(socios.texto(0), socios.texto(1));
  return r;
}

// A member's rows mostly share the very texts of their codes: the
// counters are found by those texts' identity, and by the case-blind key
// the first time. The texts are held with their addresses, so that an
// address stands for one text while the rows are walked.
struct Identidad {
  const QChar *club, *socio;
  qsizetype largoClub, largoSocio;
  bool operator==(const Identidad&) const = default;
};
struct HashIdentidad {
  size_t operator()(const Identidad& i) const { return qHashMulti(0, i.club, i.socio, i.largoClub, i.largoSocio); }
};

struct LimitesSocios::Datos {
  Datos(const QSqlDatabase& db, const DatosConcurso& c, ResultadoCalculo& r) : db(db), c(c), r(r) {}
  const QSqlDatabase& db;
  const DatosConcurso& c;
  ResultadoCalculo& r;
  bool valido = false;
  std::int64_t limiteEntrada = 0, limitePuntua = 0;
  QHash<ClaveClubSocio, Contadores> contadores;
  struct Conocido {
    QString club, socio;
    Contadores* contadores;
  };
  std::unordered_map<Identidad, Conocido, HashIdentidad> conocidos;

  Contadores* contadoresDe(const FilaResultado& f) {
    const Identidad id{f.club.constData(), f.socio.constData(), f.club.size(), f.socio.size()};
    // A hit also covers members without counters: their null pointer is cached, so a repeated miss
    // skips the hash.
    if (const auto it = conocidos.find(id); it != conocidos.end()) return it->second.contadores;
    const auto it = contadores.find(claveClubSocio(f.club, f.socio));
    // contadores is filled only in the constructor, so this pointer into it stays valid through
    // every admitir.
    Contadores* k = it != contadores.end() ? &*it : nullptr;
    conocidos.emplace(id, Conocido{f.club, f.socio, k});
    return k;
  }
};

LimitesSocios::LimitesSocios(const QSqlDatabase& db, const DatosConcurso& c, std::optional<int> limitePuntuan,
                             const SociosDelDia& socios, ResultadoCalculo& r)
    : d_(std::make_unique<Datos>(db, c, r)) {
  ejecutar(db, QStringLiteral("DELETE FROM errortraspaso"));
  const Comprobacion campeonato = ValidarCampeonato(db, c.tCampeonato);
  if (!campeonato.valido) {
    // `valido` stays false: admitir keeps every row untouched and guardar writes nothing.
    reconstruirNumeroPalomas(db, c.fecha);
    r.mensajes.push_back({TipoMensaje::Aviso, QString(), campeonato.mensaje});
    return;
  }
  d_->valido = true;
  const Fila lim = fila(db,
                        QStringLiteral("SELECT NPalomas, NPalomasPuntuanIsla, NPalomasNoIsla, NPalomasPuntuanNoIsla "
                                       "FROM Campeonato WHERE Codigo = ?"),
                        {c.tCampeonato});
  // islaNoInsular picks the island columns, otherwise the NoIsla ones.
  d_->limiteEntrada =
      lim.value(c.islaNoInsular ? QStringLiteral("NPalomas") : QStringLiteral("NPalomasNoIsla")).toLongLong();
  d_->limitePuntua =
      lim.value(c.islaNoInsular ? QStringLiteral("NPalomasPuntuanIsla") : QStringLiteral("NPalomasPuntuanNoIsla"))
          .toLongLong();
  // A given value replaces the read one even when it is 0, which marks every counted pigeon as not
  // scoring.
  if (limitePuntuan) d_->limitePuntua = *limitePuntuan;

  // The members with basketing records on the race date, counted from 0.
  for (const auto& [club, socio] : socios) {
    const ClaveClubSocio clave = claveClubSocio(club, socio);
    // The first spelling met is kept; it is the one written to NumeroPalomas.
    if (!d_->contadores.contains(clave)) d_->contadores.insert(clave, {club, socio, 0, 0});
  }
}

LimitesSocios::~LimitesSocios() = default;

bool LimitesSocios::admitir(FilaResultado& f) {
  if (!d_->valido) return true;
  // A member without a counter leaves both at 0, so the row passes and gets np 0.
  std::int64_t cuenta = 0, total = 0;
  if (Contadores* k = d_->contadoresDe(f)) {
    if (f.modalidad.compare(QLatin1String("FC"), Qt::CaseInsensitive) != 0)
      ++k->contador;
    else
      ++k->contador2;
    cuenta = k->contador;
    total = k->contador + k->contador2;
  }
  // With entry limit 3 and scoring limit 2, a member's non-FC rows 1 and 2 score, row 3 is kept as
  // not scoring and row 4 is dropped. A dropped row keeps its count, so every later row of that
  // member, FC ones too, is dropped as well.
  if (cuenta > d_->limiteEntrada) {
    d_->r.incidencias.push_back({f.club, f.socio, f.anilla, f.anio, kExcesoPalomas});
    d_->r.mensajes.diferir(TipoMensaje::Informacion, QStringLiteral("AVISO"), &textoExceso,
                           {f.anilla, f.anio, f.socio, f.club, 0, 0});
    return false;
  }
  if (cuenta > d_->limitePuntua) f.noPuntua = true;
  // np is the running count of FC and non-FC rows: after two non-FC rows and one FC row it is 3.
  f.np = total;
  return true;
}

void LimitesSocios::guardar() {
  if (!d_->valido) return;
  const QSqlDatabase& db = d_->db;
  // The counters of this run replace the table's, and the removed pigeons
  // are logged, through two prepared statements.
  ejecutar(db, QStringLiteral("DELETE FROM NumeroPalomas"));
  SentenciaRepetida contar(
      db, QStringLiteral("INSERT INTO NumeroPalomas (Club, Socio, contador, contador2) VALUES (?, ?, ?, ?)"));
  // Every seeded member is written, including those with no rows, at 0.
  for (const Contadores& k : d_->contadores) {
    contar.ligar(0, k.club);
    contar.ligar(1, k.socio);
    contar.ligar(2, static_cast<long long>(k.contador));
    contar.ligar(3, static_cast<long long>(k.contador2));
    contar.ejecutar();
  }
  SentenciaRepetida incidencia(db, QStringLiteral("INSERT INTO errortraspaso (Fecha, Club, Socio, Paloma, \"Año\", "
                                                  "Descripcion) VALUES (?, ?, ?, ?, ?, ?)"));
  incidencia.ligar(0, d_->c.fecha);
  for (const Incidencia& i : d_->r.incidencias) {
    incidencia.ligar(1, i.club);
    incidencia.ligar(2, i.socio);
    incidencia.ligar(3, i.anilla);
    // The year is bound as an integer; text that is not a number gives 0.
    incidencia.ligar(4, i.anio.toLongLong());
    incidencia.ligar(5, i.descripcion);
    incidencia.ejecutar();
  }
}

void CalculaNumPaloma(const QSqlDatabase& db, const DatosConcurso& c, std::optional<int> limitePuntuan,
                      const SociosDelDia& socios, ResultadoCalculo& r) {
  LimitesSocios limites(db, c, limitePuntuan, socios, r);
  // Kept rows are compacted in place.
  size_t quedan = 0;
  for (FilaResultado& f : r.filas) {
    if (!limites.admitir(f)) continue;
    // Avoids moving a row onto itself while nothing has been dropped; the kept rows stay in order.
    if (&r.filas[quedan] != &f) r.filas[quedan] = std::move(f);
    ++quedan;
  }
  r.filas.resize(quedan);
  // Called after the loop, so the stored counts are final.
  limites.guardar();
}

}  // namespace vindaro::resultados
