#include "LectorEnceste.h"

#include "app/datos/Ficheros.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>
#include <limits>
#include <map>

namespace vindaro {

namespace {

// A basketing file names a Spanish ring "E" or "ES"; a "B" line of the
// TAURIS V8.1 basketing terminal carries a Canary ring with its year in
// columns 8 to 11 and its number in columns 12 to 19.
const lectura::ReglasAnilla& reglasEnceste() {
  static const lectura::ReglasAnilla r{{QStringLiteral("ES"), QStringLiteral("E")}, QStringLiteral("00001"), 8, 4, 12, 8};
  return r;
}

Mensaje criticoEnceste(const QString& texto) { return {TipoMensaje::Critico, QString(), texto}; }

}  // namespace

std::optional<Mensaje> recorrerFicheroEnceste(QIODevice& dispositivo, const QString& codigoTerminal,
                                              const std::optional<Terminal>& terminal,
                                              const FormatoFicheroTerminal& formato, const CadaLineaEnceste& cadaLinea) {
  qint64 primera = 12;
  QString marca = kMarcaFinComprobaciones;
  if (terminal) {
    primera = terminal->LineaInicioLectura;
    if (!terminal->CadenaFin.trimmed().isEmpty()) marca = terminal->CadenaFin;
  }
  bool alguna = false;
  const auto rechazo =
      lectura::recorrerLineasExaminadas(dispositivo, primera, marca, [&](qint64 numero, const QString& texto) {
        const lectura::AnillaLinea a = lectura::leerAnilla(texto, formato, codigoTerminal, reglasEnceste());
        if (!a.conNumero) return true;  // a line without a ring: blank, a rule, a signature
        alguna = true;
        LineaEnceste l;
        l.numero = numero;
        l.anio = a.anio;
        if (a.cortada) {
          l.defecto = lectura::lineaCortada(numero);
        } else if (!a.anilla.isEmpty() && a.anilla.at(0).isDigit()) {
          l.intentos = {QStringLiteral("CAN") + a.anilla, QStringLiteral("ESP") + a.anilla};
        } else {
          l.intentos = {a.anilla};
        }
        return cadaLinea(l);
      });
  if (rechazo) return rechazo;
  if (!alguna) return criticoEnceste(kFicheroIncorrecto);
  return std::nullopt;
}

LecturaEnceste leerFicheroEnceste(const QByteArray& contenido, const QString& codigoTerminal,
                                  const std::optional<Terminal>& terminal, const FormatoFicheroTerminal& formato) {
  LecturaEnceste r;
  QBuffer b;
  b.setData(contenido);
  b.open(QIODevice::ReadOnly);
  r.rechazo = recorrerFicheroEnceste(b, codigoTerminal, terminal, formato, [&r](const LineaEnceste& l) {
    r.lineas.push_back(l);
    return true;
  });
  if (r.rechazo) r.lineas.clear();
  return r;
}

void aplicarFicheroEnceste(const LecturaEnceste& lectura, OperacionesMesa& mesa, const Avisador& avisar,
                           CuentaLectura* cuenta) {
  if (cuenta) *cuenta = CuentaLectura();
  if (lectura.rechazo) {
    if (avisar) avisar(*lectura.rechazo);
    return;
  }
  aplicarFicheroEnceste(
      [&lectura](const CadaLineaEnceste& cada) {
        for (const LineaEnceste& l : lectura.lineas)
          if (!cada(l)) return;
      },
      mesa, avisar, cuenta);
}

void aplicarFicheroEnceste(const RecorridoEnceste& recorrer, OperacionesMesa& mesa, const Avisador& avisar,
                           CuentaLectura* cuenta) {
  auto decir = [&](const Mensaje& m) {
    if (avisar) avisar(m);
  };
  CuentaLectura hecho;
  // A line left out: told with why, and counted.
  const auto dejar = [&](const Mensaje& m) {
    decir(m);
    ++hecho.dejadas;
  };
  const std::vector<ConcursoMesa> concursos = mesa.concursosMesa();
  const QString serie = mesa.concursoSerieMesa().trimmed();
  qint64 orden = 0;  // the clock order of the pigeons picked so far
  // The pigeons this reading has come to, each once in the clock's order.
  QSet<QString> vistas;

  recorrer([&](const LineaEnceste& l) {
    if (l.defecto) {
      dejar(*l.defecto);
      return true;
    }
    const bool anioValido = l.anio > 0 && l.anio <= std::numeric_limits<int>::max();
    QString anilla;
    bool hallada = false;
    for (const QString& intento : l.intentos) {
      anilla = intento;
      if (anioValido && mesa.palomaDisponible({intento, int(l.anio)})) {
        hallada = true;
        break;
      }
    }
    if (!hallada) {
      dejar(criticoEnceste(QStringLiteral("La paloma no existe o no está marcada a vuelo: ") + anilla + u'-' +
                           QString::number(l.anio)));
      return true;
    }
    const int anio = int(l.anio);
    // The marks of the pigeon at the clock place `o`: by the clock's order
    // and the member's quota in each race.
    const auto marcasEn = [&](qint64 o) {
      std::map<int, ColumnaMarca> marcas;
      for (int fila = 0; fila < int(concursos.size()); ++fila) {
        const ConcursoMesa& c = concursos[size_t(fila)];
        const bool dentro = o <= c.cupo;
        if (c.federativo) {
          if (!dentro)
            marcas[fila] = ColumnaMarca::FC;
          else if (!(PalomaCanaria(anilla, anio) && mesa.ConcursoNacional(fila)))
            marcas[fila] = ColumnaMarca::CO;
        } else if (dentro && c.numeroConcurso.trimmed() != serie) {
          marcas[fila] = ColumnaMarca::CO;
        } else if (o == 1) {
          marcas[fila] = ColumnaMarca::SD;
        } else if (o <= 3) {
          marcas[fila] = ColumnaMarca::SE;
        } else {
          marcas[fila] = dentro ? ColumnaMarca::CO : ColumnaMarca::FC;
        }
      }
      return marcas;
    };
    // A pigeon this desk holds (basketed here before this reading, by hand
    // or by an earlier reading of the file) keeps its place in the clock's
    // order, as on a first reading: the pigeons after it take the marks of
    // their own places. Held with the marks of its place, it is already
    // there: nothing is written; held with other marks the desk refuses it
    // below. One basketed elsewhere on the date (another release point)
    // is not this desk's: the desk refuses it below and it takes no place,
    // as any refused pick; so does a ring the file gives again.
    const QString clave = anilla + u'-' + QString::number(anio);
    if (!vistas.contains(clave)) {
      if (const auto marcas = mesa.marcasEncestada({anilla, anio})) {
        vistas.insert(clave);
        ++orden;
        if (*marcas == marcasEn(orden)) {
          ++hecho.yaEstaban;
          return true;
        }
      }
    }
    // The desk's refusal, with its reason; one without a reason is told
    // with the pigeon all the same.
    const auto rechazada = [&](const ResultadoMesa& r) {
      dejar(r.mensaje ? *r.mensaje
                      : criticoEnceste(QStringLiteral("No se ha encestado la paloma %1-%2.").arg(anilla).arg(anio)));
      hecho.parada = r.estado == ResultadoMesa::Estado::Fallido;
      return !hecho.parada;
    };

    const ResultadoMesa eleccion = mesa.elegirPaloma({anilla, anio});
    if (!eleccion.hecho()) return rechazada(eleccion);
    vistas.insert(clave);
    ++orden;

    for (const auto& [fila, marca] : marcasEn(orden)) mesa.escribirMarca(fila, marca, true);

    const ResultadoMesa aceptado = mesa.aceptar();
    if (!aceptado.hecho()) {
      // The next line starts from a clear desk, as after "Cancelar".
      mesa.cancelar();
      return rechazada(aceptado);
    }
    ++hecho.tomadas;
    return true;
  });
  if (cuenta) *cuenta = hecho;
}

std::optional<Mensaje> finEnceste(const CuentaLectura& cuenta) {
  if (cuenta.dejadas == 0) return std::nullopt;
  QString texto = QStringLiteral("Palomas del fichero del reloj: %1.\nEncestadas: %2.\n")
                      .arg(cuenta.lineas())
                      .arg(cuenta.tomadas);
  if (cuenta.yaEstaban > 0) texto += QStringLiteral("Ya estaban encestadas: %1.\n").arg(cuenta.yaEstaban);
  texto += QStringLiteral("No encestadas: %1; cada una se dice arriba con su motivo.").arg(cuenta.dejadas);
  if (cuenta.parada)
    texto += QStringLiteral("\nLa lectura se ha parado en la última: las líneas que la seguían en el fichero no se han "
                            "leído.");
  return Mensaje{TipoMensaje::Aviso, QString(), texto};
}

void CargarFicheroEnceste(const QSqlDatabase& terminales, const QString& codigoTerminal, const QString& rutaFichero,
                          OperacionesMesa& mesa, const Avisador& avisar, std::optional<qint64> primeraLinea,
                          CuentaLectura* cuenta) {
  if (cuenta) *cuenta = CuentaLectura();
  if (const auto inalcanzable = ficheroRelojInalcanzable(rutaFichero)) {
    if (avisar) avisar(*inalcanzable);
    return;
  }
  QFile f(rutaFichero);
  if (const auto error = abrirFicheroLectura(f)) {
    if (avisar) avisar(criticoEnceste(*error));
    return;
  }
  const auto terminal = conPrimeraLinea(terminalPorCodigo(terminales, codigoTerminal), primeraLinea);
  const auto formato = formatoFichero(terminales, codigoTerminal);
  // A first reading finds whether the file is refused; the second enters.
  if (const auto rechazo =
          recorrerFicheroEnceste(f, codigoTerminal, terminal, formato, [](const LineaEnceste&) { return true; })) {
    if (avisar) avisar(*rechazo);
    return;
  }
  aplicarFicheroEnceste(
      [&](const CadaLineaEnceste& cada) {
        // A file changed since the first reading is refused where it no
        // longer reads: the lines after it are not read, and that is told.
        // One that cannot go back to its first byte (a pipe) is told so,
        // in the system's words.
        std::optional<Mensaje> rechazo;
        if (f.seek(0))
          rechazo = recorrerFicheroEnceste(f, codigoTerminal, terminal, formato, cada);
        else
          rechazo = criticoEnceste(QStringLiteral("No se ha podido volver a leer el fichero del reloj %1: %2.")
                                       .arg(QDir::toNativeSeparators(rutaFichero),
                                            causaDelSistema(f.isSequential() ? ESPIPE : errno)));
        if (rechazo && avisar) avisar(*rechazo);
      },
      mesa, avisar, cuenta);
}

}  // namespace vindaro
