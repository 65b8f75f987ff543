/*
 * Reads a query's rows once into compact per-cell arrays, works out each column's kind and size,
 * sizes the report's columns and sheet in twips, cuts the shown rows into pages with running
 * totals, and composes and prints a page. Data flows from leerListado into a Listado, which
 * Paginacion shares. After paginar, Paginacion answers page lines and totals, and componerPagina
 * and imprimirPagina use those answers. Cell storage grows in memory blocks; blocks given back go
 * to one process-wide pool behind a mutex. Paginacion's per-page sums are a lazily filled cache
 * that paginar clears, so every page query must come after a paginar call.
 */
#include "Informe.h"

#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Sentencia.h"
#include "app/comun/Formato.h"
#include "app/datos/Registro.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sys/mman.h>

namespace vindaro::informes {

namespace {

// The declared type of a column: its kind and, for VARCHAR(50), its length.
std::optional<ColumnaListado> porTipoDeclarado(const char* declarado) {
  // A null declared type, such as that of a computed column, gives no result, and the caller then
  // takes the column's kind from its values.
  if (!declarado) return std::nullopt;
  const QString t = QString::fromUtf8(declarado).toUpper();
  ColumnaListado c;
  // The tests run in order and the first match wins, so a type name holding both "INT" and "CHAR"
  // counts as whole.
  if (t.contains(QLatin1String("INT")))
    c.tipo = TipoColumna::Entero;
  else if (t.contains(QLatin1String("DATE")))
    c.tipo = TipoColumna::Fecha;
  else if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")))
    c.tipo = TipoColumna::Texto;
  else if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
           t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("DEC")))
    c.tipo = TipoColumna::Real;
  else
    return std::nullopt;
  // The length is the first number after "(": "VARCHAR(50)" gives 50 and "DECIMAL(10,2)" gives 10.
  // Without a parenthesis the length is -1, which leerListado later replaces.
  static const QRegularExpression longitud(QStringLiteral("\\(\\s*(\\d+)"));
  const auto m = longitud.match(t);
  c.tamano = m.hasMatch() ? m.captured(1).toInt() : -1;
  return c;
}

// The limit 9e15 is below 2^53, where every whole double is exact, so the cast to qint64 in
// textoCelda neither overflows nor rounds.
bool esEntero(double v) { return std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15; }

}  // namespace

// ---- Rows ---------------------------------------------------------------------

namespace detalle {

namespace {

// Blocks given back are kept, up to kGuardados, for the next listing: its
// pages are then already in memory, so a preview shown again (or after
// other work of the program) does not fault and clear fresh pages.
constexpr size_t kGuardados = 8;
// One list serves every Troceado in the process, and every read or change of it takes this mutex.
std::mutex guardadosMutex;
// A function-local static, built on first use.
std::vector<void*>& guardados() {
  static std::vector<void*> g;
  return g;
}

}  // namespace

// The pool works last in, first out: the block given back most recently is the one handed out.
void* bloqueGuardado() {
  std::lock_guard<std::mutex> l(guardadosMutex);
  auto& g = guardados();
  if (g.empty()) return nullptr;
  void* b = g.back();
  g.pop_back();
  return b;
}

// Reuses a kept block when there is one; otherwise maps a fresh one from the system.
void* bloqueGrande() {
  if (void* b = bloqueGuardado()) return b;
  // Twice the size, to cut a block on a 2 MB boundary out of it: the
  // system gives a huge page only to an aligned one.
  void* p = mmap(nullptr, 2 * kBloque, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // A failed mapping is reported like a failed new.
  if (p == MAP_FAILED) throw std::bad_alloc();
  const auto inicio = reinterpret_cast<std::uintptr_t>(p);
  // Rounds the start up to a multiple of kBloque. For example, with inicio 0x7f0000100000 and
  // kBloque 0x200000, alineado is 0x7f0000200000.
  const auto alineado = (inicio + kBloque - 1) & ~(std::uintptr_t(kBloque) - 1);
  // In that example the leading 1 MB before the aligned start is unmapped. When the mapping is
  // already aligned, nothing is cut here.
  if (alineado > inicio) munmap(p, alineado - inicio);
  const std::uintptr_t fin = inicio + 2 * kBloque, finBloque = alineado + kBloque;
  // In the same example, fin is 0x7f0000500000 and finBloque is 0x7f0000400000, so the trailing 1
  // MB goes, leaving exactly one aligned block mapped.
  if (fin > finBloque) munmap(reinterpret_cast<void*>(finBloque), fin - finBloque);
  void* b = reinterpret_cast<void*>(alineado);
  // The result is ignored: the advice is a hint, and the block works the same with ordinary pages.
  madvise(b, kBloque, MADV_HUGEPAGE);
  return b;
}

// Only the size kBloque is assumed, so it must receive blocks from bloqueGrande or the pool, never
// heap blocks.
void soltarBloqueGrande(void* b) {
  {
    std::lock_guard<std::mutex> l(guardadosMutex);
    auto& g = guardados();
    // At most kGuardados blocks are kept; any block beyond that is returned to the system.
    if (g.size() < kGuardados) {
      g.push_back(b);
      return;
    }
  }
  munmap(b, kBloque);
}

}  // namespace detalle

// The bits are copied back into a double, so the value is exactly the one ponerReal stored.
double FilasListado::real(size_t fila, size_t columna) const {
  const qint64 bits = valores_[celda(fila, columna)];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Decodes a text cell that ponerTexto encoded.
QByteArrayView FilasListado::utf8(size_t fila, size_t columna) const {
  const qint64 v = valores_[celda(fila, columna)];
  // The place sits above the low kBitsLargo (22) bits and the length below them. For example,
  // place 100 and length 5 are stored as (100 << 22) | 5.
  const qint64 lugar = v >> kBitsLargo, largo = v & kLargoAparte;
  // A length of all ones (kLargoAparte) marks a text stored apart; its upper bits are then an
  // index into largos_.
  if (largo == kLargoAparte) return largos_[static_cast<size_t>(lugar)];
  // Never null: an empty text is not a missing one.
  return largo == 0 ? QByteArrayView("", 0) : QByteArrayView(&textos_[static_cast<size_t>(lugar)], largo);
}

// The QVariant is built only here, on demand; the stored arrays hold no objects.
QVariant FilasListado::valor(size_t fila, size_t columna) const {
  switch (clase(fila, columna)) {
    case Clase::Nulo: return {};
    case Clase::Entero: return entero(fila, columna);
    case Clase::Real: return real(fila, columna);
    case Clase::Texto: break;
  }
  return QString::fromUtf8(utf8(fila, columna));
}

// A null still pushes a value, so each cell takes exactly one slot in both arrays. The index fila
// * columnas + columna depends on that.
void FilasListado::ponerNulo() {
  clases_.push_back(static_cast<quint8>(Clase::Nulo));
  valores_.push_back(0);
}

void FilasListado::ponerEntero(qint64 v) {
  clases_.push_back(static_cast<quint8>(Clase::Entero));
  valores_.push_back(v);
}

void FilasListado::ponerReal(double v) {
  qint64 bits;
  std::memcpy(&bits, &v, sizeof bits);
  clases_.push_back(static_cast<quint8>(Clase::Real));
  valores_.push_back(bits);
}

// Cells must be added in row order, with exactly columnas() calls per nuevaFila().
void FilasListado::ponerTexto(QByteArrayView utf8) {
  const auto largo = static_cast<size_t>(utf8.size());
  qint64 v;
  // A text of kBloque bytes or more cannot go in textos_, since reservarSeguidos takes at most one
  // block. Such a text is copied into largos_. Any shorter text has a length of at most 2^21 - 1,
  // which can never equal kLargoAparte.
  if (largo >= detalle::kBloque) {
    v = (static_cast<qint64>(largos_.size()) << kBitsLargo) | kLargoAparte;
    largos_.emplace_back(utf8.data(), utf8.size());
  } else {
    // An empty text reserves nothing and is stored as place 0, length 0, which utf8() reads back
    // as empty, not null.
    const size_t lugar = largo ? textos_.reservarSeguidos(largo) : 0;
    if (largo) std::memcpy(textos_.en(lugar), utf8.data(), largo);
    v = (static_cast<qint64>(lugar) << kBitsLargo) | static_cast<qint64>(largo);
  }
  clases_.push_back(static_cast<quint8>(Clase::Texto));
  valores_.push_back(v);
}

namespace {
// The UTF-16 length of UTF-8 text: one unit per character, two past the
// basic plane.
int largoUtf16(QByteArrayView t) {
  int n = 0;
  for (const char ch : t) {
    const auto b = static_cast<unsigned char>(ch);
    // Each byte that is not a continuation byte (10xxxxxx) starts a character.
    n += (b & 0xC0) != 0x80;
    // A lead byte of 0xF0 or more begins a 4-byte sequence, which takes a surrogate pair in
    // UTF-16. So "é" (C3 A9) counts 1, and F0 9F 98 80 counts 2.
    n += b >= 0xF0;
  }
  return n;
}
}  // namespace

// Reads with ningunAvance() as the reporter and returns the listing the optional holds.
Listado leerListado(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  return *leerListado(db, sql, valores, ningunAvance());
}

std::optional<Listado> leerListado(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                                   Avance& avance) {
  // Values the driver would bind as text (dates ...) go as their text.
  QVariantList ligados;
  ligados.reserve(valores.size());
  // Values that ligable accepts are bound as they are; every other value is bound as its
  // toString() text.
  for (const QVariant& v : valores) ligados << (SentenciaRepetida::ligable(v) ? v : QVariant(v.toString()));
  try {
    Sentencia s(db, sql, ligados);
    // The first step runs before the columns are inspected; `hay` then drives the row loop below.
    bool hay = s.siguiente();
    Listado l;
    const int n = s.columnas();
    // Records which columns took their kind from a declared type. Only the others are typed from
    // their values at the end.
    std::vector<bool> declarada(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
      const QByteArray tipo = s.tipoDeclarado(c).toUtf8();
      // An empty declared type is passed as null, so the column is treated as computed.
      auto col = porTipoDeclarado(tipo.isEmpty() ? nullptr : tipo.constData());
      declarada[static_cast<size_t>(c)] = col.has_value();
      ColumnaListado cl = col.value_or(ColumnaListado{});
      cl.nombre = s.nombreColumna(c);
      l.columnas.push_back(cl);
    }
    // The rows are sized to n columns, and each row below pushes exactly n cells.
    l.filas = FilasListado(static_cast<size_t>(n));
    FilasListado& filas = l.filas;
    // A computed column: numbers all whole, numbers, or text once any value
    // is. The longest text counts where no length is declared.
    std::vector<int> tipoValores(static_cast<size_t>(n), 0);  // 0 none, 1 whole, 2 number, 3 text
    std::vector<int> masLargo(static_cast<size_t>(n), 0);
    // Lengths are measured only for computed columns and for declared ones with no length. char is
    // used here, not bool.
    std::vector<char> midiendo(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
      const auto& col = l.columnas[static_cast<size_t>(c)];
      midiendo[static_cast<size_t>(c)] = !declarada[static_cast<size_t>(c)] || col.tamano < 0;
    }
    for (; hay; hay = s.siguiente()) {
      // Reports before rows 1024, 2048 and so on. A stop asked for there returns nothing, and the
      // rows read so far are freed with the listing.
      if (!filas.empty() && filas.size() % kFilasPorAviso == 0) {
        const int leidas = static_cast<int>(filas.size());
        avance.informar(QStringLiteral("Leyendo el informe... %1 registros").arg(leidas), leidas, 0);
        if (avance.cancelado()) return std::nullopt;
      }
      filas.nuevaFila();
      for (int c = 0; c < n; ++c) {
        auto& t = tipoValores[static_cast<size_t>(c)];
        // Every class other than whole, real and null is read and stored as UTF-8 text.
        switch (s.clase(c)) {
          case Sentencia::ClaseValor::Entero:
            filas.ponerEntero(static_cast<qint64>(s.entero(c)));
            t = std::max(t, 1);
            break;
          case Sentencia::ClaseValor::Real: {
            const double v = s.real(c);
            filas.ponerReal(v);
            // A real with no fraction, such as 3.0, keeps the column whole.
            t = std::max(t, esEntero(v) ? 1 : 2);
            break;
          }
          case Sentencia::ClaseValor::Nulo:
            filas.ponerNulo();
            break;
          default: {
            const QByteArrayView v = s.utf8(c);
            if (midiendo[static_cast<size_t>(c)])
              masLargo[static_cast<size_t>(c)] = std::max(masLargo[static_cast<size_t>(c)], largoUtf16(v));
            filas.ponerTexto(v);
            t = 3;
          }
        }
      }
    }
    // Example: a computed column holding 12 and 7.5 ends as Real with size 0. One holding only
    // nulls ends as Texto with size 0.
    for (int c = 0; c < n; ++c) {
      auto& col = l.columnas[static_cast<size_t>(c)];
      if (!declarada[static_cast<size_t>(c)]) {
        const int t = tipoValores[static_cast<size_t>(c)];
        col.tipo = t == 1 ? TipoColumna::Entero : t == 2 ? TipoColumna::Real : TipoColumna::Texto;
        col.tamano = -1;
      }
      // A text column with no known length takes the longest value's UTF-16 length; a non-text
      // column's -1 becomes 0 below.
      if (col.tipo == TipoColumna::Texto && col.tamano < 0) col.tamano = masLargo[static_cast<size_t>(c)];
      if (col.tamano < 0) col.tamano = 0;
    }
    return l;
  } catch (const ErrorBD& e) {
    // A lost-unit error goes up unchanged; any other error is wrapped with the listing message.
    if (e.unidadPerdida()) throw;
    throw ErrorBD(QStringLiteral("No se puede leer el listado.\n%1").arg(e.texto()));
  }
}

// A null value gives an empty text whatever the column's kind.
QString textoCelda(TipoColumna tipo, const QVariant& valor, const QString& formatoNormal) {
  if (valor.isNull()) return QString();
  switch (tipo) {
    case TipoColumna::Entero: {
      bool ok = false;
      const double d = valor.toDouble(&ok);
      if (!ok) return valor.toString();
      // A whole column whose value has a fraction is formatted like a real. A value that does not
      // convert to a number is shown as its text.
      return esEntero(d) ? QString::number(static_cast<qint64>(d)) : formatear(d, formatoNormal.trimmed()).trimmed();
    }
    case TipoColumna::Real: {
      bool ok = false;
      const double d = valor.toDouble(&ok);
      return ok ? formatear(d, formatoNormal.trimmed()).trimmed() : valor.toString();
    }
    case TipoColumna::Fecha: {
      // The first 10 characters, the date part of an ISO timestamp, are converted. If the
      // conversion gives nothing, the raw text is shown instead.
      const QString t = isoATexto(valor.toString().left(10));
      return t.isEmpty() ? valor.toString() : t;
    }
    case TipoColumna::Texto:
      break;
  }
  return valor.toString();
}

// ---- Columns ----------------------------------------------------------------

double numeroInicial(const QString& texto) {
  // Accepts leading blanks, a sign, and "." or "," as the decimal mark, including a leading mark:
  // ",5" gives 0.5 once the comma is replaced.
  static const QRegularExpression numero(QStringLiteral("^\\s*([-+]?(\\d+([.,]\\d*)?|[.,]\\d+))"));
  const auto m = numero.match(texto);
  if (!m.hasMatch()) return 0;
  QString n = m.captured(1);
  n.replace(u',', u'.');
  return n.toDouble();
}

std::vector<ColumnaHoja> calcularColumnas(const std::vector<ColumnaListado>& columnas, const QString& formato,
                                          int anchoRejilla) {
  // Only items up to the number of columns count toward the sum; any extra items are never used.
  QStringList items = formato.trimmed().isEmpty() ? QStringList() : formato.split(u'|');
  double sumaFormato = 0;
  for (qsizetype i = 0; i < items.size() && i < static_cast<qsizetype>(columnas.size()); ++i)
    sumaFormato += numeroInicial(items[i]);
  // If those widths add to 0 or less, the whole format is dropped, alignments included.
  if (sumaFormato <= 0) items.clear();

  std::vector<ColumnaHoja> r;
  double suma = 0;
  for (size_t c = 0; c < columnas.size(); ++c) {
    ColumnaHoja h;
    if (c < static_cast<size_t>(items.size())) {
      const QString item = items[static_cast<qsizetype>(c)].trimmed();
      // Millimetres to twips: "15^" gives 15 × 57.6 = 864 twips, centred.
      h.ancho = static_cast<int>(redondearPar(numeroInicial(item) * 57.6));
      h.alineacion = item.endsWith(u'^') ? Centro : item.endsWith(u'>') ? Derecha : Izquierda;
    } else if (columnas[c].tipo == TipoColumna::Texto) {
      const int t = columnas[c].tamano;
      // Size 50 gives (10 + 1) × 60 = 660, and size 7 gives (1.4 + 1) × 60 = 144.
      h.ancho = (t == 0 || t > 100) ? 500 : static_cast<int>(redondearPar((t / 5.0 + 1) * 60));
      h.alineacion = Izquierda;
    } else {
      h.ancho = 200;
      h.alineacion = Derecha;
    }
    suma += h.ancho;
    r.push_back(h);
  }
  // Stretches only when no format is used. For example, widths 660 and 200 on a 1720-twip grid
  // give factor 2, so the widths become 1300 and 380.
  if (items.isEmpty() && suma > 0) {
    const double factor = anchoRejilla / suma;
    for (auto& h : r) h.ancho = static_cast<int>(redondearPar(h.ancho * factor - 20));
  }
  return r;
}

// Scales every width by `factor`, rounding each result with redondearPar.
void escalarColumnas(std::vector<ColumnaHoja>& columnas, double factor) {
  for (auto& c : columnas) c.ancho = static_cast<int>(redondearPar(c.ancho * factor));
}

// ---- Sheet ------------------------------------------------------------------

GeometriaHoja geometriaHoja(int ancho, int alto) {
  GeometriaHoja g;
  g.ancho = ancho;
  g.alto = alto;
  // The grid is 845 twips narrower than the sheet, and the totals start 990 twips above its
  // bottom.
  g.rejillaAncho = ancho - 845;
  g.totalesArriba = alto - 990;
  // For example, a sheet 16838 twips tall gives totalesArriba 15848 and a page grid 15848 − 1680 −
  // 45 = 14123 twips tall.
  g.paginaAlto = g.totalesArriba - g.paginaArriba - 45;
  g.derechaEtiquetas = g.rejillaIzquierda + g.rejillaAncho - 300;
  return g;
}

// Each row takes kAltoFila + 15 = 240 twips, so a 14123-twip grid holds 58 rows.
int filasPorPagina(const GeometriaHoja& g) { return std::max(1, g.paginaAlto / (kAltoFila + 15)); }

// Only surrounding blanks are trimmed; case must match exactly.
bool Membrete::milimetro() const { return TipoAjuste.trimmed() == QLatin1String("MILIMETRO"); }

QSqlDatabase abrirSoporteInforme(const QString& carpetaTrabajo) {
  const QString ruta = Impresion::rutaBaseSoporte(carpetaTrabajo);
  const QString nombre = QDir::toNativeSeparators(ruta);
  Conexion db;
  try {
    // An opening failure is rethrown with the file's native path in front of the cause.
    db = Conexion(Impresion::abrirBaseSoporte(carpetaTrabajo));
  } catch (const ErrorBD& e) {
    throw ErrorBD(QStringLiteral("No se puede abrir la base de datos de soporte %1.\n%2").arg(nombre, e.texto()));
  }
  const struct {
    const char* tabla;
    QStringList campos;
  } esperadas[] = {
      {"Informes", {"Nombre", "Descripcion", "Select", "From", "WHERE", "Group By", "Order By", "General",
                    "Numero lineas", "Lineas Blanco", "Definicion", "Filtro", "nFiltro", "Orden", "nOrden",
                    "Condiciones", "nCondiciones"}},
      {"datos", {"linea1", "linea2", "linea3", "linea4", "TipoAjusteImpresora"}},
      {"Formatos impresora", {"Clave", "Fuente General", "Fuente detalle", "Ancho papel", "Alto papel"}},
  };
  try {
    for (const auto& e : esperadas) {
      QStringList hay;
      // A missing table yields no columns and is reported as absent. Field names are compared in
      // lower case.
      for (const Columna& c : columnasDe(db, QString::fromUtf8(e.tabla))) hay << c.nombre.toLower();
      if (hay.isEmpty())
        throw ErrorBD(QStringLiteral("La base de datos de soporte %1 no sirve: le falta la tabla \"%2\".")
                          .arg(nombre, QString::fromUtf8(e.tabla)));
      for (const QString& campo : e.campos)
        if (!hay.contains(campo.toLower()))
          throw ErrorBD(QStringLiteral("La base de datos de soporte %1 no sirve: a la tabla \"%2\" le falta el campo \"%3\".")
                            .arg(nombre, QString::fromUtf8(e.tabla), campo));
    }
  } catch (const ErrorBD& e) {
    // The errors thrown above already name the file and pass through unchanged; any other read
    // error is wrapped.
    if (e.texto().contains(nombre)) throw;
    throw ErrorBD(QStringLiteral("No se puede leer la base de datos de soporte %1.\n%2").arg(nombre, e.texto()));
  }
  // Hands the open connection out of the holder to the caller.
  return db.soltar();
}

Membrete leerMembrete(const QSqlDatabase& soporte) {
  Membrete m;
  // The first row by rowid; an empty table leaves the letterhead blank.
  const Fila f = fila(soporte, QStringLiteral("SELECT linea1, linea2, linea3, linea4, TipoAjusteImpresora FROM datos "
                                              "ORDER BY rowid LIMIT 1"));
  if (f.isEmpty()) return m;
  for (int i = 0; i < 4; ++i) m.lineas[i] = f.value(QStringLiteral("linea%1").arg(i + 1)).toString();
  m.TipoAjuste = f.value(QStringLiteral("TipoAjusteImpresora")).toString();
  return m;
}

PapelInforme prepararPapel(Impresora& imp, const QSqlDatabase& soporte, const QString& impresora, bool horizontal) {
  // An empty name leaves the printer already chosen.
  if (!impresora.isEmpty()) imp.fijarImpresora(impresora);
  PapelInforme p;
  p.fuentes = Impresion::CargarFormatoImpresora(imp, soporte, 6);
  imp.fijarOrientacion(horizontal ? Impresora::Orientacion::Horizontal : Impresora::Orientacion::Vertical);
  imp.fijarEscala(Impresora::Escala::Twips);
  // The absolute values are taken, so the sheet size is never negative.
  p.ancho = std::abs(imp.anchoPapel());
  p.alto = std::abs(imp.altoPapel());
  return p;
}

// ---- Pages ------------------------------------------------------------------

Paginacion::Paginacion(std::shared_ptr<const Listado> listado, std::vector<TotalInforme> totales,
                       QString formatoNormal)
    : listado_(std::move(listado)), totales_(std::move(totales)), formatoNormal_(std::move(formatoNormal)) {}

// Example: 58 rows and 3 lines per record give 19 records per page, so 100 records take 6 pages.
void Paginacion::paginar(int filas, int lineasPorRegistro, int lineasBlanco) {
  filas_ = std::max(1, filas);
  lineasPorRegistro_ = std::max(1, lineasPorRegistro);
  // The number of blank lines is capped so that each record keeps at least one data line.
  lineasBlanco_ = std::clamp(lineasBlanco, 0, lineasPorRegistro_ - 1);
  registrosPorPagina_ = std::max(1, filas_ / lineasPorRegistro_);
  const int n = registros();
  numPaginas_ = (n + registrosPorPagina_ - 1) / registrosPorPagina_;

  // The cached sums belong to the old page boundaries, so they are cleared; page 1 is then shown.
  sumas_.clear();
  primera();
}

// Gives null when there are no totals or the page is out of range.
const std::vector<double>* Paginacion::sumasHasta(int pagina) const {
  if (totales_.empty() || pagina < 1 || pagina > numPaginas_) return nullptr;
  const auto& cols = listado_->columnas;
  const FilasListado& filas = listado_->filas;
  // The totals that add: those on a whole or real column.
  std::vector<std::pair<size_t, size_t>> suman;  // total, column
  // A total with an out-of-range ordinal, or on a date or text column, never adds, so its sum
  // stays 0.
  for (size_t j = 0; j < totales_.size(); ++j) {
    const int o = totales_[j].ordinal;
    if (o < 0 || o >= static_cast<int>(cols.size())) continue;
    const TipoColumna t = cols[static_cast<size_t>(o)].tipo;
    if (t == TipoColumna::Entero || t == TipoColumna::Real) suman.emplace_back(j, static_cast<size_t>(o));
  }
  const int n = registros();
  while (static_cast<int>(sumas_.size()) < pagina) {
    // Each new page starts from the previous page's sums, so entry k holds the running total
    // through page k + 1. Only the pages not yet summed are added.
    std::vector<double> suma = sumas_.empty() ? std::vector<double>(totales_.size(), 0.0) : sumas_.back();
    const int desde = static_cast<int>(sumas_.size()) * registrosPorPagina_;
    const int hasta = std::min(n, desde + registrosPorPagina_);
    for (int i = desde; i < hasta; ++i) {
      const auto fila = static_cast<size_t>(visible(i));
      for (const auto& [j, c] : suman) {
        switch (filas.clase(fila, c)) {
          case FilasListado::Clase::Nulo: break;
          case FilasListado::Clase::Entero: suma[j] += static_cast<double>(filas.entero(fila, c)); break;
          case FilasListado::Clase::Real: suma[j] += filas.real(fila, c); break;
          case FilasListado::Clase::Texto: {
            // A text in a number column adds when it reads as a number.
            bool ok = false;
            const double d = filas.valor(fila, c).toDouble(&ok);
            if (ok) suma[j] += d;
          }
        }
      }
    }
    sumas_.push_back(std::move(suma));
  }
  return &sumas_[static_cast<size_t>(pagina - 1)];
}

// Clamps to 1..numPaginas_, or to 0 when there are no pages.
void Paginacion::irA(int pagina) { paginaActual_ = std::clamp(pagina, numPaginas_ > 0 ? 1 : 0, numPaginas_); }

std::vector<int> Paginacion::registrosPagina(int pagina) const {
  std::vector<int> r;
  if (pagina < 1 || pagina > numPaginas_) return r;
  const int desde = (pagina - 1) * registrosPorPagina_;
  const int hasta = std::min(registros(), desde + registrosPorPagina_);
  for (int i = desde; i < hasta; ++i) r.push_back(visible(i));
  return r;
}

// Builds the page's grid lines, each record spread over its data lines.
std::vector<LineaPagina> Paginacion::lineasPagina(int pagina) const {
  const auto& cols = listado_->columnas;
  const int nCampos = static_cast<int>(cols.size());
  const int lineasDatos = lineasPorRegistro_ - lineasBlanco_;
  // Fields per line is the ceiling of fields over data lines. For example, 7 fields and 2 data
  // lines give 4 per line: fields 0–3, then 4–6.
  const int porLinea = std::max(1, (nCampos + lineasDatos - 1) / lineasDatos);
  std::vector<LineaPagina> r;
  for (int reg : registrosPagina(pagina)) {
    const auto& fila = listado_->filas[static_cast<size_t>(reg)];
    LineaPagina linea{reg, {}};
    for (int c = 0; c < nCampos; ++c) {
      linea.celdas << textoCelda(cols[static_cast<size_t>(c)].tipo, fila[static_cast<size_t>(c)], formatoNormal_);
      // The check on the last field avoids a trailing empty line when the fields fill the last
      // line exactly.
      if (linea.celdas.size() == porLinea && c < nCampos - 1) {
        r.push_back(linea);
        linea.celdas.clear();
      }
    }
    r.push_back(linea);
    for (int b = 0; b < lineasBlanco_; ++b) r.push_back(LineaPagina{});
  }
  while (static_cast<int>(r.size()) < filas_) r.push_back(LineaPagina{});
  // Short pages are padded with blank lines, and the list is always cut to exactly filas_ lines.
  if (static_cast<int>(r.size()) > filas_) r.resize(static_cast<size_t>(filas_));
  // Every line, blank ones included, is padded to the same number of cells.
  for (auto& l : r)
    while (l.celdas.size() < porLinea) l.celdas << QString();
  return r;
}

QString Paginacion::etiquetaPagina() const { return QStringLiteral("%1/%2").arg(paginaActual_).arg(numPaginas_); }

std::vector<double> Paginacion::sumasPagina(int pagina) const {
  const std::vector<double>* s = sumasHasta(pagina);
  return s ? *s : std::vector<double>{};
}

QString Paginacion::textoTotal(int total, double suma) const {
  // Callers must pass a valid index into totales_.
  const int o = totales_[static_cast<size_t>(total)].ordinal;
  const auto& cols = listado_->columnas;
  const TipoColumna t = (o >= 0 && o < static_cast<int>(cols.size())) ? cols[static_cast<size_t>(o)].tipo : TipoColumna::Entero;
  return textoCelda(t == TipoColumna::Real ? TipoColumna::Real : TipoColumna::Entero, suma, formatoNormal_);
}

// The cells use the same number of columns as lineasPagina, so the totals line up with the first
// line of each record.
QStringList Paginacion::totalesPagina(int pagina) const {
  const int nCampos = static_cast<int>(listado_->columnas.size());
  const int lineasDatos = lineasPorRegistro_ - lineasBlanco_;
  const int columnas = std::max(1, (nCampos + lineasDatos - 1) / lineasDatos);
  QStringList r;
  if (totales_.empty()) return r;
  for (int c = 0; c < columnas; ++c) r << QString();
  const auto sumas = sumasPagina(pagina);
  if (sumas.empty()) return r;
  for (size_t j = 0; j < totales_.size(); ++j) {
    // Maps a field's position in proportion to the record's columns. For example, 4 columns, 7
    // fields and position 5 give 20 / 7 = 2. When two totals land on the same cell, the later one
    // wins.
    const int c = nCampos > 0 ? columnas * totales_[j].posicion / nCampos : 0;
    if (c >= 0 && c < columnas) r[c] = textoTotal(static_cast<int>(j), sumas[j]);
  }
  return r;
}

namespace {

// Two texts equal but for case, as QString compares them.
bool mismoTexto(QByteArrayView a, QByteArrayView b) {
  // Byte-equal texts return at once, without building two QStrings.
  if (a == b) return true;
  return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// Two cells of the listing hold the same value: both null, numbers equal
// as numbers, or texts equal but for case.
bool mismoValor(const FilasListado& filas, size_t a, size_t b, size_t c) {
  using Clase = FilasListado::Clase;
  const Clase ca = filas.clase(a, c), cb = filas.clase(b, c);
  // A null equals only a null.
  if (ca == Clase::Nulo || cb == Clase::Nulo) return ca == cb;
  const bool na = ca != Clase::Texto, nb = cb != Clase::Texto;
  // A number never equals a text, even one that reads as that number.
  if (na != nb) return false;
  if (!na) return mismoTexto(filas.utf8(a, c), filas.utf8(b, c));
  const double da = ca == Clase::Entero ? static_cast<double>(filas.entero(a, c)) : filas.real(a, c);
  const double db = cb == Clase::Entero ? static_cast<double>(filas.entero(b, c)) : filas.real(b, c);
  // Numbers are compared as doubles, so a whole 3 equals a real 3.0.
  return da == db;
}

}  // namespace

// An out-of-range record hides nothing; the result then only tells whether any record is shown.
bool Paginacion::ocultar(int registro) {
  const FilasListado& filas = listado_->filas;
  if (registro < 0 || registro >= static_cast<int>(filas.size())) return !vacio();
  const auto modelo = static_cast<size_t>(registro);
  // On the first hide, the full list of row indexes is built, and from then on only the rows in it
  // are shown.
  if (todos_) {
    visibles_.resize(filas.size());
    for (size_t i = 0; i < visibles_.size(); ++i) visibles_[i] = static_cast<int>(i);
    todos_ = false;
  }
  // The record itself is removed too, since it equals itself in every column.
  std::erase_if(visibles_, [&](int i) {
    for (size_t c = 0; c < filas.columnas(); ++c)
      if (!mismoValor(filas, static_cast<size_t>(i), modelo, c)) return false;
    return true;
  });
  // Pages again with the same grid, which clears the sums and returns to page 1.
  paginar(filas_, lineasPorRegistro_, lineasBlanco_);
  return !vacio();
}

// ---- Printing ---------------------------------------------------------------

std::pair<int, int> rangoImpresion(OpcionImpresion opcion, int paginaActual, int numPaginas, const QString& primera,
                                   const QString& ultima) {
  // No range check is made here; the caller gets whatever pages were asked for.
  switch (opcion) {
    case OpcionImpresion::Todo: return {1, numPaginas};
    case OpcionImpresion::PaginaActual: return {paginaActual, paginaActual};
    case OpcionImpresion::Paginas: break;
  }
  // The boxes are read by their leading number, rounded halves to even: "2.5" gives 2.
  return {static_cast<int>(redondearPar(numeroInicial(primera))), static_cast<int>(redondearPar(numeroInicial(ultima)))};
}

PaginaHoja componerPagina(const Paginacion& p, const GeometriaHoja& g, const std::vector<ColumnaHoja>& columnas,
                          const Membrete& membrete, const QString& titulo, const QString& fecha) {
  PaginaHoja h;
  // Letterhead lines go at x 480. The first is at y 0 in 14.25 point, and the others at y 480, 720
  // and 960. A missing line is empty.
  for (int i = 0; i < 4; ++i) {
    EtiquetaHoja e;
    e.texto = membrete.lineas.value(i);
    e.x = 480;
    e.y = i == 0 ? 0 : 240 + 240 * i;
    e.tamano = i == 0 ? 14.25 : 9.75;
    h.etiquetas.push_back(e);
  }
  // The title and the date share the right edge derechaEtiquetas; imprimirPagina turns that edge
  // into a left x.
  EtiquetaHoja t;
  t.texto = titulo;
  t.x = g.derechaEtiquetas;
  t.y = 120;
  t.anclaDerecha = true;
  t.tamano = 12;
  h.etiquetas.push_back(t);
  EtiquetaHoja f = t;
  f.texto = fecha;
  f.y = 480;
  f.tamano = 9.75;
  h.etiquetas.push_back(f);
  // The label and the number keep x 0 here. imprimirPagina places them by their index from the
  // date's printed left edge, so this order must not change.
  EtiquetaHoja pag;
  pag.texto = QStringLiteral("Página: ");
  pag.y = 840;
  h.etiquetas.push_back(pag);
  EtiquetaHoja num = pag;
  num.texto = p.etiquetaPagina();
  h.etiquetas.push_back(num);

  QStringList titulos;
  // A record over several lines: the headings are those of the first.
  for (const auto& c : p.listado().columnas)
    if (titulos.size() < static_cast<qsizetype>(columnas.size())) titulos << c.nombre;
  // Headings are limited to the number of grid columns, so a record over several lines shows only
  // its first line's names.
  h.titulos = {g.rejillaIzquierda, g.titulosArriba, g.titulosAlto, columnas, {titulos}, true};
  h.pagina = {g.rejillaIzquierda, g.paginaArriba, g.paginaAlto, columnas, {}, false};
  // The grid rows are the current page's lines, exactly FilasPorPagina of them.
  for (const auto& l : p.lineasPagina(p.PaginaActual())) h.pagina.filas.push_back(l.celdas);
  h.totales = {g.rejillaIzquierda, g.totalesArriba, g.totalesAlto, columnas, {}, true};
  if (p.conTotales()) h.totales.filas.push_back(p.totalesPagina(p.PaginaActual()));
  return h;
}

// The right edge less the text's rounded width.
int izquierdaFecha(const EtiquetaHoja& fecha, double anchoTexto) {
  return fecha.x - static_cast<int>(std::lround(anchoTexto));
}

namespace {

// The width a cell's text may take: its column's, less one blank before
// the next column, so that no text touches the next one.
double anchoUtil(Impresora& imp, const std::vector<ColumnaHoja>& columnas, size_t c) {
  const double ancho = columnas[c].ancho;
  // The last column keeps its full width, since no column follows it.
  return c + 1 < columnas.size() ? ancho - imp.anchoTexto(QStringLiteral(" ")) : ancho;
}

// The text cut from its end to `ancho` (one character always stays).
QString cortada(Impresora& imp, QString texto, double ancho) {
  while (texto.size() > 1 && imp.anchoTexto(texto) > ancho) texto.chop(1);
  // One character is chopped per width measurement, so a long text takes one measurement for each
  // character removed.
  return texto;
}

}  // namespace

// Positions are approximated with whole blanks in the printer's font, since the line prints as one
// string.
QString lineaRellena(Impresora& imp, const QStringList& celdas, const std::vector<ColumnaHoja>& columnas) {
  const double espacio = imp.anchoTexto(QStringLiteral(" "));
  QString linea;
  double inicio = 0;  // where the column starts
  for (size_t c = 0; c < columnas.size(); ++c) {
    const double util = anchoUtil(imp, columnas, c);
    const QString s = cortada(imp, celdas.value(static_cast<qsizetype>(c)), util);
    if (!s.isEmpty()) {
      // Where the text starts, by its alignment in the room it has.
      const double ancho = imp.anchoTexto(s);
      double x = inicio;
      if (columnas[c].alineacion == Derecha) x = inicio + util - ancho;
      else if (columnas[c].alineacion == Centro) x = inicio + (util - ancho) / 2;
      // Blanks up to there (never past it), never less than one after
      // the text before.
      const double hueco = x - imp.anchoTexto(linea);
      int n = espacio > 0 ? static_cast<int>(std::floor(hueco / espacio)) : 0;
      // When the previous text overran, the gap is negative, but one blank is still forced between
      // texts.
      if (!linea.isEmpty() && !linea.endsWith(u' ')) n = std::max(n, 1);
      linea += QString(std::max(n, 0), u' ') + s;
    }
    inicio += columnas[c].ancho;
  }
  while (linea.endsWith(u' ')) linea.chop(1);
  return linea;
}

namespace {

// Draws one grid: its optional frame, then its rows of text.
void imprimirRejilla(Impresora& imp, const RejillaHoja& r, bool milimetro) {
  if (r.enmarcada) {
    // The frame stops 15 twips above the grid's bottom and is drawn with a 2-pixel outline; the
    // lines between columns are drawn thinner.
    const int abajo = r.arriba + r.alto - 15;
    int ancho = 0;
    for (const auto& c : r.columnas) ancho += c.ancho;
    imp.fijarColorTexto(Qt::black);
    imp.fijarEstiloRelleno(1);
    imp.fijarGrosorLinea(2);
    imp.rectangulo(r.izquierda, r.arriba, r.izquierda + ancho, abajo);
    imp.fijarGrosorLinea(1);
    int x = r.izquierda;
    for (size_t c = 0; c + 1 < r.columnas.size(); ++c) {
      x += r.columnas[c].ancho;
      imp.linea(x, r.arriba, x, abajo);
    }
  }
  imp.fijarFuente(r.fuente);
  imp.fijarTamanoFuente(r.tamano);
  imp.fijarNegrita(false);
  imp.fijarColorTexto(r.color);
  // Each row starts 15 twips below its top, and rows are 240 twips apart.
  int y = r.arriba;
  for (const QStringList& fila : r.filas) {
    if (milimetro) {
      double x = r.izquierda;
      for (size_t c = 0; c < r.columnas.size(); ++c) {
        imp.fijarY(y + 15);
        QString texto = fila.value(static_cast<qsizetype>(c));
        if (!texto.isEmpty())
          Impresion::ImprimirTextoAjustado(imp, texto, static_cast<std::int32_t>(anchoUtil(imp, r.columnas, c)),
                                           static_cast<std::int16_t>(r.columnas[c].alineacion), static_cast<float>(x));
        x += r.columnas[c].ancho;
      }
    } else {
      // An empty row prints nothing but still takes its height.
      const QString linea = lineaRellena(imp, fila, r.columnas);
      if (!linea.isEmpty()) {
        imp.fijarY(y + 15);
        imp.fijarX(r.izquierda + 15);
        imp.imprimir(linea);
      }
    }
    y += kAltoFila + 15;
  }
}

}  // namespace

// Prints the three grids, then the labels, then ejects the page.
void imprimirPagina(Impresora& imp, const PaginaHoja& pagina, bool milimetro) {
  imp.fijarEscala(Impresora::Escala::Twips);
  imprimirRejilla(imp, pagina.titulos, milimetro);
  imprimirRejilla(imp, pagina.pagina, milimetro);
  imprimirRejilla(imp, pagina.totales, milimetro);
  int izquierdaDeFecha = 0;
  for (size_t i = 0; i < pagina.etiquetas.size(); ++i) {
    const EtiquetaHoja& e = pagina.etiquetas[i];
    imp.fijarFuente(e.fuente);
    imp.fijarTamanoFuente(e.tamano);
    imp.fijarNegrita(e.negrita);
    const double ancho = imp.anchoTexto(e.texto);
    // A right-anchored label that is not fixed gets its left x from its measured width.
    int x = e.anclaDerecha && !e.fija ? izquierdaFecha(e, ancho) : e.x;
    if (i == 5) izquierdaDeFecha = x;
    // Index 5 is the date, 6 "Página: " and 7 the numbers, as componerPagina orders them. The
    // date's x is kept even when its text is empty.
    if (i == 6 && !e.fija) x = izquierdaDeFecha - 1200;
    if (i == 7 && !e.fija) x = izquierdaDeFecha;
    if (e.texto.isEmpty()) continue;
    // A non-white background is drawn as a rectangle in that colour behind the text, as high as
    // the text.
    if (e.fondo != QColor(Qt::white)) {
      imp.fijarColorRelleno(e.fondo);
      imp.fijarEstiloRelleno(0);
      imp.fijarColorTexto(e.fondo);
      imp.rectangulo(x, e.y, x + ancho, e.y + imp.altoTexto());
      imp.fijarEstiloRelleno(1);
    }
    imp.fijarColorTexto(e.color);
    imp.fijarX(x);
    imp.fijarY(e.y);
    imp.imprimir(e.texto);
  }
  // Each call ends the printer's current page.
  imp.nuevaPagina();
}

}  // namespace vindaro::informes
