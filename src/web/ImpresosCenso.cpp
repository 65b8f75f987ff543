#include "web/ImpresosCenso.h"

#include "app/comun/Formato.h"
#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/impresion/Impresion.h"
#include "app/impresion/Impresora.h"
#include "web/BaseCenso.h"

#include <QHash>
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro::web {

namespace {

const QString kArial = QStringLiteral("Arial");

void fuente(Impresora& imp, double puntos, bool negrita = false) { imp.fijarFuente(kArial, puntos, negrita, false); }

// Text that a database value prints: nothing for a null.
QString texto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Parts joined by one blank, a missing part left out.
QString unir(const QString& a, const QString& b) {
  const QString x = a.trimmed(), y = b.trimmed();
  if (x.isEmpty()) return y;
  if (y.isEmpty()) return x;
  return x + u' ' + y;
}

QString lugarFecha(const QDate& f) {
  return QStringLiteral("Santa Cruz de Corvanta %1 de %2 de %3")
      .arg(f.day(), 2, 10, QChar('0'))
      .arg(nombreMes(f.month()))
      .arg(f.year(), 4, 10, QChar('0'));
}

Mensaje errorImpresion(const QString& causa) {
  return {TipoMensaje::Critico, QString(), QStringLiteral("Error al Imprimir\n") + causa};
}

// Runs a whole print: on success the page is ejected for what follows or
// the job is ended; on any failure the job is abandoned.
std::optional<Mensaje> trabajo(Impresora& imp, bool seguir, const std::function<void()>& dibujar) {
  try {
    dibujar();
    if (!imp.cancelado()) {
      if (seguir) {
        imp.nuevaPagina();
        return std::nullopt;
      }
      QString error;
      if (imp.finalizarDocumento(&error)) return std::nullopt;
      return errorImpresion(error.isEmpty() ? QStringLiteral("Se ha cancelado la impresión.") : error);
    }
    imp.abandonar();
    return errorImpresion(QStringLiteral("Se ha cancelado la impresión."));
  } catch (const ErrorBD& e) {
    imp.abandonar();
    return errorImpresion(e.texto());
  } catch (const std::exception& e) {
    imp.abandonar();
    return errorImpresion(QString::fromUtf8(e.what()));
  }
}

// A paragraph routine that could not print stops the whole print.
void comprobarParrafo(bool bien) {
  if (!bien) throw ErrorBD(QStringLiteral("No se ha podido imprimir un párrafo del impreso."));
}

// A loft's address in the main database.
struct PalomarSocio {
  QVariant LocalidadP, CalleP, NumP, Localidad, Calle, Num;
};

// The loft of a member, by his code and his club's, read by a statement
// prepared once for all the members a print reads.
class LectorPalomar {
 public:
  explicit LectorPalomar(const QSqlDatabase& principal)
      : q_(principal, QStringLiteral("SELECT LocalidadP, CalleP, NumP, Localidad, Calle, Num FROM Socio "
                                     "WHERE Codigo = ? AND Club = ? LIMIT 1")) {}

  std::optional<PalomarSocio> leer(const QString& codigoSocio, const QString& codigoClub) {
    // A null text is bound as a null, as every other read binds it.
    for (const auto& [posicion, codigo] : {std::pair{0, &codigoSocio}, std::pair{1, &codigoClub}}) {
      if (codigo->isNull()) q_.ligarNulo(posicion);
      else q_.ligar(posicion, *codigo);
    }
    if (!q_.siguiente()) return std::nullopt;
    PalomarSocio p{q_.valor(0), q_.valor(1), q_.valor(2), q_.valor(3), q_.valor(4), q_.valor(5)};
    while (q_.siguiente()) {
    }
    return p;
  }

 private:
  SentenciaRepetida q_;
};

// The lofts of one club's members in the main database, read at once by
// the club's code and found by the member's code as the database compares
// codes (NOCASE; a member's code and his club's are the table's key): one
// read for a club's summary or sheets instead of one a member.
class PalomaresClub {
 public:
  PalomaresClub(const QSqlDatabase& principal, const QString& codigoClub) : club_(codigoClub) {
    // A null code is bound as a null, which no row equals.
    if (codigoClub.isNull()) return;
    SentenciaRepetida q(principal, QStringLiteral("SELECT Codigo, LocalidadP, CalleP, NumP, Localidad, Calle, Num "
                                                  "FROM Socio WHERE Club = ?"));
    q.ligar(0, codigoClub);
    while (q.siguiente()) {
      if (q.nulo(0)) continue;
      const QString clave = plegadoNocase(q.texto(0));
      if (!porSocio_.contains(clave))
        porSocio_.insert(clave, PalomarSocio{q.valor(1), q.valor(2), q.valor(3), q.valor(4), q.valor(5), q.valor(6)});
    }
  }

  // Whether this is the club of `codigoClub`, a null code apart from an empty one.
  bool esDe(const QString& codigoClub) const { return club_.isNull() == codigoClub.isNull() && club_ == codigoClub; }

  std::optional<PalomarSocio> leer(const QString& codigoSocio) const {
    if (codigoSocio.isNull()) return std::nullopt;
    const auto it = porSocio_.constFind(plegadoNocase(codigoSocio));
    if (it == porSocio_.cend()) return std::nullopt;
    return *it;
  }

 private:
  QString club_;
  QHash<QString, PalomarSocio> porSocio_;
};

// The declaration of a member: his texts and his club's from the census
// file, his loft from the main database, read by statements prepared once
// for all the members a print reads; with `porClub`, for a print of many
// members, the lofts of each member's club are read at once.
class LectorDeclaracion {
 public:
  LectorDeclaracion(const QSqlDatabase& censo, const QSqlDatabase& principal, bool porClub = false)
      : principal_(principal), porClub_(porClub), socio_(censo, QStringLiteral("SELECT c.Codigo, s.Codigo, s.Nombre, s.Apellidos, s.NIF, s.Licencia, c.Nombre, "
                                     "s.TanDem, s.NombreT1, s.ApellidosT1, s.NIFT1, s.LicenciaT1, s.NombreT2, "
                                     "s.ApellidosT2, s.NIFT2, s.LicenciaT2 "
                                     "FROM vuv_contsocios s LEFT JOIN club c ON c.idPasarelaClub = s.idDireccion "
                                     "WHERE s.idSocio = ? LIMIT 1")),
        palomar_(principal) {}

  // The declaration's text; empty for a member not in the census file.
  QString declaracion(std::int64_t idSocio) {
    socio_.ligar(0, static_cast<long long>(idSocio));
    if (!socio_.siguiente()) return QString();
    // Columns: 0 club code, 1 member code, 2-5 name, surnames, NIF and
    // licence, 6 club name, 7 tandem, 8-11 and 12-15 the two holders'.
    const auto v = [&](int c) { return texto(socio_.valor(c)); };
    const auto t = [&](int c) { return v(c).trimmed(); };
    QString s = QStringLiteral("   Declaración que presenta el socio D. ");
    if (socio_.valor(7).toLongLong() != 0) {
      s += t(8) + u' ' + t(9) + QStringLiteral(" D.N.I.: ") + v(10) + QStringLiteral(" y con licencia nº ") + v(11) +
           QStringLiteral(" (tanden) D.") + t(12) + u' ' + t(13) + QStringLiteral(" D.N.I.: ") + v(14) +
           QStringLiteral(" y con licencia nº ") + v(15);
    } else {
      s += t(2) + u' ' + t(3) + QStringLiteral(" D.N.I.: ") + v(4) + QStringLiteral(" y con licencia nº ") + v(5);
    }
    s += QStringLiteral(" perteneciente al ") + v(6);
    const QString codigoSocio = t(1), codigoClub = t(0);
    while (socio_.siguiente()) {
    }
    if (const auto p = palomar(codigoSocio, codigoClub)) {
      s += QStringLiteral(" de las palomas de su propiedad existentes en su palomar");
      // The loft's address from what is on file: a part left blank is left
      // out, and the number only follows a street.
      const QString localidad = texto(p->LocalidadP), calle = texto(p->CalleP).trimmed(), num = texto(p->NumP);
      const bool hayLocalidad = !localidad.trimmed().isEmpty();
      if (hayLocalidad || !calle.isEmpty()) s += QStringLiteral(", sito en ");
      if (hayLocalidad) {
        // Blanks after it go where no street follows.
        QString l = localidad;
        if (calle.isEmpty()) {
          while (l.endsWith(u' ')) l.chop(1);
        }
        s += l;
      }
      if (!calle.isEmpty()) {
        if (hayLocalidad) s += QStringLiteral(", ");
        s += QStringLiteral("Calle ") + calle + u' ';
        if (!num.trimmed().isEmpty()) s += QStringLiteral(" núm ") + num;
      }
      s += u'.';
    }
    return s;
  }

 private:
  std::optional<PalomarSocio> palomar(const QString& codigoSocio, const QString& codigoClub) {
    if (!porClub_) return palomar_.leer(codigoSocio, codigoClub);
    if (!club_ || !club_->esDe(codigoClub)) club_.emplace(principal_, codigoClub);
    return club_->leer(codigoSocio);
  }

  const QSqlDatabase& principal_;
  bool porClub_;
  SentenciaRepetida socio_;
  LectorPalomar palomar_;
  std::optional<PalomaresClub> club_;
};

}  // namespace

namespace {

// A declaration sheet's fixed part with its declaration text already built.
void dibujarDeclaracion(Impresora& imp, const GeometriaDeclaracion& g, const QString& declaracion, int hoja,
                        const ImpresoCenso& datos) {
  const int L = g.izquierda, R = g.derecha, T = g.arriba, B = g.abajo;
  const int W1 = g.anchoAnilla, W2 = g.anchoSexo, W3 = g.anchoColor;

  fuente(imp, 10, true);
  imp.imprimirEn(120, 25, QStringLiteral("HOJA NUM."));
  imp.imprimirEn(165, 25, QString::number(hoja));
  imp.linea(120, 30, R, 30);

  Impresion::ImprimirImagen(imp, datos.nacional ? datos.emblemas.nacional : datos.emblemas.ordinaria, L, 25, 15, 15);

  fuente(imp, 9, true);
  imp.imprimirEn(L + 16, 35,
                 datos.nacional ? QStringLiteral("ZAZO VIDODARUZA DUVIVUZEVOZ AZEROZOR ")
                                : QStringLiteral("RARARUDIDU ZUVERUD OZ IREDORADUVOR "));
  imp.imprimirEn(115, 35, QStringLiteral("Censo de palomas mensajeras del año : ") + QString::number(datos.anio));
  imp.linea(L + 16, 40, R, 40);

  fuente(imp, 10);
  std::int16_t x = 25, y = 45, pagina = 1;
  comprobarParrafo(Impresion::ImprimirParrafo(imp, x, y, pagina, true, 155, declaracion, 5, 20, 15, 15));

  // The ring table: two blocks of initials, number, year, sex and colour.
  Impresion::ImprimirRecuadro(imp, std::int16_t(L), std::int16_t(T), std::int16_t(R), std::int16_t(B));
  const int X1 = L, X2 = L + W1 + W2 + W3;
  for (const int X : {X1, X2}) {
    imp.linea(X + W1, T, X + W1, B);
    imp.linea(X + W1 + W2, T, X + W1 + W2, B);
  }
  imp.linea(X1 + W1 + W2 + W3, T, X1 + W1 + W2 + W3, B);
  fuente(imp, 9);
  imp.linea(L, T + 12, R, T + 12);
  for (const int X : {X1, X2}) {
    imp.imprimirEn(X + 5, T + 2, QStringLiteral("DETALLE DE LA ANILLA"));
    imp.linea(X, T + 7, X + W1, T + 7);
    imp.linea(X + 15, T + 7, X + 15, B);
    imp.imprimirEn(X + 2, T + 8, QStringLiteral("Iniciales"));
    if (X == X1) {
      imp.linea(X + 30, T + 7, X + 30, B - 5);
    } else {
      // Block 2's divider leaves room for the count carried from block 1.
      imp.linea(X + 30, T + 7, X + 30, T + 15);
      imp.linea(X + 30, T + 19, X + 30, B - 5);
    }
    imp.imprimirEn(X + 18, T + 8, QStringLiteral("Número"));
    imp.imprimirEn(X + 34, T + 8, QStringLiteral("Año"));
    const QString sexo = QStringLiteral("SEXO");
    for (int i = 0; i < sexo.size(); ++i) imp.imprimirEn(X + W1 + 1, T + 3 * i, sexo.mid(i, 1));
    imp.imprimirEn(X + W1 + W2 + 4, T + 2, QStringLiteral("COLOR"));
  }
  for (int i = 0; i <= 32; ++i) imp.linea(L, T + 20 + 5 * i, R, T + 20 + 5 * i);

  fuente(imp, 10);
  imp.imprimirEn(L, B + 5, lugarFecha(datos.fecha));
  imp.imprimirEn(L + 5, B + 10, QStringLiteral("Firma de propietario"));
  fuente(imp, 9);
}

}  // namespace

void ImprimirDeclaracionCenso(Impresora& imp, const GeometriaDeclaracion& g, std::int64_t idSocio, int hoja,
                              const QSqlDatabase& censo, const ImpresoCenso& datos) {
  dibujarDeclaracion(imp, g, LectorDeclaracion(censo, datos.principal).declaracion(idSocio), hoja, datos);
}

namespace {

// A row of the member's list.
struct PalomaListaCenso {
  QVariant NumeroAnillaFormateado, NumeroAnilla, anio, Sexo, Color;
};

// Letters before the first digit, and the rest from it.
std::pair<QString, QString> partirAnilla(const QString& anilla) {
  qsizetype i = 0;
  while (i < anilla.size() && !anilla[i].isDigit()) ++i;
  return {anilla.left(i), anilla.mid(i)};
}

// The pigeons of a club's members, member after member, by formatted ring
// and year. Members asked in ascending order (as the run lists them) are
// read in one pass over the club's pigeons; any other order reads each
// member's on its own.
class PalomasCensoClub {
 public:
  PalomasCensoClub(const QSqlDatabase& censo, std::int64_t idClub, bool enOrden)
      : censo_(censo), idClub_(idClub), enOrden_(enOrden) {}

  // Moves to the pigeons of `idSocio`.
  void socio(std::int64_t idSocio) {
    idSocio_ = idSocio;
    if (!enOrden_) {
      q_.reset();
      q_.emplace(censo_, QStringLiteral("SELECT idSocio, NumeroAnillaFormateado, NumeroAnilla, anio, Sexo, Color "
                                        "FROM vuv_contpalomas WHERE idDireccion = ? AND idSocio = ? "
                                        "ORDER BY NumeroAnillaFormateado, anio"));
      q_->ligar(0, qlonglong(idClub_));
      q_->ligar(1, qlonglong(idSocio));
      hay_ = q_->siguiente();
      return;
    }
    if (!q_) {
      q_.emplace(censo_, QStringLiteral("SELECT idSocio, NumeroAnillaFormateado, NumeroAnilla, anio, Sexo, Color "
                                        "FROM vuv_contpalomas WHERE idDireccion = ? "
                                        "ORDER BY idSocio, NumeroAnillaFormateado, anio"));
      q_->ligar(0, qlonglong(idClub_));
      hay_ = q_->siguiente();
    }
    // Rows of members before this one (not printed), and ids that are not
    // whole numbers (no member's), are passed over.
    while (hay_ && (!q_->entera(0) || q_->entero(0) < idSocio)) hay_ = q_->siguiente();
  }

  // The member's next pigeon; false after his last.
  bool siguiente(PalomaListaCenso& p) {
    if (!hay_ || !q_->entera(0) || q_->entero(0) != idSocio_) return false;
    p.NumeroAnillaFormateado = q_->valor(1);
    p.NumeroAnilla = q_->valor(2);
    p.anio = q_->valor(3);
    p.Sexo = q_->valor(4);
    p.Color = q_->valor(5);
    hay_ = q_->siguiente();
    return true;
  }

 private:
  const QSqlDatabase& censo_;
  std::int64_t idClub_;
  bool enOrden_;
  std::int64_t idSocio_ = 0;
  std::optional<SentenciaRepetida> q_;
  bool hay_ = false;
};

// One member's declaration sheets with his pigeons, the carried counts and
// the total; the page is left as the last sheet ends.
void dibujarCensoSocio(Impresora& imp, LectorDeclaracion& declaraciones, std::int64_t idSocio,
                       PalomasCensoClub& palomas, const ImpresoCenso& datos) {
  const GeometriaDeclaracion g;
  const int L = g.izquierda, T = g.arriba, B = g.abajo, W1 = g.anchoAnilla, W2 = g.anchoSexo, W3 = g.anchoColor;
  imp.fijarEscala(Impresora::Escala::Milimetros);
  // Every sheet of the member carries the same declaration.
  const QString declaracion = declaraciones.declaracion(idSocio);
  int hoja = 1;
  dibujarDeclaracion(imp, g, declaracion, hoja, datos);
  palomas.socio(idSocio);

  int columna = 1, X = L, y = T + 20, enColumna = 0, cuenta = 0;
  const int X2 = L + W1 + W2 + W3, xCuenta = L + 2 * W1 + 2 * W2 + W3 + 16;
  const QString sigue = QStringLiteral("Suma y Sigue ....");
  PalomaListaCenso p;
  while (palomas.siguiente(p)) {
    if (imp.cancelado()) return;
    const QString anilla = p.NumeroAnillaFormateado.isNull() ? texto(p.NumeroAnilla)
                                                             : p.NumeroAnillaFormateado.toString().trimmed();
    const auto [iniciales, numero] = partirAnilla(anilla);
    imp.imprimirEn(X + 1, y, iniciales);
    imp.imprimirEn(X + 16, y, numero);
    imp.imprimirEn(X + 32, y, texto(p.anio));
    imp.imprimirEn(X + 47, y, !p.Sexo.isNull() && p.Sexo.toLongLong() == 0 ? QStringLiteral("M") : QStringLiteral("H"));
    imp.imprimirEn(X + 45 + W2 + 2, y, texto(p.Color));
    y += 5;
    ++cuenta;
    if (++enColumna < 31) continue;
    if (columna == 1) {
      imp.imprimirEn(L + 16, y, sigue);
      imp.imprimirEn(L + W1 + W2 + 2, y, QString::number(cuenta));
      imp.imprimirEn(X2 + 16, T + 15, sigue);
      imp.imprimirEn(xCuenta, T + 15, QString::number(cuenta));
      columna = 2;
      X = X2;
    } else {
      imp.imprimirEn(X2 + 16, y, sigue);
      imp.imprimirEn(xCuenta, y, QString::number(cuenta));
      ++hoja;
      imp.nuevaPagina();
      columna = 1;
      X = L;
      dibujarDeclaracion(imp, g, declaracion, hoja, datos);
    }
    y = T + 20;
    enColumna = 0;
  }
  imp.imprimirEn(X2 + 16, B - 5, QStringLiteral("Suma Total ...."));
  imp.imprimirEn(xCuenta, B - 5, QString::number(cuenta));
}

}  // namespace

std::optional<Mensaje> ImprimirCensoSocio(Impresora& imp, const QString& carpetaTrabajo, std::int64_t idClub,
                                          std::int64_t idSocio, const ImpresoCenso& datos, bool masSocios) {
  return trabajo(imp, masSocios, [&] {
    const Conexion censo(abrirBDCenso(carpetaTrabajo));
    PalomasCensoClub palomas(censo, idClub, false);
    LectorDeclaracion declaraciones(censo, datos.principal);
    dibujarCensoSocio(imp, declaraciones, idSocio, palomas, datos);
  });
}

std::optional<Mensaje> ImprimirCensosSocios(Impresora& imp, const QSqlDatabase& censo, std::int64_t idClub,
                                            const std::vector<std::int64_t>& socios, const ImpresoCenso& datos,
                                            bool masSocios) {
  if (socios.empty()) return std::nullopt;
  std::optional<PalomasCensoClub> palomas;
  std::optional<LectorDeclaracion> declaraciones;
  for (std::size_t i = 0; i < socios.size(); ++i) {
    if (imp.cancelado()) {
      imp.abandonar();
      return errorImpresion(QStringLiteral("Se ha cancelado la impresión."));
    }
    const bool ultimo = i + 1 == socios.size();
    if (auto error = trabajo(imp, masSocios || !ultimo, [&] {
          // Prepared with the first member, inside the job's guard.
          if (!declaraciones) {
            palomas.emplace(censo, idClub, std::is_sorted(socios.begin(), socios.end()));
            declaraciones.emplace(censo, datos.principal, socios.size() > 1);
          }
          dibujarCensoSocio(imp, *declaraciones, socios[i], *palomas, datos);
        }))
      return error;
  }
  return std::nullopt;
}

void ImprimirMarcoListadoCenso(Impresora& imp, const MarcoListadoCenso& m, int anio, int pagina, bool nacional,
                               const EmblemasHoja& emblemas) {
  const int L = m.izquierda, R = m.derecha, T = m.arriba, B = m.abajo;
  const int c1 = L + m.ancho1, c2 = c1 + m.ancho2, c3 = c2 + m.ancho3, c4 = c3 + m.ancho4;
  if (nacional) {
    fuente(imp, 8);
    imp.imprimirEn(R - 10, 15, QStringLiteral("V.U.Z. Mod 4"));
  }
  Impresion::ImprimirImagen(imp, nacional ? emblemas.nacional : emblemas.ordinaria, L, 20, 15, 15);
  fuente(imp, 14, true);
  imp.imprimirEn(L + 16, 20,
                 nacional ? QStringLiteral("ZAZO VIDODARUZA DUVIVUZEVOZ AZEROZOR ")
                          : QStringLiteral("RARARUDIDU ZUVERUD OZ IREDORADUVOR"));
  fuente(imp, 10);
  imp.imprimirEn(L + 50, 30, QStringLiteral("Año: ") + QString::number(anio));
  fuente(imp, 7);
  imp.imprimirEn(R - 10, 20, QStringLiteral("Página:") + QString::number(pagina));
  Impresion::ImprimirRecuadro(imp, std::int16_t(L), std::int16_t(T), std::int16_t(R), std::int16_t(B));
  imp.linea(L, T + 15, R, T + 15);
  fuente(imp, 8);
  imp.imprimirEn(L + 1, T + 4, QStringLiteral("Población en que está"));
  imp.imprimirEn(L + 3, T + 8, QStringLiteral("situado el palomar"));
  imp.linea(c1, T, c1, B);
  imp.imprimirEn(c1 + 3, T + 4, QStringLiteral("NOMBRE Y APELLIDOS DEL SOCIO"));
  imp.linea(c2, T, c2, B);
  imp.imprimirEn(c2 + 1, T + 4, QStringLiteral("Calle plaza o lugar del palomar"));
  imp.linea(c3, T, c3, B);
  imp.imprimirEn(c3 + 1, T + 4, QStringLiteral("Número"));
  imp.imprimirEn(c3 + 1, T + 8, QStringLiteral("Licencia"));
  imp.linea(c4, T, c4, B);
  imp.imprimirEn(c4 + 2, T + 4, QStringLiteral("TOTAL"));
  imp.imprimirEn(c4, T + 8, QStringLiteral("de palomas"));
}

namespace {

// A member's row of the club summary: his pigeons that count and his texts.
struct SocioResumenCenso {
  qlonglong Numero = 0;
  QVariant Codigo, Nombre, Apellidos, Licencia, TanDem;
  QVariant NombreT1, ApellidosT1, LicenciaT1, NombreT2, ApellidosT2, LicenciaT2;
};

std::vector<SocioResumenCenso> sociosResumen(const QSqlDatabase& censo, std::int64_t idClub, bool nacional) {
  // Members of the club with their pigeons that count: active, not marked
  // as repeated, given to a member and with a ring year. A member's texts
  // come from his one row (idSocio is unique in the census).
  return leerFilas<SocioResumenCenso>(
      censo,
      QStringLiteral("SELECT COUNT(p.idPaloma) AS Numero, s.Codigo AS Codigo, s.Nombre AS Nombre, "
                     "s.Apellidos AS Apellidos, s.Licencia AS Licencia, s.TanDem AS TanDem, "
                     "s.NombreT1 AS NombreT1, s.ApellidosT1 AS ApellidosT1, s.LicenciaT1 AS LicenciaT1, "
                     "s.NombreT2 AS NombreT2, s.ApellidosT2 AS ApellidosT2, s.LicenciaT2 AS LicenciaT2 "
                     "FROM vuv_contsocios s JOIN vuv_contpalomas p ON p.idSocio = s.idSocio "
                     "WHERE s.idDireccion = ? AND p.Estado = 1 AND COALESCE(p.repetido, 0) = 0 AND p.idSocio <> 0 "
                     "AND p.anio IS NOT NULL AND (? = 0 OR s.LicenciaNacional <> 0) "
                     "GROUP BY s.idSocio ORDER BY s.idSocio"),
      {qlonglong(idClub), nacional ? 1 : 0},
      {columna("Numero", &SocioResumenCenso::Numero), columnaTal("Codigo", &SocioResumenCenso::Codigo),
       columnaTal("Nombre", &SocioResumenCenso::Nombre), columnaTal("Apellidos", &SocioResumenCenso::Apellidos),
       columnaTal("Licencia", &SocioResumenCenso::Licencia), columnaTal("TanDem", &SocioResumenCenso::TanDem),
       columnaTal("NombreT1", &SocioResumenCenso::NombreT1),
       columnaTal("ApellidosT1", &SocioResumenCenso::ApellidosT1),
       columnaTal("LicenciaT1", &SocioResumenCenso::LicenciaT1), columnaTal("NombreT2", &SocioResumenCenso::NombreT2),
       columnaTal("ApellidosT2", &SocioResumenCenso::ApellidosT2),
       columnaTal("LicenciaT2", &SocioResumenCenso::LicenciaT2)});
}

// A text right-aligned in the cell from x, `ancho` wide, at y.
void alDerecha(Impresora& imp, double x, double y, int ancho, const QString& t) {
  QString s = t;
  imp.fijarY(y);
  Impresion::ImprimirTextoAjustado(imp, s, ancho, 1, float(x));
}

}  // namespace

std::optional<Mensaje> ImprimirResumenCensoClub(Impresora& imp, const QSqlDatabase& censo, std::int64_t idClub,
                                                const ImpresoCenso& datos, bool continuar) {
  return trabajo(imp, continuar, [&] {
    imp.fijarEscala(Impresora::Escala::Milimetros);
    MarcoListadoCenso m;
    const int L = m.izquierda, R = m.derecha, B = m.abajo;
    const int W1 = m.ancho1, W2 = m.ancho2, W3 = m.ancho3, W4 = m.ancho4;
    int pagina = 1;

    const auto socios = sociosResumen(censo, idClub, datos.nacional);
    qlonglong palomas = 0;
    for (const auto& s : socios) palomas += s.Numero;
    const QString codigoClub = clubPorIdWeb(censo, idClub, true);
    const QString nombreClub = clubPorIdWeb(censo, idClub, false);
    const QString localidadClub =
        texto(valor(datos.principal, QStringLiteral("SELECT Localidad FROM Club WHERE Codigo = ?"), {codigoClub}))
            .trimmed();

    const PalomaresClub palomares(datos.principal, codigoClub);

    ImprimirMarcoListadoCenso(imp, m, datos.anio, pagina, datos.nacional, datos.emblemas);

    fuente(imp, 10);
    std::int16_t x = 15, y = 38, paginaParrafo = 1;
    const auto parrafo = [&](const QString& t) {
      comprobarParrafo(Impresion::ImprimirParrafo(imp, x, y, paginaParrafo, true, 170, t, 5, 20, 15, 15));
    };
    parrafo(QStringLiteral("Resumen del censo de palomas mensajeras propiedad particular del ") + nombreClub +
            QStringLiteral(" según las declaraciones presentadas por los socios en el impreso oficial de la ") +
            (datos.nacional ? QStringLiteral("Z.I.V.E.") : QStringLiteral("F.C.C.")));
    parrafo(QStringLiteral("y que comprende ") + QString::number(socios.size()) + QStringLiteral(" palomares ."));
    parrafo(QStringLiteral("Con un total de  ") + QString::number(palomas) + QStringLiteral(" palomas ."));

    fuente(imp, 7);
    int filaY = m.arriba + 16;
    qlonglong suma = 0;
    // A cell of wrapped lines 3 mm apart from (cx, cy); the y of its last line.
    const auto celda = [&](int cx, int cy, int ancho, const QString& t) {
      std::int16_t px = std::int16_t(cx), py = std::int16_t(cy);
      return int(Impresion::ImprimirParrafoY(imp, px, py, paginaParrafo, true, std::int16_t(ancho), t, 3, 20, 15, 15));
    };
    for (const SocioResumenCenso& s : socios) {
      if (imp.cancelado()) return;
      int fondo = filaY;
      const QString codigoSocio = texto(s.Codigo).trimmed();
      const auto palomar = palomares.leer(codigoSocio);

      QString localidad = localidadClub;
      if (palomar) {
        for (const QVariant& v : {palomar->LocalidadP, palomar->Localidad})
          if (!texto(v).trimmed().isEmpty()) {
            localidad = texto(v).trimmed();
            break;
          }
      }
      fondo = std::max(fondo, celda(L + 1, filaY, W1 - 2, localidad));

      if (palomar) {
        const auto direccion = [](const QVariant& calle, const QVariant& num) {
          QString d = texto(calle).trimmed();
          if (!texto(num).trimmed().isEmpty()) d += QStringLiteral(" Nº ") + texto(num);
          return d;
        };
        const QString calle = !texto(palomar->CalleP).trimmed().isEmpty() ? direccion(palomar->CalleP, palomar->NumP)
                              : !texto(palomar->Calle).trimmed().isEmpty() ? direccion(palomar->Calle, palomar->Num)
                                                                           : QString();
        if (!calle.trimmed().isEmpty()) fondo = std::max(fondo, celda(L + W1 + W2 + 1, filaY, W3 - 2, calle));
      }

      const bool tandem = s.TanDem.toLongLong() != 0;
      int ultima = celda(L + W1 + 1, filaY, W2 - 2, unir(texto(s.Nombre), texto(s.Apellidos)));
      fondo = std::max(fondo, ultima);
      if (tandem) {
        for (const QString& titular :
             {unir(texto(s.NombreT1), texto(s.ApellidosT1)), unir(texto(s.NombreT2), texto(s.ApellidosT2))}) {
          ultima = celda(L + W1 + 3, ultima + 3, W2 - 2, titular);
          fondo = std::max(fondo, ultima);
        }
      }

      const int xLicencia = L + W1 + W2 + W3 - 3;
      if (tandem) {
        alDerecha(imp, xLicencia, filaY + 3, W4, texto(s.LicenciaT1).trimmed());
        alDerecha(imp, xLicencia, filaY + 6, W4, texto(s.LicenciaT2).trimmed());
      } else {
        alDerecha(imp, xLicencia, filaY, W4, texto(s.Licencia).trimmed());
      }
      const int xPalomas = L + W1 + W2 + W3 + W4 - 4;
      alDerecha(imp, xPalomas, filaY, W4, QString::number(s.Numero));

      imp.linea(L, fondo + 3, R, fondo + 3);
      suma += s.Numero;
      filaY = fondo + 5;

      if (filaY >= B - 8) {
        imp.imprimirEn(L + W1 + W2 + 5, B - 5, QStringLiteral("Suma y Sigue "));
        alDerecha(imp, xPalomas, B - 5, W4, QString::number(suma));
        imp.nuevaPagina();
        ++pagina;
        m.arriba = 50;
        filaY = 66;
        ImprimirMarcoListadoCenso(imp, m, datos.anio, pagina, datos.nacional, datos.emblemas);
        fuente(imp, 7);
      }
    }
    for (int yl = filaY + 3; yl < B - 10; yl += 5) imp.linea(L, yl, R, yl);

    fuente(imp, 8);
    imp.imprimirEn(L + W1 + W2 + 5, B - 5, QStringLiteral("Suma Total "));
    imp.imprimirEn(L + W1 + W2 + W3 + W4 + 3, B - 5, QString::number(suma));
    fuente(imp, 7);
    imp.imprimirEn(L + 20, B + 4, QStringLiteral("Sello"));
    imp.imprimirEn(L + 18, B + 6, QStringLiteral("del Club"));
    fuente(imp, 8);
    imp.imprimirEn(115, B + 4, lugarFecha(datos.fecha));
    imp.imprimirEn(120, B + 8, QStringLiteral("El Presidente del Club"));
    fuente(imp, 7);
    imp.imprimirEn(L, B + 25, QStringLiteral("NOTA: Llenar un ejemplar para cada uno de los"));
    imp.imprimirEn(L + 5, B + 28, QStringLiteral("juegos de censos a entregar."));
  });
}

}  // namespace vindaro::web
