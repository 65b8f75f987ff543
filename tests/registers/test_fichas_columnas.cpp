// The columns a record card does not show (written by the web exchange, the
// national licence, the championship's order): a save from the card, of a
// stored record or after a change of one of its boxes, leaves what they
// hold; the card's record is built from its boxes only, as the windows do.

#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "app/registros/Incidencias.h"
#include "fixtures/Fixtures.h"
#include "registers/Campeonatos.h"
#include "registers/Clubes.h"
#include "registers/Colores.h"
#include "registers/Concursos.h"
#include "registers/Palomas.h"
#include "registers/PuntosSuelta.h"
#include "registers/Socios.h"

#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <utility>

using namespace vindaro;
using namespace vindaro::registros;

namespace {

// The record the card's boxes give for the record shown: every column of
// the descriptor but those the card does not show, one box retyped.
using Tecleo = std::optional<std::pair<QString, QString>>;  // a box (its column) and its new text

template <class R>
R comoLaVentana(const Tabla<R>& t, const R& mostrado, const QStringList& noMostradas, const Tecleo& tecleo) {
  R r{};
  for (const auto& c : t.columnas())
    if (!noMostradas.contains(c.nombre, Qt::CaseInsensitive))
      c.poner(r, tecleo && c.nombre == tecleo->first ? QVariant(tecleo->second) : c.valor(mostrado));
  return r;
}

// Shows the record with `clave` on the card and accepts it with one box
// retyped; true when stored.
template <class R>
bool guardarDesdeLaFicha(FichaRegistro<R> ficha, const Tabla<R>& t, const QVariantList& clave,
                         const QStringList& noMostradas, const Tecleo& tecleo) {
  ficha.abrir();
  const auto mostrado = ficha.buscado(clave);
  if (mostrado.cajas != SalidaFicha::Cajas::Registro) return false;
  ficha.editar();
  const auto r = ficha.aceptar(comoLaVentana(t, mostrado.registro, noMostradas, tecleo));
  for (const auto& m : r.mensajes) ADD_FAILURE() << m.texto.toStdString();
  return r.guardado;
}

struct Caso {
  const char* tarjeta;
  const char* tabla;
  const char* donde;         // the row's key, as SQL
  const char* ocultas;       // SET of the columns not shown
  QStringList columnasOcultas;
  const char* caja;          // the box retyped, and its column
  const char* tecleado;
  std::function<bool(const QSqlDatabase&, const QVariantList&, const Tecleo&)> guardar;
  QVariantList clave;
};

TEST(FichasColumnas, LoQueLaFichaNoMuestraSobreviveAlGuardar) {
  const QString kFederacion = QStringLiteral("38000");
  const Caso casos[] = {
      {"socio", "Socio", "Club = '00101' AND Codigo = '0002'",
       "LicenciaNacional = -1, LicenciaCanaria = 'C-9', idPasarelaSocio = 77",
       {"LicenciaNacional", "LicenciaCanaria", "idPasarelaSocio"}, "Nombre", "OTRO NOMBRE",
       [&](const QSqlDatabase& db, const QVariantList& k, const Tecleo& t) {
         return guardarDesdeLaFicha(fichaSocios(db, kFederacion), tablaSocios(db), k, columnasSocioFueraDeFicha(),
                                    t);
       },
       {fixtures::kClubNorte, "0002"}},
      {"club", "Club", "Codigo = '00101'", "idPasarelaClub = 4321", {"idPasarelaClub"}, "Presidente", "OTRO",
       [&](const QSqlDatabase& db, const QVariantList& k, const Tecleo& t) {
         return guardarDesdeLaFicha(fichaClubes(db, kFederacion), tablaClubes(db), k, columnasClubFueraDeFicha(),
                                    t);
       },
       {fixtures::kClubNorte}},
      {"campeonato", "Campeonato", "Codigo = '50'", "Orden = 7, Social = -1", {"Orden", "Social"}, "Observacion",
       "OTRA",
       [&](const QSqlDatabase& db, const QVariantList& k, const Tecleo& t) {
         return guardarDesdeLaFicha(fichaCampeonatos(db, kFederacion), tablaCampeonatos(columnasCampeonato(db)), k,
                                    columnasCampeonatoFueraDeFicha(), t);
       },
       {fixtures::kCampeonato}},
      {"paloma", "Paloma", "rowid = (SELECT MIN(rowid) FROM Paloma)",
       "ConcursoFederativo = -1, Censo = 12, idPasarelaPaloma = 999",
       {"ConcursoFederativo", "Censo", "idPasarelaPaloma"}, "MotivoBaja", "OTRO",
       [&](const QSqlDatabase& db, const QVariantList& k, const Tecleo& t) {
         return guardarDesdeLaFicha(fichaPalomas(db, fixtures::kClubNorte), tablaPalomas(db), k,
                                    columnasPalomaFueraDeFicha(), t);
       },
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tarjeta);
    fixtures::BaseTemporal b;
    fixtures::cargarDiaPequeno(b.db);
    const QString donde = QString::fromUtf8(c.donde);
    ejecutar(b.db, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(c.tabla, c.ocultas, donde));
    const Fila antes = fila(b.db, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(c.tabla, donde));
    ASSERT_FALSE(antes.isEmpty());
    QVariantList clave = c.clave;
    if (clave.isEmpty()) clave = {antes.value("NAnilla"), antes.value("Año")};

    // Saved as shown, then with one box changed.
    const QString caja = QString::fromUtf8(c.caja), texto = QString::fromUtf8(c.tecleado);
    for (const Tecleo& tecleo : {Tecleo(), Tecleo({caja, texto})}) {
      ASSERT_TRUE(c.guardar(b.db, clave, tecleo));
      const Fila despues = fila(b.db, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(c.tabla, donde));
      for (const QString& oculta : c.columnasOcultas)
        EXPECT_EQ(despues.value(oculta).toString(), antes.value(oculta).toString()) << oculta.toStdString();
      EXPECT_EQ(despues.value(caja).toString(), tecleo ? texto : antes.value(caja).toString());
    }
  }
}

// Each descriptor names every column of its table as a database of the
// program has it (all upgrades run, with the web option): a column left
// out would be lost by whatever copies rows whole through it.
TEST(FichasColumnas, CadaDescriptorTieneTodasLasColumnasDeSuTabla) {
  fixtures::BaseTemporal b;
  fixtures::cargarDiaPequeno(b.db);
  auto nombres = [](const auto& tabla) {
    QStringList n;
    for (const auto& c : tabla.columnas()) n << c.nombre.toLower();
    n.sort();
    return std::pair{tabla.nombre(), n};
  };
  const std::pair<QString, QStringList> descriptores[] = {
      nombres(tablaSocios()),          nombres(tablaPalomas()),
      nombres(tablaClubes()),          nombres(tablaCampeonatos()),
      nombres(tablaCampeonatoTConcurso()), nombres(tablaColores()),
      nombres(tablaPuntosSuelta()),    nombres(tablaConcursos()),
      nombres(tablaSeries()),          nombres(tablaCambioPaloma()),
      nombres(tablaErroresPaloConc()), nombres(tablaErroresPaloma()),
      nombres(tablaErroresPegado()),   nombres(tablaErroresPaloSeri()),
      nombres(tablaErroresTraspaso()),
  };
  for (const auto& [tabla, columnas] : descriptores) {
    QStringList enLaTabla;
    for (const Columna& c : columnasDe(b.db, tabla)) enLaTabla << c.nombre.toLower();
    enLaTabla.sort();
    EXPECT_EQ(columnas, enLaTabla) << tabla.toStdString();
  }
}

}  // namespace
