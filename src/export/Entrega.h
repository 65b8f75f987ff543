#pragma once
// The delivery of an exchange package once it is built: a copy to a folder
// the user chooses, a mail to each address of the destination list, or the
// external mail command; then the question about the export report. And
// that report: three listings of what the working copy holds.

#include "app/comun/Mensaje.h"
#include "app/datos/Ficheros.h"
#include "export/Exportar.h"
#include "reports/Informe.h"

#include <QSettings>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro::exportacion {

inline const QString kPreguntaDisquete = QStringLiteral("¿Desea copiar el fichero a un disquete?");
inline const QString kPreguntaInforme = QStringLiteral("¿Desea ver el informe de los datos exportados?");
inline const QString kTituloCarpetaDestino = QStringLiteral("Carpeta de destino del fichero de traspaso");
// Asked before a package of the same name in the chosen folder is replaced;
// the folder, the file's name and when it was last written.
inline const QString kPreguntaReemplazar = QStringLiteral(
    "En la carpeta %1 ya hay un fichero %2, del %3 a las %4. ¿Desea reemplazarlo por el que acaba de exportar?\n\n"
    "Si responde No, podrá elegir otra carpeta.");
inline const QString kCorreoNoEnviado = QStringLiteral("No se ha podido enviar el correo");
// What the delivery says after the mail module: the package sent, to whom;
// or not sent (the module has told why), and where the package stays.
QString correoEnviado(const QString& destino, const QString& paquete);
QString correoNoEnviado(const QString& paquete);
// Some addresses took the package and others did not: which did, which
// did not, and where the package stays for those.
QString correoEnviadoEnParte(const QStringList& enviadas, const QStringList& noEnviadas, const QString& paquete);
// The destination names no address (only separators and blanks): nothing
// was sent, and where the package stays.
QString correoSinDirecciones(const QString& paquete);
inline const QString kOrdenCorreoFallida = QStringLiteral("No se ha podido enviar el correo.");
inline const QString kTituloOrdenCorreo = QStringLiteral("Correo");
inline const QString kSinDatosExportados = QStringLiteral("No se ha podido abrir el fichero de datos exportados.");
// Seconds the window waits after starting the external mail command.
inline constexpr int kEsperaOrdenCorreo = 15;

// The mail subject: a club's code with what its package carries, or the
// federation's fixed text. `fechaTexto` is the first date box as shown.
QString asuntoCorreo(const QString& clubInstalacion, const Casillas& casillas, const QString& fechaTexto);

// A destination list that means the floppy disk (its first two characters,
// blanks trimmed, in capitals, are "A:").
bool esDestinoDisquete(const QString& destino);

struct SolicitudEntrega {
  QString paquete;          // the archive's full path
  QString codigoClub;       // the club the archive was named after
  QString destino;          // the destination list
  bool disquetera = false;  // "Exportar a la Disquetera" ticked
  Casillas casillas;
  QString fechaTexto;       // the first date box, dd/mm/yyyy
  QString clubInstalacion;
  QString carpetaTrabajo;   // where the external command runs
};

// What a mail to a list of addresses did: the addresses (blanks trimmed,
// empty pieces left out) that took it and those that did not, in the
// list's order.
struct EnvioCorreos {
  QStringList enviadas;
  QStringList noEnviadas;
};

// What the delivery asks of whoever runs it: the boxes and answers, the
// folder chooser, the mail module and the wait.
class Interlocutor {
 public:
  virtual ~Interlocutor() = default;
  // Shows a message; a question's answer (Yes or OK) as true.
  virtual bool mostrar(const Mensaje& m) = 0;
  // The folder the package goes to; nothing when the chooser is cancelled.
  virtual std::optional<QString> elegirCarpeta() = 0;
  // One mail per address with the package attached and a receipt asked;
  // the box of each address not served has been shown.
  virtual EnvioCorreos enviarCorreos(const QString& direcciones, const QString& asunto, const QString& anexo) = 0;
  virtual void esperar(int segundos) = 0;
};

enum class FormaEntrega { Ninguna, Disquete, Correo, OrdenExterna };

struct ResultadoEntrega {
  FormaEntrega forma = FormaEntrega::Ninguna;
  bool entregado = false;    // copied, mailed to every address or handed to the command
  QStringList noEnviadas;    // the addresses the mail did not reach
  QString copia;             // the folder copy's path, when made
  bool verInforme = false;   // Yes to the report question
};

// Delivers the package as the destination and the settings (group
// "Correo": "CorreoMAPI", "OrdenCorreo"; "Files" and "Subject" are written
// into its file by guardarAjustes before the external command runs, which
// is not run when they could not be: the file named with the cause, and
// the package left where it is) say, then asks about the report
// on a club installation. A folder that already holds a package of that
// name (in any letter case: the federation's for a club and the club's own
// share it) is written over only after a Yes; No opens the chooser again.
// A cancelled chooser or a failed copy ends the run without the question.
// The copy puts its finished file in place through `colocar`
// (app/datos/Ficheros.h): the system's rename, or in a test one that acts
// as the FAT of a USB stick, where a name held in another letter case
// keeps that entry and its spelling.
ResultadoEntrega entregarPaquete(const SolicitudEntrega& s, const QSettings& ajustesCorreo, Interlocutor& interlocutor,
                                 const ColocarFichero& colocar = renombrarFichero);

// The question before a package already in `carpeta` under the name the
// copy takes (in any letter case) is replaced; nothing when there is none,
// or when it is the package itself.
std::optional<Mensaje> preguntaReemplazo(const QString& paquete, const QString& codigoClub, const QString& carpeta);

// Copies the package into `carpeta` as `<código>.ZIP`: first the same name
// in other letter cases goes (on the FAT of a stick it is the same entry,
// and would be taken for the package); then the copy, written beside and
// synced, takes the place of a file of exactly that name, and is read back.
// Nothing when the package is there whole; else the message: an old file
// that cannot be removed (nothing copied), a copy that failed (no copy is
// left; an old file of exactly that name stays as it was), or a copy put
// in place whose name the folder could not take to the disk (written, not
// yet sure to survive a power cut: not delivered, the package stays where
// it is).
std::optional<Mensaje> copiarPaquete(const QString& paquete, const QString& codigoClub, const QString& carpeta,
                                     QString* copia = nullptr, const ColocarFichero& colocar = renombrarFichero);

// Starts the external mail command line (program and arguments, no shell)
// in `carpetaTrabajo`; false when it is empty or cannot be started.
bool lanzarOrdenCorreo(const QString& orden, const QString& carpetaTrabajo);

// ---- The export report -------------------------------------------------

// The working copy opened read-only for the report, with its listings that
// hold rows ("Socios Exportados", "Palomas Exportadas", "Palomas a
// Concurso Exportadas", in this order). Closes the copy when it goes.
class InformeExportacion {
 public:
  // Opens `<carpetaTrabajo>/temp/exportar.mdb`; throws ErrorBD whose text
  // begins with kSinDatosExportados and goes on with the cause.
  explicit InformeExportacion(const QString& carpetaTrabajo);
  ~InformeExportacion();
  InformeExportacion(const InformeExportacion&) = delete;
  InformeExportacion& operator=(const InformeExportacion&) = delete;

  const std::vector<informes::SolicitudInforme>& listados() const { return listados_; }

 private:
  QSqlDatabase db_;
  std::vector<informes::SolicitudInforme> listados_;
};

}  // namespace vindaro::exportacion
