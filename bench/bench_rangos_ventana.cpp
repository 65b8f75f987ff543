// Cost of filling the ring list of the member ring ranges window with a
// range of N rings (6,500 and 65,000), the window shown: "Asignar Anillas"
// on a range typed in the entry line, and a stored range of the member's
// loaded by Enter on it to be edited; against a floor showing the same N
// rows of the list in a grid of the window's columns in one showing (the
// rings made as the window makes them, the grid set up as every grid is,
// shown and laid out). Each call ends when the events it posted have run.
// Processor time beside wall time, their ratio (target: at most 2), the
// growth from the small size to the large one against the floor's (at most
// twice it), and the peak memory above what was resident (the process's
// memory prepared as the program's start prepares it, so near 0). Three
// rounds (`--rondas=N`), each case `--repeticiones=N` times (3) a round,
// taken at its least; `--anillas=N` one size alone. Needs no web.

#include "app/comun/Constantes.h"
#include "app/comun/Memoria.h"
#include "fixtures/Fixtures.h"
#include "pigeontools/AsignacionAnillas.h"
#include "pigeontools/RangosAnillas.h"
#include "pigeontools/ui/FrmMantSociosConfiguracionRangoAnillas.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <memory>
#include <vector>

using namespace vindaro;
using namespace vindaro::anillas;

namespace {

const QString kClub = QStringLiteral("00101"), kSocio = QStringLiteral("0001");
constexpr std::int32_t kAnio = 2014;
// The club's range the assign takes its rings from, and the member's
// stored range loaded to be edited: as wide as the largest size.
constexpr std::int32_t kPrimeraClub = 100000, kPrimeraSocio = 300000, kMayor = 65000;

std::unique_ptr<fixtures::BaseTemporal> base;
Sesion sesion;

void prepararRangos() {
  sesion.gBaseDatos = base->db;
  sesion.rutas = RutasTrabajo::de(base->dir.path());
  sesion.parametros.gClubPorDefecto = kClubFederacion;
  const Conexion db(abrirRangosAnillas(rutaRangosAnillas(base->dir.path())));
  tablaRangoAnillas().guardar(db, {kClub, kAnio, "ESP", kPrimeraClub, kPrimeraClub + kMayor - 1, false});
  tablaRangoAnillas().guardar(db, {kClub, kAnio, "ESP", kPrimeraSocio, kPrimeraSocio + 2 * kMayor, false});
  tablaRangoAnillasSocio().guardar(db, {kAnio, kClub, kSocio, "ESP", kPrimeraSocio, kPrimeraSocio + kMayor - 1});
}

// The member's stored range of `n` rings, the only one he has.
void rangoGuardado(int n) {
  const Conexion db(abrirRangosAnillas(rutaRangosAnillas(base->dir.path())));
  ejecutar(db, "DELETE FROM RangoAnillasSocio");
  tablaRangoAnillasSocio().guardar(db, {kAnio, kClub, kSocio, "ESP", kPrimeraSocio, kPrimeraSocio + n - 1});
}

std::unique_ptr<FrmMantSociosConfiguracionRangoAnillas> abrir() {
  auto v = std::make_unique<FrmMantSociosConfiguracionRangoAnillas>(
      sesion, SocioRangos{{kClub, kSocio}, "C.C. ALTAMAR", "JUAN", "PEREZ GARCIA"}, web::AccesoWeb{});
  v->show();
  if (!QTest::qWaitForWindowExposed(v.get())) qFatal("la ventana no se muestra");
  return v;
}

QTableView* lista(const QWidget* v) { return v->findChild<QTableView*>(QStringLiteral("grdListaAnillas")); }

// Peak memory of a call above what was resident before it, in MB.
double picoDesde(double antes) { return bench::memoriaMB("VmHWM:") - antes; }

template <class Llenar>
void medirVentana(benchmark::State& estado, Llenar llenar) {
  const int n = static_cast<int>(estado.range(0));
  rangoGuardado(n);
  for (auto _ : estado) {
    estado.PauseTiming();
    auto v = abrir();
    QCoreApplication::processEvents();
    bench::reiniciarPico();
    const double antes = bench::memoriaMB("VmRSS:");
    estado.ResumeTiming();
    llenar(v.get(), n);
    QCoreApplication::processEvents();
    estado.PauseTiming();
    estado.counters["pico"] = picoDesde(antes);
    if (lista(v.get())->model()->rowCount() != n) estado.SkipWithError("la lista no tiene todas las anillas del rango");
    v.reset();
    QCoreApplication::processEvents();
    estado.ResumeTiming();
  }
}

// "Asignar Anillas" on ESP first-last typed in the entry line.
void BM_Asignar(benchmark::State& estado) {
  medirVentana(estado, [](QWidget* v, int n) {
    auto* tipo = v->findChild<QComboBox*>(QStringLiteral("Combo1"));
    tipo->setCurrentIndex(tipo->findText(QStringLiteral("ESP")));
    v->findChild<QLineEdit*>(QStringLiteral("Text1(0)"))->setText(QString::number(kPrimeraClub));
    v->findChild<QLineEdit*>(QStringLiteral("Text1(1)"))->setText(QString::number(kPrimeraClub + n - 1));
    v->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
  });
}

// Enter on the member's stored range: its rings into the list, to edit.
void BM_Editar(benchmark::State& estado) {
  medirVentana(estado, [](QWidget* v, int) {
    auto* rangos = v->findChild<QTableView*>(QStringLiteral("grdRangoAnillas"));
    rangos->setFocus();
    rangos->setCurrentIndex(rangos->model()->index(0, 0));
    QTest::keyClick(rangos, Qt::Key_Return);
  });
}

// The floor: the same rows, made as the window makes them, shown at once
// in a grid of the window's list columns of the list's size.
void BM_Suelo(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  const std::vector<ui::ColumnaRejilla<AnillaLista>> columnas = {
      {.titulo = QStringLiteral("Anilla"), .ancho = 100, .texto = [](const AnillaLista& a) { return a.numero(); }},
      {.titulo = QStringLiteral("Año"), .ancho = 66, .texto = [](const AnillaLista& a) { return QString::number(a.anio); }},
      {.titulo = QStringLiteral("Asignar"), .ancho = 53, .alineacion = Qt::AlignCenter,
       .texto = [](const AnillaLista& a) { return a.asignar ? QStringLiteral("X") : QString(); }},
  };
  QSize tamano;
  {
    const auto v = abrir();
    tamano = lista(v.get())->size();
  }
  for (auto _ : estado) {
    estado.PauseTiming();
    ui::ModeloRejilla<AnillaLista> modelo(columnas);
    modelo.ponerFilaEnBlanco(true);
    QTableView vista;
    ui::prepararRejilla(&vista, &modelo);
    vista.resize(tamano);
    vista.show();
    if (!QTest::qWaitForWindowExposed(&vista)) qFatal("la rejilla no se muestra");
    QCoreApplication::processEvents();
    bench::reiniciarPico();
    const double antes = bench::memoriaMB("VmRSS:");
    estado.ResumeTiming();
    modelo.mostrar(anillasDeTramo({QStringLiteral("ESP"), kPrimeraClub, kPrimeraClub + n - 1}, kAnio));
    QCoreApplication::processEvents();
    estado.PauseTiming();
    estado.counters["pico"] = picoDesde(antes);
    if (modelo.rowCount() != n) estado.SkipWithError("la rejilla no tiene todas las filas");
    estado.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rondas = bench::leerRondas(argc, argv);
  const int repeticiones = std::max(1, bench::tomarOpcion(argc, argv, "repeticiones", 3));
  const int solo = bench::tomarOpcion(argc, argv, "anillas", 0);
  const std::vector<int> tamanos = solo > 0 ? std::vector<int>{std::min(solo, kMayor)} : std::vector<int>{6500, kMayor};
  benchmark::Initialize(&argc, argv);
  base = std::make_unique<fixtures::BaseTemporal>();
  prepararRangos();
  // The process's memory as the program prepares it at its start.
  prepararMemoria();
  // Each size's floor, then its paths.
  for (const int n : tamanos) {
    bench::registrarLlamadas("BM_Suelo", BM_Suelo, n, repeticiones);
    bench::registrarLlamadas("BM_Asignar", BM_Asignar, n, repeticiones);
    bench::registrarLlamadas("BM_Editar", BM_Editar, n, repeticiones);
  }
  for (int ronda = 1; ronda <= rondas; ++ronda) {
    bench::Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    std::printf("Ronda %d\n", ronda);
    // Both sizes cost the floor about the same (the view lays out only the
    // rows it shows), so a call's fixed part, which the machine's load
    // swings by a few milliseconds, weighs on the growth: held to twice the
    // floor's, where a cost of each ring would grow about ten times.
    bench::veredictoRonda(informe, "Asignar Anillas", "BM_Suelo", "BM_Asignar", tamanos, repeticiones, 2, 2);
    bench::veredictoRonda(informe, "Rango guardado a editar", "BM_Suelo", "BM_Editar", tamanos, repeticiones, 2, 2);
  }
  benchmark::Shutdown();
  sesion = Sesion{};
  base.reset();
  return 0;
}
