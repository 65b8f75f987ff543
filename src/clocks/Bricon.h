#pragma once
// Bricon clocks are read out by the clock maker's PC program, which leaves
// each read-out as an XML file (".rdo") in its folder. The conversion takes
// the one read-out waiting there, stages its records in `bricon.mdb` of the
// working folder (tables FANCIER, PIGEONS and TIMERS) and writes from them
// the Bricon listing: the clock file that the basketing and check readers
// cut by the Bricon layouts.

#include "app/comun/Mensaje.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vindaro {

// One record of a read-out: its table ("FANCIER", "PIGEONS" or "TIMERS"),
// the fields its child elements carry (values trimmed; empty elements
// passed over) and the line where it starts.
struct RegistroBricon {
  QString tabla;
  std::vector<std::pair<QString, QString>> campos;
  qint64 linea = 0;
  QString campo(const QString& nombre) const;  // empty when absent
};

struct LecturaBricon {
  std::vector<RegistroBricon> registros;
  std::optional<QString> defecto;  // why the read-out was refused, naming its line
};

// Reads a read-out (UTF-8, or Windows-1252 when it says so or is not UTF-8).
// Refused: XML that is not well-formed or ends inside a record, a root other
// than "ReadOutDataSet", an element the read-out does not hold where it
// stands, a "Pigeons" or "Timers" record before the first "Fancier", and a
// pigeon with a flight but without `FedBand`.
LecturaBricon leerLecturaBricon(const QByteArray& contenido);
// The same from a device (random access: it is read once to find the
// encoding and once to read it), in blocks: each record goes to `cada` as
// it ends, so memory does not grow with the read-out. The reason of the
// refusal, if any; records before the place that refused it have been
// handed over.
using CadaRegistroBricon = std::function<void(const RegistroBricon&)>;
std::optional<QString> recorrerLecturaBricon(QIODevice& dispositivo, const CadaRegistroBricon& cada);

// The staging database of the working folder, created with its three tables
// when missing. Throws ErrorBD.
QSqlDatabase abrirBricon(const QString& carpetaTrabajo);
// Empties the three staging tables. Throws ErrorBD.
void vaciarBricon(const QSqlDatabase& db);
// Empties the staging tables and stores the records in one transaction: a
// FANCIER row (with `FechaLectura` = `ahora`) gives its `idLectura` to the
// PIGEONS and TIMERS rows that follow it. A field without a column gets a
// text column. Throws ErrorBD.
void guardarLecturaBricon(const QSqlDatabase& db, const std::vector<RegistroBricon>& registros, const QDateTime& ahora);
// The same over the records that `recorrer` hands over one by one (a
// read-out read from its file), each stored as it comes, in the same one
// transaction. When `recorrer` gives a reason (the read-out is refused)
// nothing is stored, the tables stay as they were and the reason is
// returned.
using RecorridoBricon = std::function<std::optional<QString>(const CadaRegistroBricon&)>;
std::optional<QString> guardarLecturaBricon(const QSqlDatabase& db, const RecorridoBricon& recorrer,
                                            const QDateTime& ahora);

struct ListadoBricon {
  QStringList lineas;           // without line ends
  qint64 primeraLineaPaloma = 0;  // line number (from 1) of the first pigeon line
};
// The listing of what the staging tables hold; `comprobaciones` for a check
// listing, else a basketing one. Throws ErrorBD.
ListadoBricon generarListadoBricon(const QSqlDatabase& db, bool comprobaciones);
// The same listing handed line by line to `escribir` as it is made, the
// pigeons read one row at a time; the line number of the first pigeon line.
qint64 escribirListadoBricon(const QSqlDatabase& db, bool comprobaciones, const std::function<void(const QString&)>& escribir);

// The folder where the maker's program leaves the read-outs: `elegida` (the
// folder the user chose, which the window reads from the settings) when not
// blank, else "Bricon NV/USB Printmanager/ReadOuts" under `carpetaDatos`
// (the APPDATA variable when set, else the user's data folder).
QString carpetaLecturasBricon(const QString& elegida, const QString& carpetaDatos);

// The listing path of a read-out copy: its final ".rdo" becomes ".txt".
QString rutaListadoBricon(const QString& camino);

struct ResultadoBricon {
  bool hecho = false;
  QString rutaListado;              // the listing written
  qint64 primeraLineaPaloma = 0;    // where the readers start reading this listing
  std::optional<Mensaje> mensaje;   // the reason of a failure, or a notice
};

// Converts the one read-out waiting in `carpetaLecturas`: copies it to
// `camino` (a clock-file path ending in ".rdo"; "E.rdo" a basketing read-out,
// any other a check read-out), stages it in the working folder's
// `bricon.mdb`, writes the listing next to the copy and only then deletes
// the read-out. On any failure the staging is emptied, no listing is left
// and the read-out stays where it was.
ResultadoBricon CapturarFicheroBricon(const QString& carpetaTrabajo, const QString& carpetaLecturas,
                                      const QString& camino, const QDateTime& ahora);

}  // namespace vindaro
