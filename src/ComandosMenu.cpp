/*
 * Maps each main-menu item's name to the command it runs, where a command takes the session and a
 * parent widget. Most entries name an `abrir…` function of another module. A few commands are
 * built here: the champion-pigeon listings come from a small factory, the pigeon download is gated
 * by the programmer's code, and the two maintenance commands report their outcome. The start-up
 * hands this table to `ejecutarPrograma`, which runs the menu from it.
 */
#include "ComandosMenu.h"

#include "app/reglas/Mantenimiento.h"
#include "app/ui/Mensajes.h"
#include "app/ui/ventanas/ParaSist.h"
#include "app/ui/ventanas/ParaSiste.h"
#include "app/ui/ventanas/TipoCalc.h"
#include "app/ui/ventanas/frmConfigSistema.h"
#include "registers/ui/Mapa.h"
#include "registers/ui/MantCamp.h"
#include "registers/ui/MantClub.h"
#include "registers/ui/MantSoci.h"
#include "registers/ui/MantPalo.h"
#include "registers/ui/ComandosConcursos.h"
#include "registers/ui/MantColo.h"
#include "registers/ui/MantPuSu.h"
#include "registers/ui/MantConc.h"
#include "entries/ui/AVuelo.h"
#include "entries/ui/PaloConc.h"
#include "entries/ui/frmCambioModalidad.h"
#include "results/ui/ResuConc.h"
#include "basketing/ui/FrmEncesteInicial.h"
#include "clocks/ui/frmImportarFichero.h"
#include "classifications/PalomaCampeona.h"
#include "reports/ui/Imformprn.h"
#include "classifications/ui/FRESULTADOFINAL.h"
#include "reports/ui/Informes.h"
#include "pigeontools/ui/MantRapPalomas.h"
#include "pigeontools/ui/ConvertirAnillas.h"
#include "pigeontools/ui/TrasPalo.h"
#include "palmares/ui/PListaPrensa.h"
#include "palmares/ui/frmPalmaresSocio.h"
#include "palmares/ui/frmPalmaresPaloma.h"
#include "palmares/ui/frmDiplomaSocio.h"
#include "export/ui/ExporSPCzip.h"
#include "export/ui/TrasDato.h"
#include "import/ui/ImporSPCZip.h"
#include "web/ui/ComandosWeb.h"
#include "web/ui/DescargarPalomasMenu.h"

namespace vindaro {

namespace {
// The programmer's maintenance commands report the tables they kept.
// A champion-pigeon listing shown in the report preview.
Comando listadoCampeonas(clasificaciones::ListadoCampeonas l) {
  // The listing is captured by value, so the command stays usable after the factory returns. The
  // report request is built each time the item is chosen, from the session's database as it stands
  // at that moment.
  return [l](Sesion& sesion, QWidget* padre) {
    // `solicitudCampeonas` builds the request for this area, and `mostrarInforme` shows it in the
    // preview with `padre` as its parent.
    informes::mostrarInforme(sesion, clasificaciones::solicitudCampeonas(sesion.gBaseDatos, l), padre);
  };
}

// Shows the names of the kept tables one per line, for example {"Club", "Socio"} becomes
// "Club\nSocio", as a warning with an empty title.
void informarConservadas(const QStringList& conservadas, QWidget* padre) {
  // When no table was kept, nothing is shown at all.
  if (!conservadas.isEmpty()) Mensajes::aviso(conservadas.join('\n'), QString(), padre);
}
}  // namespace

// Builds a new table on every call. The keys must equal the menu items' names character for
// character, including `mnuConvertirAnillasNuevoFormato(0)` with its brackets.
ComandosMenu comandosMenu() {
  // An entry written with `()`, such as `comandoFederadosWeb()`, calls a factory now and stores
  // the command it returns. The other entries store the function itself, which runs only when its
  // item is chosen.
  return {
      // Parameter windows.
      {QStringLiteral("mparasiste"), abrirParaSiste},
      {QStringLiteral("mmetcal"), abrirTipoCalc},
      {QStringLiteral("mnuParametrosConcursos"), abrirParaSist},
      {QStringLiteral("mnuParametrosSistema"), abrirfrmConfigSistema},
      // Registers.
      {QStringLiteral("MClubs"), registros::abrirMantClub},
      {QStringLiteral("MSocios"), registros::abrirMantSoci},
      {QStringLiteral("MPalomas"), registros::abrirMantPalo},
      {QStringLiteral("mnuManRapPalomas"), anillas::abrirMantRapPalomas},
      {QStringLiteral("MCampeonatos"), registros::abrirMantCamp},
      {QStringLiteral("MPuntosSuelta"), registros::abrirMantPuSu},
      {QStringLiteral("MColores"), registros::abrirMantColo},
      {QStringLiteral("mmapa"), registros::abrirMapa},
      // Race days.
      {QStringLiteral("MConcurso"), registros::abrirMantConc},
      {QStringLiteral("MPaloConc"), entradas::abrirPaloConc},
      {QStringLiteral("mresuconc"), resultados::abrirResuConc},
      // Basketing.
      {QStringLiteral("mnuEnceste"), ui::abrirEnceste},
      {QStringLiteral("mnuImprimirEnceste"), ui::abrirImprimirEnceste},
      {QStringLiteral("mnuImprimirTodosEncestes"), ui::abrirImprimirTodosEncestes},
      // Clock terminals.
      {QStringLiteral("mnuImportarToFichero"), ui::abrirImportarFichero},
      // Data exchange.
      {QStringLiteral("mExpoSPC"), exportacion::abrirExporSPCzip},
      {QStringLiteral("mimpoSPC"), importacion::abrirImporSPCZip},
      {QStringLiteral("mtrasdatoinic"), exportacion::abrirTrasDato},
      // Race maintenance commands.
      {QStringLiteral("Achora"), registros::actualizarHorasCierre},
      {QStringLiteral("mcambiarconcurso"), registros::cambiarPalomasPorZonas},
      {QStringLiteral("MTraspasaConcurso"), registros::traspasarConcursoClub},
      {QStringLiteral("mlimpconc"), registros::limpiarPuntosConcursos},
      // Entry utilities.
      {QStringLiteral("palovuel"), entradas::abrirAVuelo},
      {QStringLiteral("mnuCambiarModalidad"), entradas::abrirCambioModalidad},
      // Champion-pigeon listings.
      {QStringLiteral("mpalocampinsu"), listadoCampeonas(clasificaciones::ListadoCampeonas::Insular)},
      {QStringLiteral("mnorte"), listadoCampeonas(clasificaciones::ListadoCampeonas::Norte)},
      {QStringLiteral("mcentro"), listadoCampeonas(clasificaciones::ListadoCampeonas::Centro)},
      {QStringLiteral("sur"), listadoCampeonas(clasificaciones::ListadoCampeonas::Sur)},
      // Listings.
      {QStringLiteral("MFinal"), clasificaciones::abrirFRESULTADOFINAL},
      {QStringLiteral("MIPrensa"), palmares::abrirPLISTAPRENSA},
      // Palmarès of a member and of a pigeon.
      {QStringLiteral("mnuPalSoc"), palmares::abrirPalmaresSocio},
      {QStringLiteral("mnuPalPalo"), palmares::abrirPalmaresPaloma},
      {QStringLiteral("mnuDiploma"), palmares::abrirDiplomaSocio},
      // User reports.
      {QStringLiteral("MIGeneral"), informes::abrirInformes},
      // Pigeon tools: the transfer, and the ring-format conversion under its
      // hidden programmer's item.
      {QStringLiteral("mtraspalo"), traspaso::abrirTrasPalo},
      {QStringLiteral("mnuConvertirAnillasNuevoFormato(0)"), anillas::abrirConvertirFormatoNuevoAnilla},
      // The web: federated flags and national licences into the registers,
      // and the pigeon download behind the installation's programmer code.
      {QStringLiteral("mnuMarcarPalomasFederativas"), web::ui::comandoFederadosWeb()},
      {QStringLiteral("mnuDescargarLicenciasNacionalesWEb"), web::ui::comandoLicenciasNacionalesWeb()},
      // The federation's census console.
      {QStringLiteral("mnuCensos"), web::ui::abrirCenso},
      {QStringLiteral("mnuDescargarPichones"),
       [](Sesion& sesion, QWidget* padre) {
         // When the code is not given or is refused, the download window never opens and this
         // command shows nothing of its own.
         if (pedirCodigoProgramador(sesion.gBaseDatos, padre)) web::ui::abrirDescargarPalomas(sesion, padre);
       }},
      // Programmer's maintenance commands.
      {QStringLiteral("mborrar"),
       [](Sesion& sesion, QWidget* padre) { informarConservadas(BorrarRegistros(sesion.gBaseDatos), padre); }},
      {QStringLiteral("mnuVaciar"),
       [](Sesion& sesion, QWidget* padre) {
         // The emptying's outcome is always shown, turned into text by `mensajeVaciado`. This
         // differs from `mborrar`, which speaks only when tables were kept.
         Mensajes::mostrar(mensajeVaciado(VaciarBaseDatos(sesion.gBaseDatos)), padre);
       }},
  };
}

}  // namespace vindaro
