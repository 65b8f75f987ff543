// The delivery of a built package without windows: the subject, the folder
// copy, the mail, the external command and the report question, through a
// recording stand-in for the window; and the export report's listings read
// from a small working copy.

#include "export/Entrega.h"

#include "app/datos/Datos.h"
#include "app/reglas/ParametrosSistema.h"
#include "fixtures/Fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vindaro::exportacion {
namespace {

Casillas casillasEntrega(std::initializer_list<bool Casillas::*> casillas) {
  Casillas c;
  for (auto m : casillas) c.*m = true;
  return c;
}

QByteArray leerEntrega(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribirEntrega(const QString& ruta, const QByteArray& datos, const QDateTime& escrito = {}) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(datos);
  // Written out first: the closing's flush would set the time again.
  f.flush();
  if (escrito.isValid()) {
    ASSERT_TRUE(f.setFileTime(escrito, QFileDevice::FileModificationTime));
  }
}

// Records what the delivery asks and answers as told.
struct Grabador : Interlocutor {
  std::vector<Mensaje> mensajes;
  std::vector<bool> respuestas;  // to the questions, in order; then No
  std::vector<std::optional<QString>> carpetas;  // chosen in order; then cancelled
  int carpetasPedidas = 0;
  bool envioBien = true;
  QStringList rechazadas;  // addresses the mail does not reach (all of them without envioBien)
  struct Envio {
    QString direcciones, asunto, anexo;
  };
  std::vector<Envio> envios;
  std::vector<int> esperas;

  bool mostrar(const Mensaje& m) override {
    mensajes.push_back(m);
    if (!esPregunta(m.tipo)) return false;
    if (respuestas.empty()) return false;
    const bool r = respuestas.front();
    respuestas.erase(respuestas.begin());
    return r;
  }
  std::optional<QString> elegirCarpeta() override {
    const size_t i = size_t(carpetasPedidas++);
    return i < carpetas.size() ? carpetas[i] : std::nullopt;
  }
  EnvioCorreos enviarCorreos(const QString& d, const QString& a, const QString& anexo) override {
    envios.push_back({d, a, anexo});
    EnvioCorreos r;
    for (const QString& pieza : d.split(';'))
      if (!pieza.trimmed().isEmpty())
        (envioBien && !rechazadas.contains(pieza.trimmed()) ? r.enviadas : r.noEnviadas) << pieza.trimmed();
    return r;
  }
  void esperar(int s) override { esperas.push_back(s); }
  QStringList textos() const {
    QStringList t;
    for (const Mensaje& m : mensajes) t << m.texto;
    return t;
  }
};

class EntregaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(trabajo.path()).mkpath("temp"));
    paquete = QDir(trabajo.path()).filePath("temp/00101.ZIP");
    escribirEntrega(paquete, QByteArray("PK\x03\x04 paquete de prueba\x00\xff", 25));
    ajustes = std::make_unique<QSettings>(QDir(trabajo.path()).filePath("ajustes.ini"), QSettings::IniFormat);
    ajustes->beginGroup(ClaveCorreo::kGrupo);
  }
  SolicitudEntrega solicitud(const QString& destino, const Casillas& c = casillasEntrega({&Casillas::socios})) const {
    SolicitudEntrega s;
    s.paquete = paquete;
    s.codigoClub = QStringLiteral("00101");
    s.destino = destino;
    s.casillas = c;
    s.fechaTexto = QStringLiteral("16/05/2026");
    s.clubInstalacion = QStringLiteral("00101");
    s.carpetaTrabajo = trabajo.path();
    return s;
  }

  QTemporaryDir trabajo;
  QString paquete;
  std::unique_ptr<QSettings> ajustes;
  Grabador g;
};

TEST(AsuntoCorreo, SigueALasCasillasYALaInstalacion) {
  struct Caso {
    const char* club;
    Casillas casillas;
    const char* asunto;
  };
  const Caso casos[] = {
      {"00101", casillasEntrega({&Casillas::socios}), "Exportación de datos: 00101. Socios/Palomas"},
      {"00101", casillasEntrega({&Casillas::palomas}), "Exportación de datos: 00101. Socios/Palomas"},
      {"00101", casillasEntrega({&Casillas::socios, &Casillas::palomasConcurso}),
       "Exportación de datos: 00101. Socios/Palomas Concurso: 16/05/2026"},
      {"00101", casillasEntrega({&Casillas::palomasEnceste}), "Exportación de datos: 00101. Enceste: 16/05/2026"},
      {"38000", casillasEntrega({&Casillas::concursosFederativos, &Casillas::palomasEnceste}), "Concursos Federativos"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(asuntoCorreo(QString::fromUtf8(c.club), c.casillas, QStringLiteral("16/05/2026")),
              QString::fromUtf8(c.asunto))
        << c.asunto;
}

// No destination: nothing delivered, the report offered on a club only.
TEST_F(EntregaTest, SinDestinoSoloLaPregunta) {
  g.respuestas = {true};
  const ResultadoEntrega r = entregarPaquete(solicitud("  "), *ajustes, g);
  EXPECT_EQ(r.forma, FormaEntrega::Ninguna);
  EXPECT_TRUE(r.verInforme);
  EXPECT_EQ(g.textos(), QStringList{kPreguntaInforme});
  EXPECT_EQ(g.mensajes[0].tipo, TipoMensaje::Pregunta);
  EXPECT_EQ(g.mensajes[0].titulo, "VINDARO");
  EXPECT_TRUE(g.envios.empty());

  Grabador f;
  SolicitudEntrega s = solicitud("");
  s.clubInstalacion = QStringLiteral("38000");
  entregarPaquete(s, *ajustes, f);
  EXPECT_TRUE(f.mensajes.empty());
}

// The folder copy: "<código>.ZIP" byte for byte into an empty folder,
// without a question; a destination "a:" or the ticked box asks first; No
// copies nothing but the report is still offered; a cancelled chooser ends
// the run.
TEST_F(EntregaTest, CopiaALaCarpetaElegida) {
  QTemporaryDir destino;
  g.carpetas = {destino.path()};
  g.respuestas = {true, false};
  const ResultadoEntrega r = entregarPaquete(solicitud("a:"), *ajustes, g);
  EXPECT_EQ(r.forma, FormaEntrega::Disquete);
  EXPECT_TRUE(r.entregado);
  EXPECT_EQ(g.textos(), QStringList({kPreguntaDisquete, kPreguntaInforme}));
  EXPECT_EQ(leerEntrega(QDir(destino.path()).filePath("00101.ZIP")), leerEntrega(paquete));
  EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files), QStringList{"00101.ZIP"});

  struct Caso {
    const char* nombre;
    bool casilla;
    const char* destino;
    std::vector<bool> respuestas;
    bool cancelar;
    QStringList textos;
    int carpetas;
  };
  const Caso casos[] = {
      {"no copiar", true, "federacion@vindaro.test", {false}, false, {kPreguntaDisquete, kPreguntaInforme}, 0},
      {"selector cancelado", false, " A:\\", {true}, true, {kPreguntaDisquete}, 1},
  };
  for (const Caso& c : casos) {
    QTemporaryDir otra;
    Grabador h;
    h.respuestas = c.respuestas;
    if (!c.cancelar) h.carpetas = {otra.path()};
    SolicitudEntrega s = solicitud(QString::fromUtf8(c.destino));
    s.disquetera = c.casilla;
    const ResultadoEntrega q = entregarPaquete(s, *ajustes, h);
    EXPECT_EQ(h.textos(), c.textos) << c.nombre;
    EXPECT_EQ(h.carpetasPedidas, c.carpetas) << c.nombre;
    EXPECT_FALSE(q.entregado) << c.nombre;
    EXPECT_TRUE(h.envios.empty()) << c.nombre;
    EXPECT_TRUE(QDir(otra.path()).isEmpty()) << c.nombre;
  }
}

// A shared folder already holding a package of that code (the federation's
// for the club and the club's own are both "<código>.ZIP"): the question
// names the folder, the file and when it was written, No by default; Yes
// replaces it (and the name in another letter case goes, so that only the
// copy is found); No opens the chooser again, where another folder takes
// the copy or a cancel ends the run with the old package untouched. The
// package's own folder holds it already: no question.
TEST_F(EntregaTest, PaqueteEnLaCarpetaSoloSeReemplazaSiSeQuiere) {
  const QDateTime escrito(QDate(2026, 5, 16), QTime(10, 32));
  struct Caso {
    const char* nombre;
    const char* existente;         // the name already in the shared folder
    std::vector<bool> respuestas;  // after the floppy question's Yes
    bool otraCarpeta;              // after a No, another folder is chosen
    const char* queda;             // what the shared folder then holds under that name
    bool entregado;
  };
  const Caso casos[] = {
      {"sí", "00101.ZIP", {true, false}, false, "00101.ZIP=nuevo", true},
      {"sí, en minúsculas", "00101.zip", {true, false}, false, "00101.ZIP=nuevo", true},
      {"no, otra carpeta", "00101.ZIP", {false, false}, true, "00101.ZIP=viejo", true},
      {"no, cancelado", "00101.ZIP", {false}, false, "00101.ZIP=viejo", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    QTemporaryDir compartida, otra;
    escribirEntrega(QDir(compartida.path()).filePath(c.existente), "viejo", escrito);
    Grabador h;
    h.respuestas = {true};
    h.respuestas.insert(h.respuestas.end(), c.respuestas.begin(), c.respuestas.end());
    h.carpetas = {compartida.path()};
    if (c.otraCarpeta) h.carpetas.push_back(otra.path());
    const ResultadoEntrega r = entregarPaquete(solicitud("A:"), *ajustes, h);
    EXPECT_EQ(r.entregado, c.entregado);
    ASSERT_GE(h.mensajes.size(), size_t(2));
    const Mensaje& m = h.mensajes[1];
    EXPECT_EQ(m.texto, "En la carpeta " + compartida.path() + " ya hay un fichero " + c.existente +
                           ", del 16/05/2026 a las 10:32. ¿Desea reemplazarlo por el que acaba de exportar?\n\n"
                           "Si responde No, podrá elegir otra carpeta.");
    EXPECT_EQ(m.tipo, TipoMensaje::Pregunta);
    EXPECT_EQ(m.titulo, "VINDARO");
    EXPECT_TRUE(m.noPorDefecto);
    QStringList esperados = {kPreguntaDisquete, m.texto};
    if (c.entregado) esperados << kPreguntaInforme;
    EXPECT_EQ(h.textos(), esperados);
    const QStringList quedan = QDir(compartida.path()).entryList(QDir::Files);
    ASSERT_EQ(quedan.size(), 1) << quedan.join(',').toStdString();
    const QByteArray contenido = leerEntrega(QDir(compartida.path()).filePath(quedan[0]));
    EXPECT_EQ(quedan[0] + "=" + (contenido == "viejo" ? "viejo" : contenido == leerEntrega(paquete) ? "nuevo" : "otro"),
              QString::fromUtf8(c.queda));
    EXPECT_EQ(h.carpetasPedidas, c.otraCarpeta || !c.entregado ? 2 : 1);
    EXPECT_EQ(QDir(otra.path()).entryList(QDir::Files), c.otraCarpeta ? QStringList{"00101.ZIP"} : QStringList());
    if (c.otraCarpeta) {
      EXPECT_EQ(leerEntrega(QDir(otra.path()).filePath("00101.ZIP")), leerEntrega(paquete));
    }
  }

  Grabador h;
  h.respuestas = {true, false};
  h.carpetas = {QFileInfo(paquete).absolutePath()};
  const ResultadoEntrega r = entregarPaquete(solicitud("A:"), *ajustes, h);
  EXPECT_TRUE(r.entregado);
  EXPECT_EQ(h.textos(), QStringList({kPreguntaDisquete, kPreguntaInforme}));
  EXPECT_EQ(leerEntrega(paquete), QByteArray("PK\x03\x04 paquete de prueba\x00\xff", 25));
}

// A folder that cannot take the copy: its message with the cause, critical,
// and the run ends there.
TEST_F(EntregaTest, CopiaQueFallaLoDice) {
  const QString noCarpeta = QDir(trabajo.path()).filePath("no/existe");
  g.carpetas = {noCarpeta};
  g.respuestas = {true, true};
  const ResultadoEntrega r = entregarPaquete(solicitud("A:"), *ajustes, g);
  EXPECT_FALSE(r.entregado);
  ASSERT_EQ(g.mensajes.size(), size_t(2));
  EXPECT_TRUE(g.mensajes[1].texto.startsWith("No se ha podido copiar el fichero de traspaso en " + noCarpeta + ". "))
      << g.mensajes[1].texto.toStdString();
  EXPECT_GT(g.mensajes[1].texto.size(), ("No se ha podido copiar el fichero de traspaso en " + noCarpeta + ". ").size());
  EXPECT_EQ(g.mensajes[1].tipo, TipoMensaje::Critico);
  EXPECT_FALSE(QFileInfo::exists(noCarpeta));
}

// Puts the copy in place as the FAT of a USB stick does: a name held in
// another letter case is the same entry, which keeps its old spelling.
// Writes down the names of that kind the folder held at that moment.
ColocarFichero colocacionFat(QStringList& otrasGrafias) {
  return [&otrasGrafias](const QString& temporal, const QString& destino) {
    const QDir carpeta = QFileInfo(destino).dir();
    const QString nombre = QFileInfo(destino).fileName();
    QString entrada = destino;
    for (const QString& n : carpeta.entryList(QDir::Files | QDir::Hidden))
      if (n.compare(nombre, Qt::CaseInsensitive) == 0 && n != nombre) {
        otrasGrafias << n;
        entrada = carpeta.filePath(n);
      }
    return renombrarFichero(temporal, entrada);
  };
}

// Whatever names of the package's in any letter case the chosen folder
// held, after the Yes to replacing them the folder holds the package whole
// under "<código>.ZIP" and nothing else of that name: on the system's disk
// and on a stick's FAT, where the others must be gone before the copy is
// put in place.
TEST_F(EntregaTest, PaqueteEnteroEnLaCarpetaSeanCualesSeanLosNombres) {
  const std::vector<QStringList> existentes = {
      {}, {"00101.ZIP"}, {"00101.zip"}, {"00101.Zip", "00101.zip"}, {"00101.ZIP", "00101.zip"}};
  for (const bool fat : {false, true}) {
    for (const QStringList& nombres : existentes) {
      if (fat && nombres.size() > 1) continue;  // a FAT holds one entry of a name
      SCOPED_TRACE((fat ? "FAT: " : "sistema: ") + nombres.join(',').toStdString());
      QTemporaryDir carpeta;
      for (const QString& n : nombres) escribirEntrega(QDir(carpeta.path()).filePath(n), "viejo");
      QStringList otrasGrafias;
      Grabador h;
      h.respuestas = {true, true, false};  // copy to disk, replace, no report
      h.carpetas = {carpeta.path()};
      const ResultadoEntrega r =
          entregarPaquete(solicitud("A:"), *ajustes, h, fat ? colocacionFat(otrasGrafias) : renombrarFichero);
      EXPECT_TRUE(r.entregado) << h.textos().join(" | ").toStdString();
      EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"00101.ZIP"});
      EXPECT_EQ(leerEntrega(QDir(carpeta.path()).filePath("00101.ZIP")), leerEntrega(paquete));
      EXPECT_EQ(r.copia, QDir(carpeta.path()).filePath("00101.ZIP"));
      EXPECT_EQ(otrasGrafias, QStringList());
      EXPECT_EQ(h.textos().size(), nombres.isEmpty() ? 2 : 3);
    }
  }
}

// A copy put in place but not there whole afterwards (a stick that lost
// its end): not delivered, said so, and the cut copy not left to be taken
// for the package.
TEST_F(EntregaTest, CopiaQueNoQuedaEnteraNoSeDaPorEntregada) {
  QTemporaryDir carpeta;
  const ColocarFichero cortada = [](const QString& temporal, const QString& destino) {
    if (!renombrarFichero(temporal, destino)) return false;
    QFile f(destino);
    return f.resize(f.size() - 1);
  };
  g.carpetas = {carpeta.path()};
  g.respuestas = {true, false};
  const ResultadoEntrega r = entregarPaquete(solicitud("A:"), *ajustes, g, cortada);
  EXPECT_FALSE(r.entregado);
  EXPECT_TRUE(r.copia.isEmpty());
  EXPECT_EQ(g.textos(), QStringList({kPreguntaDisquete, "No se ha podido copiar el fichero de traspaso en " +
                                                            carpeta.path() +
                                                            ". El fichero 00101.ZIP no ha quedado entero en la carpeta."}));
  EXPECT_EQ(g.mensajes[1].tipo, TipoMensaje::Critico);
  EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A copy the system's file size limit cuts (its last bytes still in
// memory when the file is closed), over an old copy of exactly its name:
// not delivered, the old copy as it was (it goes only when the new one
// takes its place), the reason naming the file and the limit; at the
// limit itself, delivered. The package stays in temp either way.
TEST_F(EntregaTest, CopiaCortadaPorElLimiteDejaLaAnterior) {
  const qint64 tamano = QFileInfo(paquete).size();
  for (const qint64 limite : {tamano - 1, tamano}) {
    SCOPED_TRACE(limite);
    QTemporaryDir carpeta;
    const QString viejo = QDir(carpeta.path()).filePath("00101.ZIP");
    escribirEntrega(viejo, "viejo");
    Grabador h;
    h.respuestas = {true, true, false};  // copy to disk, replace, no report
    h.carpetas = {carpeta.path()};
    ResultadoEntrega r;
    {
      fixtures::LimiteFicheros limitado{rlim_t(limite)};
      r = entregarPaquete(solicitud("A:"), *ajustes, h);
    }
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"00101.ZIP"});
    EXPECT_EQ(QFileInfo(paquete).size(), tamano);
    if (limite == tamano) {
      EXPECT_TRUE(r.entregado) << h.textos().join(" | ").toStdString();
      EXPECT_EQ(leerEntrega(viejo), leerEntrega(paquete));
      continue;
    }
    EXPECT_FALSE(r.entregado);
    EXPECT_TRUE(r.copia.isEmpty());
    EXPECT_EQ(leerEntrega(viejo), "viejo");
    ASSERT_EQ(h.mensajes.size(), size_t(3)) << h.textos().join(" | ").toStdString();
    EXPECT_EQ(h.mensajes[2].texto, "No se ha podido copiar el fichero de traspaso en " + carpeta.path() +
                                       ". No se ha podido escribir el fichero " + viejo +
                                       ": supera el tamaño máximo de fichero que el sistema permite a esta cuenta.");
    EXPECT_EQ(h.mensajes[2].tipo, TipoMensaje::Critico);
  }
}

// A copy put in place whose name the folder does not take to the disk (a
// stick pulled out, a failing device): said written but not yet sure, with
// the folder and the cause; not delivered and no report asked; the package
// stays in temp.
TEST_F(EntregaTest, CarpetaQueNoLlegaAlDiscoNoEsEntrega) {
  QTemporaryDir carpeta;
  g.carpetas = {carpeta.path()};
  g.respuestas = {true, false};
  ResultadoEntrega r;
  {
    fixtures::SincronizacionFijada fallida(Sincronizado::Carpeta, [&](const QString& f, const std::function<int()>& sincronizar) {
      return f == carpeta.path() ? EIO : sincronizar();
    });
    r = entregarPaquete(solicitud("A:"), *ajustes, g);
  }
  EXPECT_FALSE(r.entregado);
  EXPECT_TRUE(r.copia.isEmpty());
  EXPECT_EQ(g.textos(), QStringList({kPreguntaDisquete,
                                     "El fichero " + QDir(carpeta.path()).filePath("00101.ZIP") +
                                         " se ha escrito, pero no se ha podido guardar en el disco la carpeta " +
                                         carpeta.path() +
                                         ": error de E/S (Input/output error). Un corte de luz aún podría perderlo. "
                                         "No se da por entregado: el fichero de traspaso queda en " + paquete +
                                         "; cópielo de nuevo."}));
  EXPECT_EQ(leerEntrega(paquete).size(), 25);
}

// An old file of the name in another letter case that cannot be removed
// (immutable): said as that, not as a failed copy; nothing is copied
// beside it, and the run ends as a failed copy does.
TEST_F(EntregaTest, BorradoQueFallaNoSeDiceComoCopiaFallida) {
  QTemporaryDir carpeta;
  const QString viejo = QDir(carpeta.path()).filePath("00101.zip");
  escribirEntrega(viejo, "viejo");
  auto inmutable = [&](bool si) {
    const int fd = ::open(QFile::encodeName(viejo).constData(), O_RDONLY | O_CLOEXEC);
    int banderas = 0;
    const bool hecho = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &banderas) == 0 &&
                       ::ioctl(fd, FS_IOC_SETFLAGS, &(banderas = si ? banderas | FS_IMMUTABLE_FL
                                                                   : banderas & ~FS_IMMUTABLE_FL)) == 0;
    if (fd >= 0) ::close(fd);
    return hecho;
  };
  if (!inmutable(true)) GTEST_SKIP() << "el sistema de ficheros no deja marcar un fichero inmutable";
  g.carpetas = {carpeta.path()};
  g.respuestas = {true, true, false};
  const ResultadoEntrega r = entregarPaquete(solicitud("A:"), *ajustes, g);
  const QStringList quedan = QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden);
  inmutable(false);
  EXPECT_FALSE(r.entregado);
  ASSERT_EQ(g.mensajes.size(), size_t(3));
  const QString& texto = g.mensajes[2].texto;
  EXPECT_TRUE(texto.startsWith("No se pudo borrar el archivo anterior «" + viejo + "»: ")) << texto.toStdString();
  EXPECT_TRUE(texto.endsWith(". No se ha copiado el fichero de traspaso en " + carpeta.path() + "."))
      << texto.toStdString();
  EXPECT_EQ(g.mensajes[2].tipo, TipoMensaje::Critico);
  EXPECT_EQ(quedan, QStringList{"00101.zip"});
  EXPECT_EQ(leerEntrega(viejo), "viejo");
}

// By mail (the setting absent, or "SI"): the list, the subject and the
// archive's full path go to the mail module once; a failure is told once,
// then the report is offered. The federation mails a club's package under
// its fixed subject and offers no report.
TEST_F(EntregaTest, PorCorreo) {
  for (const char* modo : {"", "SI"}) {
    Grabador h;
    if (*modo) ajustes->setValue(ClaveCorreo::kCorreoMAPI, modo);
    const ResultadoEntrega r =
        entregarPaquete(solicitud("federacion@vindaro.test", casillasEntrega({&Casillas::socios, &Casillas::palomasConcurso})),
                        *ajustes, h);
    EXPECT_EQ(r.forma, FormaEntrega::Correo) << modo;
    EXPECT_TRUE(r.entregado);
    ASSERT_EQ(h.envios.size(), size_t(1));
    EXPECT_EQ(h.envios[0].direcciones, "federacion@vindaro.test");
    EXPECT_EQ(h.envios[0].asunto, "Exportación de datos: 00101. Socios/Palomas Concurso: 16/05/2026");
    EXPECT_EQ(h.envios[0].anexo, QFileInfo(paquete).absoluteFilePath());
    // The send that worked says so.
    EXPECT_EQ(h.textos(), QStringList({"Se ha enviado por correo el fichero de traspaso " +
                                           QFileInfo(paquete).absoluteFilePath() + " a federacion@vindaro.test.",
                                       kPreguntaInforme}));
    EXPECT_EQ(h.mensajes[0].tipo, TipoMensaje::Informacion);
  }

  // A failure says where the package stays.
  g.envioBien = false;
  entregarPaquete(solicitud("federacion@vindaro.test"), *ajustes, g);
  EXPECT_EQ(g.textos(), QStringList({"No se ha podido enviar el correo. El fichero de traspaso queda en " +
                                         QFileInfo(paquete).absoluteFilePath() + ": puede enviarlo usted mismo.",
                                     kPreguntaInforme}));
  EXPECT_EQ(g.mensajes[0].tipo, TipoMensaje::Aviso);
  EXPECT_EQ(g.mensajes[0].titulo, "VINDARO");

  // Some addresses took it and others did not: which did, which did not,
  // and where the package stays for those; not delivered to every one.
  Grabador p;
  p.rechazadas = {"b@vindaro.test", "d@vindaro.test"};
  const ResultadoEntrega enParte =
      entregarPaquete(solicitud("a@vindaro.test; b@vindaro.test;c@vindaro.test ; d@vindaro.test"), *ajustes, p);
  EXPECT_FALSE(enParte.entregado);
  EXPECT_EQ(enParte.noEnviadas, QStringList({"b@vindaro.test", "d@vindaro.test"}));
  const QString ruta = QFileInfo(paquete).absoluteFilePath();
  EXPECT_EQ(p.textos(), QStringList({"Se ha enviado por correo el fichero de traspaso " + ruta +
                                         " a a@vindaro.test, c@vindaro.test, pero no se ha podido enviar a "
                                         "b@vindaro.test, d@vindaro.test. El fichero de traspaso queda en " +
                                         ruta + ": puede enviarlo usted mismo a b@vindaro.test, d@vindaro.test.",
                                     kPreguntaInforme}));
  EXPECT_EQ(p.mensajes[0].tipo, TipoMensaje::Aviso);

  Grabador f;
  SolicitudEntrega s =
      solicitud("club@vindaro.test; otro@vindaro.test ;", casillasEntrega({&Casillas::concursosFederativos}));
  s.clubInstalacion = QStringLiteral("38000");
  s.codigoClub = QStringLiteral("00202");
  s.paquete = QDir(trabajo.path()).filePath("temp/00202.ZIP");
  entregarPaquete(s, *ajustes, f);
  ASSERT_EQ(f.envios.size(), size_t(1));
  EXPECT_EQ(f.envios[0].asunto, "Concursos Federativos");
  EXPECT_TRUE(f.envios[0].anexo.endsWith("/temp/00202.ZIP"));
  EXPECT_EQ(f.textos(), QStringList{"Se ha enviado por correo el fichero de traspaso " + f.envios[0].anexo +
                                    " a club@vindaro.test, otro@vindaro.test."});
}

// A destination of separators and blanks alone names no address: the mail
// module is not called, nothing counts as delivered, the user is told that
// there is no address and where the package stays, and it stays there.
TEST_F(EntregaTest, DestinoSinDireccionesNoSeDaPorEnviado) {
  for (const char* destino : {";", " ; ; "}) {
    SCOPED_TRACE(destino);
    Grabador h;
    const ResultadoEntrega r = entregarPaquete(solicitud(destino), *ajustes, h);
    EXPECT_FALSE(r.entregado);
    EXPECT_TRUE(h.envios.empty());
    const QString ruta = QFileInfo(paquete).absoluteFilePath();
    EXPECT_EQ(h.textos(), QStringList({"No se ha enviado el correo: el destino no tiene ninguna dirección de correo. "
                                       "El fichero de traspaso queda en " +
                                           ruta + ": puede enviarlo usted mismo.",
                                       kPreguntaInforme}));
    ASSERT_FALSE(h.mensajes.empty());
    EXPECT_EQ(h.mensajes[0].tipo, TipoMensaje::Aviso);
    EXPECT_TRUE(QFileInfo(ruta).isFile());
  }
}

// "NO": "Files" and "Subject" written (owner-only) before the command runs,
// once, without a shell, in the working folder; then the 15-second wait.
TEST_F(EntregaTest, OrdenDeCorreoExterna) {
  const QString guion = QDir(trabajo.path()).filePath("orden.sh");
  escribirEntrega(guion, "#!/bin/sh\ncp \"$2\" \"$1.ini\"\necho \"$3\" >> \"$1.veces\"\npwd > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
  QFile::setPermissions(guion, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString registro = QDir(trabajo.path()).filePath("registro");
  ajustes->setValue(ClaveCorreo::kCorreoMAPI, "NO");
  // The quotes keep the blank inside one argument; no shell would see ';'.
  ajustes->setValue(ClaveCorreo::kOrdenCorreo,
                    guion + " " + registro + " " + ajustes->fileName() + " \"uno dos; touch pillado\"");
  const ResultadoEntrega r = entregarPaquete(solicitud("federacion@vindaro.test"), *ajustes, g);
  EXPECT_EQ(r.forma, FormaEntrega::OrdenExterna);
  EXPECT_TRUE(r.entregado);
  EXPECT_EQ(g.esperas, std::vector<int>{15});
  EXPECT_EQ(g.textos(), QStringList{kPreguntaInforme});
  EXPECT_TRUE(g.envios.empty());
  // The command runs on its own: its log, put in place last, says it is done.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(registro); }, 120000));
  EXPECT_EQ(QString::fromUtf8(leerEntrega(registro)).trimmed(), QDir(trabajo.path()).canonicalPath());
  EXPECT_EQ(leerEntrega(registro + ".veces"), "uno dos; touch pillado\n");
  EXPECT_FALSE(QFileInfo::exists(QDir(trabajo.path()).filePath("pillado")));
  QSettings leido(registro + ".ini", QSettings::IniFormat);
  leido.beginGroup(ClaveCorreo::kGrupo);
  EXPECT_EQ(leido.value(ClaveCorreo::kFiles).toString(), QFileInfo(paquete).absoluteFilePath());
  EXPECT_EQ(leido.value(ClaveCorreo::kSubject).toString(), "Exportación de datos: 00101. Socios/Palomas");
  const auto soloDueno = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  EXPECT_EQ(QFileInfo(ajustes->fileName()).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                             QFileDevice::ReadOther | QFileDevice::WriteOther | soloDueno),
            soloDueno);
}

// "Files" and "Subject" the command reads that could not be written: the
// file still names the package sent before, so the command is not run,
// the user reads which file and why, and the package is not told handed
// over. Written but its folder not yet sure on the disk: the file holds
// the new package, the command runs, and the user is told.
TEST_F(EntregaTest, OrdenDeCorreoSinSusAjustesNoSeEjecuta) {
  const QString ini = ajustes->fileName();
  const QString guion = QDir(trabajo.path()).filePath("orden.sh");
  const QString registro = QDir(trabajo.path()).filePath("registro");
  escribirEntrega(guion, "#!/bin/sh\ncp \"$2\" \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
  QFile::setPermissions(guion, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The last package sent, and a note of the user's that makes the file
  // larger than the limit of the first case.
  const QByteArray antes = "[Correo]\nCorreoMAPI=NO\nFiles=/anterior/00101.ZIP\nSubject=Anterior\nOrdenCorreo=" +
                           QFile::encodeName(guion + " " + registro + " " + ini) + "\n\n[Propio]\nNota=" +
                           QByteArray(1500, 'n') + "\n";
  const QString anexo = QFileInfo(paquete).absoluteFilePath();
  const QString que = "la configuración del envío (el fichero de traspaso y el asunto)";
  for (const bool sinAsegurar : {false, true}) {
    SCOPED_TRACE(sinAsegurar ? "sin asegurar" : "no escrito");
    escribirEntrega(ini, antes);
    ajustes->sync();
    Grabador h;
    ResultadoEntrega r;
    {
      std::optional<fixtures::LimiteFicheros> limite;
      std::optional<fixtures::SincronizacionFijada> sincronizacion;
      if (sinAsegurar)
        sincronizacion.emplace(Sincronizado::Carpeta, [&](const QString&, const std::function<int()>& sistema) {
          return leerEntrega(ini) != antes ? EIO : sistema();
        });
      else
        limite.emplace(1024);
      r = entregarPaquete(solicitud("federacion@vindaro.test"), *ajustes, h);
    }
    EXPECT_EQ(r.forma, FormaEntrega::OrdenExterna);
    if (!sinAsegurar) {
      EXPECT_FALSE(r.entregado);
      EXPECT_TRUE(h.esperas.empty());
      EXPECT_EQ(h.textos(), QStringList({"No se ha podido guardar " + que + " en " + ini +
                                             ": no se ha podido escribir su copia de trabajo: supera el tamaño máximo "
                                             "de fichero que el sistema permite a esta cuenta. No se ha ejecutado la "
                                             "orden de correo. El fichero de traspaso queda en " +
                                             anexo + ": puede enviarlo usted mismo.",
                                         kPreguntaInforme}));
      ASSERT_FALSE(h.mensajes.empty());
      EXPECT_EQ(h.mensajes[0].tipo, TipoMensaje::Critico);
      EXPECT_EQ(leerEntrega(ini).toStdString(), antes.toStdString());
      continue;
    }
    EXPECT_TRUE(r.entregado);
    EXPECT_EQ(h.esperas, std::vector<int>{15});
    EXPECT_EQ(h.textos(), QStringList({"El fichero de " + que + " " + ini +
                                           " se ha escrito, pero no se ha podido guardar en el disco la carpeta " +
                                           trabajo.path() + ": error de E/S (Input/output error). Un corte de luz aún "
                                           "podría perderlo.",
                                       kPreguntaInforme}));
    ASSERT_FALSE(h.mensajes.empty());
    EXPECT_EQ(h.mensajes[0].tipo, TipoMensaje::Aviso);
    // The command read the new package's name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(registro); }, 120000));
    QSettings leido(registro, QSettings::IniFormat);
    EXPECT_EQ(leido.value("Correo/Files").toString(), anexo);
  }
}

// A command that is missing, not executable or empty: the critical box
// "Correo", no wait, and the report is still offered.
TEST_F(EntregaTest, OrdenDeCorreoQueNoArranca) {
  const QString noEjecutable = QDir(trabajo.path()).filePath("sin_permiso.sh");
  escribirEntrega(noEjecutable, "#!/bin/sh\n");
  ajustes->setValue(ClaveCorreo::kCorreoMAPI, "NO");
  for (const QString& orden : {QDir(trabajo.path()).filePath("no_existe"), noEjecutable, QString("   ")}) {
    Grabador h;
    ajustes->setValue(ClaveCorreo::kOrdenCorreo, orden);
    const ResultadoEntrega r = entregarPaquete(solicitud("federacion@vindaro.test"), *ajustes, h);
    EXPECT_FALSE(r.entregado) << orden.toStdString();
    EXPECT_EQ(h.textos(), QStringList({kOrdenCorreoFallida, kPreguntaInforme})) << orden.toStdString();
    EXPECT_EQ(h.mensajes[0].tipo, TipoMensaje::Critico);
    EXPECT_EQ(h.mensajes[0].titulo, "Correo");
    EXPECT_TRUE(h.esperas.empty());
  }
}

// ---- The export report -------------------------------------------------

class InformeExportacionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(QDir(trabajo.path()).mkpath("temp")); }
  QString copia() const { return QDir(trabajo.path()).filePath("temp/exportar.mdb"); }
  // The four listed tables with the listed fields, empty.
  void crearCopia() {
    QSqlDatabase db = abrirSqlite(copia());
    for (const char* t :
         {"CREATE TABLE Socio (Club TEXT, Codigo TEXT, Nombre TEXT, Apellidos TEXT, Licencia TEXT, CoordenadaX INTEGER, "
          "CoordenadaY INTEGER, FAlta DATE, Baja INTEGER, DNI TEXT)",
          "CREATE TABLE Paloma (NAnilla TEXT, \"Año\" INTEGER, Socio TEXT, Color TEXT, Sexo INTEGER, Club TEXT, "
          "AVuelo INTEGER, Baja INTEGER)",
          "CREATE TABLE PaloConc (Fecha DATE, Paloma TEXT, \"Año\" INTEGER, Club TEXT, Socio TEXT, Pichon INTEGER, "
          "HComprobacion TIME, HCierre TIME, Rosor TEXT, Dia INTEGER)",
          "CREATE TABLE PaloSeri (Fecha DATE, NConcurso TEXT, Paloma TEXT, \"Año\" INTEGER, Modalidad TEXT, "
          "Series TEXT, Clas INTEGER, NPal INTEGER, HReal TIME, Distancia REAL, Velocidad REAL, Puntos INTEGER, "
          "TCampeonato TEXT, TConcurso TEXT, ClasD INTEGER, PuntosD INTEGER, ClasS INTEGER, PuntosS INTEGER)"})
      ejecutar(db, QString::fromUtf8(t));
    sql = db;
  }
  void cerrar() { cerrarConexion(sql); }

  QTemporaryDir trabajo;
  QSqlDatabase sql;
};

// The copy missing, the copy behind a folder this account may not enter
// (it is there: never told as missing) and one it may not read, each told
// with its cause.
TEST_F(InformeExportacionTest, CopiaQueNoSeAlcanzaDiceSuCausa) {
  fixtures::ConPermisosDeUsuario comoUsuario;
  if (!comoUsuario.hecho()) GTEST_SKIP() << "the permissions cannot be held";
  const QString temp = QDir(trabajo.path()).filePath("temp");
  const struct {
    const char* caso;
    bool copia;
    bool carpetaCerrada;  // else the copy at mode 000
    QString dicho;  // after kSinDatosExportados and a new line
  } casos[] = {
      {"sin copia", false, false, "No existe el fichero " + copia() + "."},
      {"carpeta en la que no se puede entrar", true, true,
       "No se puede acceder al fichero " + copia() +
           ": no hay permiso para entrar en una de sus carpetas (Permission denied)."},
      {"copia sin permiso de lectura", true, false,
       "No se puede leer el fichero " + copia() + ": no tiene permiso de lectura (Permission denied)."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QFile::remove(copia());
    if (c.copia) {
      crearCopia();
      cerrar();
      if (c.carpetaCerrada)
        ASSERT_TRUE(QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner));
      else
        ASSERT_TRUE(QFile::setPermissions(copia(), {}));
    }
    try {
      InformeExportacion informe(trabajo.path());
      ADD_FAILURE() << "opened";
    } catch (const ErrorBD& e) {
      EXPECT_EQ(e.texto(), kSinDatosExportados + "\n" + c.dicho);
    }
    ASSERT_TRUE(QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
}

// Members only: one listing with the ten member fields; the others, empty,
// are left out.
TEST_F(InformeExportacionTest, SoloSocios) {
  crearCopia();
  ejecutar(sql, "INSERT INTO Socio (Club, Codigo, Nombre) VALUES ('00101', '0001', 'ANA'), ('00101', '0002', 'LUIS')");
  cerrar();
  InformeExportacion informe(trabajo.path());
  ASSERT_EQ(informe.listados().size(), size_t(1));
  const informes::SolicitudInforme& l = informe.listados()[0];
  EXPECT_EQ(l.titulo, "Socios Exportados");
  EXPECT_FALSE(l.Orientacion);
  EXPECT_TRUE(l.FormatoColumnas.isEmpty());
  const std::vector<Fila> f = filas(l.db, l.sql);
  ASSERT_EQ(f.size(), size_t(2));
  EXPECT_EQ(f[0].keys().size(), 10);
  for (const char* campo : {"Codigo", "Nombre", "Apellidos", "Licencia", "CoordenadaX", "CoordenadaY", "Club", "FAlta",
                            "Baja", "DNI"})
    EXPECT_TRUE(f[0].contains(campo)) << campo;
}

// Entries: a row per race-number row of the same date, ring and ring year;
// the age and the modality in words.
TEST_F(InformeExportacionTest, PalomasAConcurso) {
  crearCopia();
  ejecutar(sql, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon) VALUES "
                "('2026-05-16', 'ESP1', 2025, '00101', '0001', 1), ('2026-05-16', 'ESP1', 2024, '00101', '0001', 0)");
  ejecutar(sql, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad) VALUES "
                "('2026-05-16', '01', 'ESP1', 2025, 'SD'), ('2026-05-16', '02', 'ESP1', 2025, 'SE'), "
                "('2026-05-16', '03', 'ESP1', 2025, 'DE'), ('2026-05-16', '04', 'ESP1', 2025, 'CO'), "
                "('2026-05-16', '05', 'ESP1', 2025, 'FC'), ('2026-05-16', '06', 'ESP1', 2025, 'XX'), "
                "('2026-05-16', '07', 'ESP1', 2024, 'CO'), ('2026-05-17', '08', 'ESP1', 2025, 'SD')");
  cerrar();
  InformeExportacion informe(trabajo.path());
  ASSERT_EQ(informe.listados().size(), size_t(1));
  const informes::SolicitudInforme& l = informe.listados()[0];
  EXPECT_EQ(l.titulo, "Palomas a Concurso Exportadas");
  QStringList vistas;
  for (const Fila& f : filas(l.db, l.sql + " ORDER BY PS.NConcurso"))
    vistas << f.value("NConcurso").toString() + " " + f.value("Pichon").toString() + " " +
                  f.value("Modalidad2").toString();
  EXPECT_EQ(vistas, QStringList({"01 Pichón SerieDesignada", "02 Pichón Serie", "03 Pichón Designada",
                                 "04 Pichón Concurso", "05 Pichón Fuera de Concurso", "06 Pichón Fuera de Concurso",
                                 "07 Adulta Concurso"}));
}

// The entries' listing is laid out landscape, a width for every one of its
// columns and all of them within the sheet (277 mm across); the speed is a
// number with three decimals, none at all left empty.
TEST_F(InformeExportacionTest, PalomasAConcursoApaisadas) {
  crearCopia();
  ejecutar(sql, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon) VALUES "
                "('2026-06-20', 'ESP0000001', 2025, '00101', '0001', 1), ('2026-06-20', 'ESP0000002', 2025, '00101', '0001', 1)");
  ejecutar(sql, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, Velocidad) VALUES "
                "('2026-06-20', '01', 'ESP0000001', 2025, 'CO', 1176.4706), ('2026-06-20', '01', 'ESP0000002', 2025, 'CO', NULL)");
  cerrar();
  InformeExportacion informe(trabajo.path());
  ASSERT_EQ(informe.listados().size(), size_t(1));
  const informes::SolicitudInforme& l = informe.listados()[0];
  EXPECT_TRUE(l.Orientacion);
  const std::vector<Fila> f = filas(l.db, l.sql + " ORDER BY PC.Paloma");
  ASSERT_EQ(f.size(), size_t(2));
  const QStringList anchos = l.FormatoColumnas.split('|');
  EXPECT_EQ(anchos.size(), f[0].keys().size());
  double total = 0;
  for (const QString& a : anchos) total += QString(a).remove(QRegularExpression("[<>^]")).toDouble();
  EXPECT_LE(total, 277.0);
  EXPECT_EQ(f[0].value("Velocidad").toString(), "1176,471");
  EXPECT_TRUE(f[1].value("Velocidad").isNull());
}

// Read-only: the report writes nothing into the working copy.
TEST_F(InformeExportacionTest, NoEscribeEnLaCopia) {
  crearCopia();
  ejecutar(sql, "INSERT INTO Paloma (NAnilla, \"Año\") VALUES ('ESP1', 2025)");
  cerrar();
  InformeExportacion informe(trabajo.path());
  ASSERT_EQ(informe.listados().size(), size_t(1));
  EXPECT_EQ(informe.listados()[0].titulo, "Palomas Exportadas");
  EXPECT_THROW(ejecutar(informe.listados()[0].db, "DELETE FROM Paloma"), ErrorBD);
}

// No working copy, or a file that is none: the message and its cause, and
// no empty database left behind.
TEST_F(InformeExportacionTest, SinCopiaLegible) {
  for (const QByteArray& contenido : {QByteArray(), QByteArray("esto no es una base de datos, sino texto suelto")}) {
    if (!contenido.isEmpty()) escribirEntrega(copia(), contenido);
    try {
      InformeExportacion informe(trabajo.path());
      ADD_FAILURE() << "debía fallar";
    } catch (const ErrorBD& e) {
      EXPECT_TRUE(e.texto().startsWith(kSinDatosExportados + "\n")) << e.texto().toStdString();
      EXPECT_GT(e.texto().size(), kSinDatosExportados.size() + 1);
    }
    if (contenido.isEmpty()) { EXPECT_FALSE(QFileInfo::exists(copia())); }
  }
}

}  // namespace
}  // namespace vindaro::exportacion
