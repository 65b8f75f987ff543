#include "entries/ImportarEntradas.h"
#include "app/comun/Constantes.h"

#include "app/datos/Arranque.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Formato.h"
#include "app/reglas/NumeroPalomas.h"
#include "app/datos/Registro.h"
#include "app/reglas/Validaciones.h"
#include "entries/Entrar.h"

#include <QDir>
#include <algorithm>

namespace vindaro::entradas {

namespace {

using Entrada = EntradaTemporal;

// A staged value as it is: a Null reads as nothing, a text of blanks as
// itself.
ColumnaTabla<Entrada> texto(const char* campo, std::optional<QString> Entrada::*miembro) {
  return {QString::fromUtf8(campo), TipoColumna::Texto,
          [miembro](const Entrada& e) { return e.*miembro ? QVariant(*(e.*miembro)) : QVariant(); },
          [miembro](Entrada& e, const QVariant& v) {
            if (v.isNull()) e.*miembro = std::nullopt;
            else e.*miembro = v.toString();
          }};
}
ColumnaTabla<Entrada> texto(const char* campo, QString Entrada::*miembro) {
  return {QString::fromUtf8(campo), TipoColumna::Texto, [miembro](const Entrada& e) { return e.*miembro; },
          [miembro](Entrada& e, const QVariant& v) { e.*miembro = v.toString(); }};
}

// A stored time as the time box takes it; a value that is no time stays
// as it was stored, so that the box refuses it.
ColumnaTabla<Entrada> hora(const char* campo, std::optional<QString> Entrada::*miembro) {
  ColumnaTabla<Entrada> c = texto(campo, miembro);
  c.poner = [miembro](Entrada& e, const QVariant& v) {
    if (v.isNull()) {
      e.*miembro = std::nullopt;
      return;
    }
    const QString t = v.toString();
    const auto s = segundosDelDia(t);
    e.*miembro = s ? horaDesdeSegundos(*s) : t;
  };
  return c;
}

}  // namespace

QString EntradaTemporal::clave() const {
  return paloma.value_or(QString()).trimmed() + u'-' + anio.value_or(QString()).trimmed();
}

AperturaTerminal abrirTerminalLectura(const QString& ruta) {
  AperturaTerminal r;
  QSqlDatabase db;
  if (!AbrirBaseDatosTerminal(ruta, r.error, db, true)) return r;
  r.conexion = Conexion(db);
  try {
    // A database of this program holds the staging tables.
    const int tablas = valor(r.conexion,
                             QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                            "('PaloConc', 'PaloSeri') COLLATE NOCASE"))
                           .toInt();
    if (tablas < 2)
      r.error = QStringLiteral("No se ha podido abrir la base de datos.\r\nEl fichero %1 no es una base de datos de "
                               "Vindaro.")
                    .arg(QDir::toNativeSeparators(ruta));
  } catch (const ErrorBD& e) {
    r.error = QStringLiteral("No se ha podido abrir la base de datos.\r\n") + e.texto();
  }
  if (!r.error.isEmpty()) r.conexion = Conexion();
  return r;
}

std::vector<EntradaTemporal> ConsultaPalomasTemporal(const QSqlDatabase& terminal, const QDate& fecha) {
  return leerFilas<EntradaTemporal>(
      terminal,
      QStringLiteral(
          "SELECT s.TCampeonato, s.NConcurso, c.Fecha, c.Paloma, c.\"Año\" AS Anio, c.Rosor, "
          "'(' || COALESCE(s.NConcurso, '') || '/' || COALESCE(s.Modalidad, '') || ')' AS CampMod, "
          "'(' || COALESCE(s.NConcurso, '') || ':' || COALESCE(s.Series, '') || ')' AS CampSerie, "
          "c.HComprobacion, c.Dia, c.HCierre "
          "FROM PaloConc c JOIN PaloSeri s ON c.\"Año\" = s.\"Año\" AND c.Paloma = s.Paloma AND c.Fecha = s.Fecha "
          "WHERE c.Fecha = ? ORDER BY s.TCampeonato, c.Paloma, c.\"Año\", s.NConcurso"),
      {fechaIso(fecha)},
      {texto("TCampeonato", &Entrada::tCampeonato), texto("NConcurso", &Entrada::nConcurso),
       texto("Paloma", &Entrada::paloma), texto("Anio", &Entrada::anio), texto("Rosor", &Entrada::rosor),
       texto("CampMod", &Entrada::campMod), texto("CampSerie", &Entrada::campSerie),
       hora("HComprobacion", &Entrada::hComprobacion), texto("Dia", &Entrada::dia), hora("HCierre", &Entrada::hCierre)});
}

std::optional<QString> filaInservible(const EntradaTemporal& e) {
  if (!e.nConcurso) return QStringLiteral("la fila no tiene número de concurso");
  if (!e.paloma) return QStringLiteral("la fila no tiene nº de anilla");
  if (!e.anio) return QStringLiteral("la fila no tiene año de anilla");
  if (!e.hComprobacion) return QStringLiteral("la fila no tiene hora de comprobación");
  if (!e.dia) return QStringLiteral("la fila no tiene día de llegada");
  if (e.paloma->size() > 10) return QStringLiteral("el nº de anilla tiene más de 10 caracteres");
  return std::nullopt;
}

bool HayEnceste(const QSqlDatabase& db, const QDate& fecha) {
  return !RecordsetVacio(db, QStringLiteral("SELECT 1 FROM Enceste WHERE FechaConcurso = ? LIMIT 1"), {fechaIso(fecha)});
}

bool socioEncestado(const QSqlDatabase& db, const QDate& fecha, const ClaveSocio& socio) {
  return !RecordsetVacio(
      db, QStringLiteral("SELECT 1 FROM Enceste WHERE Club = ? AND Socio = ? AND FechaConcurso = ? LIMIT 1"),
      {socio.Club.trimmed(), socio.Codigo.trimmed(), fechaIso(fecha)});
}

DatosRelojEscritos escribirDatosReloj(const QSqlDatabase& db, const QDate& fecha, const Anilla& paloma,
                                      const QString& hComprobacion, int dia, const QString& hCierre) {
  DatosRelojEscritos r;
  const QVariantList clave = QVariantList{fechaIso(fecha)} + paloma.valores();
  if (RecordsetVacio(db, QStringLiteral("SELECT 1 FROM PaloConc WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?"),
                     clave))
    return r;
  r.hayEntrada = true;
  const auto comprobacion = segundosDelDia(hComprobacion.trimmed());
  const auto cierre = segundosDelDia(hCierre.trimmed());
  r.horaComprobacion = comprobacion.has_value();
  r.horaCierre = cierre.has_value();
  // A time that is no time keeps the stored one.
  ejecutar(db,
           QStringLiteral("UPDATE PaloConc SET HComprobacion = COALESCE(?, HComprobacion), Dia = ?, "
                          "HCierre = COALESCE(?, HCierre) WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?"),
           {comprobacion ? QVariant(horaDesdeSegundos(*comprobacion)) : QVariant(QMetaType(QMetaType::QString)), dia,
            cierre ? QVariant(horaDesdeSegundos(*cierre)) : QVariant(QMetaType(QMetaType::QString)), clave[0],
            clave[1], clave[2]});
  return r;
}

bool hayFueraDeConcurso(const QSqlDatabase& db, const QDate& fecha) {
  return !RecordsetVacio(db, QStringLiteral("SELECT 1 FROM PaloSeri WHERE Modalidad = 'FC' AND Fecha = ? LIMIT 1"),
                         {fechaIso(fecha)});
}

Mensaje informeCierre(bool fueraDeConcurso, const std::vector<PalomaNoEntrada>& noEntradas) {
  Mensaje m{TipoMensaje::Informacion, kTituloVindaro, kImportacionFinalizada};
  if (fueraDeConcurso) {
    m.titulo = kTituloMensajes;
    m.texto = kAvisoFueraConcurso + QStringLiteral("\r\n\r\n") + kImportacionFinalizada;
  }
  if (!noEntradas.empty()) {
    // Done in part: a warning that counts the rows left out and names the
    // first of them.
    m.tipo = TipoMensaje::Aviso;
    m.texto += QStringLiteral("\r\n\r\nPalomas no introducidas: %1.").arg(noEntradas.size());
    const size_t nombradas = std::min(noEntradas.size(), size_t(kPalomasNoEntradasNombradas));
    for (size_t i = 0; i < nombradas; ++i) {
      const PalomaNoEntrada& p = noEntradas[i];
      m.texto += QStringLiteral("\r\n") + p.clave + QStringLiteral(" (concurso ") + p.concurso +
                 QStringLiteral("): ") + p.motivo;
    }
    if (noEntradas.size() > nombradas)
      m.texto += QStringLiteral("\r\ny %1 más.").arg(noEntradas.size() - nombradas);
  }
  return m;
}

namespace {

const QString kTituloImportacion = QStringLiteral("Vindaro");
const QString kConcursoNoExiste = QStringLiteral("El concurso no existe.");
const QString kHoraCierrePorDefecto = QStringLiteral("21:00:00");
// What the input line's boxes hold at most.
constexpr int kLargoRosor = 5;
constexpr int kLargoDia = 1;

Mensaje errorImportacion(const QString& texto) {
  return {TipoMensaje::Informacion, kTituloImportacion, QStringLiteral("ERROR: ") + texto};
}

// Replays one staged row through the entries' steps, as the input line
// takes a typed pigeon: nothing when it was entered (or its clock data
// went onto a basketed member's entry), otherwise why not. The steps'
// messages go to `mensajes`. Throws ErrorBD when the store fails.
std::optional<QString> importarFila(const QSqlDatabase& db, const EntradaTemporal& e, const QDate& fecha,
                                    bool hayEnceste, std::vector<Mensaje>& mensajes) {
  const auto decir = [&](const std::vector<Mensaje>& m) { mensajes.insert(mensajes.end(), m.begin(), m.end()); };

  // The race of the row opens as its number's Enter opens it; a race
  // whose release point or championship is not found is no race to enter.
  const QString numero = e.nConcurso->trimmed().isEmpty() ? QString() : *e.nConcurso;
  const auto concursos = concursosDeFecha(db, fecha, numero);
  if (concursos.empty()) {
    mensajes.push_back({TipoMensaje::Critico, QStringLiteral("VINDARO"), kConcursoNoExiste});
    return QStringLiteral("no se ha podido abrir el concurso");
  }
  int validos = 0;
  for (const ConcursoDeFecha& c : concursos) {
    const auto punto = vindaro::ValidarPuntoSuelta(db, c.puntoSuelta);
    const auto campeonato = vindaro::ValidarCampeonato(db, c.tCampeonato);
    for (const Comprobacion* h : {static_cast<const Comprobacion*>(&punto), static_cast<const Comprobacion*>(&campeonato)})
      if (!h->valido) mensajes.push_back({TipoMensaje::Aviso, QString(), h->mensaje});
    if (punto.valido && campeonato.valido) ++validos;
  }
  if (validos == 0) return QStringLiteral("no se ha podido abrir el concurso");
  // The date's races are recounted once, at the end of the import's unit.
  const ConcursoAbierto abierto{fecha, numero, false};
  const int diasConcurso = concursos.front().duracion;
  const RejillaEntradas rejilla(cargarEntradas(db, abierto));

  // A clean line with the ring and year typed.
  LineaPaloma linea;
  linea.anilla = e.paloma->rightJustified(10, u' ');
  linea.anio = e.anio->rightJustified(4, u' ');
  const PasoAnilla anilla = pasoAnilla(db, linea, rejilla, fecha.year());
  decir(anilla.mensajes);
  if (anilla.bolErrorEntrada) return QStringLiteral("rechazada al buscar la paloma");

  // The row brings its rosor, modality and series texts: the races panel
  // is not asked.
  linea.rosor = e.rosor.value_or(QString()).left(kLargoRosor);
  linea.modalidad = e.campMod;
  linea.series = e.campSerie;
  linea.hComprobacion = *e.hComprobacion;
  pasoHoraComprobacion(linea, diasConcurso);

  // More than the day box holds is no day of the week: the day's own refusal.
  linea.dia = *e.dia;
  const Paso dia = pasoDia(linea);
  decir(dia.mensajes);
  if (dia.bolErrorEntrada) return QStringLiteral("día de llegada incorrecto");
  linea.dia = e.dia->left(kLargoDia);

  linea.hCierre = e.hCierre.value_or(kHoraCierrePorDefecto);
  const QString horaMala = QStringLiteral("la hora de comprobación no es una hora válida");
  const QString cierreMalo = QStringLiteral("la hora de cierre no es una hora válida");

  // A member basketed on the date only gets the clock data on the entries
  // he has.
  if (hayEnceste && socioEncestado(db, fecha, {linea.club, linea.socio})) {
    const DatosRelojEscritos w = escribirDatosReloj(db, fecha, {*e.paloma, e.anio->trimmed().toInt()},
                                                    linea.hComprobacion, linea.dia.trimmed().toInt(), linea.hCierre);
    if (!w.hayEntrada) return QStringLiteral("el socio tiene enceste en la fecha y la paloma no está encestada");
    if (!w.horaComprobacion) return horaMala + QStringLiteral("; se conserva la guardada");
    if (!w.horaCierre) return cierreMalo + QStringLiteral("; se conserva la guardada");
    return std::nullopt;
  }

  const QString hComprobacion = linea.hComprobacion;
  const QString hCierre = linea.hCierre;
  PasoGuardar guardado = pasoGuardar(db, abierto, linea);
  // A time that is none is the line's own reason, said once below.
  if (!guardado.hecho) guardado.mensajes.clear();
  // A failing store undoes the whole import, which reports it.
  if (guardado.errorBaseDatos && !guardado.mensajes.empty()) {
    const Mensaje fallo = guardado.mensajes.back();
    guardado.mensajes.pop_back();
    decir(guardado.mensajes);
    throw ErrorBD(fallo.texto);
  }
  decir(guardado.mensajes);
  if (guardado.fila) return std::nullopt;
  if (!horaValida(hComprobacion)) return horaMala;
  if (!horaValida(hCierre)) return cierreMalo;
  return QStringLiteral("no se ha podido guardar");
}

}  // namespace

InformeImportacion importarEntradasTemporal(const QSqlDatabase& db, const QString& rutaTerminal, const QDate& fecha,
                                            const AvanceImportacion& avance) {
  InformeImportacion r;
  std::vector<EntradaTemporal> staged;
  {
    // Read whole and closed at once: nothing in it is changed.
    AperturaTerminal terminal = abrirTerminalLectura(rutaTerminal);
    if (!terminal.error.isEmpty()) {
      r.error = errorImportacion(terminal.error);
      return r;
    }
    try {
      staged = ConsultaPalomasTemporal(terminal.conexion, fecha);
    } catch (const ErrorBD& e) {
      r.error = errorImportacion(e.texto());
      return r;
    }
  }
  if (staged.empty()) {
    r.error = errorImportacion(kNadaQueImportar);
    return r;
  }
  r.leidas = int(staged.size());

  try {
    const bool hayEnceste = HayEnceste(db, fecha);
    // All or nothing: a failing store undoes every entry of the run.
    Transaccion t(db);
    for (size_t i = 0; i < staged.size(); ++i) {
      if (avance && !avance(int(i), int(staged.size()))) {
        r.cancelada = true;
        r.error = Mensaje{TipoMensaje::Informacion, kTituloImportacion,
                          QStringLiteral("La importación se ha cancelado.\r\n") + kNingunaImportada};
        r.entradas = 0;
        return r;
      }
      const EntradaTemporal& e = staged[i];
      std::optional<QString> motivo = filaInservible(e);
      const bool inservible = motivo.has_value();
      if (!motivo) motivo = importarFila(db, e, fecha, hayEnceste, r.mensajes);
      if (motivo)
        r.noEntradas.push_back({e.clave(), e.nConcurso.value_or(QString()), *motivo, inservible});
      else
        ++r.entradas;
    }
    ActualizarNumeroPalomasConcursos(db, fechaIso(fecha));
    t.confirmar();
  } catch (const ErrorBD& e) {
    r.entradas = 0;
    r.error = errorImportacion(e.texto() + QStringLiteral("\r\n") + kNingunaImportada);
    return r;
  }
  if (avance) avance(int(staged.size()), int(staged.size()));
  try {
    r.cierre = informeCierre(hayFueraDeConcurso(db, fecha), r.noEntradas);
  } catch (const ErrorBD& e) {
    r.error = errorImportacion(e.texto());
  }
  return r;
}

}  // namespace vindaro::entradas
