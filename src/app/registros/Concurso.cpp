/*
 * Finds and sets a race's pool series, and builds the descriptors of the Concurso and Serie
 * tables. The pool series is held only as the Apuesta flag of the series themselves, and codes are
 * compared after trimming. The Concurso descriptor lists the fixed columns, then three columns for
 * each further day, and is keyed on Fecha and Numero; the Serie descriptor is keyed on Fecha,
 * Numero and Codigo. Each descriptor is built on first call and kept in a function-local static.
 */
#include "app/registros/Concurso.h"

namespace vindaro::registros {

// The first flagged series with a non-blank code wins, in vector order; a flagged series whose
// code is blank is passed over.
QString Concurso::serieApuesta() const {
  for (const SerieConcurso& s : series)
    if (s.Apuesta && !s.Codigo.trimmed().isEmpty()) return s.Codigo.trimmed();
  return {};
}

void Concurso::elegirSerieApuesta(const QString& codigo) {
  const QString c = codigo.trimmed();
  // Every series is rewritten, so a flag left on another series is cleared. Case and surrounding
  // spaces are ignored, so " ab " marks "AB"; a blank code clears all flags, and several series
  // sharing the code are all marked.
  for (SerieConcurso& s : series) s.Apuesta = !c.isEmpty() && s.Codigo.trimmed().compare(c, Qt::CaseInsensitive) == 0;
}

const Tabla<Concurso>& tablaConcursos() {
  static const Tabla<Concurso> t = [] {
    using C = Concurso;
    const auto hora = TipoColumna::Hora;
    std::vector<ColumnaTabla<C>> c = {
        columna("Fecha", &C::Fecha),
        columna("Numero", &C::Numero),
        columna("Nombre", &C::Nombre),
        columna("TCampeonato", &C::TCampeonato),
        columna("PuntoSuelta", &C::PuntoSuelta),
        columna("TConcurso", &C::TConcurso),
        columna("TSerie", &C::TSerie),
        columna("Duracion", &C::Duracion),
        columna("HSuelta", &C::HSuelta, hora),
        columna("HApertura", &C::HApertura, hora),
        columna("HCierre", &C::HCierre, hora),
        columna("HCierreUnica", &C::HCierreUnica),
        columna("Derby", &C::Derby),
        columna("PichonAdulta", &C::PichonAdulta),
        columna("Total", &C::Total),
        columna("Competicion", &C::Competicion),
        columna("Puntuan", &C::Puntuan),
        columna("Puntos", &C::Puntos),
        columna("Incremento", &C::Incremento),
        columna("CompeticionD", &C::CompeticionD),
        columna("PuntuanD", &C::PuntuanD),
        columna("PuntosD", &C::PuntosD),
        columna("IncrementoD", &C::IncrementoD),
        columna("Porcentaje", &C::Porcentaje),
        columna("Metereologia", &C::Metereologia),
        columna("CodigoApuestaTipo", &C::CodigoApuestaTipo),
        columna("metcal", &C::metcal),
        columna("tipres", &C::tipres),
        columna("CuentasAlDia", &C::CuentasAlDia),
    };
    // Day d is stored at dias[d - 2]: day 2 gives HPuestaSol2, HSalidaSol2 and Porcentaje2 bound
    // to dias[0], and day 7 binds dias[5], the array's last slot, giving 18 columns in all.
    for (int dia = 2; dia <= kDiasMaximos; ++dia) {
      const auto i = static_cast<size_t>(dia - 2);
      c.push_back(columnaEn<C>(QStringLiteral("HPuestaSol%1").arg(dia), [i](C& r) -> QString& { return r.dias[i].puesta; }, hora));
      c.push_back(columnaEn<C>(QStringLiteral("HSalidaSol%1").arg(dia), [i](C& r) -> QString& { return r.dias[i].salida; }, hora));
      c.push_back(columnaEn<C>(QStringLiteral("Porcentaje%1").arg(dia), [i](C& r) -> double& { return r.dias[i].decremento; },
                               TipoColumna::Real));
    }
    return Tabla<C>(QStringLiteral("Concurso"), {QStringLiteral("Fecha"), QStringLiteral("Numero")}, std::move(c));
  }();
  return t;
}

const Tabla<SerieConcurso>& tablaSeries() {
  using S = SerieConcurso;
  static const Tabla<S> t(QStringLiteral("Serie"),
                          {QStringLiteral("Fecha"), QStringLiteral("Numero"), QStringLiteral("Codigo")},
                          {columna("Codigo", &S::Codigo), columna("NPalomas", &S::NPalomas),
                           columna("NSeries", &S::NSeries), columna("NSPuntuan", &S::NSPuntuan),
                           columna("PuntosS", &S::PuntosS), columna("IncrementoS", &S::IncrementoS),
                           columna("Fecha", &S::Fecha), columna("Numero", &S::Numero),
                           columna("Apuesta", &S::Apuesta)});
  return t;
}

}  // namespace vindaro::registros
