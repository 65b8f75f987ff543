#include "export/TraspasoInicial.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/comun/Mensaje.h"
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "app/datos/Sentencia.h"
#include "app/registros/Incidencias.h"
#include "app/registros/Inscripciones.h"
#include "app/reglas/NumeroPalomas.h"
#include "app/reglas/Validaciones.h"
#include "entries/Entrar.h"
#include "export/CopiaAntigua.h"
#include "export/TablaDbf.h"
#include "pigeontools/NumerosAnilla.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

namespace vindaro::exportacion {

namespace {

const QString kDniVacio = QStringLiteral("        - ");

bool soloDigitos(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (!c.isDigit()) return false;
  return true;
}

// A club code field as text: a numeric field's whole number ("12.0" of an
// N field is 12), a character field's text as it is, read afterwards as
// every club code is (mismoClub): "+12", "12.0" or "1.2e1" typed into a
// character field is no club.
QString codigoClub(const TablaDbf& t, int campo) {
  const char tipo = t.tipo(campo);
  if (tipo == 'N' || tipo == 'F') {
    if (const auto n = t.numero(campo); n && *n >= 0 && *n == static_cast<double>(static_cast<long long>(*n)))
      return QString::number(static_cast<long long>(*n));
  }
  return t.texto(campo);
}

// A code field as text: a whole number without decimals, else its text.
QString codigo(const TablaDbf& t, int campo) {
  const QString s = t.texto(campo);
  if (soloDigitos(s)) return s;
  if (const auto n = t.numero(campo); n && *n >= 0 && *n == static_cast<double>(static_cast<long long>(*n)))
    return QString::number(static_cast<long long>(*n));
  return s;
}

// A code padded on the left with "0" to `ancho` digits; nothing when it is
// no number or too long.
std::optional<QString> codigoRelleno(const QString& s, int ancho) {
  if (!soloDigitos(s) || s.size() > ancho) return std::nullopt;
  return s.rightJustified(ancho, QLatin1Char('0'));
}

// The old ring "number-year" as the register's ring and year. Nothing
// when the number is no number or maps to no ring, or the year is not one
// or two digits.
std::optional<Anilla> anillaDeAntigua(const QString& antigua) {
  const qsizetype guion = antigua.indexOf(QLatin1Char('-'));
  if (guion < 0) return std::nullopt;
  const QString numero = antigua.left(guion).trimmed();
  const QString anio = antigua.mid(guion + 1).trimmed();
  if (!soloDigitos(numero) || !soloDigitos(anio) || anio.size() > 2) return std::nullopt;
  QString anilla;
  if (const auto canaria = anillas::anillaCanariaDeNumerica(numero)) anilla = *canaria;
  else if (numero.size() <= 7) anilla = anillas::anillaNacionalDeNumerica(numero);
  else return std::nullopt;
  const int a = anio.toInt();
  return Anilla{anilla, a + (a < kPivoteAnio ? 2000 : 1900)};
}

// How many lines of a step's incidents its message names.
constexpr qsizetype kIncidenciasDichas = 20;

// The step under way: what became of the club's old rows it read; the
// rows it told (left out or, in the race step, taken in part), the lines
// they gave the log, and the first of those lines for the step's message.
struct IncidenciasDelPaso {
  CuentaPaso cuenta;
  long long filas = 0;
  long long lineas = 0;
  QStringList primeras;
};

// The reason a refused store gives, as the row's log line ends.
QString motivoDeRechazo(const ErrorBD& e) {
  QString t = e.texto().trimmed();
  if (!t.endsWith(QLatin1Char('.'))) t += QLatin1Char('.');
  return t;
}

// The run's shared parts: the database, the old club, the incident writer
// and the result being built.
struct Ejecucion {
  QSqlDatabase db;
  QString clubAntiguo;  // the last two characters of the typed club
  QString clubNuevo;    // "38" and the old code in three digits
  ResultadoTraspaso r;

  IncidenciasDelPaso delPaso;
  std::unique_ptr<Tabla<ErrorTraspaso>::Alta> registro;  // made at the first incident

  void decir(const QString& texto, TipoMensaje tipo = TipoMensaje::Informacion) {
    r.mensajes.push_back({tipo, QString(), texto});
  }

  // One line of the incident log about the step's current old row.
  void anotar(const QString& descripcion) {
    ErrorTraspaso e;
    e.Descripcion = descripcion;
    if (!registro) registro = std::make_unique<Tabla<ErrorTraspaso>::Alta>(tablaErroresTraspaso().alta(db));
    registro->insertar(e);
    ++r.incidencias;
    ++delPaso.lineas;
    if (delPaso.primeras.size() < kIncidenciasDichas) delPaso.primeras << descripcion;
  }

  // The step's current old row counted as told (left out, or taken in
  // part), once whatever the lines it gave.
  void contarFila() {
    ++delPaso.filas;
    ++r.filasFuera;
  }

  // A member or pigeon left out: its line, its count and its "Error".
  void dejarFuera(const QString& descripcion) {
    anotar(descripcion);
    contarFila();
    ++delPaso.cuenta.fuera;
    decir(QStringLiteral("Error"));
  }

  // A row whose key an earlier row of the same table took, or found in
  // the register (`vistas`: key -> that row's data): already there when
  // its data are the same, else left out with `repetida`. False when the
  // key is new to the table.
  bool claveVista(const QHash<QString, QString>& vistas, const QString& clave, const QString& datos,
                  const QString& repetida) {
    const auto vista = vistas.constFind(clave);
    if (vista == vistas.cend()) return false;
    if (*vista == datos)
      ++delPaso.cuenta.yaEstaban;
    else
      dejarFuera(repetida);
    return true;
  }

  // A row stored (`tomada`) or found in the register under the club.
  void tomadaOYaEstaba(bool tomada, long long& tomadasDelPaso) {
    if (tomada) {
      ++tomadasDelPaso;
      ++delPaso.cuenta.tomadas;
    } else {
      ++delPaso.cuenta.yaEstaban;
    }
  }

  // The step's own end message: what became of the club's rows it read,
  // each kind counted; information when none was told, else a warning
  // saying how many rows were not taken (or not whole), and which, as they
  // are logged. The step's count is kept in `cuenta`; the next step starts
  // with none.
  void terminarPaso(const QString& hecho, const QString& cuentas, const QString& una, const QString& varias,
                    CuentaPaso& cuenta) {
    cuenta = delPaso.cuenta;
    const QString dicho = hecho + QStringLiteral("\n\n") + cuentas;
    if (delPaso.filas == 0) {
      decir(dicho);
    } else {
      const QString cuantas = delPaso.filas == 1 ? una : varias.arg(delPaso.filas);
      decir(dicho + QStringLiteral("\n\n") +
                listaEnMensaje(cuantas + QStringLiteral(" Quedan anotadas, con su motivo, en el registro de "
                                                        "incidencias de traspasos (errortraspaso):"),
                               delPaso.primeras, kIncidenciasDichas, delPaso.lineas),
            TipoMensaje::Aviso);
    }
    delPaso = {};
  }
};

// The counts of a member or pigeon step's end: "<leídas>. Traspasados: n.
// Ya estaban: n. No traspasados: n." in the step's gender.
QString cuentasDelPaso(const QString& leidas, const CuentaPaso& c, QChar genero) {
  return QStringLiteral("%1: %2. Traspasad%6s: %3. Ya estaban: %4. No traspasad%6s: %5.")
      .arg(leidas)
      .arg(c.leidas)
      .arg(c.tomadas)
      .arg(c.yaEstaban)
      .arg(c.fuera)
      .arg(genero);
}

// Runs one old row in its own nested unit: a refused store undoes the row
// alone (the caller logs it, with `motivo`); a lost unit stops the step.
// The row's work's own answer, or nothing when the row was refused.
template <class F>
std::optional<std::invoke_result_t<F&>> enUnidadDeFila(Ejecucion& x, F&& trabajo, QString& motivo) {
  try {
    Transaccion fila(x.db);
    const auto hecho = trabajo();
    fila.confirmar();
    return hecho;
  } catch (const ErrorBD& e) {
    if (e.unidadPerdida()) throw;
    motivo = motivoDeRechazo(e);
  }
  return std::nullopt;
}

// The data an old row gives its new record, as one text: two rows with
// the same key are the same record when their texts are equal.
QString datosDe(const Fila& f) {
  QStringList l;
  for (auto i = f.cbegin(); i != f.cend(); ++i) l << i.key() + QLatin1Char('=') + i.value().toString();
  return l.join(QChar(0x1f));
}

// The members of the club the register lacks. A row of the club is taken;
// already there when the register holds its code under the club, or an
// earlier row of the table gave the same code the same data; left out and
// told otherwise: no code, a code that is no number of up to 4 digits, a
// code an earlier row gave other data (the first row stands), a refused
// store.
void traspasarSocios(Ejecucion& x, TablaDbf& t) {
  x.decir(QStringLiteral("Traspasa Socios"));
  const int cSocio = t.campo(QStringLiteral("COD_SOCIO")), cClub = t.campo(QStringLiteral("COD_CLUB"));
  struct Copia { const char* destino; const char* origen; };
  static const Copia kCampos[] = {{"Nombre", "Nombre"},       {"Apellidos", "Apellidos"}, {"Calle", "Direccion"},
                                  {"Localidad", "Poblacion"}, {"CP", "COD_POSTAL"},       {"TelefonoA", "Telefono"},
                                  {"Licencia", "Licencia"}};
  std::vector<std::pair<QString, int>> campos;
  for (const Copia& c : kCampos) campos.emplace_back(QString::fromUtf8(c.destino), t.campo(QString::fromUtf8(c.origen)));
  const int cX = t.campo(QStringLiteral("X_UTM")), cY = t.campo(QStringLiteral("Y_UTM"));
  const int cAlta = t.campo(QStringLiteral("FEC_ALTA"));

  const int cNombre = t.campo(QStringLiteral("Nombre")), cApellidos = t.campo(QStringLiteral("Apellidos"));

  QHash<QString, QString> vistos;  // code -> the data of the row taken or found with it
  Transaccion paso(x.db);
  while (t.siguiente()) {
    if (t.vacio(cClub)) continue;
    const QString club = codigoClub(t, cClub);
    if (!mismoClub(x.clubAntiguo, club)) continue;
    ++x.delPaso.cuenta.leidas;
    // A member of the club without a code has no key to be taken by: told
    // with the name it has, for it to be found in the old program.
    if (t.vacio(cSocio)) {
      QString texto = QStringLiteral("Error traspasando un socio sin código. Club: %1").arg(t.texto(cClub));
      const QString nombre = QStringList{t.texto(cNombre), t.texto(cApellidos)}.join(u' ').trimmed();
      if (!nombre.isEmpty()) texto += QStringLiteral(". Nombre: ") + nombre;
      x.dejarFuera(texto);
      continue;
    }
    const QString socioAntiguo = codigo(t, cSocio);
    const QString texto = QStringLiteral("Error traspasando el socio %1. Club: %2").arg(t.texto(cSocio), t.texto(cClub));
    const auto socio = codigoRelleno(socioAntiguo, 4);
    if (!socio) {
      x.dejarFuera(texto + QStringLiteral(". Su código no es un número de hasta 4 cifras."));
      continue;
    }
    Fila f;
    f[QStringLiteral("Club")] = x.clubNuevo;
    f[QStringLiteral("Codigo")] = *socio;
    for (const auto& [destino, campo] : campos)
      if (campo >= 0) f[destino] = t.texto(campo);
    if (cX >= 0) if (const auto n = t.numero(cX)) f[QStringLiteral("CoordenadaX")] = static_cast<qlonglong>(*n);
    if (cY >= 0) if (const auto n = t.numero(cY)) f[QStringLiteral("CoordenadaY")] = static_cast<qlonglong>(*n);
    if (cAlta >= 0) if (const auto d = t.fecha(cAlta)) f[QStringLiteral("FAlta")] = d->toString(Qt::ISODate);
    f[QStringLiteral("DNI")] = kDniVacio;
    const QString datos = datosDe(f);
    if (x.claveVista(vistos, *socio, datos,
                     texto + QStringLiteral(". Su código ya es el de otro socio de la tabla antigua, con otros datos.")))
      continue;
    QString motivo;
    const auto hecho = enUnidadDeFila(
        x,
        [&] {
          if (!RecordsetVacio(x.db, QStringLiteral("SELECT 1 FROM Socio WHERE Club = ? AND Codigo = ?"),
                              {x.clubNuevo, *socio}))
            return false;
          GuardarRegistro(x.db, QStringLiteral("Socio"), f, {QStringLiteral("Club"), QStringLiteral("Codigo")});
          return true;
        },
        motivo);
    if (!hecho) {
      x.dejarFuera(texto + QStringLiteral(". ") + motivo);
      continue;
    }
    vistos.insert(*socio, datos);
    x.tomadaOYaEstaba(*hecho, x.r.socios);
  }
  paso.confirmar();
  x.terminarPaso(QStringLiteral("Traspaso de Socios realizado"),
                 cuentasDelPaso(QStringLiteral("Socios del club en la tabla antigua"), x.delPaso.cuenta, u'o'),
                 QStringLiteral("1 socio no se ha podido traspasar."),
                 QStringLiteral("%1 socios no se han podido traspasar."), x.r.pasoSocios);
}

// The pigeons of the club the register lacks. A row of the club is taken;
// already there when the register holds its ring under the club, or an
// earlier row of the table gave the same ring the same data; left out and
// told otherwise: no ring, a ring that does not read, no member or one
// that is no code, a ring an earlier row gave other data (the first row
// stands), a ring the register holds under another club, a refused store.
void traspasarPalomas(Ejecucion& x, TablaDbf& t) {
  x.decir(QStringLiteral("Traspasa Paloma"));
  const int cAnilla = t.campo(QStringLiteral("Anilla")), cSocio = t.campo(QStringLiteral("COD_SOCIO"));
  const int cClub = t.campo(QStringLiteral("COD_CLUB")), cColor = t.campo(QStringLiteral("Color"));
  const int cSexo = t.campo(QStringLiteral("Sexo"));

  QHash<QString, QString> vistas;  // ring and year -> the data of the row taken or found with it
  Transaccion paso(x.db);
  while (t.siguiente()) {
    if (t.vacio(cClub)) continue;
    if (!mismoClub(x.clubAntiguo, codigoClub(t, cClub))) continue;
    ++x.delPaso.cuenta.leidas;
    const QString antigua = t.texto(cAnilla);
    const QString deQuien = QStringLiteral("Club: %1 Socio: %2").arg(t.texto(cClub), cSocio >= 0 ? t.texto(cSocio) : QString());
    // A ring is its number, "-" and its year: without them the pigeon has no key.
    if (antigua.isEmpty()) {
      x.dejarFuera(QStringLiteral("Error traspasando una paloma sin anilla. ") + deQuien);
      continue;
    }
    const QString texto = QStringLiteral("Error traspasando la paloma %1. %2").arg(antigua, deQuien);
    if (!antigua.contains(QLatin1Char('-'))) {
      x.dejarFuera(texto + QStringLiteral(". La anilla no tiene \"-\" entre su número y su año."));
      continue;
    }
    const auto anilla = anillaDeAntigua(antigua);
    if (!anilla) {
      x.dejarFuera(texto + QStringLiteral(". La anilla no se puede leer como número y año."));
      continue;
    }
    if (cSocio < 0 || t.vacio(cSocio)) {
      x.dejarFuera(texto + QStringLiteral(". No tiene código de socio."));
      continue;
    }
    const auto socio = codigoRelleno(codigo(t, cSocio), 4);
    if (!socio) {
      x.dejarFuera(texto + QStringLiteral(". Su código de socio no es un número de hasta 4 cifras."));
      continue;
    }
    Fila f;
    f[QStringLiteral("NAnilla")] = anilla->numero;
    f[QStringLiteral("Año")] = anilla->anio;
    f[QStringLiteral("Socio")] = *socio;
    if (cColor >= 0) f[QStringLiteral("Color")] = t.texto(cColor);
    f[QStringLiteral("Sexo")] = cSexo >= 0 && t.texto(cSexo) == QLatin1String("M") ? 1 : 0;
    f[QStringLiteral("Club")] = x.clubNuevo;
    const QString datos = datosDe(f);
    const QString clave = anilla->numero + QLatin1Char('/') + QString::number(anilla->anio);
    if (x.claveVista(vistas, clave, datos,
                     texto + QStringLiteral(". La anilla ya es la de otra paloma de la tabla antigua, con otros datos.")))
      continue;
    QString motivo, clubRegistro;
    const auto hecho = enUnidadDeFila(
        x,
        [&] {
          const QVariant club = valor(x.db, QStringLiteral("SELECT Club FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?"),
                                      anilla->valores());
          if (club.isValid()) {
            clubRegistro = club.toString().trimmed();
            return false;
          }
          GuardarRegistro(x.db, QStringLiteral("Paloma"), f, {QStringLiteral("NAnilla"), QStringLiteral("Año")});
          return true;
        },
        motivo);
    if (!hecho) {
      x.dejarFuera(texto + QStringLiteral(". ") + motivo);
      continue;
    }
    // A ring the register holds under another club is that club's pigeon.
    if (!*hecho && !mismoClub(clubRegistro, x.clubNuevo)) {
      x.dejarFuera(texto + (clubRegistro.isEmpty() ? QStringLiteral(". La paloma ya está en el registro, sin club.")
                                                   : QStringLiteral(". La paloma es del club %1.").arg(clubRegistro)));
      continue;
    }
    vistas.insert(clave, datos);
    x.tomadaOYaEstaba(*hecho, x.r.palomas);
  }
  paso.confirmar();
  x.terminarPaso(QStringLiteral("Traspaso de Palomas realizado"),
                 cuentasDelPaso(QStringLiteral("Palomas del club en la tabla antigua"), x.delPaso.cuenta, u'a'),
                 QStringLiteral("1 paloma no se ha podido traspasar."),
                 QStringLiteral("%1 palomas no se han podido traspasar."), x.r.pasoPalomas);
}

struct CarreraDelDia {
  QString numero, campeonato, tipo;
};

QString numeroDeLetra(const QString& letra, const QString& zona) {
  if (letra == QLatin1String("N")) return QStringLiteral("01");
  if (letra == QLatin1String("I")) return QStringLiteral("02");
  if (letra == QLatin1String("A")) return QStringLiteral("06");
  if (letra == QLatin1String("B")) return QStringLiteral("07");
  if (letra == QLatin1String("E")) return QStringLiteral("08");
  if (letra == QLatin1String("M")) {
    const QString z = zona.trimmed().toUpper();
    if (z == QLatin1String("NORTE")) return QStringLiteral("03");
    if (z == QLatin1String("CENTRO")) return QStringLiteral("04");
    if (z == QLatin1String("SUR")) return QStringLiteral("05");
  }
  return {};
}

QStringList letrasDe(const QString& letrasDia) {
  QStringList l;
  for (const QString& p : letrasDia.split(QLatin1Char(' '), Qt::SkipEmptyParts)) l << p;
  return l;
}

// The race step's statements, prepared once for the step. A new entry or
// race row is stored as the record routines store it: every column the
// row's record has, an empty one as its kind's default (text one blank,
// numbers 0, times "00:00:00"). An entry the register holds is never
// written again; a race row without its entry (none of this step's) has
// only the columns the step writes rewritten, in the same statement.
struct SentenciasConcursos {
  explicit SentenciasConcursos(const QSqlDatabase& db)
      : paloma(db, QStringLiteral("SELECT Club, Socio FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?")),
        diaVisto(db, QStringLiteral("INSERT OR IGNORE INTO temp.TraspasoDiasVistos (Fecha, Paloma, Anio) "
                                    "VALUES (?, ?, ?)")),
        entradaGuardada(db, QStringLiteral("SELECT Club, Socio, Pichon, HComprobacion, HCierre, Dia FROM PaloConc "
                                           "WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?")),
        carrerasGuardadas(db, QStringLiteral("SELECT NConcurso, Modalidad, TCampeonato, TConcurso FROM PaloSeri "
                                             "WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?")),
        aVuelo(db, QStringLiteral("UPDATE Paloma SET AVuelo = 1 WHERE NAnilla = ? AND \"Año\" = ?")),
        carrera(db, QStringLiteral("INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Pichon, Modalidad, "
                                   "Series, TCampeonato, TConcurso, Clas, NPal, HReal, Distancia, Velocidad, "
                                   "Puntos, CoeficienteDesempate, ClasD, PuntosD, CoeficienteDesempateD, ClasS, "
                                   "PuntosS, VelocidadS, CoeficienteDesempateS) "
                                   "VALUES (?, ?, ?, ?, 0, ?, ' ', ?, ?, 0, 0, '00:00:00', 0, 0.0, 0, 0.0, 0, 0, "
                                   "0.0, 0, 0, 0.0, 0.0) "
                                   "ON CONFLICT (Fecha, NConcurso, Paloma, \"Año\") DO UPDATE SET "
                                   "Modalidad = excluded.Modalidad, TCampeonato = excluded.TCampeonato, "
                                   "TConcurso = excluded.TConcurso")),
        entrada(db, QStringLiteral("INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, Rosor, "
                                   "HComprobacion, Dia, HCierre, NumeroCesta, SerieAnilla) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ' ', ?, ?, ?, 0, ' ')")) {}

  // A text as stored: an empty one is one blank.
  static QString guardado(const QString& t) { return t.isEmpty() ? QStringLiteral(" ") : t; }

  // The race row added, or rewritten in its mode, championship and type.
  void guardarCarrera(const QString& fecha, const QString& numero, const Anilla& a, const QString& modalidad,
                      const QString& campeonato, const QString& tipo) {
    carrera.ligar(0, fecha);
    carrera.ligar(1, guardado(numero));
    carrera.ligar(2, guardado(a.numero));
    carrera.ligar(3, static_cast<long long>(a.anio));
    carrera.ligar(4, modalidad);
    carrera.ligar(5, guardado(campeonato));
    carrera.ligar(6, guardado(tipo));
    carrera.ejecutar();
  }

  // The entry added.
  void guardarEntrada(const QString& fecha, const Anilla& a, const QString& club, const QString& socio, bool pichon,
                      const QString& comprobacion, const QString& cierre, long long dia) {
    entrada.ligar(0, fecha);
    entrada.ligar(1, guardado(a.numero));
    entrada.ligar(2, static_cast<long long>(a.anio));
    entrada.ligar(3, guardado(club));
    entrada.ligar(4, guardado(socio));
    entrada.ligar(5, static_cast<long long>(pichon ? 1 : 0));
    entrada.ligar(6, comprobacion);
    entrada.ligar(7, dia);
    entrada.ligar(8, cierre);
    entrada.ejecutar();
  }

  // Whether this is the first row of the ring's day the step comes to,
  // whatever became of it: the day is marked seen.
  bool primeraDelDia(const QString& fecha, const Anilla& a) {
    diaVisto.ligar(0, fecha);
    diaVisto.ligar(1, guardado(a.numero));
    diaVisto.ligar(2, static_cast<long long>(a.anio));
    return diaVisto.ejecutar();
  }

  // The ring's entry of the day as the register holds it, in the columns
  // the step writes, and its race rows: one text, as `datosDelDia` makes
  // it; nothing when the register holds no entry.
  std::optional<QString> guardada(const QString& fecha, const Anilla& a) {
    const QVariantList clave = {fecha, guardado(a.numero), static_cast<long long>(a.anio)};
    for (SentenciaRepetida* s : {&entradaGuardada, &carrerasGuardadas})
      for (int i = 0; i < 3; ++i) s->ligar(i, clave[i]);
    if (!entradaGuardada.siguiente()) return std::nullopt;
    QStringList datos;
    for (int i = 0; i < 6; ++i) datos << entradaGuardada.texto(i);
    while (entradaGuardada.siguiente()) {
    }
    QStringList carreras;
    while (carrerasGuardadas.siguiente())
      carreras << unaFila({carrerasGuardadas.texto(0), carrerasGuardadas.texto(1), carrerasGuardadas.texto(2),
                           carrerasGuardadas.texto(3)});
    return datosDelDia(datos, carreras);
  }

  // A row's values as one text, blanks around each not counted.
  static QString unaFila(const QStringList& valores) {
    QStringList l;
    for (const QString& v : valores) l << v.trimmed();
    return l.join(QChar(0x1f));
  }

  // An entry's values (club, member, young bird, check and closing times,
  // day) and its race rows (each `unaFila` of the race's number, mode,
  // championship and type), in any order, as one text: the register's
  // entry and an old row's give the same text when the row would store
  // what the register holds.
  static QString datosDelDia(const QStringList& entrada, QStringList carreras) {
    carreras.sort();
    return unaFila(entrada) + QChar(0x1e) + carreras.join(QChar(0x1e));
  }

  SentenciaRepetida paloma, diaVisto, entradaGuardada, carrerasGuardadas, aVuelo, carrera, entrada;
};

// One day of the period: its races, their numbers and letters.
struct DiaDelPeriodo {
  QString iso;  // the day as stored
  std::vector<CarreraDelDia> carreras;
  QStringList numeros, letras;
  QHash<QString, const CarreraDelDia*> porNumero;
};

// One old history row ready for the race step: what its writing needs, or
// only its incident when its ring, times or day cannot be read.
struct FilaLista {
  QString texto;  // the row's incident text
  bool soloIncidencia = false;
  const DiaDelPeriodo* dia = nullptr;
  QString fechaIso;
  Anilla anilla;
  QString comprobacion, cierre;
  long long diaComprobacion = 0;
  bool pichon = false;
  bool federada = false;
  QStringList letras;  // UNO to CINCO, trimmed
};

constexpr int kFilasPorBloque = 500;

// What became of an old history row.
enum class Destino { Tomada, YaEstaba, Fuera };

void traspasarConcursos(Ejecucion& x, TablaDbf& palomas, TablaDbf& historico, QDate desde, QDate hasta) {
  // The chosen club's old rings.
  QSet<QString> anillasDelClub;
  {
    const int cAnilla = palomas.campo(QStringLiteral("Anilla")), cClub = palomas.campo(QStringLiteral("COD_CLUB"));
    while (palomas.siguiente())
      if (cAnilla >= 0 && cClub >= 0 && !palomas.vacio(cClub) && mismoClub(x.clubAntiguo, codigoClub(palomas, cClub)))
        anillasDelClub.insert(palomas.texto(cAnilla));
  }
  // The period's races by day.
  std::map<QDate, DiaDelPeriodo> dias;
  for (const Fila& f : filas(x.db,
                             QStringLiteral("SELECT Fecha, Numero, TCampeonato, TConcurso FROM Concurso "
                                            "WHERE Fecha >= ? AND Fecha <= ? ORDER BY Fecha, Numero"),
                             {desde.toString(Qt::ISODate), hasta.toString(Qt::ISODate)}))
    dias[QDate::fromString(f.value(QStringLiteral("Fecha")).toString().left(10), Qt::ISODate)].carreras.push_back(
        {f.value(QStringLiteral("Numero")).toString(), f.value(QStringLiteral("TCampeonato")).toString(),
         f.value(QStringLiteral("TConcurso")).toString()});
  for (auto& [fecha, d] : dias) {
    d.iso = fecha.toString(Qt::ISODate);
    for (const CarreraDelDia& c : d.carreras) {
      d.numeros << c.numero;
      d.porNumero.insert(c.numero, &c);
    }
    d.letras = letrasDe(letrasDelDia(d.numeros));
  }

  const int cFecha = historico.campo(QStringLiteral("FECHA")), cAnilla = historico.campo(QStringLiteral("Anilla"));
  const int cComp = historico.campo(QStringLiteral("H_COMPROBA")), cCierre = historico.campo(QStringLiteral("H_CIERRE"));
  const int cDia = historico.campo(QStringLiteral("DIA")), cFede = historico.campo(QStringLiteral("FEDE"));
  int cLetras[5];
  const char* nombres[5] = {"UNO", "DOS", "TRES", "CUATRO", "CINCO"};
  for (int i = 0; i < 5; ++i) cLetras[i] = historico.campo(QString::fromUtf8(nombres[i]));

  QHash<QString, QString> zonas;  // club code -> zone
  // The days that got entries in this step, counted again at the end.
  std::map<QString, const DiaDelPeriodo*> conFilas;
  Transaccion paso(x.db);
  // The ring's days the step has come to, for the first row of each to
  // stand on every run: only this step's, inside its unit, gone with it.
  ejecutar(x.db, QStringLiteral("DROP TABLE IF EXISTS temp.TraspasoDiasVistos"));
  ejecutar(x.db, QStringLiteral("CREATE TEMP TABLE TraspasoDiasVistos (Fecha TEXT, Paloma TEXT, Anio INTEGER, "
                                "PRIMARY KEY (Fecha, Paloma, Anio)) WITHOUT ROWID"));
  SentenciasConcursos q(x.db);

  // One old row's work: its entry, race rows and flight-roster flag, with
  // the competing letters that lead to no race left in `avisos`. Left out
  // (`avisos` saying why) when the register's pigeon is missing or another
  // club's, when an earlier row of the history is of the same ring and
  // day (the first row stands), or when the register holds the ring's
  // entry of the day with other data than the row's (the register's
  // stands); already there when it holds it as the row would write it.
  auto escribirFila = [&](const FilaLista& f, QStringList& avisos) {
    avisos.clear();
    q.paloma.ligar(0, f.anilla.numero);
    q.paloma.ligar(1, static_cast<long long>(f.anilla.anio));
    if (!q.paloma.siguiente()) {
      avisos << f.texto + QStringLiteral(". La paloma no existe.");
      return Destino::Fuera;
    }
    const QString club = q.paloma.texto(0), socioPaloma = q.paloma.texto(1);
    while (q.paloma.siguiente()) {
    }
    // A ring the register holds under another club is that club's
    // pigeon: nothing of it is touched.
    if (!mismoClub(club, x.clubNuevo)) {
      avisos << f.texto + QStringLiteral(". La paloma es del club ") + club + QStringLiteral(".");
      return Destino::Fuera;
    }
    // A ring twice on a day of the history: the first row stands, on
    // every run, whatever became of it.
    if (!q.primeraDelDia(f.fechaIso, f.anilla)) {
      avisos << f.texto + QStringLiteral(". Otra fila del histórico de la misma paloma y el mismo día va antes: "
                                         "vale la primera.");
      return Destino::Fuera;
    }
    // The race rows the row gives: (number, mode, championship, type).
    std::vector<std::array<QString, 4>> carreras;
    auto carrera = [&](const QString& letra, bool compite) {
      QString numero;
      if (letra == QLatin1String("M")) {
        if (!zonas.contains(club))
          zonas.insert(club, valor(x.db, QStringLiteral("SELECT Zona FROM Club WHERE Codigo = ?"), {club}).toString());
        numero = numeroDeLetra(letra, zonas.value(club));
        if (numero.isEmpty()) {
          if (compite) avisos << f.texto + QStringLiteral(". No se conoce la zona del club ") + club + QStringLiteral(".");
          return;
        }
      } else {
        numero = numeroDeLetra(letra, {});
      }
      const CarreraDelDia* c = f.dia->porNumero.value(numero);
      if (!c) {
        if (compite) avisos << f.texto + QStringLiteral(". El concurso ") + numero + QStringLiteral(" no existe.");
        return;
      }
      carreras.push_back({numero, compite ? QStringLiteral("CO") : QStringLiteral("FC"), c->campeonato, c->tipo});
    };
    QStringList pendientes = f.dia->letras;
    if (f.federada)
      for (const QString& l : f.letras)
        if (!l.isEmpty() && pendientes.removeOne(l)) carrera(l, true);
    for (const QString& l : pendientes) carrera(l, false);

    // The entry the register holds is its own: not written again. As the
    // row would write it, it is already there (a race its letters lead to
    // and the day lacks told again, as when it was taken); else the row is
    // left out, and the register keeps its data.
    if (const auto guardada = q.guardada(f.fechaIso, f.anilla)) {
      QStringList deLaFila;
      for (const auto& c : carreras)
        deLaFila << SentenciasConcursos::unaFila({SentenciasConcursos::guardado(c[0]), c[1],
                                                  SentenciasConcursos::guardado(c[2]),
                                                  SentenciasConcursos::guardado(c[3])});
      const QString datos = SentenciasConcursos::datosDelDia(
          {club, socioPaloma, QString::number(f.pichon ? 1 : 0), f.comprobacion, f.cierre,
           QString::number(f.diaComprobacion)},
          deLaFila);
      if (*guardada == datos) return Destino::YaEstaba;
      avisos = QStringList{f.texto + QStringLiteral(". La paloma ya tiene entrada ese día en el registro, con otros "
                                                    "datos: se conserva la del registro.")};
      return Destino::Fuera;
    }

    for (const auto& c : carreras) {
      q.guardarCarrera(f.fechaIso, c[0], f.anilla, c[1], c[2], c[3]);
      ++x.r.filasConcurso;
    }
    q.aVuelo.ligar(0, f.anilla.numero);
    q.aVuelo.ligar(1, static_cast<long long>(f.anilla.anio));
    q.aVuelo.ejecutar();
    q.guardarEntrada(f.fechaIso, f.anilla, club, socioPaloma, f.pichon, f.comprobacion, f.cierre, f.diaComprobacion);
    ++x.r.entradas;
    conFilas.emplace(f.fechaIso, f.dia);
    return Destino::Tomada;
  };

  // The rows are written by blocks, each block one nested unit: a unit per
  // row would copy every page the row touches aside each time. When a
  // store of the block is refused, the block is undone and written again
  // row by row, each row in a unit of its own, so that the refused row
  // alone is left out and logged, as if every row had had its own unit.
  std::vector<FilaLista> bloque;
  bloque.reserve(kFilasPorBloque);
  auto escribirBloque = [&] {
    if (bloque.empty()) return;
    const long long entradas = x.r.entradas, filasConcurso = x.r.filasConcurso, incidencias = x.r.incidencias,
                    filasFuera = x.r.filasFuera;
    const IncidenciasDelPaso delPaso = x.delPaso;
    const auto diasAntes = conFilas;
    QStringList avisos;
    // A row's lines in the log, and the row counted once: taken whole,
    // taken in part (told), already there (told when a race of it is
    // missing), or left out (told).
    auto cerrarFila = [&](const QString& texto, const QStringList& otros, Destino destino) {
      if (!texto.isEmpty()) x.anotar(texto);
      for (const QString& a : otros) x.anotar(a);
      CuentaPaso& c = x.delPaso.cuenta;
      switch (destino) {
        case Destino::Fuera:
          ++c.fuera;
          x.contarFila();
          break;
        case Destino::Tomada:
          ++c.tomadas;
          if (!otros.isEmpty()) {
            ++c.enParte;
            x.contarFila();
          }
          break;
        case Destino::YaEstaba:
          ++c.yaEstaban;
          if (!otros.isEmpty()) {
            ++c.yaEstabanNoEnteras;
            x.contarFila();
          }
          break;
      }
    };
    try {
      Transaccion unidad(x.db);
      for (const FilaLista& f : bloque) {
        avisos.clear();
        if (f.soloIncidencia)
          cerrarFila(f.texto, avisos, Destino::Fuera);
        else
          cerrarFila(QString(), avisos, escribirFila(f, avisos));
      }
      unidad.confirmar();
    } catch (const ErrorBD& e) {
      if (e.unidadPerdida()) throw;
      x.r.entradas = entradas;
      x.r.filasConcurso = filasConcurso;
      x.r.incidencias = incidencias;
      x.r.filasFuera = filasFuera;
      x.delPaso = delPaso;
      conFilas = diasAntes;
      for (const FilaLista& f : bloque) {
        avisos.clear();
        if (f.soloIncidencia) {
          cerrarFila(f.texto, avisos, Destino::Fuera);
          continue;
        }
        // A row undone counts none of its race rows.
        const long long filasAntes = x.r.filasConcurso;
        QString motivo;
        const auto hecha = enUnidadDeFila(x, [&] { return escribirFila(f, avisos); }, motivo);
        if (!hecha) {
          x.r.filasConcurso = filasAntes;
          // Only the first row of its day writes: refused, it still stands
          // for its day, whose later rows are left out, as on any run.
          q.primeraDelDia(f.fechaIso, f.anilla);
        }
        cerrarFila(hecha ? QString() : f.texto + QStringLiteral(". ") + motivo, avisos,
                   hecha.value_or(Destino::Fuera));
      }
    }
    bloque.clear();
  };

  // The history in one pass, each row written within a block of its
  // reading: memory holds one block of old rows whatever the history's size
  // (the days seen are marked in the database).
  // Every row of the club's rings on a day of the period is taken, already
  // there, or logged with why: one whose date does not read (it may be of the
  // period), one of a day without races, one whose ring is no ring.
  // A row of the club's rings counted as read once it is known to be of
  // the period, or may be (its date does not read).
  auto leida = [&x] { ++x.delPaso.cuenta.leidas; };
  while (historico.siguiente()) {
    const QString anillaVieja = historico.texto(cAnilla);
    if (!anillasDelClub.contains(anillaVieja)) continue;
    FilaLista f;
    f.texto = QStringLiteral("Error traspasando la paloma a concurso ") + anillaVieja;
    const auto fecha = historico.fecha(cFecha);
    if (!fecha) {
      const QString escrita = historico.texto(cFecha);
      f.texto += escrita.isEmpty() ? QStringLiteral(". No tiene fecha.")
                                   : QStringLiteral(". Su fecha, \"%1\", no es una fecha.").arg(escrita);
      f.soloIncidencia = true;
      leida();
    } else if (*fecha < desde || *fecha > hasta) {
      continue;  // not asked for
    } else if (const auto dia = dias.find(*fecha); dia == dias.end()) {
      leida();
      f.texto += QStringLiteral(". No hay ningún concurso el %1.").arg(fecha->toString(QStringLiteral("dd/MM/yyyy")));
      f.soloIncidencia = true;
    } else {
      leida();
      const bool diaVacio = cDia < 0 || historico.vacio(cDia);
      const std::optional<double> diaNumero = diaVacio ? std::nullopt : historico.numero(cDia);
      const auto anilla = anillaDeAntigua(anillaVieja);
      const auto comprobacion = horaAntigua(historico.texto(cComp)), cierre = horaAntigua(historico.texto(cCierre));
      if (!anillaVieja.contains(QLatin1Char('-'))) {
        f.texto += QStringLiteral(". La anilla no tiene \"-\" entre su número y su año.");
        f.soloIncidencia = true;
      } else if (!anilla || !comprobacion || !cierre || (!diaVacio && !diaNumero)) {
        // Every field of the row that does not read, each with its text.
        if (!anilla) f.texto += QStringLiteral(". La anilla no se puede leer como número y año");
        if (!comprobacion)
          f.texto += QStringLiteral(". Su hora de comprobación, \"%1\", no es una hora").arg(historico.texto(cComp));
        if (!cierre)
          f.texto += QStringLiteral(". Su hora de cierre, \"%1\", no es una hora").arg(historico.texto(cCierre));
        if (!diaVacio && !diaNumero)
          f.texto += QStringLiteral(". Su día, \"%1\", no es un número").arg(historico.texto(cDia));
        f.texto += QLatin1Char('.');
        f.soloIncidencia = true;
      } else {
        f.dia = &dia->second;
        f.fechaIso = dia->second.iso;
        f.anilla = *anilla;
        f.comprobacion = *comprobacion;
        f.cierre = *cierre;
        f.diaComprobacion = diaVacio ? 0 : std::max<long long>(1, static_cast<long long>(*diaNumero));
        f.pichon = entradas::pichonOAdulta(fecha->year(), anilla->anio) == QStringLiteral("Pichón");
        f.federada = historico.texto(cFede) == QLatin1String("S");
        for (int c : cLetras) f.letras << historico.texto(c);
      }
    }
    bloque.push_back(std::move(f));
    if (static_cast<int>(bloque.size()) == kFilasPorBloque) escribirBloque();
  }
  escribirBloque();
  // The races of each day the step gave entries count them again, in the
  // same unit: once per day, after all its rows.
  for (const auto& [iso, dia] : conFilas) ActualizarNumeroPalomasConcursos(x.db, iso, dia->numeros);
  ejecutar(x.db, QStringLiteral("DROP TABLE temp.TraspasoDiasVistos"));
  paso.confirmar();
  const CuentaPaso& c = x.delPaso.cuenta;
  // The rows told are the sum of the counts that have them, named by
  // those counts: no other figure than the line's.
  QStringList una, varias;
  for (const auto& [cuantas, singular, plural] :
       {std::tuple{c.fuera, "no traspasada", "no traspasadas"},
        std::tuple{c.enParte, "traspasada en parte", "traspasadas en parte"},
        std::tuple{c.yaEstabanNoEnteras, "que ya estaba no entera", "que ya estaban no enteras"}})
    if (cuantas > 0) {
      una << QString::fromUtf8(singular);
      varias << QString::fromUtf8(plural);
    }
  const auto conMayuscula = [](QString t) {
    if (!t.isEmpty()) t[0] = t[0].toUpper();
    return t;
  };
  x.terminarPaso(QStringLiteral("Traspaso de Palomas a concurso realizado"),
                 QStringLiteral("Filas del histórico de las palomas del club en el periodo: %1. Traspasadas "
                                "enteras: %2. Traspasadas en parte: %3. Ya estaban: %4%5. No traspasadas: %6.")
                     .arg(c.leidas)
                     .arg(c.tomadas - c.enParte)
                     .arg(c.enParte)
                     .arg(c.yaEstaban)
                     .arg(c.yaEstabanNoEnteras > 0 ? QStringLiteral(" (no enteras: %1)").arg(c.yaEstabanNoEnteras)
                                                   : QString())
                     .arg(c.fuera),
                 conMayuscula(una.join(QStringLiteral(" o "))) + QStringLiteral(": 1 fila del histórico."),
                 conMayuscula(varias.join(QStringLiteral(" o "))) + QStringLiteral(": %1 filas del histórico."),
                 x.r.pasoConcursos);
}

QString faltaTabla(const QString& nombre) {
  return QStringLiteral("No se encuentra la tabla %1 en el archivo de copia. No se han podido traspasar los datos.")
      .arg(nombre);
}

// A field a step reads and the dBASE kinds it reads it as.
struct CampoNecesario {
  const char* nombre;
  const char* tipos;
};

// Opens an old table for a step: the reason the run stops when it is
// missing, or damaged (a header that does not fit the file, or a field the
// step needs missing or of another kind).
std::optional<QString> abrirTabla(const QString& carpeta, const QString& nombre,
                                  const std::vector<CampoNecesario>& campos, std::unique_ptr<TablaDbf>& tabla) {
  QString dano;
  tabla = TablaDbf::abrir(carpeta, nombre, &dano);
  if (!tabla) return TablaDbf::existe(carpeta, nombre) ? mensajeTablaDanada(dano) : faltaTabla(nombre);
  for (const CampoNecesario& c : campos) {
    const char tipo = tabla->tipo(tabla->campo(QString::fromLatin1(c.nombre)));
    if (tipo == '\0' || !std::strchr(c.tipos, tipo)) {
      const QString archivo = tabla->archivo();
      tabla.reset();
      return mensajeTablaDanada(
          tipo == '\0' ? QStringLiteral("la tabla %1 no tiene el campo %2").arg(archivo, QString::fromLatin1(c.nombre))
                       : QStringLiteral("el campo %1 de la tabla %2 es de tipo %3 y debe ser de tipo %4")
                             .arg(QString::fromLatin1(c.nombre), archivo, QString(QLatin1Char(tipo)),
                                  QString::fromLatin1(c.tipos).split(QString(), Qt::SkipEmptyParts).join(QStringLiteral(" o "))));
    }
  }
  return std::nullopt;
}

}  // namespace

QString letrasDelDia(const QStringList& numeros) {
  QString letras;
  for (const QString& n : numeros) {
    if (n == QLatin1String("01")) letras += QStringLiteral(" N ");
    else if (n == QLatin1String("02")) letras += QStringLiteral(" I ");
    else if (n == QLatin1String("03") || n == QLatin1String("04") || n == QLatin1String("05")) {
      if (!letras.contains(QLatin1Char('M'))) letras += QStringLiteral(" M ");
    } else if (n == QLatin1String("06")) letras += QStringLiteral(" A ");
    else if (n == QLatin1String("07")) letras += QStringLiteral(" B ");
    else if (n == QLatin1String("08")) letras += QStringLiteral(" E ");
  }
  return letras;
}

std::optional<QString> horaAntigua(const QString& texto) {
  const QString s = texto.trimmed();
  if (s.isEmpty()) return QStringLiteral("00:00:00");
  // "HHMMSS", the old files' own form; any other read as every stored
  // time of day is.
  if (s.size() == 6 && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return horaDelDia(s.left(2) + u':' + s.mid(2, 2) + u':' + s.mid(4, 2));
  return horaDelDia(s);
}

ResultadoTraspaso traspasarDatosIniciales(const QSqlDatabase& db, const PeticionTraspaso& p) {
  Ejecucion x;
  x.db = db;
  x.clubAntiguo = p.club.trimmed().right(2);
  auto detener = [&](const QString& mensaje) {
    x.decir(mensaje, TipoMensaje::Critico);
    x.r.detenido = true;
    return x.r;
  };
  // Every table a ticked step needs, sound and with the fields the step
  // reads of the kind it reads them, and the target club, before any write.
  std::unique_ptr<TablaDbf> socios, palomas, historico;
  const std::vector<CampoNecesario> camposPalomas =
      p.palomas ? std::vector<CampoNecesario>{{"Anilla", "C"}, {"COD_CLUB", "CNF"}, {"COD_SOCIO", "CNF"}}
                : std::vector<CampoNecesario>{{"Anilla", "C"}, {"COD_CLUB", "CNF"}};
  if (p.socios)
    if (auto m = abrirTabla(p.carpeta, QStringLiteral("Socios"), {{"COD_SOCIO", "CNF"}, {"COD_CLUB", "CNF"}}, socios))
      return detener(*m);
  if (p.palomas || p.concursos)
    if (auto m = abrirTabla(p.carpeta, QStringLiteral("Palomas"), camposPalomas, palomas)) return detener(*m);
  if (p.concursos)
    if (auto m = abrirTabla(p.carpeta, QStringLiteral("HISTORIC"), {{"FECHA", "DC"}, {"Anilla", "C"}}, historico))
      return detener(*m);
  if (p.socios || p.palomas || p.concursos) {
    const auto antiguo = codigoRelleno(x.clubAntiguo, 3);
    x.clubNuevo = QStringLiteral("38") + antiguo.value_or(QString());
    const auto club = ValidarClub(db, x.clubNuevo);
    if (!antiguo || !club.valido) return detener(club.valido ? ValidarClub(db, QString()).mensaje : club.mensaje);
  }
  try {
    if (socios) traspasarSocios(x, *socios);
    if (p.palomas) traspasarPalomas(x, *palomas);
    if (p.concursos) {
      // The pigeon step has read the old pigeons to their end.
      if (p.palomas)
        if (auto m = abrirTabla(p.carpeta, QStringLiteral("Palomas"), camposPalomas, palomas)) return detener(*m);
      traspasarConcursos(x, *palomas, *historico, p.desde, p.hasta);
    }
  } catch (const ErrorBD& e) {
    return detener(e.texto());
  }
  return x.r;
}

}  // namespace vindaro::exportacion
