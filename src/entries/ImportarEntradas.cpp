#include "entries/ImportarEntradas.h"
#include "app/Constantes.h"

#include "app/Arranque.h"
#include "app/Formato.h"
#include "app/Registro.h"

#include <QDir>

namespace vindaro::entradas {

namespace {

std::optional<QString> texto(const Fila& f, const char* campo) {
  const QVariant v = f.value(QString::fromUtf8(campo));
  if (v.isNull()) return std::nullopt;
  return v.toString();
}

// A stored time as the time box takes it; a value that is no time stays
// as it was stored, so that the box refuses it.
std::optional<QString> hora(const Fila& f, const char* campo) {
  auto t = texto(f, campo);
  if (t) {
    if (const auto s = segundosDelDia(*t)) t = horaDesdeSegundos(*s);
  }
  return t;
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
  std::vector<EntradaTemporal> r;
  const auto lista = filas(
      terminal,
      QStringLiteral(
          "SELECT s.TCampeonato, s.NConcurso, c.Fecha, c.Paloma, c.\"Año\" AS Anio, c.Rosor, "
          "'(' || COALESCE(s.NConcurso, '') || '/' || COALESCE(s.Modalidad, '') || ')' AS CampMod, "
          "'(' || COALESCE(s.NConcurso, '') || ':' || COALESCE(s.Series, '') || ')' AS CampSerie, "
          "c.HComprobacion, c.Dia, c.HCierre "
          "FROM PaloConc c JOIN PaloSeri s ON c.\"Año\" = s.\"Año\" AND c.Paloma = s.Paloma AND c.Fecha = s.Fecha "
          "WHERE c.Fecha = ? ORDER BY s.TCampeonato, c.Paloma, c.\"Año\", s.NConcurso"),
      {fechaIso(fecha)});
  r.reserve(lista.size());
  for (const Fila& f : lista) {
    EntradaTemporal e;
    e.tCampeonato = texto(f, "TCampeonato").value_or(QString());
    e.nConcurso = texto(f, "NConcurso");
    e.paloma = texto(f, "Paloma");
    e.anio = texto(f, "Anio");
    e.rosor = texto(f, "Rosor");
    e.campMod = f.value(QStringLiteral("CampMod")).toString();
    e.campSerie = f.value(QStringLiteral("CampSerie")).toString();
    e.hComprobacion = hora(f, "HComprobacion");
    e.dia = texto(f, "Dia");
    e.hCierre = hora(f, "HCierre");
    r.push_back(std::move(e));
  }
  return r;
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

bool socioEncestado(const QSqlDatabase& db, const QDate& fecha, const QString& club, const QString& socio) {
  return !RecordsetVacio(
      db, QStringLiteral("SELECT 1 FROM Enceste WHERE Club = ? AND Socio = ? AND FechaConcurso = ? LIMIT 1"),
      {club.trimmed(), socio.trimmed(), fechaIso(fecha)});
}

DatosRelojEscritos escribirDatosReloj(const QSqlDatabase& db, const QDate& fecha, const QString& anilla, int anio,
                                      const QString& hComprobacion, int dia, const QString& hCierre) {
  DatosRelojEscritos r;
  const QVariantList clave{fechaIso(fecha), anilla, anio};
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
    m.texto += QStringLiteral("\r\n\r\nPalomas no introducidas:");
    for (const PalomaNoEntrada& p : noEntradas)
      m.texto += QStringLiteral("\r\n") + p.clave + QStringLiteral(" (concurso ") + p.concurso +
                 QStringLiteral("): ") + p.motivo;
  }
  return m;
}

}  // namespace vindaro::entradas
