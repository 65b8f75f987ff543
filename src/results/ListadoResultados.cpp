#include "ListadoResultados.h"

#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Formato.h"
#include "app/impresion/Impresion.h"
#include "app/reglas/Validaciones.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace vindaro::resultados {

namespace {

constexpr int kFilaTitulos = 8;
constexpr int kUltimaFila = 44;  // the last pigeon line of a page
constexpr int kDerecha = 128;    // right edge of rules and boxes
constexpr int kLineasPorPagina = kUltimaFila - kFilaTitulos - 1;

// The text preceded by blanks up to n characters; a longer text is kept whole.
QString derecha(const QString& texto, int n) { return texto.rightJustified(n, u' '); }

// Width of the font's average character in the current scale: the unit in
// which the title's print column is counted.
double anchoMedioCaracter(const Impresora& imp) {
  QFont f(Impresora::familiaInstalada(imp.fuente()));
  f.setPixelSize(2000);
  const QFontMetricsF m(f);
  return imp.anchoTexto(QStringLiteral("x")) * m.averageCharWidth() / m.horizontalAdvance(u'x');
}

// The installation's title on row 1, from print column (190 - length) / 2.
void imprimirTitulo(Impresora& imp, const QString& titulo) {
  const double columna = std::nearbyint((190 - static_cast<double>(titulo.size())) / 2);
  // A column left of x 44 would fall on the next row: stay at 44 instead.
  imp.imprimirEn(std::max(44.0, (columna - 1) * anchoMedioCaracter(imp)), 1, titulo);
}

QString textoModo(ModoResultado modo) {
  switch (modo) {
    case ModoResultado::General:
      return QStringLiteral("GENERAL");
    case ModoResultado::Designada:
      return QStringLiteral("DESIGNADAS");
    case ModoResultado::Serie:
      return QStringLiteral("SERIES");
    case ModoResultado::Ninguno:
      break;
  }
  return QString();
}

// A stored time as "hh:mm:ss"; text that is not a time is printed as it is.
QString horaImpresa(const QVariant& v) { return horaDelDia(v.toString()).value_or(v.toString()); }

void imprimirBloqueApuestas(Impresora& imp, const BloqueApuestas& a) {
  const QString textos[] = {
      QStringLiteral("PUL"),
      QStringLiteral("SIMPLE"),
      QStringLiteral("AL ") + formatear(a.porcentaje, QStringLiteral("0")) + QStringLiteral("% =  x ") +
          formatear(a.multiplicativo, QStringLiteral("0.00")),
  };
  int y = 4;
  for (const QString& t : textos) imp.imprimirEn(92 - imp.anchoTexto(t) / 2, y++, t);
  imp.linea(84, 3, 84, 7);
}

// The thirteen headings on row y, ruled at y and y + 1.
void ImprimirTitulosColumnas(Impresora& imp, int y) {
  static const struct {
    int x;
    const char* texto;
  } kTitulos[] = {
      {2, "Clas"},        {8, "Club"},   {15, "Socio"},    {20, "NºAnilla"}, {37, "Nombre y Apellidos"},
      {70, "NP"},         {74, "Mo"},    {77, "H.Compro"}, {86, "H.Real"},   {94, "Distan."},
      {103, "Velocidad"}, {114, "Ptos"}, {122, "Coefic."},
  };
  for (const auto& t : kTitulos) imp.imprimirEn(t.x, y, QString::fromUtf8(t.texto));
  imp.linea(1, y, kDerecha, y);
  imp.linea(1, y + 1, kDerecha, y + 1);
}

// The bottom rule, the column rules from `superior` down to it and the page number.
void ImprimirMarcoPagina(Impresora& imp, int superior, int inferior, int pagina) {
  static const int kReglas[] = {1, 7, 14, 19, 34, 69, 73, 77, 85, 93, 102, 113, 120, kDerecha};
  imp.linea(1, inferior + 1, kDerecha, inferior + 1);
  for (int x : kReglas) imp.linea(x, superior, x, inferior + 1);
  imp.imprimirEn(123, inferior + 2, QStringLiteral("Pag. ") + QString::number(pagina));
}

// One pigeon line on row y; a ring format above 0 masks the ring alone,
// and the year is appended after it, so no digit of the ring shows through.
void imprimirFila(Impresora& imp, const FilaResultado& f, int y, const QString& nombre, int formatoAnilla) {
  const QString anilla = derecha(anillaParaListado(f.anilla, f.anio, formatoAnilla), 15);
  const QString puntos = f.puntos.value_or(0) != 0 ? derecha(QString::number(*f.puntos), 6) : QString();

  const struct {
    int x;
    QString texto;
  } celdas[] = {
      {2, derecha(QString::number(f.clas.value_or(0)), 4)},
      {8, f.club},
      {20, anilla},
      {35, nombre},
      {15, f.socio},
      {70, derecha(QString::number(f.np), 3)},
      {74, f.modalidad},
      {76, derecha(f.hComprobacion, 12)},
      {84, derecha(f.hReal, 12)},
      {93, derecha(f.distancia ? QString::number(*f.distancia) : QString(), 12)},
      {103, derecha(textoVelocidad(f.velocidad).left(9), 10)},
      {114, puntos},
      {120, derecha(textoCoeficiente(f.coeficiente).left(9), 10)},
  };
  for (const auto& c : celdas)
    if (!c.texto.isEmpty()) imp.imprimirEn(c.x, y, c.texto);
}

}  // namespace

NombresSocios::NombresSocios(const QSqlDatabase& db, int ancho) : db_(db), ancho_(ancho) {}

QString NombresSocios::nombre(const ClaveSocio& socio) {
  const QString clave = socio.Club + u'\x1f' + socio.Codigo;
  auto it = cache_.constFind(clave);
  if (it == cache_.constEnd()) {
    // The names as stored: the listing keeps their blanks.
    struct Nombres {
      QString nombre, apellidos;
    };
    using N = Nombres;
    const auto f = leerFila<N>(db_, QStringLiteral("SELECT Nombre, Apellidos FROM Socio WHERE Club = ? AND Codigo = ?"),
                               socio.valores(), {columnaTal("Nombre", &N::nombre), columnaTal("Apellidos", &N::apellidos)});
    const QString texto = f ? f->nombre + u' ' + f->apellidos : QString();
    it = cache_.insert(clave, texto.leftJustified(ancho_, u' ', true));
  }
  return *it;
}

void ImprimirCabeceraConcurso(Impresora& imp, const QSqlDatabase& db, const DatosListado& d,
                              const std::optional<BloqueApuestas>& apuestas) {
  // The header's figures and names as stored, printed as they are.
  struct Cabecera {
    QString fecha, tConcurso, total, competicion, puntuan, nombrePunto, nombreCampeonato;
    QVariant hSuelta, hApertura;
  };
  using C = Cabecera;
  const Cabecera c =
      leerFila<C>(db,
                  QStringLiteral("SELECT C.Fecha, C.TConcurso, C.HSuelta, C.HApertura, C.Total, C.Competicion, "
                                 "C.Puntuan, P.Nombre AS NombrePunto, K.Campeonato AS NombreCampeonato "
                                 "FROM Concurso C LEFT JOIN PuntoSuelta P ON P.Codigo = C.PuntoSuelta "
                                 "LEFT JOIN Campeonato K ON K.Codigo = C.TCampeonato "
                                 "WHERE C.Fecha = ? AND C.Numero = ?"),
                  {d.fecha, d.numero},
                  {columnaTal("Fecha", &C::fecha), columnaTal("TConcurso", &C::tConcurso), columnaTal("Total", &C::total),
                   columnaTal("Competicion", &C::competicion), columnaTal("Puntuan", &C::puntuan),
                   columnaTal("NombrePunto", &C::nombrePunto), columnaTal("NombreCampeonato", &C::nombreCampeonato),
                   columnaTal("HSuelta", &C::hSuelta), columnaTal("HApertura", &C::hApertura)})
          .value_or(Cabecera{});

  imprimirTitulo(imp, d.titulo);

  Impresion::ImprimirRecuadro(imp, 1, 2, 40, 7);
  imp.imprimirEn(2, 3, QStringLiteral("CONCURSO              : ") + textoModo(d.modo));
  imp.imprimirEn(2, 4, QStringLiteral("Nº TOTAL DE PALOMAS   : ") + derecha(c.total, 8));
  imp.imprimirEn(2, 5, QStringLiteral("PALOMAS A CAMPEONATO  : ") + derecha(c.competicion, 8));
  imp.imprimirEn(2, 6, QStringLiteral("PALOMAS QUE PUNTUAN   : ") + derecha(c.puntuan, 8));

  Impresion::ImprimirRecuadro(imp, 48, 3, 98, 7);
  imp.imprimirEn(49, 4, QStringLiteral("PUNTO SUELTA  : ") + c.nombrePunto.leftJustified(20, u' ', true));
  imp.imprimirEn(49, 5, QStringLiteral("CAMPEONATO    : ") + c.nombreCampeonato.leftJustified(20, u' '));
  QString modalidad = QStringLiteral("MODALIDAD     : ") + c.tConcurso.leftJustified(12, u' ');
  if (!d.zona.isEmpty()) modalidad += QStringLiteral("       - ZONA : ") + d.zona;
  imp.imprimirEn(49, 6, modalidad);

  Impresion::ImprimirRecuadro(imp, 102, 3, kDerecha, 7);
  const QDate fecha = fechaDesdeIso(c.fecha);
  imp.imprimirEn(
      103, 4,
      QStringLiteral("FECHA         : ") + (fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yy")) : QString()));
  imp.imprimirEn(103, 5, QStringLiteral("HORA SUELTA   : ") + horaImpresa(c.hSuelta));
  imp.imprimirEn(103, 6, QStringLiteral("HORA APERTURA : ") + horaImpresa(c.hApertura));

  if (apuestas) imprimirBloqueApuestas(imp, *apuestas);
}

int paginasListado(std::size_t filas) {
  return filas == 0 ? 1 : static_cast<int>((filas + kLineasPorPagina - 1) / kLineasPorPagina);
}

void ImprimirResultados(Impresora& imp, const QSqlDatabase& db, const DatosListado& d) {
  // Read before anything is drawn: when it cannot be read the error goes to
  // the caller and no listing, masked or not, is printed.
  const int formato = d.ocultarAnilla ? formatoAnilla(db) : 0;
  imp.fijarNegrita(false);
  imp.fijarOrientacion(Impresora::Orientacion::Horizontal);
  imp.fijarEscala(Impresora::Escala::Caracteres);
  imp.fijarFuente(QStringLiteral("Times New Roman"));
  imp.fijarTamanoFuente(10);

  NombresSocios nombres(db, 31);

  int pagina = 1;
  const auto empezarPagina = [&] {
    ImprimirCabeceraConcurso(imp, db, d);
    ImprimirTitulosColumnas(imp, kFilaTitulos);
    ImprimirMarcoPagina(imp, kFilaTitulos, kUltimaFila, pagina);
  };
  empezarPagina();
  int y = kFilaTitulos + 1;
  for (const FilaResultado& f : d.filas) {
    if (y == kUltimaFila) {
      imp.nuevaPagina();
      if (imp.cancelado()) return;
      ++pagina;
      empezarPagina();
      y = kFilaTitulos + 1;
    }
    imprimirFila(imp, f, y + 1, nombres.nombre({f.club, f.socio}), formato);
    ++y;
  }
}

}  // namespace vindaro::resultados
