#include "Concursos.h"

#include "app/Constantes.h"
#include "app/Datos.h"
#include "app/Formato.h"
#include "app/Registro.h"

#include <QRegularExpression>
#include <cstdlib>

namespace vindaro::registros {

namespace {

Mensaje mensaje(TipoMensaje tipo, const QString& texto) { return {tipo, kTituloMensajes, texto}; }

// A stored text; the one blank an empty field is saved as reads as empty.
QString texto(const Fila& f, const char* campo) {
  const QString v = f.value(QString::fromUtf8(campo)).toString();
  return v.trimmed().isEmpty() ? QString() : v;
}

// A stored number as its box shows it; 0 for none.
QString numero(const Fila& f, const QString& campo) {
  const QVariant v = f.value(campo);
  if (v.isNull() || v.toString().trimmed().isEmpty()) return QStringLiteral("0");
  const double d = v.toDouble();
  return QString::number(static_cast<qint64>(redondearPar(d)));
}

// A stored time of one of the race's three times: "hh:mm:ss", empty when
// the field holds none.
QString hora(const Fila& f, const QString& campo) { return textoHora(f.value(campo)).value_or(QString()); }

// A day's time: 00:00:00 stands for no time and shows as an empty cell.
QString horaDia(const Fila& f, const QString& campo) {
  const QString h = hora(f, campo);
  return h == kHoraVacia ? QString() : h;
}

// The value a box's text stores: an optional sign and digits give their
// number, anything else 0.
qint64 valorDe(const QString& t) {
  static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
  if (!re.match(t).hasMatch()) return 0;
  return t.trimmed().toLongLong();
}

bool soloDigitos(const QString& t) {
  static const QRegularExpression re(QStringLiteral("^\\d*$"));
  return re.match(t.trimmed()).hasMatch();
}

bool conSigno(const QString& t) {
  static const QRegularExpression re(QStringLiteral("^[+-]?\\d*$"));
  return re.match(t.trimmed()).hasMatch();
}

QString puestaSol(int dia) { return QStringLiteral("HPuestaSol%1").arg(dia); }
QString salidaSol(int dia) { return QStringLiteral("HSalidaSol%1").arg(dia); }
QString porcentajeDia(int dia) { return QStringLiteral("Porcentaje%1").arg(dia); }

QString horaNormal(const QString& t) {
  const auto s = segundosDelDia(t);
  return s ? horaDesdeSegundos(*s) : QString();
}

std::optional<qint64> segundosDe(const QString& t) {
  if (estadoHora(t) != EstadoHora::Valida) return std::nullopt;
  return segundosDelDia(t.trimmed());
}

}  // namespace

CajasConcurso cajasDeConcurso(const Fila& f, const std::vector<Fila>& series) {
  CajasConcurso c;
  c.Fecha = fechaParaCaja(f.value(QStringLiteral("Fecha")));
  c.Numero = texto(f, "Numero");
  c.Nombre = texto(f, "Nombre");
  c.TCampeonato = texto(f, "TCampeonato");
  c.PuntoSuelta = texto(f, "PuntoSuelta");
  c.TConcurso = texto(f, "TConcurso");
  c.TSerie = texto(f, "TSerie");
  const QVariant duracion = f.value(QStringLiteral("Duracion"));
  c.Duracion = duracion.isNull() ? QString() : QString::number(duracion.toLongLong());
  c.Derby = f.value(QStringLiteral("Derby")).toInt() != 0;
  c.HSuelta = hora(f, QStringLiteral("HSuelta"));
  c.HApertura = hora(f, QStringLiteral("HApertura"));
  c.HCierre = hora(f, QStringLiteral("HCierre"));
  c.HCierreUnica = f.value(QStringLiteral("HCierreUnica")).toInt() != 0;
  c.PichonAdulta = f.value(QStringLiteral("PichonAdulta")).toInt();
  if (c.PichonAdulta < 0 || c.PichonAdulta > 2) c.PichonAdulta = 2;
  c.Total = numero(f, QStringLiteral("Total"));
  c.Competicion = numero(f, QStringLiteral("Competicion"));
  c.Puntuan = numero(f, QStringLiteral("Puntuan"));
  c.Puntos = numero(f, QStringLiteral("Puntos"));
  c.Incremento = numero(f, QStringLiteral("Incremento"));
  c.CompeticionD = numero(f, QStringLiteral("CompeticionD"));
  c.PuntuanD = numero(f, QStringLiteral("PuntuanD"));
  c.PuntosD = numero(f, QStringLiteral("PuntosD"));
  c.IncrementoD = numero(f, QStringLiteral("IncrementoD"));
  c.Porcentaje = numero(f, QStringLiteral("Porcentaje"));
  c.Metereologia = texto(f, "Metereologia");
  c.CodigoApuestaTipo = f.value(QStringLiteral("CodigoApuestaTipo")).toLongLong();
  for (int dia = 2; dia <= kDiasMaximos; ++dia) {
    DiaConcurso& d = c.dias[static_cast<size_t>(dia - 2)];
    d.puesta = horaDia(f, puestaSol(dia));
    d.salida = horaDia(f, salidaSol(dia));
    const QVariant p = f.value(porcentajeDia(dia));
    d.decremento = p.isNull() ? QString() : numero(f, porcentajeDia(dia));
  }
  for (const Fila& s : series) {
    SerieConcurso r;
    r.Codigo = texto(s, "Codigo");
    r.NPalomas = numero(s, QStringLiteral("NPalomas"));
    r.NSeries = numero(s, QStringLiteral("NSeries"));
    r.NSPuntuan = numero(s, QStringLiteral("NSPuntuan"));
    r.PuntosS = numero(s, QStringLiteral("PuntosS"));
    r.IncrementoS = numero(s, QStringLiteral("IncrementoS"));
    r.Fecha = c.Fecha;
    r.Numero = c.Numero;
    if (s.value(QStringLiteral("Apuesta")).toInt() != 0) c.serieApuesta = r.Codigo;
    c.series.push_back(r);
  }
  return c;
}

std::vector<Fila> seriesDeConcurso(const QSqlDatabase& db, const QString& fechaIso, const QString& numero) {
  return filas(db, QStringLiteral("SELECT * FROM Serie WHERE Fecha = ? AND Numero = ? ORDER BY Codigo"),
               {fechaIso, numero});
}

std::optional<int> duracionValida(const QString& t) {
  if (t.trimmed().isEmpty() || !soloDigitos(t)) return std::nullopt;
  const qint64 n = t.trimmed().toLongLong();
  if (n < 1 || n > kDiasMaximos) return std::nullopt;
  return static_cast<int>(n);
}

EstadoHora estadoHora(const QString& t) {
  QString limpio = t;
  limpio.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
  if (QString(limpio).remove(QLatin1Char(':')).isEmpty()) return EstadoHora::Vacia;
  static const QRegularExpression completa(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$"));
  if (!completa.match(limpio).hasMatch() || !segundosDelDia(limpio)) return EstadoHora::Incorrecta;
  return EstadoHora::Valida;
}

Fila filaDeConcurso(const CajasConcurso& c) {
  Fila f;
  f.insert(QStringLiteral("Fecha"), fechaDeCaja(c.Fecha).value_or(QString()));
  f.insert(QStringLiteral("Numero"), rellenarCodigo(c.Numero, 2));
  f.insert(QStringLiteral("Nombre"), c.Nombre);
  f.insert(QStringLiteral("TCampeonato"), c.TCampeonato.trimmed());
  f.insert(QStringLiteral("PuntoSuelta"), c.PuntoSuelta.trimmed());
  f.insert(QStringLiteral("TConcurso"), c.TConcurso);
  f.insert(QStringLiteral("TSerie"), c.TSerie);
  f.insert(QStringLiteral("Porcentaje"), valorDe(c.Porcentaje));
  f.insert(QStringLiteral("Derby"), c.Derby ? 1 : 0);
  const std::pair<const char*, const QString*> horas[] = {
      {"HSuelta", &c.HSuelta}, {"HApertura", &c.HApertura}, {"HCierre", &c.HCierre}};
  for (const auto& [campo, valor] : horas)
    if (estadoHora(*valor) == EstadoHora::Valida) f.insert(QString::fromUtf8(campo), horaNormal(*valor));
  const std::pair<const char*, const QString*> numeros[] = {
      {"Total", &c.Total},           {"Competicion", &c.Competicion}, {"Puntuan", &c.Puntuan},
      {"Puntos", &c.Puntos},         {"Incremento", &c.Incremento},   {"CompeticionD", &c.CompeticionD},
      {"PuntuanD", &c.PuntuanD},     {"PuntosD", &c.PuntosD},         {"IncrementoD", &c.IncrementoD}};
  for (const auto& [campo, valor] : numeros) f.insert(QString::fromUtf8(campo), valorDe(*valor));
  f.insert(QStringLiteral("HCierreUnica"), c.HCierreUnica ? 1 : 0);
  f.insert(QStringLiteral("PichonAdulta"), c.PichonAdulta);
  const int dias = duracionValida(c.Duracion).value_or(1);
  f.insert(QStringLiteral("Duracion"), dias);
  // Only the days of the race are written; the fields of later days keep
  // what they held.
  for (int dia = 2; dia <= dias; ++dia) {
    const DiaConcurso& d = c.dias[static_cast<size_t>(dia - 2)];
    f.insert(puestaSol(dia), estadoHora(d.puesta) == EstadoHora::Valida ? horaNormal(d.puesta) : kHoraVacia);
    f.insert(salidaSol(dia), estadoHora(d.salida) == EstadoHora::Valida ? horaNormal(d.salida) : kHoraVacia);
    f.insert(porcentajeDia(dia), valorDe(d.decremento));
  }
  f.insert(QStringLiteral("Metereologia"), c.Metereologia);
  f.insert(QStringLiteral("CodigoApuestaTipo"), c.CodigoApuestaTipo);
  return f;
}

std::optional<RechazoConcurso> comprobarClaveConcurso(const CajasConcurso& c) {
  const auto fecha = fechaDeCaja(c.Fecha);
  if ((fecha && *fecha == kFechaVaciaIso) || c.Numero.trimmed().isEmpty())
    return RechazoConcurso{
        mensaje(TipoMensaje::Aviso, QStringLiteral("La fecha y número del concurso no pueden tener un valor nulo.")),
        FocoConcurso::Fecha};
  if (!fecha) return RechazoConcurso{mensaje(TipoMensaje::Aviso, kFechaIncorrecta), FocoConcurso::Fecha};
  return std::nullopt;
}

std::optional<RechazoConcurso> comprobarConcurso(const QSqlDatabase& db, const CajasConcurso& c,
                                                 const QVariantList& clave, bool nuevo) {
  auto rechazo = [](TipoMensaje tipo, const QString& t, FocoConcurso foco) {
    return std::optional<RechazoConcurso>(RechazoConcurso{mensaje(tipo, t), foco});
  };

  // The key typed names another race than the one kept (a race copied
  // into a stored race keeps the stored race's key in the boxes).
  const QString fechaIso = fechaDeCaja(c.Fecha).value_or(QString());
  const QString numero = rellenarCodigo(c.Numero, 2);
  const Fila hallado = fila(db, QStringLiteral("SELECT * FROM Concurso WHERE Fecha = ? AND Numero = ?"),
                            {fechaIso, numero});
  const bool otro = clave.size() != 2 || hallado.value(QStringLiteral("Fecha")).toString() != clave[0].toString() ||
                    hallado.value(QStringLiteral("Numero")).toString().compare(clave[1].toString(),
                                                                               Qt::CaseInsensitive) != 0;
  if (!hallado.isEmpty() && (nuevo || otro)) {
    const ValoresFicha& v = valoresFicha(Tarjeta::Concurso);
    QStringList lineas;
    for (const auto& d : v.detallesDuplicado) {
      const QString valor = hallado.value(d.campo).toString();
      lineas << d.etiqueta + (v.camposFecha.contains(d.campo) ? isoATexto(valor) : valor);
    }
    return rechazo(TipoMensaje::Aviso, v.textoDuplicado + QStringLiteral("\n\n") + lineas.join('\n'),
                   FocoConcurso::Fecha);
  }

  const struct {
    const QString* valor;
    const char* falta;
    FocoConcurso foco;
  } horas[] = {{&c.HSuelta, "Debe indicar la Hora de Suelta", FocoConcurso::Suelta},
               {&c.HApertura, "Debe indicar la Hora de Apertura", FocoConcurso::Apertura},
               {&c.HCierre, "Debe indicar la Hora de Cierre", FocoConcurso::Cierre}};
  for (const auto& h : horas) {
    switch (estadoHora(*h.valor)) {
      case EstadoHora::Vacia: return rechazo(TipoMensaje::Aviso, QString::fromUtf8(h.falta), h.foco);
      case EstadoHora::Incorrecta: return rechazo(TipoMensaje::Aviso, kHoraIncorrecta, h.foco);
      case EstadoHora::Valida: break;
    }
  }
  if (horaNormal(c.HCierre) != horaNormal(c.HApertura))
    return rechazo(TipoMensaje::Aviso,
                   QStringLiteral("La Hora de Apertura y la Hora de Cierre no coinciden. Revise los datos."),
                   FocoConcurso::Cierre);

  if (valorDe(c.Puntos) > kPuntosMaximos)
    return rechazo(TipoMensaje::Informacion, kPuntosFueraDeRango, FocoConcurso::Puntos);
  if (valorDe(c.PuntosD) > kPuntosMaximos)
    return rechazo(TipoMensaje::Informacion, kPuntosFueraDeRango, FocoConcurso::PuntosD);

  if (c.CodigoApuestaTipo == 0 && !c.serieApuesta.trimmed().isEmpty())
    return rechazo(TipoMensaje::Informacion, QStringLiteral("Debe elegir el tipo de pul."), FocoConcurso::TipoApuesta);

  // Counts and points are whole numbers; the steps may carry a sign.
  const struct {
    const QString* valor;
    const char* caja;
    bool signo;
    FocoConcurso foco;
  } numeros[] = {
      {&c.Total, "Total", false, FocoConcurso::Total},
      {&c.Competicion, "A Competición", false, FocoConcurso::Competicion},
      {&c.Puntuan, "Que Puntuan", false, FocoConcurso::Puntuan},
      {&c.Puntos, "Puntos de la 1ª Paloma", false, FocoConcurso::Puntos},
      {&c.Incremento, "Incremento/Decremento", true, FocoConcurso::Incremento},
      {&c.CompeticionD, "A Competición (designadas)", false, FocoConcurso::CompeticionD},
      {&c.PuntuanD, "Que Puntuan (designadas)", false, FocoConcurso::PuntuanD},
      {&c.PuntosD, "Puntos de la 1ª Paloma (designadas)", false, FocoConcurso::PuntosD},
      {&c.IncrementoD, "Incremento/Decremento (designadas)", true, FocoConcurso::IncrementoD},
  };
  for (const auto& n : numeros) {
    if (n.signo && !conSigno(*n.valor))
      return rechazo(TipoMensaje::Aviso,
                     QStringLiteral("El valor de \"%1\" no es correcto: escriba un número, con un signo + o - "
                                    "delante si hace falta.")
                         .arg(QString::fromUtf8(n.caja)),
                     n.foco);
    if (!n.signo && !soloDigitos(*n.valor))
      return rechazo(TipoMensaje::Aviso,
                     QStringLiteral("El valor de \"%1\" no es correcto: escriba solo dígitos.")
                         .arg(QString::fromUtf8(n.caja)),
                     n.foco);
  }

  const auto dias = duracionValida(c.Duracion);
  if (!dias) return rechazo(TipoMensaje::Critico, kDuracionIncorrecta, FocoConcurso::Duracion);
  for (int dia = 2; dia <= *dias; ++dia) {
    const QString& d = c.dias[static_cast<size_t>(dia - 2)].decremento;
    if (d.trimmed().isEmpty()) continue;
    if (!soloDigitos(d) || d.trimmed().toLongLong() > 100)
      return rechazo(TipoMensaje::Aviso, kDecrementoIncorrecto, FocoConcurso::Dias);
  }
  return std::nullopt;
}

std::vector<Mensaje> conservarApuestas(const QSqlDatabase& db, CajasConcurso& c, const QVariantList& clave) {
  std::vector<Mensaje> avisos;
  if (clave.size() != 2) return avisos;
  if (c.CodigoApuestaTipo == 0) {
    const qint64 guardado =
        valor(db, QStringLiteral("SELECT CodigoApuestaTipo FROM Concurso WHERE Fecha = ? AND Numero = ?"), clave)
            .toLongLong();
    if (guardado != 0 &&
        !RecordsetVacio(db, QStringLiteral("SELECT 1 FROM PaloSeriApuestas WHERE Fecha = ? AND NConcurso = ?"),
                        clave)) {
      avisos.push_back(
          mensaje(TipoMensaje::Informacion, QStringLiteral("No se puede cambiar el tipo de PUL. Ya tiene asignaciones.")));
      c.CodigoApuestaTipo = guardado;
    }
  }
  const QVariant serie = valor(
      db, QStringLiteral("SELECT Codigo FROM Serie WHERE Fecha = ? AND Numero = ? AND Apuesta <> 0 ORDER BY Codigo"),
      clave);
  if (serie.isValid()) {
    const QString codigo = serie.toString().trimmed();
    if (codigo.compare(c.serieApuesta.trimmed(), Qt::CaseInsensitive) != 0 &&
        !RecordsetVacio(db,
                        QStringLiteral("SELECT 1 FROM PaloSeriApuestasSeries WHERE Fecha = ? AND NConcurso = ? "
                                       "AND CodigoSerie = ?"),
                        {clave[0], clave[1], codigo})) {
      avisos.push_back(mensaje(
          TipoMensaje::Informacion,
          QStringLiteral("No se puede cambiar la Serie %1 debido a que ya tiene apuestas asignadas.").arg(codigo)));
      c.serieApuesta = codigo;
    }
  }
  return avisos;
}

void guardarConcurso(const QSqlDatabase& db, const CajasConcurso& c, const QString& fechaIso, const QString& numero) {
  Transaccion t(db);
  Fila f = filaDeConcurso(c);
  f.insert(QStringLiteral("Fecha"), fechaIso);
  f.insert(QStringLiteral("Numero"), numero);
  const QStringList clave = {QStringLiteral("Fecha"), QStringLiteral("Numero")};
  GuardarRegistro(db, QStringLiteral("Concurso"), f, clave);
  ejecutar(db, QStringLiteral("DELETE FROM Serie WHERE Fecha = ? AND Numero = ?"), {fechaIso, numero});
  // Every row goes under the race being stored, whatever race the grid
  // row was loaded or copied from.
  for (const SerieConcurso& s : c.series) {
    const QString codigo = s.Codigo.trimmed();
    if (codigo.isEmpty()) continue;
    GuardarRegistro(db, QStringLiteral("Serie"),
                    {{"Codigo", codigo},
                     {"NPalomas", valorDe(s.NPalomas)},
                     {"NSeries", valorDe(s.NSeries)},
                     {"NSPuntuan", valorDe(s.NSPuntuan)},
                     {"PuntosS", valorDe(s.PuntosS)},
                     {"IncrementoS", valorDe(s.IncrementoS)},
                     {"Fecha", fechaIso},
                     {"Numero", numero},
                     {"Apuesta", !c.serieApuesta.trimmed().isEmpty() &&
                                         c.serieApuesta.trimmed().compare(codigo, Qt::CaseInsensitive) == 0
                                     ? 1
                                     : 0}},
                    {QStringLiteral("Fecha"), QStringLiteral("Numero"), QStringLiteral("Codigo")});
  }
  t.confirmar();
}

bool eliminarConcurso(const QSqlDatabase& db, const QString& fechaIso, const QString& numero) {
  Transaccion t(db);
  const int borrados =
      ejecutar(db, QStringLiteral("DELETE FROM Concurso WHERE Fecha = ? AND Numero = ?"), {fechaIso, numero})
          .numRowsAffected();
  ejecutar(db, QStringLiteral("DELETE FROM Serie WHERE Fecha = ? AND Numero = ?"), {fechaIso, numero});
  t.confirmar();
  return borrados > 0;
}

std::optional<Mensaje> comprobarHorasSol(const std::array<DiaConcurso, kDiasMaximos - 1>& dias, int dia,
                                         int maxDifSol) {
  if (dia <= 2 || dia > kDiasMaximos) return std::nullopt;
  const DiaConcurso& antes = dias[static_cast<size_t>(dia - 3)];
  const DiaConcurso& ahora = dias[static_cast<size_t>(dia - 2)];
  const auto pa = segundosDe(antes.puesta), sa = segundosDe(antes.salida);
  if (!pa || !sa) return std::nullopt;
  auto aviso = [&](const char* que) {
    return mensaje(TipoMensaje::Aviso, QStringLiteral("La hora de %1 del sol difiere en más de %2 segundos de la del "
                                                      "día anterior. Compruebe sus datos.")
                                           .arg(QString::fromUtf8(que))
                                           .arg(maxDifSol));
  };
  if (const auto p = segundosDe(ahora.puesta); p && std::llabs(*p - *pa) > maxDifSol) return aviso("puesta");
  if (const auto s = segundosDe(ahora.salida); s && std::llabs(*s - *sa) > maxDifSol) return aviso("salida");
  return std::nullopt;
}

std::optional<qint64> puntuanDe(const QString& competicion, int porcentaje) {
  if (competicion.trimmed().isEmpty() || !soloDigitos(competicion)) return std::nullopt;
  return redondearPar(static_cast<double>(competicion.trimmed().toLongLong()) * porcentaje / 100.0);
}

QString siguienteCodigoSerie(const std::vector<SerieConcurso>& series) {
  static const QRegularExpression re(QStringLiteral("^S(\\d{1,9})$"), QRegularExpression::CaseInsensitiveOption);
  qint64 siguiente = 0;
  for (const SerieConcurso& s : series) {
    const auto m = re.match(s.Codigo.trimmed());
    if (!m.hasMatch()) continue;  // a code not made by "Nueva"
    const qint64 n = m.captured(1).toLongLong();
    if (n >= siguiente) siguiente = n + 1;
  }
  return QStringLiteral("S%1").arg(siguiente);
}

std::vector<TipoApuesta> tiposApuesta(const QSqlDatabase& db) {
  auto cifra = [](const QVariant& v) {
    QString t = QString::number(v.toDouble(), 'g', 15);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
  };
  std::vector<TipoApuesta> r;
  for (const Fila& f : filas(db, QStringLiteral("SELECT * FROM ApuestasTipo ORDER BY CodigoApuestaTipo")))
    r.push_back({f.value(QStringLiteral("CodigoApuestaTipo")).toLongLong(),
                 QStringLiteral("x%1 - %2%").arg(cifra(f.value(QStringLiteral("Multiplicativo"))),
                                                 cifra(f.value(QStringLiteral("Porcentaje"))))});
  return r;
}

FichaRegistro fichaConcursos(const QSqlDatabase& db, const QString& clubInstalacion,
                             std::shared_ptr<EnvioConcurso> envio) {
  GanchosFicha g;
  g.comprobarAntes = [envio](const Fila&, const EstadoFicha&) -> std::optional<Mensaje> {
    envio->foco = FocoConcurso::Ninguno;
    if (auto r = comprobarClaveConcurso(envio->cajas)) {
      envio->foco = r->foco;
      return r->mensaje;
    }
    return std::nullopt;
  };
  g.comprobar = [db, envio](const Fila&, const EstadoFicha& e) -> std::optional<Mensaje> {
    if (auto r = comprobarConcurso(db, envio->cajas, e.nuevo ? QVariantList{} : e.posicion, e.nuevo)) {
      envio->foco = r->foco;
      return r->mensaje;
    }
    return std::nullopt;
  };
  g.ajustar = [db, envio](Fila& registro, const EstadoFicha& e) {
    if (e.nuevo || e.posicion.isEmpty()) return std::vector<Mensaje>{};
    auto avisos = conservarApuestas(db, envio->cajas, e.posicion);
    registro.insert(QStringLiteral("CodigoApuestaTipo"), envio->cajas.CodigoApuestaTipo);
    return avisos;
  };
  g.guardar = [envio](const QSqlDatabase& base, const Fila& registro, const EstadoFicha&) {
    guardarConcurso(base, envio->cajas, registro.value(QStringLiteral("Fecha")).toString(),
                    registro.value(QStringLiteral("Numero")).toString());
  };
  g.borrar = [](const QSqlDatabase& base, const QVariantList& clave) {
    return clave.size() == 2 && eliminarConcurso(base, clave[0].toString(), clave[1].toString());
  };
  return FichaRegistro(db, valoresFicha(Tarjeta::Concurso), clubInstalacion, std::move(g));
}

namespace {
QStringList lista(const QSqlDatabase& db, const QString& sql, const char* nombre) {
  QStringList r;
  for (const Fila& f : filas(db, sql))
    r << f.value(QString::fromLatin1(nombre)).toString().trimmed() + QStringLiteral(" - ") +
             f.value(QStringLiteral("Codigo")).toString();
  r.sort();
  return r;
}
}  // namespace

QStringList listaCampeonatos(const QSqlDatabase& db) {
  return lista(db, QStringLiteral("SELECT Codigo, Campeonato FROM Campeonato ORDER BY Codigo"), "Campeonato");
}

QStringList listaPuntosSuelta(const QSqlDatabase& db) {
  return lista(db, QStringLiteral("SELECT Codigo, Nombre FROM PuntoSuelta ORDER BY Codigo"), "Nombre");
}

}  // namespace vindaro::registros
