#include "pools/Liquidacion.h"

#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Formato.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

namespace vindaro::apuestas {

namespace {

using resultados::Clasificacion;
using resultados::FilaResultado;
using resultados::ModoResultado;

// n / d rounded half away from zero (d > 0).
Importe dividirRedondeando(__int128 n, __int128 d) {
  const __int128 a = n < 0 ? -n : n;
  const __int128 q = (a + d / 2) / d;
  return static_cast<Importe>(n < 0 ? -q : q);
}

// Cents to ten-thousandths.
constexpr Importe kCentimo = 100;

Importe realAImporte(const QVariant& v) {
  if (v.isNull()) return 0;
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? importeDeReal(d) : 0;
}

bool esSerie(const Clasificacion& c) { return c.modo == ModoResultado::Serie; }

// An entry's key as the stake tables compare it (without regard to case
// or surrounding blanks): a ring and year, or a club and member.
struct Clave {
  QString texto;
  int anio = 0;
  // Exact comparison of the normalised texts, code unit by code unit.
  friend bool operator==(const Clave& x, const Clave& y) {
    return x.anio == y.anio && x.texto.size() == y.texto.size() &&
           std::memcmp(x.texto.constData(), y.texto.constData(), size_t(x.texto.size()) * sizeof(QChar)) == 0;
  }
};
size_t qHash(const Clave& k, size_t semilla = 0) { return ::qHash(k.texto, semilla) ^ size_t(k.anio); }

// The text as compared: most codes are stored trimmed and in capitals
// already, and are taken as they are.
QString normal(const QString& t) {
  bool igual = !t.isEmpty() && t.front() != u' ' && t.back() != u' ';
  for (const QChar ch : t) {
    const char16_t u = ch.unicode();
    if ((u >= u'a' && u <= u'z') || u > 0x7f) {
      igual = false;
      break;
    }
  }
  return igual ? t : t.trimmed().toUpper();
}

Clave clavePaloma(const QString& anilla, int anio) { return {normal(anilla), anio}; }
Clave claveSocio(const QString& club, const QString& socio) { return {normal(club) + u'\x1f' + normal(socio), 0}; }
Clave claveFila(const Clasificacion& c, const FilaResultado& f) {
  return esSerie(c) ? claveSocio(f.club, f.socio) : clavePaloma(f.anilla, f.anio.trimmed().toInt());
}

const QString kBanderas = QStringLiteral("\"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\"");

// Whether a code is compared as SQLite's NOCASE compares it: ASCII without
// blanks at its edges, without the key's separator and without a NUL. Such a text's
// normal form is its ASCII capitals, so two of them are the same entry
// exactly when NOCASE finds them equal, and they sort as NOCASE sorts them.
template <class C>
bool regular(const C* t, qsizetype n) {
  const auto blanco = [](unsigned u) { return u == 0x20 || (u >= 0x09 && u <= 0x0d); };
  if (n > 0 && (blanco(unsigned(t[0])) || blanco(unsigned(t[n - 1])))) return false;
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned u = static_cast<std::make_unsigned_t<C>>(t[i]);
    if (u > 0x7f || u == 0x1f || u == 0) return false;
  }
  return true;
}
bool regular(QStringView t) { return regular(t.utf16(), t.size()); }
bool regular(QByteArrayView t) { return regular(t.data(), t.size()); }

// NOCASE's order of two regular texts: ASCII capitals folded to small
// letters, then the shorter first.
template <class A, class B>
int compararNocase(const A* a, qsizetype na, const B* b, qsizetype nb) {
  const qsizetype n = na < nb ? na : nb;
  for (qsizetype i = 0; i < n; ++i) {
    unsigned x = static_cast<std::make_unsigned_t<A>>(a[i]), y = static_cast<std::make_unsigned_t<B>>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

// A key's codes in place: a classified row's ring (general pass) or club
// and member (series pass), or a stake row's, read where SQLite holds it.
template <class C>
struct Textos {
  std::array<const C*, 2> texto{};
  std::array<qsizetype, 2> largo{};
};

// The first characters of a key's regular codes, folded as NOCASE folds
// them, packed into two numbers that compare as the texts do (the ring's
// first sixteen; the club's first eight and the member's). Packed
// characters never hold a NUL, so a shorter code's padding sorts first.
struct Prefijo {
  std::array<std::uint64_t, 2> n{};
  bool largoMayor = false;  // a code goes on beyond its packed characters

  template <class C>
  void empaquetar(int partes, const Textos<C>& t) {
    const qsizetype porParte = partes == 1 ? 16 : 8;
    std::array<unsigned char, 16> b{};
    largoMayor = false;
    for (size_t p = 0; p < size_t(partes); ++p) {
      largoMayor = largoMayor || t.largo[p] > porParte;
      for (qsizetype i = 0; i < t.largo[p] && i < porParte; ++i) {
        unsigned u = static_cast<std::make_unsigned_t<C>>(t.texto[p][i]);
        if (u >= 'A' && u <= 'Z') u += 32;
        b[size_t(qsizetype(p) * porParte + i)] = static_cast<unsigned char>(u);
      }
    }
    n = {};
    for (size_t i = 0; i < 16; ++i) n[i / 8] = (n[i / 8] << 8) | b[i];
  }
};

// A classified row of regular codes as it is sorted: its key's packed
// characters and year (0 in the series pass), and the row.
struct ClaveEnFila {
  Prefijo prefijo;
  int anio = 0;
  std::uint32_t fila = 0;
};

// Negative, 0 or positive as the stake table's index orders two keys of
// regular codes; their texts (`tx`, `ty` give them) are read only when the
// packed characters do not tell.
template <class FX, class FY>
int compararClaves(const Prefijo& x, int anioX, FX&& tx, const Prefijo& y, int anioY, FY&& ty, int partes) {
  if (x.n[0] != y.n[0]) return x.n[0] < y.n[0] ? -1 : 1;
  if (x.largoMayor || y.largoMayor) {
    const auto a = tx();
    const auto b = ty();
    for (size_t p = 0; p < size_t(partes); ++p)
      if (const int r = compararNocase(a.texto[p], a.largo[p], b.texto[p], b.largo[p])) return r;
  } else if (x.n[1] != y.n[1]) {
    return x.n[1] < y.n[1] ? -1 : 1;
  }
  return anioX == anioY ? 0 : (anioX < anioY ? -1 : 1);
}

// Sorts the classified rows by their keys as compararClaves orders them:
// a radix sort on the packed characters and the year, a byte at a time
// from the last and skipping a byte every row shares, then the rows whose
// codes go on beyond their packed characters sorted among those of their
// first packed number by their whole texts.
template <class Textos>
void ordenar(std::vector<ClaveEnFila>& orden, int partes, Textos&& textosFila) {
  constexpr int kBytes = 20;  // the year's four, then the second number's eight, then the first's
  const auto byte = [](const ClaveEnFila& e, int d) -> unsigned {
    if (d < 4) return (std::uint32_t(e.anio) ^ 0x80000000u) >> (8 * d) & 0xff;
    return unsigned(e.prefijo.n[d < 12 ? 1 : 0] >> (8 * ((d - 4) % 8)) & 0xff);
  };
  std::vector<std::array<std::uint32_t, 256>> cuenta(kBytes);
  bool hayLargos = false;
  for (const ClaveEnFila& e : orden) {
    hayLargos = hayLargos || e.prefijo.largoMayor;
    for (int d = 0; d < kBytes; ++d) ++cuenta[size_t(d)][byte(e, d)];
  }
  std::vector<ClaveEnFila> otro(orden.size());
  for (int d = 0; d < kBytes; ++d) {
    auto& c = cuenta[size_t(d)];
    if (std::find(c.begin(), c.end(), std::uint32_t(orden.size())) != c.end()) continue;  // one value for every row
    std::uint32_t desde = 0;
    for (auto& n : c) desde += std::exchange(n, desde);
    for (const ClaveEnFila& e : orden) otro[c[byte(e, d)]++] = e;
    orden.swap(otro);
  }
  if (!hayLargos) return;
  const auto menor = [&](const ClaveEnFila& x, const ClaveEnFila& y) {
    return compararClaves(
               x.prefijo, x.anio, [&] { return textosFila(x.fila); }, y.prefijo, y.anio,
               [&] { return textosFila(y.fila); }, partes) < 0;
  };
  for (auto i = orden.begin(); i != orden.end();) {
    auto j = i;
    bool largos = false;
    for (; j != orden.end() && j->prefijo.n[0] == i->prefijo.n[0]; ++j) largos = largos || j->prefijo.largoMayor;
    if (largos) std::sort(i, j, menor);
    i = j;
  }
}

// What the stake rows of the settled race and pass give: the stakes per
// tier (entries by their key, one whatever the rows that name it) and,
// when asked, each classification row's flags (bit i - 1 for tier i; 0
// for a row without a place or without a stake).
struct Apuestas {
  std::array<int, kMaxTramos> palomas{};
  std::vector<unsigned> banderas;
};

void contarBanderas(std::array<int, kMaxTramos>& n, unsigned b) {
  for (int i = 0; i < kMaxTramos; ++i)
    if (b & (1u << i)) ++n[static_cast<size_t>(i)];
}

// The stake rows of the settled race and pass, read in one query in the
// order of their key (the table's own), side by side with the classified
// rows sorted by the same key, so that no row builds a key of its own.
// Codes that are not regular (blanks at the edges, letters beyond ASCII,
// a year that is no whole number) are rare: they are matched through
// their normal form, as the stake tables compare them, with the one stake
// row of a regular code that may share it looked up by its key.
Apuestas leerApuestas(const QSqlDatabase& db, const Clasificacion& c, bool porFila) {
  Apuestas a;
  const bool serie = esSerie(c);
  const int partes = serie ? 2 : 1;

  // The classified rows: regular ones to be sorted, the others apart.
  const auto textosFila = [&c, serie](size_t r) {
    const FilaResultado& f = c.filas[r];
    Textos<char16_t> t;
    const std::array<const QString*, 2> x{serie ? &f.club : &f.anilla, &f.socio};
    for (size_t p = 0; p < 2; ++p) {
      t.texto[p] = reinterpret_cast<const char16_t*>(x[p]->utf16());
      t.largo[p] = x[p]->size();
    }
    return t;
  };
  std::vector<ClaveEnFila> orden;
  std::vector<size_t> rarasFila;
  if (porFila) {
    a.banderas.assign(c.filas.size(), 0);
    orden.reserve(c.filas.size());
    for (size_t r = 0; r < c.filas.size(); ++r) {
      const FilaResultado& f = c.filas[r];
      if (f.clas.value_or(0) == 0) continue;
      const Textos<char16_t> t = textosFila(r);
      bool esRegular = true;
      for (size_t p = 0; p < size_t(partes); ++p) esRegular = esRegular && regular(t.texto[p], t.largo[p]);
      if (!esRegular) {
        rarasFila.push_back(r);
        continue;
      }
      ClaveEnFila& k = orden.emplace_back();
      k.fila = std::uint32_t(r);
      k.prefijo.empaquetar(partes, t);
      if (!serie) k.anio = QStringView(f.anio).trimmed().toInt();
    }
  }
  bool ordenado = false;

  const QString sql =
      serie ? QStringLiteral("SELECT Club, CodigoSocio, %1 FROM PaloSeriApuestasSeries "
                             "WHERE Fecha = ? AND NConcurso = ? AND CodigoSerie = ? ORDER BY Club, CodigoSocio")
                  .arg(kBanderas)
            : QStringLiteral("SELECT Paloma, \"Año\", %1 FROM PaloSeriApuestas WHERE Fecha = ? AND NConcurso = ? "
                             "ORDER BY Paloma, \"Año\"")
                  .arg(kBanderas);
  SentenciaRepetida s(db, sql);
  s.ligar(0, c.fecha);
  s.ligar(1, c.numero.trimmed());
  if (serie) s.ligar(2, c.serie);
  QHash<Clave, unsigned> raras;  // flags of the rows of codes that are not regular, by normal form
  size_t siguiente = 0;          // the first sorted row not behind the stake row read
  Textos<char> leidos;
  Prefijo leido;
  int anioLeido = 0;
  while (s.siguiente()) {
    // A Null flag reads as 0: not playing.
    unsigned banderas = 0;
    for (int i = 0; i < kMaxTramos; ++i)
      if (s.entero(2 + i) != 0) banderas |= 1u << i;
    bool esRegular = s.clase(0) == SentenciaRepetida::ClaseValor::Texto;
    if (serie) {
      esRegular = esRegular && s.clase(1) == SentenciaRepetida::ClaseValor::Texto;
    } else if (esRegular) {
      const long long anio = s.clase(1) == SentenciaRepetida::ClaseValor::Entero ? s.entero(1) : -1LL - INT_MAX;
      esRegular = anio >= INT_MIN && anio <= INT_MAX;
      anioLeido = int(anio);
    }
    for (size_t p = 0; esRegular && p < size_t(partes); ++p) {
      const QByteArrayView t = s.utf8(int(p));
      leidos.texto[p] = t.data();
      leidos.largo[p] = t.size();
      esRegular = regular(t);
    }
    if (!esRegular) {
      raras[serie ? claveSocio(s.texto(0), s.texto(1)) : clavePaloma(s.texto(0), int(s.entero(1)))] |= banderas;
      continue;
    }
    // A regular code is the only stake row of its entry among the regular ones.
    contarBanderas(a.palomas, banderas);
    if (!porFila || banderas == 0) continue;
    if (!ordenado) {
      ordenar(orden, partes, textosFila);
      ordenado = true;
    }
    leido.empaquetar(partes, leidos);
    // The sorted row's key against the stake row's.
    const auto frente = [&](const ClaveEnFila& e) {
      return compararClaves(
          e.prefijo, e.anio, [&] { return textosFila(e.fila); }, leido, anioLeido, [&] { return leidos; }, partes);
    };
    while (siguiente < orden.size() && frente(orden[siguiente]) < 0) ++siguiente;
    for (size_t i = siguiente; i < orden.size() && frente(orden[i]) == 0; ++i) a.banderas[orden[i].fila] = banderas;
  }
  if (raras.isEmpty() && rarasFila.empty()) return a;

  // The stake row of a regular code whose normal form is `clave`, if any.
  std::optional<SentenciaRepetida> unaFila;
  const auto banderasRegulares = [&](const Clave& clave) -> unsigned {
    const QStringList t = clave.texto.split(u'\x1f');
    if (t.size() != partes) return 0;
    for (const QString& x : t)
      if (!regular(QStringView(x))) return 0;
    if (!unaFila) {
      unaFila.emplace(db, serie ? QStringLiteral("SELECT %1 FROM PaloSeriApuestasSeries WHERE Fecha = ? AND NConcurso = ? "
                                                 "AND CodigoSerie = ? AND Club = ? AND CodigoSocio = ?")
                                      .arg(kBanderas)
                                : QStringLiteral("SELECT %1 FROM PaloSeriApuestas WHERE Fecha = ? AND NConcurso = ? "
                                                 "AND Paloma = ? AND \"Año\" = ?")
                                      .arg(kBanderas));
      unaFila->ligar(0, c.fecha);
      unaFila->ligar(1, c.numero.trimmed());
      if (serie) unaFila->ligar(2, c.serie);
    }
    const int desde = serie ? 3 : 2;
    for (int p = 0; p < partes; ++p) unaFila->ligar(desde + p, t[p]);
    if (!serie) unaFila->ligar(3, static_cast<long long>(clave.anio));
    unsigned b = 0;
    while (unaFila->siguiente())
      for (int i = 0; i < kMaxTramos; ++i)
        if (unaFila->entero(i) != 0) b |= 1u << i;
    return b;
  };
  // An entry named by rows of both kinds is counted once, with all their flags.
  for (auto it = raras.begin(); it != raras.end(); ++it) {
    const unsigned deRegular = banderasRegulares(it.key());
    contarBanderas(a.palomas, it.value() & ~deRegular);
    it.value() |= deRegular;
  }
  if (!porFila) return a;
  for (const size_t r : rarasFila) {
    const Clave clave = claveFila(c, c.filas[r]);
    const auto it = raras.constFind(clave);
    a.banderas[r] = it != raras.constEnd() ? *it : banderasRegulares(clave);
  }
  if (!raras.isEmpty())
    for (const ClaveEnFila& e : orden) {
      const auto it = raras.constFind(claveFila(c, c.filas[e.fila]));
      if (it != raras.constEnd()) a.banderas[e.fila] = *it;
    }
  return a;
}

// The catalogue's tiers as the settlement uses them; a tier without an
// amount is refused.
Catalogo catalogoLiquidable(const QSqlDatabase& db) {
  Catalogo cat = leerCatalogo(db);
  if (cat.sinImporte != 0) throw ErrorBD(kMensajeSinImporte.arg(cat.sinImporte));
  return cat;
}

}  // namespace

QString Celda::texto() const {
  switch (estado) {
    case Estado::Vacia:
      return {};
    case Estado::Cero:
      return QStringLiteral("0");
    case Estado::Premio:
      break;
  }
  return textoDinero(importe);
}

bool PremiosFila::hayCelda() const {
  for (const Celda& c : celdas)
    if (c.hay()) return true;
  return false;
}

Importe PremiosFila::total() const {
  Importe t = 0;
  for (const Celda& c : celdas)
    if (c.estado == Celda::Estado::Premio) t += c.importe;
  return t;
}

QString PremiosFila::textoTotal() const { return hayCelda() ? textoDinero(total(), QStringLiteral("#,0.00")) : QString(); }

bool FigurasApuestas::devuelta(int tramo) const {
  const int n = palomas[static_cast<size_t>(tramo - 1)];
  return n != 0 && Importe(n) * kUnidad < minimo;
}

QString textoDinero(Importe importe, const QString& patron) { return formatear(double(importe) / double(kUnidad), patron); }

Importe porcentajeOrganizacion(const QSqlDatabase& db) {
  const QVariant v = valor(db, QStringLiteral("SELECT PorcentajeOrganizacionPUL AS P FROM Genera"));
  if (v.isNull()) return 0;
  if (v.typeId() == QMetaType::QString) {
    const auto n = leerNumero(v.toString().trimmed());
    return n ? importeDeReal(*n) : 0;
  }
  return realAImporte(v);
}

Liquidacion liquidarApuestas(const QSqlDatabase& db, const Clasificacion& c) {
  Liquidacion l;
  FigurasApuestas& g = l.figuras;
  const Catalogo cat = catalogoLiquidable(db);
  l.catalogoLargo = valor(db, QStringLiteral("SELECT COUNT(*) FROM ApuestasImportes")).toInt() > kMaxTramos;
  g.tramos = static_cast<int>(cat.tramos.size());
  for (int i = 0; i < g.tramos; ++i) g.importes[static_cast<size_t>(i)] = cat.tramos[static_cast<size_t>(i)].importe;

  // The race's pool type: 0 for every figure when it has none.
  struct TipoApuesta {
    QVariant multiplicativo, porcentaje, minimo;
  };
  using T = TipoApuesta;
  const TipoApuesta tipo =
      leerFila<T>(db,
                  QStringLiteral("SELECT AT.Multiplicativo, AT.Porcentaje, AT.Minimo FROM Concurso C "
                                 "JOIN ApuestasTipo AT ON C.CodigoApuestaTipo = AT.CodigoApuestaTipo "
                                 "WHERE C.Fecha = ? AND C.Numero = ?"),
                  {c.fecha, c.numero.trimmed()},
                  {columnaTal("Multiplicativo", &T::multiplicativo), columnaTal("Porcentaje", &T::porcentaje),
                   columnaTal("Minimo", &T::minimo)})
          .value_or(TipoApuesta{});
  g.multiplicativo = realAImporte(tipo.multiplicativo);
  g.porcentaje = realAImporte(tipo.porcentaje);
  g.minimo = realAImporte(tipo.minimo);

  const Apuestas apuestas = leerApuestas(db, c, true);
  for (int i = 0; i < g.tramos; ++i) g.palomas[static_cast<size_t>(i)] = apuestas.palomas[static_cast<size_t>(i)];

  l.filas.assign(c.filas.size(), PremiosFila{});
  bool alguna = false;
  for (int i = 0; i < g.tramos; ++i) alguna = alguna || g.palomas[static_cast<size_t>(i)] != 0;
  if (!alguna) return l;

  const Importe organizacion = porcentajeOrganizacion(db);
  const std::vector<unsigned>& banderas = apuestas.banderas;

  // Per tier: the winners left, in tenths (Porcentaje / 100 x stakes, to
  // one decimal), whether it is refunded, and its net stake in cents (the
  // amount less the organisers' share). Tiers are independent, so the rows
  // are walked once with every tier's count.
  std::array<Importe, kMaxTramos> ganadores{}, neto{};
  std::array<bool, kMaxTramos> devuelta{};
  for (int i = 1; i <= g.tramos; ++i) {
    const size_t t = static_cast<size_t>(i - 1);
    ganadores[t] = dividirRedondeando(__int128(g.porcentaje) * g.palomas[t], 100000);
    devuelta[t] = g.devuelta(i);
    neto[t] =
        dividirRedondeando(__int128(g.importes[t]) * (100 * kUnidad - organizacion), __int128(100) * kUnidad * kCentimo);
  }
  // A tier whose winners come out as 0 writes nothing at all.
  unsigned pagadas = 0;
  for (int i = 0; i < g.tramos; ++i)
    if (ganadores[static_cast<size_t>(i)] > 0) pagadas |= 1u << i;
  for (size_t r = 0; r < c.filas.size(); ++r) {
    const unsigned juega = banderas[r] & pagadas;
    if (!juega) continue;
    for (size_t t = 0; t < size_t(g.tramos); ++t) {
      if (!(juega & (1u << t))) continue;
      Celda& celda = l.filas[r].celdas[t];
      Importe& w = ganadores[t];
      if (devuelta[t] || w <= 0) {
        celda.estado = Celda::Estado::Cero;
      } else {
        const Importe factor = w < 10 ? w : 10;  // tenths
        celda.estado = Celda::Estado::Premio;
        celda.importe = dividirRedondeando(__int128(neto[t]) * g.multiplicativo * factor, __int128(kUnidad) * 10) * kCentimo;
      }
      if (w > 0) w -= 10;
    }
  }
  return l;
}

bool ApuestasSerieConcurso(const QSqlDatabase& db, const QString& numero, const QString& fecha, const QString& serie) {
  const QVariant v = valor(db, QStringLiteral("SELECT Apuesta FROM Serie WHERE Numero = ? AND Fecha = ? AND Codigo = ?"),
                           {numero.trimmed(), fecha, serie.trimmed()});
  return !v.isNull() && v.toLongLong() != 0;
}

namespace {

// The columns of the prizes of tiers 1 to 7 of a result row.
template <class R>
std::vector<ColumnaTabla<R>> conPremios(std::vector<ColumnaTabla<R>> columnas) {
  for (size_t i = 0; i < size_t(kMaxTramos); ++i)
    columnas.push_back(columnaEn<R>(QString::number(i + 1), [i](R& r) -> double& { return r.premios[i]; },
                                    TipoColumna::Real));
  return columnas;
}

// Writes the prize rows of `c`, one per classified row with cells, each
// given its key by `clave` (the race's is the same in every row). A row
// whose key repeats one written before takes the later row's cells over
// the earlier's: the stored row is read back by its key, as the table
// compares it, and rewritten with them.
//
// The rows go through the descriptor's INSERT kept prepared, each column's
// value stored as the descriptor stores it: the race's key is bound once,
// each row binds its own key and its prizes as numbers.
template <class R>
void escribirPremios(const QSqlDatabase& db, const Tabla<R>& tabla, const Clasificacion& c, const Liquidacion& l,
                     const std::function<void(R&, const FilaResultado&)>& clave) {
  const auto& columnas = tabla.columnas();
  const int premios = int(columnas.size()) - kMaxTramos;  // the first tier's column; the key's come before
  QStringList nombres;
  for (const auto& col : columnas) nombres << col.nombre;
  SentenciaRepetida alta(db, detalle::sentencias(motorDe(db), tabla.nombre(), tabla.clave(), nombres).insertar);
  const auto ligarColumna = [&](int i, const R& r) {
    alta.ligar(i, detalle::valorGuardado(columnas[size_t(i)].tipo, columnas[size_t(i)].valor(r)));
  };
  R nueva{};
  nueva.Fecha = fechaDesdeIso(c.fecha);
  nueva.NConcurso = c.numero;
  ligarColumna(0, nueva);  // Fecha
  ligarColumna(1, nueva);  // NConcurso
  for (size_t r = 0; r < c.filas.size() && r < l.filas.size(); ++r) {
    const FilaResultado& f = c.filas[r];
    const PremiosFila& p = l.filas[r];
    if (f.clas.value_or(0) == 0 || !p.hayCelda()) continue;
    clave(nueva, f);
    for (int i = 2; i < premios; ++i) ligarColumna(i, nueva);
    for (size_t i = 0; i < size_t(kMaxTramos); ++i) {
      const Celda& celda = p.celdas[i];
      nueva.premios[i] = double(celda.estado == Celda::Estado::Premio ? celda.importe : 0) / double(kUnidad);
      alta.ligar(premios + int(i), nueva.premios[i]);
    }
    try {
      alta.ejecutar();
    } catch (const ErrorBD& e) {
      if (e.unidadPerdida()) throw;
      std::optional<R> previa = tabla.leer(db, tabla.claveDe(nueva));
      if (!previa) throw;
      for (size_t i = 0; i < size_t(kMaxTramos); ++i)
        if (p.celdas[i].hay()) previa->premios[i] = nueva.premios[i];
      tabla.guardar(db, *previa);
    }
  }
}

}  // namespace

const Tabla<ResultadoApuestas>& tablaResultadosApuestas() {
  static const Tabla<ResultadoApuestas> t(
      QStringLiteral("PaloSeriApuestasResultados"),
      {QStringLiteral("Fecha"), QStringLiteral("NConcurso"), QStringLiteral("Paloma"), QStringLiteral("Año")},
      conPremios<ResultadoApuestas>({columna("Fecha", &ResultadoApuestas::Fecha),
                                     columna("NConcurso", &ResultadoApuestas::NConcurso),
                                     columna("Paloma", &ResultadoApuestas::Paloma),
                                     columna("Año", &ResultadoApuestas::Anio)}));
  return t;
}

const Tabla<ResultadoApuestasSerie>& tablaResultadosApuestasSeries() {
  static const Tabla<ResultadoApuestasSerie> t(
      QStringLiteral("PaloSeriApuestasSeriesResultados"),
      {QStringLiteral("Fecha"), QStringLiteral("NConcurso"), QStringLiteral("Club"), QStringLiteral("CodigoSocio"),
       QStringLiteral("CodigoSerie")},
      conPremios<ResultadoApuestasSerie>({columna("Fecha", &ResultadoApuestasSerie::Fecha),
                                          columna("NConcurso", &ResultadoApuestasSerie::NConcurso),
                                          columna("Club", &ResultadoApuestasSerie::Club),
                                          columna("CodigoSocio", &ResultadoApuestasSerie::CodigoSocio),
                                          columna("CodigoSerie", &ResultadoApuestasSerie::CodigoSerie)}));
  return t;
}

void GuardarResultadosApuestas(const QSqlDatabase& db, const Clasificacion& c, const Liquidacion& l) {
  const bool serie = esSerie(c);
  const QString tabla =
      serie ? QStringLiteral("PaloSeriApuestasSeriesResultados") : QStringLiteral("PaloSeriApuestasResultados");
  Transaccion t(db);
  ejecutar(db, QStringLiteral("DELETE FROM %1 WHERE Fecha = ? AND NConcurso = ?").arg(tabla), {c.fecha, c.numero});
  if (serie)
    escribirPremios<ResultadoApuestasSerie>(db, tablaResultadosApuestasSeries(), c, l,
                                            [&c](ResultadoApuestasSerie& r, const FilaResultado& f) {
                                              r.Club = f.club.trimmed();
                                              r.CodigoSocio = f.socio.trimmed();
                                              r.CodigoSerie = c.serie;
                                            });
  else
    escribirPremios<ResultadoApuestas>(db, tablaResultadosApuestas(), c, l,
                                       [](ResultadoApuestas& r, const FilaResultado& f) {
                                         r.Paloma = f.anilla;
                                         r.Anio = f.anio.trimmed().toInt();
                                       });
  t.confirmar();
}

ResumenApuestas resumirApuestas(const QSqlDatabase& db, const Clasificacion& c, const Liquidacion& l) {
  ResumenApuestas s;
  const FigurasApuestas& g = l.figuras;
  const auto n = leerApuestas(db, c, false).palomas;
  s.porcentajeOrganizacion = porcentajeOrganizacion(db);
  for (int i = 0; i < g.tramos; ++i) {
    const size_t t = static_cast<size_t>(i);
    s.palomas[t] = n[t];
    s.devuelta[t] = n[t] != 0 && Importe(n[t]) * kUnidad < g.minimo;
    s.recaudado[t] = g.importes[t] * n[t];
    if (!s.devuelta[t]) {
      s.ganan[t] = dividirRedondeando(__int128(g.porcentaje) * n[t], 100 * kCentimo) * kCentimo;
      s.organizacion[t] =
          dividirRedondeando(__int128(s.porcentajeOrganizacion) * s.recaudado[t], __int128(100) * kUnidad * kCentimo) * kCentimo;
      s.aRepartir[t] = dividirRedondeando(__int128(s.recaudado[t]) * (100 * kUnidad - s.porcentajeOrganizacion),
                                          __int128(100) * kUnidad * kCentimo) *
                       kCentimo;
    }
    if (Importe(n[t]) * kUnidad < g.minimo) s.aDevolver[t] = s.recaudado[t];
  }
  for (const PremiosFila& p : l.filas)
    for (int i = 0; i < g.tramos; ++i) {
      const Celda& celda = p.celdas[static_cast<size_t>(i)];
      if (celda.estado == Celda::Estado::Premio) s.repartido[static_cast<size_t>(i)] += celda.importe;
    }
  return s;
}

}  // namespace vindaro::apuestas
