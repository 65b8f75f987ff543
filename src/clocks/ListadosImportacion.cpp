/*
 * Prints the import listing of a clock terminal: a header, the terminal's data and two tables
 * (pigeons that exist, and those that do not with a "Motivo" column), either once for the whole
 * import or once per member. Listado lays text out in twips on a landscape page, moving a running
 * y down and starting a new page, with its header and, inside a table, the column titles, once y
 * reaches kFinPagina. The per-member command groups both tables' rows by a case-folded club and
 * member key in one pass, then prints each member found in the main database on a page of its own.
 * Both commands check header and rows first, then finish or abandon the printer document.
 */
#include "ListadosImportacion.h"

#include "registers/Socios.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/comun/Hoy.h"

#include <array>
#include <QHash>
#include <utility>
#include <optional>

namespace vindaro {

namespace {

constexpr double kFinPagina = 10500;  // nothing starts at this y or below
constexpr double kIzquierda = 700;
constexpr double kPrimeraY = 500;
constexpr double kXEtiquetas = 1200;
// One x per column: kColumnas[c] places both titulos[c] and each row's f.celda(c), for c from 0 to
// 7.
constexpr std::array<double, 8> kColumnas = {1300, 2490, 4450, 5820, 6680, 7450, 11385, 14100};

const std::array<QString, 8>& titulosColumnas(bool incidencias) {
  static const std::array<QString, 8> existentes = {
      QStringLiteral("Fecha"),  QStringLiteral("Nº Concurso"),        QStringLiteral("Nº Anilla"),
      QStringLiteral("Club"),   QStringLiteral("Socio"),              QStringLiteral("Concurso/Modalidad"),
      QStringLiteral("Series"), QStringLiteral("H.Comp.")};
  // Built once, on the first call: the same titles as the existing table but the last, which
  // becomes "Motivo".
  static const std::array<QString, 8> fallidas = [] {
    auto t = existentes;
    t[7] = QStringLiteral("Motivo");
    return t;
  }();
  return incidencias ? fallidas : existentes;
}

// The rows one member's listing prints of each table, in their order.
using Filas = std::vector<FilaImportacion>;

// A member's key as the listing compares it: club and code without regard
// to letter case.
QString claveSocio(const QString& club, const QString& socio) {
  // The separator keeps club and code apart, so "A"+"BC" and "AB"+"C" give different keys; club
  // "Ab" with code "c1" and club "AB" with "C1" give the same one.
  return club.toCaseFolded() + QChar(u'\x1f') + socio.toCaseFolded();
}

// The rows of each member, in one pass over each table.
QHash<QString, std::pair<Filas, Filas>> filasPorSocio(const ResultadoImportacion& r) {
  // operator[] creates the pair on first use, so a member with rows in only one table still has an
  // empty list for the other.
  QHash<QString, std::pair<Filas, Filas>> s;
  for (const FilaImportacion& f : r.existentes) s[claveSocio(f.Club, f.Socio)].first.push_back(f);
  for (const FilaImportacion& f : r.incidencias) s[claveSocio(f.Club, f.Socio)].second.push_back(f);
  return s;
}

// Keeps the printer and header by reference, so both must outlive it; y_ is where the next line
// starts and pagina_ the sheet number shown.
class Listado {
 public:
  Listado(Impresora& imp, const CabeceraListadoImportacion& cabecera) : imp_(imp), cab_(cabecera) {}

  // One listing: header, terminal data and both tables; `nombreSocio`
  // non-empty puts the member line on its first page.
  template <class Lista>
  void imprimir(const Lista& existentes, const Lista& incidencias, const QString& nombreSocio) {
    // Reset on each call, so every member's listing numbers its sheets from 1.
    pagina_ = 1;
    imp_.fijarOrientacion(Impresora::Orientacion::Horizontal);
    imp_.fijarEscala(Impresora::Escala::Twips);
    cabeceraPagina(nombreSocio);
    apartado(QStringLiteral("DATOS DEL TERMINAL:"));
    etiqueta(QStringLiteral("Número: "), cab_.codigoTerminal);
    etiqueta(QStringLiteral("Nombre: "), cab_.nombreTerminal);
    etiqueta(QStringLiteral("Fichero: "), cab_.ficheroTerminal);
    y_ += 300;
    apartado(QStringLiteral("DATOS DE LA IMPORTACIÓN:"));
    etiqueta(QStringLiteral("PALOMAS EXISTENTES: "), QString(), true);
    tabla(existentes, false);
    etiqueta(QStringLiteral("PALOMAS NO EXISTENTES:"), QString(), true);
    tabla(incidencias, true);
  }

 private:
  void fuente(bool negrita, bool subrayado, double tamano) {
    imp_.fijarFuente(QStringLiteral("Arial"), tamano, negrita, subrayado);
  }

  void texto(double x, double y, const QString& t) { imp_.imprimirEn(x, y, t); }

  void etiquetaEn(double x, const QString& etiqueta, const QString& valor, bool subrayada = false) {
    fuente(true, subrayada, 10);
    texto(x, y_, etiqueta);
    if (!valor.isEmpty()) {
      fuente(false, false, 8);
      texto(x + 1100, y_, valor);
    }
    y_ += 300;
  }

  void cabeceraPagina(const QString& nombreSocio) {
    y_ = kPrimeraY;
    fuente(true, true, 16);
    texto(4000, y_, QStringLiteral("LISTADO DE PALOMAS A CONCURSO - TERMINAL"));
    // The title line and a gap: from kPrimeraY 500 the club line starts at 1600.
    y_ += 600 + 500;
    const double yClub = y_;
    etiquetaEn(kIzquierda, QStringLiteral("CLUB: "), cab_.nombreClub.toUpper());
    // Back to the club's y, so the date prints on the same line at the right; etiquetaEn then
    // leaves y_ at yClub + 300.
    y_ = yClub;
    etiquetaEn(14000, QStringLiteral("Fecha: "), fechaATexto(Hoy()));
    const double yHoja = y_;
    if (!nombreSocio.isEmpty()) {
      etiquetaEn(kIzquierda, QStringLiteral("SOCIO: "), nombreSocio.toUpper());
      // The member's name shares its line with the sheet number; without a member the sheet number
      // takes that line alone.
      y_ = yHoja;
    }
    etiquetaEn(14000, QStringLiteral("Nº Hoja: "), QString::number(pagina_));
    if (!nombreSocio.isEmpty()) y_ += 500;
  }

  // Continuation pages get the header without the member line; inside a table the titles are
  // printed again.
  void nuevaPagina(const std::array<QString, 8>* titulos) {
    ++pagina_;
    imp_.nuevaPagina();
    cabeceraPagina(QString());
    if (titulos) titulosTabla(*titulos);
  }

  // Checked before printing, so anything that starts above kFinPagina prints on the current page.
  void saltoSiLlena() {
    if (y_ >= kFinPagina) nuevaPagina(nullptr);
  }

  void apartado(const QString& t) {
    saltoSiLlena();
    fuente(true, true, 12);
    texto(kIzquierda, y_, t);
    y_ += 400;
  }

  void etiqueta(const QString& e, const QString& valor, bool subrayada = false) {
    saltoSiLlena();
    etiquetaEn(kXEtiquetas, e, valor, subrayada);
  }

  void titulosTabla(const std::array<QString, 8>& titulos) {
    fuente(true, false, 8);
    for (size_t c = 0; c < titulos.size(); ++c) texto(kColumnas[c], y_, titulos[c]);
    y_ += 240;
  }

  template <class Lista>
  void tabla(const Lista& filas, bool incidencias) {
    const auto& titulos = titulosColumnas(incidencias);
    saltoSiLlena();
    titulosTabla(titulos);
    // An empty table prints as one empty line.
    if (filas.empty()) y_ += 240;
    for (const FilaImportacion& f : filas) {
      // A row that would start at or below kFinPagina goes to a new page, with the titles repeated
      // above it.
      if (y_ >= kFinPagina) nuevaPagina(&titulos);
      fuente(false, false, 8);
      for (int c = 0; c < 8; ++c) texto(kColumnas[static_cast<size_t>(c)], y_, f.celda(c));
      y_ += 240;
    }
    y_ += 300;
  }

  Impresora& imp_;
  const CabeceraListadoImportacion& cab_;
  double y_ = kPrimeraY;
  int pagina_ = 1;
};

Mensaje informacion(const QString& texto) { return {TipoMensaje::Informacion, QString(), texto}; }

// The checks both commands make before printing; nothing when they pass.
std::optional<Mensaje> comprobar(const CabeceraListadoImportacion& cabecera, const ResultadoImportacion& r) {
  // Both listings refuse to print without a terminal or with both tables empty.
  if (cabecera.codigoTerminal.trimmed().isEmpty())
    return informacion(QStringLiteral("ERROR: No hay ningún Terminal selecionado."));
  if (r.existentes.empty() && r.incidencias.empty())
    return informacion(QStringLiteral("ERROR: No hay información para imprimir."));
  return std::nullopt;
}

Mensaje terminar(Impresora& imp) {
  QString error;
  // When the document cannot be finished, the printer's own error text is returned.
  if (!imp.finalizarDocumento(&error)) return informacion(QStringLiteral("ERROR: ") + error);
  return {TipoMensaje::Aviso, QString(), QStringLiteral("La impresión ha finalizado.")};
}

}  // namespace

Mensaje imprimirResultadoImportacion(Impresora& imp, const CabeceraListadoImportacion& cabecera,
                                     const ResultadoImportacion& resultado) {
  if (auto m = comprobar(cabecera, resultado)) return *m;
  Listado(imp, cabecera).imprimir(resultado.existentes, resultado.incidencias, QString());
  return terminar(imp);
}

Mensaje imprimirImportacionPorSocio(Impresora& imp, const QSqlDatabase& principal,
                                    const CabeceraListadoImportacion& cabecera, const ResultadoImportacion& resultado) {
  if (auto m = comprobar(cabecera, resultado)) return *m;
  if (resultado.socios.empty()) return informacion(QStringLiteral("ERROR: No hay información para imprimir."));
  int impresos = 0;
  const auto porSocio = filasPorSocio(resultado);
  const std::pair<Filas, Filas> ninguna;
  try {
    for (const SocioImportado& s : resultado.socios) {
      const auto socio = leerSocio(principal, {s.Club, s.Codigo});
      // A member that leerSocio does not return is skipped; its rows are printed nowhere.
      if (!socio) continue;
      const QString nombre = (socio->Nombre.trimmed() + ' ' + socio->Apellidos.trimmed()).trimmed();
      // Each member's listing starts on a page of its own; no page is
      // ejected for a member that prints nothing.
      if (impresos > 0) imp.nuevaPagina();
      const auto it = porSocio.constFind(claveSocio(s.Club, s.Codigo));
      // A member without rows still prints, with both tables empty.
      const auto& suyas = it == porSocio.cend() ? ninguna : *it;
      Listado(imp, cabecera).imprimir(suyas.first, suyas.second, nombre.isEmpty() ? s.Codigo : nombre);
      ++impresos;
    }
  } catch (const ErrorBD& e) {
    // A database failure ends the run: the document is abandoned, not finished, and the error text
    // is returned.
    imp.abandonar();
    return informacion(QStringLiteral("ERROR: ") + e.texto());
  }
  // Every member was skipped, so no page was printed.
  if (impresos == 0) {
    imp.abandonar();
    return informacion(QStringLiteral("ERROR: No hay información para imprimir."));
  }
  return terminar(imp);
}

}  // namespace vindaro
