// The access password and the programmer code: stored only as salted slow
// hashes, a password stored as typed still accepted once and then hashed,
// damaged stored values refused without harm, and each installation's code
// its own.

#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/reglas/ResumenClave.h"
#include "fixtures/Fixtures.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <openssl/evp.h>

using namespace vindaro;

namespace {

// Made with the openssl command (`openssl kdf -keylen 32 -kdfopt
// digest:SHA256 -kdfopt 'pass:Contraseña 1' -kdfopt salt:sal-de-prueba-16
// -kdfopt iter:1000 PBKDF2`, hash in base64), not with the program.
const QString kResumenReferencia = QStringLiteral(
    "pbkdf2-sha256$1000$c2FsLWRlLXBydWViYS0xNg==$qqmmbOrsqQP4MqyQ5U1ZWRV+QRY1Z2zFnaWiLbuoCSk=");
const QString kClaveReferencia = QStringLiteral("Contraseña 1");

// A stored hash of `clave` made straight with libcrypto, for work factors
// the program would refuse to make.
QString resumenDirecto(const QString& clave, int iteraciones) {
  const QByteArray sal("sal-de-prueba-16");
  const QByteArray bytes = clave.toUtf8();
  QByteArray salida(32, '\0');
  EXPECT_EQ(PKCS5_PBKDF2_HMAC(bytes.constData(), int(bytes.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                              int(sal.size()), iteraciones, EVP_sha256(), 32, reinterpret_cast<unsigned char*>(salida.data())),
            1);
  return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
      .arg(iteraciones)
      .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(salida.toBase64()));
}

QString genera(const QSqlDatabase& db, const char* columna) {
  return valor(db, QStringLiteral("SELECT %1 FROM Genera").arg(QLatin1String(columna))).toString();
}

constexpr int kPocas = fixtures::kIteracionesPruebas;

}  // namespace

// The stored form: method, work factor, salt and hash; a new salt each
// time; the secret itself nowhere in it; the hash agrees with another
// implementation of the method.
TEST(ResumenClave, FormaGuardadaYReferencia) {
  const QString a = resumirClave(QStringLiteral("VINDARO"), kPocas);
  const QString b = resumirClave(QStringLiteral("VINDARO"), kPocas);
  static const QRegularExpression forma(QStringLiteral("^pbkdf2-sha256\\$1000\\$[A-Za-z0-9+/]{22}==\\$[A-Za-z0-9+/]{43}=$"));
  EXPECT_TRUE(forma.match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(a, b);
  EXPECT_FALSE(a.contains(QLatin1String("VINDARO")));
  EXPECT_TRUE(coincideResumen(QStringLiteral("VINDARO"), a));
  EXPECT_TRUE(coincideResumen(QStringLiteral("VINDARO"), b));

  EXPECT_TRUE(coincideResumen(kClaveReferencia, kResumenReferencia));
  EXPECT_FALSE(coincideResumen(QStringLiteral("Contrasena 1"), kResumenReferencia));

  // The program's own work factor stays a slow one.
  QTemporaryDir dir;
  QSqlDatabase db = AbrirBaseDatos(dir.filePath(QStringLiteral("Vindaro.mdb")));
  const QString nueva = genera(db, "Clave");
  EXPECT_TRUE(nueva.startsWith(QLatin1String("pbkdf2-sha256$"))) << nueva.toStdString();
  EXPECT_GE(nueva.section(QLatin1Char('$'), 1, 1).toInt(), 200000) << nueva.toStdString();
  EXPECT_EQ(entrarConClave(db, QStringLiteral("VINDARO")), ResultadoClave::Usuario);
  EXPECT_EQ(genera(db, "Clave"), nueva);
  CerrarBaseDatos(db);
}

// The work factor a stored value may name is bounded: at the bound it is
// taken, one above it is refused without being worked out (a damaged value
// must not hold the login), and the program makes none outside 1..bound.
TEST(ResumenClave, IteracionesEnElLimite) {
  EXPECT_TRUE(coincideResumen(QStringLiteral("Clave"), resumenDirecto(QStringLiteral("Clave"), 1000000)));
  EXPECT_FALSE(coincideResumen(QStringLiteral("Clave"), resumenDirecto(QStringLiteral("Clave"), 1000001)));
  EXPECT_TRUE(coincideResumen(QStringLiteral("Clave"), resumenDirecto(QStringLiteral("Clave"), 1)));
  EXPECT_THROW(resumirClave(QStringLiteral("Clave"), 0), ErrorBD);
  EXPECT_THROW(resumirClave(QStringLiteral("Clave"), 1000001), ErrorBD);
}

// The login on stored values: a hashed password, a password stored as
// typed (compared whole, case and blanks included, as before hashing), a
// damaged hash (refused, never compared as text), and the programmer code.
TEST(Login, ComparaConLoGuardado) {
  const QString secreto = resumirClave(QStringLiteral("Secreto"), kPocas);
  const QString codigo = resumirClave(QStringLiteral("K7M2Q9XAB3CD"), kPocas);
  const QString valido = resumirClave(QStringLiteral("x"), kPocas);
  const QString sal = valido.section(QLatin1Char('$'), 2, 2);
  const QString hash = valido.section(QLatin1Char('$'), 3, 3);
  struct Caso {
    QString nombre;
    QString clave;   // Genera.Clave as stored
    QString codigo;  // Genera.CodigoProgramador as stored
    QString tecleada;
    ResultadoClave resultado;
  };
  using R = ResultadoClave;
  const QString roto1 = QStringLiteral("pbkdf2-sha256$");
  const QString roto2 = QStringLiteral("pbkdf2-sha256$1000$%1").arg(sal);
  const Caso casos[] = {
      {"con hash, la clave", secreto, {}, "Secreto", R::Usuario},
      {"con hash, otra letra", secreto, {}, "secreto", R::Incorrecta},
      {"con hash, un blanco de más", secreto, {}, "Secreto ", R::Incorrecta},
      {"con hash, vacía", secreto, {}, "", R::Incorrecta},
      {"con hash, el hash tecleado", secreto, {}, secreto, R::Incorrecta},
      {"referencia ajena", kResumenReferencia, {}, kClaveReferencia, R::Usuario},
      {"tal cual, la clave", "Secreto", {}, "Secreto", R::Usuario},
      {"tal cual, otra letra", "Secreto", {}, "secreto", R::Incorrecta},
      {"tal cual, un blanco de más", "Secreto", {}, "Secreto ", R::Incorrecta},
      {"tal cual, vacía", "Secreto", {}, "", R::Incorrecta},
      {"tal cual, un blanco", " ", {}, " ", R::Usuario},
      {"tal cual, blanco no es vacío", " ", {}, "", R::Incorrecta},
      {"tal cual, con eñe", "Contraseña", {}, "Contraseña", R::Usuario},
      {"tal cual, sin eñe", "Contraseña", {}, "Contrasena", R::Incorrecta},
      {"dañado: solo el método", roto1, {}, roto1, R::Incorrecta},
      {"dañado: falta el hash", roto2, {}, roto2, R::Incorrecta},
      {"dañado: iteraciones no numéricas", "pbkdf2-sha256$mil$" + sal + "$" + hash, {}, "x", R::Incorrecta},
      {"dañado: iteraciones cero", "pbkdf2-sha256$0$" + sal + "$" + hash, {}, "x", R::Incorrecta},
      {"dañado: iteraciones negativas", "pbkdf2-sha256$-1000$" + sal + "$" + hash, {}, "x", R::Incorrecta},
      {"dañado: iteraciones enormes", "pbkdf2-sha256$99999999999$" + sal + "$" + hash, {}, "x", R::Incorrecta},
      {"dañado: sal no base64", "pbkdf2-sha256$1000$@@@@$" + hash, {}, "x", R::Incorrecta},
      {"dañado: hash corto", "pbkdf2-sha256$1000$" + sal + "$" + hash.left(40), {}, "x", R::Incorrecta},
      {"dañado: una parte de más", valido + "$x", {}, "x", R::Incorrecta},
      {"sin dañar, la misma", valido, {}, "x", R::Usuario},
      {"el código de la instalación", secreto, codigo, "K7M2Q9XAB3CD", R::Programador},
      {"el código en minúsculas", secreto, codigo, "k7m2q9xab3cd", R::Incorrecta},
      {"el código de antes no abre nada", secreto, codigo, "TRUVENHALK", R::Incorrecta},
      {"el código de antes, sin código", "Secreto", {}, "TRUVENHALK", R::Incorrecta},
      {"el código de antes como clave", "TRUVENHALK", codigo, "TRUVENHALK", R::Usuario},
      {"un código guardado tal cual no vale", secreto, "K7M2Q9XAB3CD", "K7M2Q9XAB3CD", R::Incorrecta},
      {"la clave con código guardado", secreto, codigo, "Secreto", R::Usuario},
      {"código igual a la clave: programador", codigo, codigo, "K7M2Q9XAB3CD", R::Programador},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(comprobarClave(c.tecleada, c.clave, c.codigo), c.resultado) << c.nombre.toStdString();
}

// A password stored as typed: a wrong try changes nothing; the first right
// one logs in and leaves only its hash, which then keeps working with the
// same exactness. A damaged stored hash refuses every text and is left as
// it is.
TEST(Login, ClaveTalCualPasaAHash) {
  struct Caso {
    const char* nombre;
    const char* guardada;
    const char* buena;  // nullptr: nothing logs in
    const char* mala;
  };
  const Caso casos[] = {
      {"clave de antes", "VINDARO", "VINDARO", "vindaro"},
      {"puesta a mano con blancos", " Mi Clave ", " Mi Clave ", "Mi Clave"},
      {"hash dañado", "pbkdf2-sha256$1000$@@$@@", nullptr, "pbkdf2-sha256$1000$@@$@@"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    fixtures::BaseTemporal b;
    ejecutar(b.db, QStringLiteral("UPDATE Genera SET Clave = ?"), {QString::fromUtf8(c.guardada)});
    EXPECT_EQ(entrarConClave(b.db, QString::fromUtf8(c.mala), kPocas), ResultadoClave::Incorrecta);
    EXPECT_EQ(genera(b.db, "Clave"), QString::fromUtf8(c.guardada));
    if (!c.buena) continue;
    EXPECT_EQ(entrarConClave(b.db, QString::fromUtf8(c.buena), kPocas), ResultadoClave::Usuario);
    const QString ahora = genera(b.db, "Clave");
    EXPECT_TRUE(ahora.startsWith(QLatin1String("pbkdf2-sha256$1000$"))) << ahora.toStdString();
    EXPECT_FALSE(ahora.contains(QString::fromUtf8(c.buena).trimmed()));
    EXPECT_EQ(entrarConClave(b.db, QString::fromUtf8(c.buena), kPocas), ResultadoClave::Usuario);
    EXPECT_EQ(entrarConClave(b.db, QString::fromUtf8(c.mala), kPocas), ResultadoClave::Incorrecta);
    EXPECT_EQ(genera(b.db, "Clave"), ahora) << "a hashed password is not hashed again";
  }
}

// A programmer's login while the password is still stored as typed opens
// programmer mode and leaves the password alone: stored as it was, and the
// user's next login with it works (and hashes it then). Also when the
// password typed is the programmer code itself.
TEST(Login, ProgramadorNoTocaLaClaveTalCual) {
  const struct {
    const char* nombre;
    QString guardada;
  } casos[] = {{"clave de antes", QStringLiteral("VINDARO")}, {"clave igual al código", fixtures::kCodigoProgramadorPruebas}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    fixtures::BaseTemporal b;
    ejecutar(b.db, QStringLiteral("UPDATE Genera SET Clave = ?"), {c.guardada});
    const QString codigo = genera(b.db, "CodigoProgramador");
    EXPECT_EQ(entrarConClave(b.db, fixtures::kCodigoProgramadorPruebas, kPocas), ResultadoClave::Programador);
    EXPECT_EQ(genera(b.db, "Clave"), c.guardada);
    EXPECT_EQ(genera(b.db, "CodigoProgramador"), codigo);
    if (c.guardada == fixtures::kCodigoProgramadorPruebas) continue;
    EXPECT_EQ(entrarConClave(b.db, c.guardada, kPocas), ResultadoClave::Usuario);
    EXPECT_TRUE(coincideResumen(c.guardada, genera(b.db, "Clave")));
    EXPECT_EQ(entrarConClave(b.db, fixtures::kCodigoProgramadorPruebas, kPocas), ResultadoClave::Programador);
    EXPECT_EQ(entrarConClave(b.db, c.guardada, kPocas), ResultadoClave::Usuario);
  }
}

// Each installation makes its own code: different codes, each opening its
// own installation only, none of them stored; an installation without one
// (an older database brought up to date) has no code that opens anything.
TEST(CodigoProgramador, CadaInstalacionElSuyo) {
  fixtures::BaseTemporal una, otra;
  QString codigos[2];
  fixtures::BaseTemporal* bases[2] = {&una, &otra};
  for (int i = 0; i < 2; ++i) {
    ejecutar(bases[i]->db, QStringLiteral("UPDATE Genera SET CodigoProgramador = NULL"));
    EXPECT_FALSE(tieneCodigoProgramador(bases[i]->db));
    EXPECT_FALSE(esCodigoProgramador(bases[i]->db, fixtures::kCodigoProgramadorPruebas));
    codigos[i] = nuevoCodigoProgramador();
    guardarCodigoProgramador(bases[i]->db, resumirClave(codigos[i], kPocas));
    EXPECT_TRUE(tieneCodigoProgramador(bases[i]->db));
    EXPECT_FALSE(genera(bases[i]->db, "CodigoProgramador").contains(codigos[i]));
  }
  EXPECT_NE(codigos[0], codigos[1]);
  EXPECT_TRUE(esCodigoProgramador(una.db, codigos[0]));
  EXPECT_FALSE(esCodigoProgramador(una.db, codigos[1]));
  EXPECT_TRUE(esCodigoProgramador(otra.db, codigos[1]));
  EXPECT_FALSE(esCodigoProgramador(otra.db, codigos[0]));
  for (const auto* b : bases) {
    EXPECT_FALSE(esCodigoProgramador(b->db, QStringLiteral("TRUVENHALK")));
    EXPECT_FALSE(esCodigoProgramador(b->db, QString()));
  }
  // Only a hash is ever stored as the code.
  EXPECT_THROW(guardarCodigoProgramador(una.db, codigos[0]), ErrorBD);
  EXPECT_TRUE(esCodigoProgramador(una.db, codigos[0]));
}

// A code fits the 13-character login box, is drawn from letters and digits
// that cannot be mistaken for one another, and codes do not repeat.
TEST(CodigoProgramador, FormaYAzar) {
  static const QRegularExpression forma(QStringLiteral("^[A-HJ-NP-Z2-9]{12}$"));
  QSet<QString> vistos;
  for (int i = 0; i < 500; ++i) {
    const QString c = nuevoCodigoProgramador();
    EXPECT_TRUE(forma.match(c).hasMatch()) << c.toStdString();
    vistos.insert(c);
  }
  EXPECT_EQ(vistos.size(), 500);
}

// An older database gets the column of the code when opened, with no code
// in it and its password as it was; a new one has no code until the first
// login makes one, and its password is stored hashed.
TEST(CodigoProgramador, BaseAnteriorYBaseNueva) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath(QStringLiteral("Vindaro.mdb"));
  {
    QSqlDatabase db = AbrirBaseDatos(ruta);
    EXPECT_EQ(versionEsquema(db), kVersionEsquema);
    EXPECT_FALSE(tieneCodigoProgramador(db));
    EXPECT_TRUE(genera(db, "Clave").startsWith(QLatin1String("pbkdf2-sha256$")));
    ejecutar(db, QStringLiteral("ALTER TABLE Genera DROP COLUMN CodigoProgramador"));
    ejecutar(db, QStringLiteral("UPDATE Genera SET Clave = 'VINDARO'"));
    ejecutar(db, QStringLiteral("PRAGMA user_version = 11"));
    CerrarBaseDatos(db);
  }
  QSqlDatabase db = AbrirBaseDatos(ruta);
  EXPECT_EQ(versionEsquema(db), kVersionEsquema);
  EXPECT_FALSE(tieneCodigoProgramador(db));
  EXPECT_EQ(genera(db, "Clave"), QStringLiteral("VINDARO"));
  EXPECT_EQ(entrarConClave(db, QStringLiteral("VINDARO"), kPocas), ResultadoClave::Usuario);
  EXPECT_EQ(entrarConClave(db, QStringLiteral("TRUVENHALK"), kPocas), ResultadoClave::Incorrecta);
  CerrarBaseDatos(db);
}
