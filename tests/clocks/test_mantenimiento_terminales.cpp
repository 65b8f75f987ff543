// Keeping the clock terminals: the code offered to a new terminal, the
// checks before a save, browsing in code order, the save and the delete
// as one unit each, and the layout edited with its Formato kept.

#include "fixtures/Fixtures.h"
#include "app/datos/Datos.h"
#include "clocks/MantenimientoTerminales.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vindaro {
namespace {

// The tests expect the base's terminal database to hold eight terminals, with 00001 as the lowest
// code, and terminal 00010 to have a five-field layout that includes Dia ("dd.mm") and
// hComprobacion ("hh-mm-ss").
class Mantenimiento : public ::testing::Test {
 protected:
  fixtures::BaseTemporal base;
  Conexion terminales{abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb")))};

  // Replaces every terminal with the given codes, each named "T" plus its code. Layout rows in
  // CamposFicheros are left as they are.
  void dejarCodigos(const QStringList& codigos) {
    ejecutar(terminales, QStringLiteral("DELETE FROM Terminal"));
    for (const QString& c : codigos)
      ejecutar(terminales, QStringLiteral("INSERT INTO Terminal (Codigo, Nombre) VALUES (?, ?)"),
               {c, QStringLiteral("T") + c});
  }
  QStringList codigos() {
    QStringList l;
    for (const Fila& f : filas(terminales, QStringLiteral("SELECT Codigo FROM Terminal ORDER BY Codigo")))
      l << f.value(QStringLiteral("Codigo")).toString();
    return l;
  }
  // Field=position,length,value,format of a terminal's stored rows, by name.
  QStringList filasDe(const QString& codigo) {
    QStringList l;
    for (const CampoFichero& c : camposPorNombre(terminales, codigo))
      l << QStringLiteral("%1=%2,%3,%4,%5").arg(c.Campo).arg(c.PosicionInicial).arg(c.Longitud).arg(c.Valor, c.Formato);
    return l;
  }
  // Writes a one-line file so the file-exists checks pass, and returns its path. Repeated calls
  // rewrite the same file.
  QString ficheroExistente() {
    const QString ruta = QDir(base.dir.path()).filePath(QStringLiteral("lectura.txt"));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write("x\r\n");
    return ruta;
  }
};

// The offered code is the lowest free five-digit code, counting from 00000. With 00000, 00001 and
// 00003 taken, it is 00002. With 00001 to 00010 taken, it is 00000, because zero is free. With
// 00000 to 00010 all taken, it is 00011.
TEST_F(Mantenimiento, SiguienteCodigoEsElPrimerHuecoDesdeCero) {
  struct Caso {
    QStringList codigos;
    QString esperado;
  };
  const Caso casos[] = {
      {{}, "00000"},
      {{"00001", "00002", "00003", "00004", "00005", "00006", "00007", "00008", "00009", "00010"}, "00000"},
      {{"00000", "00001", "00002", "00003", "00004", "00005", "00006", "00007", "00008", "00009", "00010"}, "00011"},
      {{"00000", "00001", "00003"}, "00002"},
  };
  for (const auto& c : casos) {
    dejarCodigos(c.codigos);
    EXPECT_EQ(SiguienteCodigoTerminal(terminales), c.esperado) << c.codigos.join(',').toStdString();
  }
}

// Each failing check adds one line, starting with a space and ending with a newline, in the fixed
// order code, name, file. The primera field names the box of the first failing check. An empty
// code gives only the empty-code line, not the numeric one as well.
TEST_F(Mantenimiento, ValidarDaLasLineasEnOrdenYLaPrimeraCaja) {
  const QString fichero = ficheroExistente();
  struct Caso {
    FichaTerminal ficha;
    bool nuevo;
    QString mostrado;
    QString errores;
    CajaTerminal primera;
  };
  // For an existing terminal (nuevo false), its own shown code is not a duplicate. Showing 00001
  // while typing 00002 clashes with the stored 00002. A directory counts as a file that does not
  // exist.
  const Caso casos[] = {
      {{"", "", "", {}}, true, "", " El código del Terminal no puede estar vacío.\n El nombre del Terminal no puede estar vacío.\n El fichero asignado al Terminal no existe.\n", CajaTerminal::Codigo},
      {{"12a", "X", fichero, {}}, true, "", " El código del Terminal debe ser un valor numérico.\n", CajaTerminal::Codigo},
      {{"00002", "X", fichero, {}}, true, "", " Ya existe un Terminal con este código.\n", CajaTerminal::Codigo},
      {{"00002", "X", fichero, {}}, false, "00002", "", CajaTerminal::Codigo},
      {{"00002", "X", fichero, {}}, false, "00001", " Ya existe un Terminal con este código.\n", CajaTerminal::Codigo},
      {{"00011", "", fichero, {}}, true, "", " El nombre del Terminal no puede estar vacío.\n", CajaTerminal::Nombre},
      {{"00011", "X", base.dir.path(), {}}, true, "", " El fichero asignado al Terminal no existe.\n", CajaTerminal::Fichero},
      {{"00011", "X", fichero + "no", {}}, true, "", " El fichero asignado al Terminal no existe.\n", CajaTerminal::Fichero},
  };
  for (const auto& c : casos) {
    const ValidacionTerminal v = ValidarTerminal(terminales, c.ficha, c.nuevo, c.mostrado);
    EXPECT_EQ(v.errores, c.errores) << c.ficha.Codigo.toStdString();
    // The primera field is only checked when validation fails.
    if (!v.valida()) {
      EXPECT_EQ(v.primera, c.primera) << c.ficha.Codigo.toStdString();
    }
  }
  // mensajeValidacion puts "ERROR: \n" in front of the joined lines.
  EXPECT_EQ(mensajeValidacion(ValidarTerminal(terminales, {"", "X", fichero, {}}, true, "")),
            "ERROR: \n El código del Terminal no puede estar vacío.\n");
}

// Zeros are added up to five digits only when the text is a number once its spaces are trimmed. So
// " 42" becomes "00042", while "7a" and "" come back unchanged.
TEST_F(Mantenimiento, CodigosConCerosDelanteSoloSiSonNumeros) {
  const std::pair<QString, QString> casos[] = {{"7", "00007"}, {"00007", "00007"}, {"12345", "12345"},
                                               {"7a", "7a"},   {"", ""},           {" 42", "00042"}};
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(formatoCodigoTerminal(texto), esperado) << texto.toStdString();
}

// Moves in code order among 00002, 00005 and 00009, and stops at either end. If the shown code is
// missing, it starts from the greatest stored code not above it. From 00006 that is 00005, so
// Siguiente gives 00009 and Anterior gives 00002. From "" or 00001 there is no such code, so it
// starts at 00002 and Siguiente gives 00005.
TEST_F(Mantenimiento, NavegacionEnOrdenDeCodigo) {
  dejarCodigos({"00002", "00005", "00009"});
  using M = MovimientoTerminal;
  struct Caso {
    M movimiento;
    QString desde;
    QString esperado;
  };
  const Caso casos[] = {
      {M::Primero, "00009", "00002"}, {M::Ultimo, "00002", "00009"},   {M::Siguiente, "00002", "00005"},
      {M::Siguiente, "00009", "00009"}, {M::Anterior, "00002", "00002"}, {M::Anterior, "00009", "00005"},
      // A shown code that no longer exists: from the greatest code not above it, else the first.
      {M::Siguiente, "00006", "00009"}, {M::Anterior, "00006", "00002"}, {M::Siguiente, "", "00005"},
      {M::Siguiente, "00001", "00005"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(moverTerminal(terminales, c.movimiento, c.desde), c.esperado) << c.desde.toStdString();
  dejarCodigos({});
  // With no terminals left, both return nothing.
  EXPECT_FALSE(moverTerminal(terminales, M::Primero, ""));
  EXPECT_FALSE(terminalTrasEliminar(terminales));
}

TEST_F(Mantenimiento, EliminarDejaVerElSegundoEnOrden) {
  // Deleting any of five shows the second of the four left; of two, the other.
  const QStringList cinco = {"00001", "00002", "00003", "00004", "00005"};
  // A terminal's layout rows are deleted with it. After each deletion the code shown is quedan[1],
  // the second in order of the four that are left.
  for (const QString& borrado : cinco) {
    dejarCodigos(cinco);
    ejecutar(terminales, QStringLiteral("DELETE FROM CamposFicheros"));
    ejecutar(terminales, QStringLiteral("INSERT INTO CamposFicheros (Codigo, Campo) VALUES (?, 'Dia')"), {borrado});
    EliminarTerminal(terminales, borrado);
    QStringList quedan = cinco;
    quedan.removeOne(borrado);
    EXPECT_EQ(codigos(), quedan);
    EXPECT_EQ(terminalTrasEliminar(terminales), quedan[1]) << borrado.toStdString();
    EXPECT_EQ(valor(terminales, QStringLiteral("SELECT COUNT(*) FROM CamposFicheros")).toInt(), 0);
  }
  dejarCodigos({"00003", "00008"});
  EliminarTerminal(terminales, QStringLiteral("00003"));
  EXPECT_EQ(terminalTrasEliminar(terminales), "00008");
}

// Code "7" is saved as "00007" and that code is returned, with no row left under "7". Unset
// columns get LineaInicioLectura 0 and Tipo a single space. Field rows are stored as given, with
// an empty Formato.
TEST_F(Mantenimiento, GuardarNuevoConCodigoEnFormatoYValoresPorDefecto) {
  FichaTerminal f{"7", "Nuevo", "/tmp/x", {}};
  f.campos.push_back({"Linea", 0, 0, "12", ""});
  f.campos.push_back({"nAnilla", 3, 7, "", ""});
  EXPECT_EQ(GuardarTerminal(terminales, f, QString(), true), "00007");
  const Fila t = fila(terminales, QStringLiteral("SELECT * FROM Terminal WHERE Codigo = '00007'"));
  ASSERT_FALSE(t.isEmpty());
  EXPECT_EQ(t.value("Nombre").toString(), "Nuevo");
  EXPECT_EQ(t.value("LineaInicioLectura").toLongLong(), 0);
  EXPECT_EQ(t.value("Tipo").toString(), " ");
  EXPECT_FALSE(terminalPorCodigo(terminales, QStringLiteral("7")));
  EXPECT_EQ(filasDe("00007"), QStringList({"Linea=0,0,12,", "nAnilla=3,7,,"}));
}

TEST_F(Mantenimiento, ReescribirConservaElFormatoDeCadaFila) {
  // Terminal 00010 accepted as shown keeps both forms, and the check reader
  // still finds them in column order.
  auto ficha = leerFichaTerminal(terminales, QStringLiteral("00010"));
  ASSERT_TRUE(ficha);
  EdicionCampos e;
  e.cargar(ficha->campos);
  // "Dia" taken out and added back under its name keeps "dd.mm".
  int dia = -1;
  for (int i = 0; i < static_cast<int>(e.filas().size()); ++i)
    if (e.filas()[static_cast<size_t>(i)].Campo == "Dia") dia = i;
  const CampoFichero sacado = e.sacar(dia);
  EXPECT_TRUE(e.nombresOfrecidos().contains("Dia"));
  // anadir takes no format argument, so Dia can only get its "dd.mm" back from the row sacar took
  // out.
  e.anadir(sacado.Campo, QString::number(sacado.PosicionInicial), QString::number(sacado.Longitud), QString());
  ficha->campos = e.filas();
  GuardarTerminal(terminales, *ficha, QStringLiteral("00010"), true);
  const FormatoFicheroTerminal leido = formatoFichero(terminales, QStringLiteral("00010"));
  ASSERT_TRUE(campoFormato(leido, "Dia"));
  EXPECT_EQ(campoFormato(leido, "Dia")->Formato, "dd.mm");
  EXPECT_EQ(campoFormato(leido, "hComprobacion")->Formato, "hh-mm-ss");
  // All five fields are read back after the rewrite, so none was lost or doubled.
  EXPECT_EQ(leido.size(), 5u);
}

// When the code changes, the layout rows move to the new code and the old terminal row is gone.
// This holds for the full card's save and also with the last argument false.
TEST_F(Mantenimiento, UnCodigoCambiadoSeLlevaSuFormato) {
  ejecutar(terminales, QStringLiteral("INSERT INTO Terminal (Codigo, Nombre) VALUES ('00011', 'Once')"));
  ejecutar(terminales, QStringLiteral("INSERT INTO CamposFicheros (Codigo, Campo, PosicionInicial, Longitud, Valor, "
                                      "Formato) VALUES ('00011', 'Dia', 4, 2, '', 'dd')"));
  auto ficha = leerFichaTerminal(terminales, QStringLiteral("00011"));
  ASSERT_TRUE(ficha);
  ficha->Codigo = QStringLiteral("12");
  EXPECT_EQ(GuardarTerminal(terminales, *ficha, QStringLiteral("00011"), true), "00012");
  EXPECT_TRUE(filasDe("00011").isEmpty());
  EXPECT_EQ(filasDe("00012"), QStringList({"Dia=4,2,,dd"}));
  EXPECT_FALSE(terminalPorCodigo(terminales, QStringLiteral("00011")));
  // Only the row (a club's save): the layout moves all the same.
  ficha = leerFichaTerminal(terminales, QStringLiteral("00012"));
  ficha->Codigo = QStringLiteral("00013");
  GuardarTerminal(terminales, *ficha, QStringLiteral("00012"), false);
  EXPECT_EQ(filasDe("00013"), QStringList({"Dia=4,2,,dd"}));
}

// The trigger aborts partway through rewriting the layout, at the nAnilla row. The save must throw
// ErrorBD and leave the name, the absence of any terminal 00012, and every layout row as they
// were, both with the same code and with a changed one.
TEST_F(Mantenimiento, UnFalloAMitadDejaTerminalYFormatoComoEstaban) {
  const QStringList antes = filasDe("00010");
  ejecutar(terminales, QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON CamposFicheros WHEN NEW.Campo = 'nAnilla' "
                                      "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
  auto ficha = leerFichaTerminal(terminales, QStringLiteral("00010"));
  ficha->Nombre = QStringLiteral("Cambiado");
  EXPECT_THROW(GuardarTerminal(terminales, *ficha, QStringLiteral("00010"), true), ErrorBD);
  ficha->Codigo = QStringLiteral("00012");
  EXPECT_THROW(GuardarTerminal(terminales, *ficha, QStringLiteral("00010"), true), ErrorBD);
  EXPECT_EQ(terminalPorCodigo(terminales, QStringLiteral("00010"))->Nombre, "Unikon");
  EXPECT_FALSE(terminalPorCodigo(terminales, QStringLiteral("00012")));
  EXPECT_EQ(filasDe("00010"), antes);

  // Blocks deletion of the Terminal row. The delete must throw and leave all of 00010's layout
  // rows in place.
  ejecutar(terminales, QStringLiteral("CREATE TRIGGER noborra BEFORE DELETE ON Terminal "
                                      "BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
  EXPECT_THROW(EliminarTerminal(terminales, QStringLiteral("00010")), ErrorBD);
  EXPECT_EQ(filasDe("00010"), antes);
}

// The terminal card on the record card: one refusal holding every failing
// check, New's proposed code, a code changed on a stored terminal, the
// failed write, the delete and the club's card that changes only the file.
TEST_F(Mantenimiento, FichaRechazaConTodasLasLineasYProponeCodigo) {
  // Passing true gives the full card. abrir shows the first terminal, and nuevo proposes the next
  // free code, here 00000.
  auto ficha = fichaTerminales(terminales, true);
  ficha.abrir();
  const auto nuevo = ficha.nuevo();
  EXPECT_EQ(nuevo.registro.Codigo, "00000");
  struct Caso {
    FichaTerminal tecleado;
    QString lineas;
    int foco;
  };
  const QString fichero = ficheroExistente();
  // In foco, 0 is the code box and 2 the file box. "5" is padded to 00005, which exists, so the
  // duplicate line comes before the name line.
  const Caso casos[] = {
      {{"", "", "", {}},
       " El código del Terminal no puede estar vacío.\n El nombre del Terminal no puede estar vacío.\n El fichero "
       "asignado al Terminal no existe.\n",
       0},
      {{"5", "", fichero, {}}, " Ya existe un Terminal con este código.\n El nombre del Terminal no puede estar vacío.\n", 0},
      {{"00000", "Cero", "/no/existe", {}}, " El fichero asignado al Terminal no existe.\n", 2},
  };
  for (const auto& c : casos) {
    const auto r = ficha.aceptar(c.tecleado);
    ASSERT_EQ(r.mensajes.size(), 1u);
    EXPECT_EQ(r.mensajes[0].texto, "ERROR: \n" + c.lineas);
    EXPECT_EQ(r.mensajes[0].titulo, "Vindaro");
    EXPECT_EQ(r.foco, c.foco);
    EXPECT_FALSE(r.guardado);
    EXPECT_EQ(ficha.estado().modo, ModoFicha::Edicion);
  }
  // Refused accepts store nothing, so the eight terminals remain.
  EXPECT_EQ(codigos().size(), 8);
  // With the proposed code emptied, the accept is refused again with one message.
  const auto r = ficha.aceptar({"", "Cero", fichero, {{"Dia", 4, 2, "", ""}}});
  EXPECT_EQ(r.mensajes.size(), 1u) << "the proposed code was emptied";
  // "0" is padded to the proposed "00000", which is free, so this save goes through.
  const auto guardado = ficha.aceptar({"0", "Cero", fichero, {{"Dia", 4, 2, "", ""}}});
  EXPECT_TRUE(guardado.guardado);
  EXPECT_EQ(guardado.registro.Codigo, "00000");
  EXPECT_EQ(filasDe("00000"), QStringList({"Dia=4,2,,"}));
}

// Changing 00001 to "12" while every layout insert fails must give one "ERROR: \n" message
// carrying the database's text, stay in Edicion and change nothing. After the trigger is dropped,
// the same accept saves as 00012 and moves the layout with it.
TEST_F(Mantenimiento, FichaCambiaElCodigoYUnFalloLoDejaTodo) {
  const QString fichero = ficheroExistente();
  auto ficha = fichaTerminales(terminales, true);
  ASSERT_EQ(ficha.abrir().registro.Codigo, "00001");
  const QStringList antes = filasDe("00001");
  FichaTerminal t = ficha.mostrado();
  t.Codigo = QStringLiteral("12");
  t.NombreFichero = fichero;
  ejecutar(terminales, QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON CamposFicheros "
                                      "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
  // The shown terminal is put into editing before its changes are accepted.
  ficha.editar();
  auto r = ficha.aceptar(t);
  ASSERT_EQ(r.mensajes.size(), 1u);
  EXPECT_TRUE(r.mensajes[0].texto.startsWith("ERROR: \n"));
  EXPECT_TRUE(r.mensajes[0].texto.contains("disco lleno"));
  EXPECT_EQ(ficha.estado().modo, ModoFicha::Edicion);
  EXPECT_EQ(filasDe("00001"), antes);
  EXPECT_FALSE(terminalPorCodigo(terminales, QStringLiteral("00012")));

  ejecutar(terminales, QStringLiteral("DROP TRIGGER falla"));
  r = ficha.aceptar(t);
  EXPECT_TRUE(r.guardado);
  EXPECT_EQ(r.registro.Codigo, "00012");
  EXPECT_EQ(filasDe("00012"), antes);
  EXPECT_TRUE(filasDe("00001").isEmpty());
  EXPECT_FALSE(terminalPorCodigo(terminales, QStringLiteral("00001")));
}

// pedirEliminar only returns the question. eliminar then deletes without asking again. Deleting
// 00003 of three shows 00002, the second of those left. Deleting the last one empties the boxes,
// and antesDeBuscar then warns that no terminal exists.
TEST_F(Mantenimiento, FichaEliminaSinGuardiaYMuestraElSegundo) {
  dejarCodigos({"00001", "00002", "00003"});
  auto ficha = fichaTerminales(terminales, true);
  ficha.abrir();
  ficha.siguiente();
  ficha.siguiente();  // 00003
  const auto pedir = ficha.pedirEliminar();
  EXPECT_TRUE(pedir.mensajes.empty());
  ASSERT_TRUE(pedir.pregunta);
  EXPECT_EQ(pedir.pregunta->tipo, TipoMensaje::PreguntaAceptar);
  EXPECT_EQ(pedir.pregunta->texto, "¿Eliminar la terminal actual?");
  EXPECT_EQ(ficha.eliminar().registro.Codigo, "00002");
  ficha.eliminar();
  const auto ultimo = ficha.eliminar();
  EXPECT_EQ(ultimo.cajas, SalidaFicha::Cajas::Vacias);
  EXPECT_TRUE(codigos().isEmpty());
  ASSERT_TRUE(ficha.antesDeBuscar());
  EXPECT_EQ(ficha.antesDeBuscar()->texto, "No existe ningun terminal.");
}

// On the club's card (false), only the file is saved. The typed code, name and cleared layout are
// all ignored.
TEST_F(Mantenimiento, FichaDelClubSoloCambiaElFichero) {
  const QString fichero = ficheroExistente();
  auto ficha = fichaTerminales(terminales, false);
  ficha.abrir();
  const QStringList antes = filasDe("00001");
  FichaTerminal t = ficha.mostrado();
  t.Codigo = QStringLiteral("00012");
  t.Nombre = QStringLiteral("Otro");
  t.NombreFichero = fichero;
  t.campos.clear();
  ficha.editar();
  const auto r = ficha.aceptar(t);
  EXPECT_TRUE(r.guardado) << (r.mensajes.empty() ? "" : r.mensajes[0].texto.toStdString());
  const auto guardado = terminalPorCodigo(terminales, QStringLiteral("00001"));
  ASSERT_TRUE(guardado);
  EXPECT_EQ(guardado->NombreFichero, fichero);
  EXPECT_EQ(guardado->Nombre, "Tauris v8.1");
  EXPECT_EQ(filasDe("00001"), antes);
  EXPECT_FALSE(terminalPorCodigo(terminales, QStringLiteral("00012")));
}

// Seventeen names are offered, starting with "Año". Each added name leaves the list, so four
// additions leave 13. An empty position or length becomes 0. An empty value stays empty, except
// for CaracterInicial, which gets "0".
TEST(EdicionDeCampos, FilasNombresYValores) {
  EdicionCampos e;
  EXPECT_EQ(e.nombresOfrecidos().size(), 17);
  EXPECT_EQ(e.nombresOfrecidos().first(), "Año");
  struct Caso {
    QString campo, posicion, longitud, valor;
    QString esperado;  // position,length,value
  };
  const Caso casos[] = {
      {"Linea", "0", "0", "12", "0,0,12"},
      {"CaracterInicial", "0", "0", "", "0,0,0"},
      {"nAnilla", "", "7", "", "0,7,"},
      {"Dia", "32", "", "", "32,0,"},
  };
  for (const auto& c : casos) {
    e.anadir(c.campo, c.posicion, c.longitud, c.valor);
    const CampoFichero& f = e.filas().back();
    EXPECT_EQ(QStringLiteral("%1,%2,%3").arg(f.PosicionInicial).arg(f.Longitud).arg(f.Valor), c.esperado)
        << c.campo.toStdString();
    EXPECT_TRUE(f.Formato.isEmpty());
    EXPECT_FALSE(e.nombresOfrecidos().contains(c.campo));
  }
  EXPECT_EQ(e.nombresOfrecidos().size(), 13);
  // A stored name outside the seventeen is offered once its row is taken out.
  e.cargar({{"Sexo", 19, 1, "", ""}, {"TipoAnilla", 5, 2, "", ""}});
  EXPECT_FALSE(e.nombresOfrecidos().contains("Sexo"));
  EXPECT_EQ(e.sacar(0).Campo, "Sexo");
  EXPECT_TRUE(e.nombresOfrecidos().contains("Sexo"));
  EXPECT_EQ(e.filas().size(), 1u);
  e.anadir("Sexo", "19", "1", "");
  EXPECT_FALSE(e.nombresOfrecidos().contains("Sexo"));
}

// Only a row added back under the same name gets the remembered format back. "Fecha" in Dia's
// place gets none, while Dia gets "dd.mm" even with a new position and length.
TEST(EdicionDeCampos, SoloLaMismaFilaDevueltaRecuperaSuFormato) {
  EdicionCampos e;
  e.cargar({{"Dia", 32, 5, "", "dd.mm"}, {"hComprobacion", 39, 8, "", "hh-mm-ss"}});
  e.sacar(0);            // Dia out
  e.anadir("Fecha", "1", "4", "");  // another name in its place: no form
  EXPECT_TRUE(e.filas().back().Formato.isEmpty());
  e.anadir("Dia", "30", "5", "");
  EXPECT_EQ(e.filas().back().Formato, "dd.mm");
}

}  // namespace
}  // namespace vindaro
