#include "ImportarFichero.h"
#include "app/comun/Constantes.h"

#include "app/datos/Datos.h"
#include "app/datos/Ficheros.h"
#include "app/comun/Formato.h"
#include "app/comun/Hoy.h"
#include "app/datos/Registro.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <unordered_map>

namespace vindaro {

namespace {


// The layout fields the import reads.
enum class Dato { TipoAnilla, NAnilla, Anio, Fecha, HComprobacion, Dia, PuntoSuelta, Bandera };

struct CampoLeido {
  Dato dato;
  int bandera = 0;  // for Dato::Bandera
  const CampoFichero* campo;
};

std::vector<CampoLeido> camposLeidos(const FormatoFicheroTerminal& formato) {
  static const std::pair<const char16_t*, Dato> nombres[] = {
      {u"TipoAnilla", Dato::TipoAnilla}, {u"nAnilla", Dato::NAnilla}, {u"Año", Dato::Anio},
      {u"Fecha", Dato::Fecha},           {u"hComprobacion", Dato::HComprobacion}, {u"Dia", Dato::Dia},
      {u"pSuelta", Dato::PuntoSuelta},
  };
  std::vector<CampoLeido> campos;
  for (const CampoFichero& c : formato) {
    bool hallado = false;
    for (const auto& [nombre, dato] : nombres)
      if (c.Campo.compare(QString::fromUtf16(nombre), Qt::CaseInsensitive) == 0) {
        campos.push_back({dato, 0, &c});
        hallado = true;
        break;
      }
    if (hallado) continue;
    for (int b = 0; b < kNumeroBanderas; ++b)
      if (c.Campo.compare(nombreBandera(static_cast<Bandera>(b)), Qt::CaseInsensitive) == 0) {
        campos.push_back({Dato::Bandera, b, &c});
        break;
      }
  }
  return campos;
}

QString errorCampo(qint64 linea, const QString& campo, const QString& texto) {
  return QStringLiteral("Línea %1, campo «%2»: %3").arg(linea).arg(campo, texto);
}

// The year that makes day and month the latest date not after `hoy`.
QDate fechaDeLinea(int dia, int mes, const QDate& hoy) {
  if (mes < 1 || mes > 12 || dia < 1 || dia > 31) return {};
  // A 29th of February may lie up to eight years back.
  for (int anio = hoy.year(); anio >= hoy.year() - 8; --anio) {
    const QDate d(anio, mes, dia);
    if (d.isValid() && d <= hoy) return d;
  }
  return {};
}

std::optional<bool> leerBandera(QStringView corte) {
  const QStringView t = corte.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // The usual one-digit mark first: it is no word.
  if (t.size() == 1 && t[0] >= u'0' && t[0] <= u'9') return t[0] != u'0';
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  const auto n = leerEntero(t);
  if (!n) return std::nullopt;
  return *n != 0;
}

bool soloCifras(QStringView t) {
  if (t.isEmpty()) return false;
  for (const QChar c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

QString nombreBandera(Bandera b) {
  switch (b) {
    case Bandera::Nacional: return QStringLiteral("Nacional");
    case Bandera::Insular: return QStringLiteral("Insular");
    case Bandera::Municipal: return QStringLiteral("Municipal");
    case Bandera::ArmasBingo: return QStringLiteral("Armas/Bingo");
    case Bandera::Regional: return QStringLiteral("Regional");
    case Bandera::Concurso: return QStringLiteral("Concurso");
    case Bandera::Designado: return QStringLiteral("Designado");
    case Bandera::Serie: return QStringLiteral("Serie");
    case Bandera::S2: return QStringLiteral("S2");
  }
  return {};
}

QString FilaImportacion::celda(int columna) const {
  switch (columna) {
    case 0: return Fecha;
    case 1: return NConcurso;
    case 2: return NAnilla;
    case 3: return Club;
    case 4: return Socio;
    case 5: return Modalidad;
    case 6: return Series;
    case 7: return Ultima;
  }
  return {};
}

// The scratch file holds a row per record, its eight cells in one text
// separated by a unit separator (no cell holds one: they come from a line
// of the file, whose control characters are refused, or from the program).
struct FilasImportacion::Datos {
  std::vector<FilaImportacion> cola;  // rows from enDisco on
  size_t enDisco = 0;
  std::unique_ptr<QTemporaryFile> fichero;
  Conexion conexion;
  std::unique_ptr<SentenciaRepetida> insertar, leer;
  // The page read back last: rows from inicioPagina on.
  std::vector<FilaImportacion> pagina;
  size_t inicioPagina = 0;

  ~Datos() {
    // The statements go before their connection, the connection before
    // its file.
    insertar.reset();
    leer.reset();
    conexion = Conexion();
  }

  void abrir() {
    const QString carpeta = QDir::tempPath();
    fichero = std::make_unique<QTemporaryFile>(QDir(carpeta).filePath(QStringLiteral("vindaro_filas_XXXXXX.db")));
    // A file not made has no name: its folder is told.
    if (!fichero->open()) {
      const int causa = errno;
      throw ErrorBD(QStringLiteral("No se puede crear el fichero temporal de las filas de la importación en la carpeta "
                                   "%1: %2.")
                        .arg(QDir::toNativeSeparators(carpeta), causaDelSistema(causa)));
    }
    fichero->close();
    conexion = Conexion(abrirSqlite(fichero->fileName()));
    // A scratch file: nothing to recover after a failure, and a small
    // cache, since its rows are written once and read a page at a time.
    ejecutar(conexion.db(), QStringLiteral("PRAGMA cache_size=-2048"));
    ejecutar(conexion.db(), QStringLiteral("PRAGMA journal_mode=OFF"));
    ejecutar(conexion.db(), QStringLiteral("PRAGMA synchronous=OFF"));
    ejecutar(conexion.db(), QStringLiteral("CREATE TABLE Filas (Texto TEXT NOT NULL)"));
    insertar = std::make_unique<SentenciaRepetida>(conexion.db(), QStringLiteral("INSERT INTO Filas (Texto) VALUES (?)"));
    leer = std::make_unique<SentenciaRepetida>(
        conexion.db(), QStringLiteral("SELECT Texto FROM Filas WHERE rowid >= ? ORDER BY rowid LIMIT ?"));
  }

  void volcar() {
    if (!fichero) abrir();
    Transaccion t(conexion.db());
    QString texto;
    for (const FilaImportacion& f : cola) {
      texto.resize(0);  // its room kept for the next row
      for (int c = 0; c < 8; ++c) {
        if (c > 0) texto += QChar(0x1F);
        texto += f.celda(c);
      }
      insertar->ligar(0, texto);
      insertar->ejecutar();
    }
    t.confirmar();
    enDisco += cola.size();
    cola.clear();
  }

  void leerPagina(size_t i) {
    pagina.clear();
    inicioPagina = i - i % kPagina;
    leer->ligar(0, static_cast<long long>(inicioPagina) + 1);
    leer->ligar(1, static_cast<long long>(kPagina));
    while (leer->siguiente()) {
      const QStringList celdas = leer->texto(0).split(QChar(0x1F));
      FilaImportacion f;
      QString* destino[] = {&f.Fecha, &f.NConcurso, &f.NAnilla, &f.Club, &f.Socio, &f.Modalidad, &f.Series, &f.Ultima};
      for (qsizetype c = 0; c < std::min<qsizetype>(8, celdas.size()); ++c) *destino[c] = celdas[c];
      pagina.push_back(std::move(f));
    }
  }

  const FilaImportacion& fila(size_t i) {
    if (i >= enDisco) return cola[i - enDisco];
    if (i < inicioPagina || i >= inicioPagina + pagina.size()) leerPagina(i);
    if (i - inicioPagina >= pagina.size())
      throw ErrorBD(QStringLiteral("No se puede leer la fila %1 de la importación en el fichero temporal.").arg(i + 1));
    return pagina[i - inicioPagina];
  }
};

FilasImportacion::FilasImportacion() : d_(std::make_shared<Datos>()) {}

FilasImportacion::FilasImportacion(std::initializer_list<FilaImportacion> filas) : FilasImportacion() {
  for (const FilaImportacion& f : filas) push_back(f);
}

void FilasImportacion::push_back(FilaImportacion fila) {
  d_->cola.push_back(std::move(fila));
  if (d_->cola.size() >= kBloque) d_->volcar();
}

size_t FilasImportacion::size() const { return d_->enDisco + d_->cola.size(); }

FilaImportacion FilasImportacion::operator[](size_t i) const { return d_->fila(i); }

const FilaImportacion& FilasImportacion::fila(int i) const { return d_->fila(static_cast<size_t>(i)); }

AnalisisFichero analizarFicheroTerminal(const QByteArray& contenido, const FormatoFicheroTerminal& formato,
                                        const QDate& hoy) {
  std::vector<LineaTerminal> lineas;
  QBuffer b;
  b.setData(contenido);
  b.open(QIODevice::ReadOnly);
  AnalisisFichero r = recorrerFicheroTerminal(b, formato, hoy, [&lineas](const LineaTerminal& l) {
    lineas.push_back(l);
    return true;
  });
  if (r.rechazo == AnalisisFichero::Rechazo::Ninguno) r.lineas = std::move(lineas);
  return r;
}

AnalisisFichero recorrerFicheroTerminal(QIODevice& dispositivo, const FormatoFicheroTerminal& formato,
                                        const QDate& hoy, const CadaLineaTerminal& cadaLinea) {
  AnalisisFichero r;
  auto rechazar = [&r](AnalisisFichero::Rechazo motivo, const QString& error) {
    r.rechazo = motivo;
    r.error = error;
    r.lineas.clear();
    return r;
  };

  // The first data line, or the text every data line begins with; a
  // "Linea" row wins over a "CaracterInicial" row.
  qint64 primera = 1;
  std::optional<QString> prefijo;
  if (const CampoFichero* linea = campoFormato(formato, QStringLiteral("Linea"))) {
    const auto n = linea->Valor.trimmed().isEmpty() ? std::nullopt : leerEntero(linea->Valor);
    if (!n)
      return rechazar(AnalisisFichero::Rechazo::Ilegible,
                      QStringLiteral("El valor «%1» del campo «Linea» no es un número de línea.").arg(linea->Valor));
    if (*n == -1) return rechazar(AnalisisFichero::Rechazo::SinDatoInicial, {});
    primera = std::max<qint64>(1, *n);
  } else if (const CampoFichero* inicial = campoFormato(formato, QStringLiteral("CaracterInicial"))) {
    if (inicial->Valor == QLatin1String("-1")) return rechazar(AnalisisFichero::Rechazo::SinDatoInicial, {});
    prefijo = inicial->Valor;
  } else {
    return rechazar(AnalisisFichero::Rechazo::SinDatoInicial, {});
  }

  const std::vector<CampoLeido> campos = camposLeidos(formato);
  const bool conTipoAnilla =
      std::any_of(campos.begin(), campos.end(), [](const CampoLeido& c) { return c.dato == Dato::TipoAnilla; });
  const bool conHora =
      std::any_of(campos.begin(), campos.end(), [](const CampoLeido& c) { return c.dato == Dato::HComprobacion; });

  // The ring prefix and the flags carry over from one line to the next;
  // every line sets those its layout has.
  QString prefijoAnilla;
  std::array<bool, kNumeroBanderas> banderas{};

  qint64 datos = 0;  // data lines handed over
  LineasFichero lineas(dispositivo);
  // The last "ddmm" read and its date: the lines of a file share a few dates.
  std::optional<QString> ultimaFecha;
  QDate fechaUltima;
  while (lineas.siguiente()) {
    const qint64 numero = lineas.numero();
    if (numero < primera) continue;
    if (prefijo && !lineas.texto().startsWith(*prefijo, Qt::CaseInsensitive)) continue;
    if (const auto defecto = defectoLinea(lineas.linea(), numero))
      return rechazar(AnalisisFichero::Rechazo::Ilegible, *defecto);
    const QString& texto = lineas.texto();
    if (QStringView(texto).trimmed().isEmpty()) continue;

    LineaTerminal l;
    l.numero = numero;
    QStringView cifras;
    for (const CampoLeido& c : campos) {
      const CampoFichero& cf = *c.campo;
      if (cf.PosicionInicial < 1)
        return rechazar(AnalisisFichero::Rechazo::Ilegible,
                        errorCampo(numero, cf.Campo,
                                   QStringLiteral("la posición inicial %1 no es válida (empieza en 1).")
                                       .arg(cf.PosicionInicial)));
      if (cf.Longitud < 0)
        return rechazar(AnalisisFichero::Rechazo::Ilegible,
                        errorCampo(numero, cf.Campo,
                                   QStringLiteral("la longitud %1 no es válida.").arg(cf.Longitud)));
      if (cf.Longitud > 0 && texto.size() < cf.PosicionInicial - 1 + cf.Longitud)
        return rechazar(AnalisisFichero::Rechazo::Ilegible,
                        errorCampo(numero, cf.Campo, QStringLiteral("la línea está incompleta.")));
      const QStringView corte = cf.Longitud == 0 ? QStringView() : cortarVista(texto, cf).value_or(QStringView());
      switch (c.dato) {
        case Dato::TipoAnilla:
          prefijoAnilla = corte.trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("CAN")
                              : QStringLiteral("ESP");
          break;
        case Dato::NAnilla:
          cifras = corte.trimmed();
          break;
        case Dato::Anio: {
          const auto n = corte.trimmed().isEmpty() ? std::nullopt : leerEntero(corte);
          if (!n || *n < 0 || *n > 9999)
            return rechazar(AnalisisFichero::Rechazo::Ilegible,
                            errorCampo(numero, cf.Campo, QStringLiteral("«%1» no es un año.").arg(corte)));
          l.anio = static_cast<int>(*n < 100 ? (*n < kPivoteAnio ? 2000 + *n : 1900 + *n) : *n);
          break;
        }
        case Dato::Fecha: {
          const QStringView t = corte.trimmed();
          if (!ultimaFecha || t != QStringView(*ultimaFecha)) {
            ultimaFecha = t.toString();
            fechaUltima = t.size() == 4 && soloCifras(t)
                              ? fechaDeLinea(t.left(2).toInt(), t.mid(2).toInt(), hoy)
                              : QDate();
          }
          const QDate d = fechaUltima;
          if (!d.isValid())
            return rechazar(AnalisisFichero::Rechazo::Ilegible,
                            errorCampo(numero, cf.Campo,
                                       QStringLiteral("«%1» no es una fecha (día y mes, ddmm).").arg(corte)));
          l.fecha = d;
          break;
        }
        case Dato::HComprobacion: {
          QString h;
          h.reserve(corte.size() + 2);
          h.append(corte.left(2)).append(u':').append(corte.mid(2, 2)).append(u':').append(corte.mid(4));
          l.hComprobacion = std::move(h);
          break;
        }
        case Dato::Dia: {
          const auto n = corte.trimmed().isEmpty() ? std::nullopt : leerEntero(corte);
          if (!n || *n < 0)
            return rechazar(AnalisisFichero::Rechazo::Ilegible,
                            errorCampo(numero, cf.Campo, QStringLiteral("«%1» no es un día.").arg(corte)));
          l.dia = *n;
          break;
        }
        case Dato::PuntoSuelta:
          l.puntoSuelta = corte.toString();
          break;
        case Dato::Bandera: {
          const auto b = leerBandera(corte);
          if (!b)
            return rechazar(AnalisisFichero::Rechazo::Ilegible,
                            errorCampo(numero, cf.Campo,
                                       QStringLiteral("«%1» no es una marca (0, 1, True o False).").arg(corte)));
          banderas[static_cast<size_t>(c.bandera)] = *b;
          break;
        }
      }
    }
    if (l.dia != 0 && conHora && !segundosDelDia(l.hComprobacion))
      return rechazar(AnalisisFichero::Rechazo::Ilegible,
                      errorCampo(numero, QStringLiteral("hComprobacion"),
                                 QStringLiteral("«%1» no es una hora.").arg(l.hComprobacion)));
    // Seven digits with zeros in front; a cut with more significant
    // digits is no ring of this federation and matches no pigeon.
    QStringView significativas = cifras;
    while (significativas.startsWith(u'0')) significativas = significativas.mid(1);
    l.anillaLegible = significativas.size() <= 7;
    const QString& tipo = conTipoAnilla ? prefijoAnilla : QString();
    QString anilla;
    if (l.anillaLegible) {
      anilla.reserve(tipo.size() + 7);
      anilla.append(tipo);
      for (qsizetype i = cifras.size(); i < 7; ++i) anilla.append(u'0');
      anilla.append(cifras.right(7));
    } else {
      anilla.append(tipo).append(cifras);
    }
    l.anilla = std::move(anilla);
    l.banderas = banderas;
    ++datos;
    if (!cadaLinea(l)) return r;
  }
  if (datos == 0) return rechazar(AnalisisFichero::Rechazo::SinLineas, {});
  return r;
}

namespace {

// A race as the lookups need it.
struct Carrera {
  QString Numero;
  QString TCampeonato;
  QString TConcurso;
  QString PuntoSuelta;
  QString HCierre;
};

QString clave(std::initializer_list<QString> partes) {
  QString k;
  for (const QString& p : partes) {
    k += p.toUpper();
    k += QChar(0x1F);
  }
  return k;
}

// The lookup lists of a run, read once from the main database.
struct Consultas {
  QHash<QString, QString> zonaClub;                     // club → zone
  QSet<QString> socios;                                 // club and member
  QHash<QString, QString> campeonatoPorNombre;          // name → code (the lowest code)
  QHash<QString, Carrera> carrera;                      // date, championship, point → lowest race number
  QHash<QString, std::vector<Carrera>> carrerasDelDia;  // date → races in championship order
  QHash<QString, QString> serieMinima;                  // date, race → lowest series code

  explicit Consultas(const QSqlDatabase& db) {
    {
      SentenciaRepetida s(db, QStringLiteral("SELECT Codigo, Zona FROM Club ORDER BY Codigo, Zona"));
      while (s.siguiente())
        if (!zonaClub.contains(clave({s.texto(0)}))) zonaClub.insert(clave({s.texto(0)}), s.texto(1).trimmed());
    }
    {
      SentenciaRepetida s(db, QStringLiteral("SELECT Club, Codigo FROM Socio"));
      while (s.siguiente()) socios.insert(clave({s.texto(0), s.texto(1)}));
    }
    {
      SentenciaRepetida s(db, QStringLiteral("SELECT Codigo, Campeonato FROM Campeonato ORDER BY Codigo"));
      while (s.siguiente())
        if (!campeonatoPorNombre.contains(clave({s.texto(1)})))
          campeonatoPorNombre.insert(clave({s.texto(1)}), s.texto(0));
    }
    {
      SentenciaRepetida s(db, QStringLiteral("SELECT Fecha, TCampeonato, Numero, TConcurso, PuntoSuelta, HCierre "
                                             "FROM Concurso ORDER BY Fecha, TCampeonato, Numero, TConcurso"));
      while (s.siguiente()) {
        const QString fecha = s.texto(0).left(10);
        const Carrera c{s.texto(2), s.texto(1), s.texto(3), s.texto(4), s.texto(5)};
        const QString k = clave({fecha, c.TCampeonato, c.PuntoSuelta});
        if (!carrera.contains(k)) carrera.insert(k, c);
        carrerasDelDia[fecha].push_back(c);
      }
    }
    {
      SentenciaRepetida s(db, QStringLiteral("SELECT Fecha, Numero, Codigo FROM Serie ORDER BY Fecha, Numero, Codigo"));
      while (s.siguiente()) {
        const QString k = clave({s.texto(0).left(10), s.texto(1)});
        if (!serieMinima.contains(k)) serieMinima.insert(k, s.texto(2));
      }
    }
  }
};

// The two texts of the dates a run meets, made once each: the lines of a
// file share a few dates.
class Fechas {
 public:
  const QString& iso(const QDate& d) { return de(d).first; }
  const QString& texto(const QDate& d) { return de(d).second; }

 private:
  const std::pair<QString, QString>& de(const QDate& d) {
    auto i = textos_.find(d.toJulianDay());
    if (i == textos_.end()) i = textos_.emplace(d.toJulianDay(), std::pair{fechaIso(d), fechaATexto(d)}).first;
    return i->second;
  }
  std::unordered_map<qint64, std::pair<QString, QString>> textos_;
};

// Writes the staged rows of one table, every column the import does not
// give receiving its type's default, as the save routine does.
class Escritura {
 public:
  Escritura(const QSqlDatabase& db, const QString& tabla, const QStringList& dados) {
    QStringList nombres, marcas;
    for (const Columna& c : columnasDe(db, tabla)) {
      const int i = static_cast<int>(dados.indexOf(c.nombre, 0));
      posicion_.push_back(i);
      if (i < 0) defectos_.push_back(valorPorDefecto(c.tipo));
      else defectos_.push_back(QVariant());
      nombres << ident(c.nombre);
      marcas << QStringLiteral("?");
    }
    for (const QString& d : dados)
      if (!std::any_of(posicion_.begin(), posicion_.end(),
                       [&](int p) { return p >= 0 && dados[p] == d; }))
        throw ErrorBD(QStringLiteral("La tabla %1 de la Base de Datos Temporal no tiene el campo %2.").arg(tabla, d));
    sentencia_ = std::make_unique<SentenciaRepetida>(
        db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(ident(tabla), nombres.join(','), marcas.join(',')));
  }

  // A value given: a text or a whole number, bound as it is.
  struct Dado {
    Dado(const QString& t) : texto(&t) {}  // NOLINT: a value is either
    Dado(long long n) : entero(n) {}       // NOLINT
    const QString* texto = nullptr;
    long long entero = 0;
  };

  // `valores` in the order of the names given; an empty text takes a
  // blank. Throws ErrorBD when the row cannot be stored.
  void escribir(std::initializer_list<Dado> valores) {
    const Dado* v = valores.begin();
    for (size_t c = 0; c < posicion_.size(); ++c) {
      const int p = posicion_[c];
      if (p < 0) ligar(static_cast<int>(c), defectos_[c]);
      else if (!v[p].texto) sentencia_->ligar(static_cast<int>(c), v[p].entero);
      else sentencia_->ligar(static_cast<int>(c), v[p].texto->isEmpty() ? blanco_ : *v[p].texto);
    }
    sentencia_->ejecutar();
  }

 private:
  const QString blanco_ = QStringLiteral(" ");

  void ligar(int c, const QVariant& v) {
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::Bool: sentencia_->ligar(c, v.toLongLong()); break;
      case QMetaType::Double: sentencia_->ligar(c, v.toDouble()); break;
      default: sentencia_->ligar(c, v.toString()); break;
    }
  }

  std::vector<int> posicion_;
  std::vector<QVariant> defectos_;
  std::unique_ptr<SentenciaRepetida> sentencia_;
};

class Importacion {
 public:
  Importacion(const QSqlDatabase& principal, const QSqlDatabase& terminales)
      : lectura_(principal),
        consultas_(principal),
        paloma_(principal, QStringLiteral("SELECT Club, Socio FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?")),
        terminales_(terminales) {
    // The defaults of the columns the import leaves empty are those of
    // the declared types; the given columns keep theirs when empty.
    paloConc_ = std::make_unique<Escritura>(
        terminales, QStringLiteral("PaloConc"),
        QStringList{"Fecha", "Paloma", "Año", "HComprobacion", "HCierre", "Rosor", "Dia"});
    paloSeri_ = std::make_unique<Escritura>(
        terminales, QStringLiteral("PaloSeri"),
        QStringList{"Fecha", "NConcurso", "Paloma", "Año", "TCampeonato", "TConcurso", "Modalidad", "Series"});
  }

  void linea(const LineaTerminal& l, ResultadoImportacion& r) {
    QString club, socio, motivo;
    bool fallida = false;
    std::vector<CampeonatoPaloma> entradas;
    QDate fecha = l.fecha;

    // The pigeon, and its member by the pigeon's own club and code.
    std::optional<std::pair<QString, QString>> duenio;
    if (l.anillaLegible) {
      paloma_.ligar(0, l.anilla);
      paloma_.ligar(1, static_cast<long long>(l.anio));
      if (paloma_.siguiente()) {
        duenio.emplace(paloma_.texto(0).trimmed(), paloma_.texto(1).trimmed());
        while (paloma_.siguiente()) {
        }  // to its end, which makes it ready for the next line
      }
    }
    if (!duenio) {
      fallida = true;
      motivo = kMotivoPaloma;
    } else if (!consultas_.socios.contains(clave({duenio->first, duenio->second}))) {
      fallida = true;
      motivo = kMotivoSocio;
    } else {
      club = duenio->first;
      socio = duenio->second;
      if (!sociosVistos_.contains(clave({club, socio}))) {
        sociosVistos_.insert(clave({club, socio}));
        r.socios.push_back({club, socio});
      }
    }

    bool fueraDeConcurso = false;
    if (l.dia != 0) {
      if (!asignarCampeonatos(l, club, fecha, entradas, fueraDeConcurso)) {
        fallida = true;
        motivo = kMotivoConcurso;
      }
      if (!fallida) {
        if (guardar(l, fecha, entradas)) r.fueraDeConcurso = r.fueraDeConcurso || fueraDeConcurso;
        else {
          fallida = true;
          motivo = kMotivoBaseDatos;
        }
      }
    } else {
      fallida = true;
      motivo = kMotivoNoCompro;
    }

    FilaImportacion f;
    f.Fecha = fecha.isValid() ? fechas_.texto(fecha) : QString();
    for (const CampeonatoPaloma& e : entradas) {
      f.NConcurso += '(' + e.NConcurso + ')';
      f.Modalidad += '(' + e.NConcurso + '/' + e.Modalidad + ')';
      f.Series += '(' + e.NConcurso + ':' + e.Series + ')';
    }
    f.NAnilla = l.anilla + '-' + QString::number(l.anio);
    f.Club = club;
    f.Socio = socio;
    f.Ultima = fallida ? motivo : l.hComprobacion;
    (fallida ? r.incidencias : r.existentes).push_back(std::move(f));
  }

 private:
  // The race of the entry's championship at the line's point, on `fecha`
  // or up to six days before; the day found becomes `fecha`. For SE and SD
  // the race's lowest series.
  bool completar(CampeonatoPaloma& e, QDate& fecha, const QString& punto) const {
    for (int k = 0; k <= 6; ++k) {
      const QDate d = fecha.addDays(-k);
      const auto c = consultas_.carrera.constFind(clave({fechas_.iso(d), e.TCampeonato, '0' + punto}));
      if (c == consultas_.carrera.constEnd()) continue;
      fecha = d;
      e.NConcurso = c->Numero;
      e.TConcurso = c->TConcurso;
      e.HCierre = c->HCierre;
      if (e.Modalidad == QLatin1String("SE") || e.Modalidad == QLatin1String("SD")) {
        const auto s = consultas_.serieMinima.constFind(clave({fechas_.iso(d), e.NConcurso}));
        if (s == consultas_.serieMinima.constEnd()) return false;
        e.Series = *s;
      }
      return true;
    }
    return false;
  }

  bool asignarCampeonatos(const LineaTerminal& l, const QString& club, QDate& fecha,
                          std::vector<CampeonatoPaloma>& entradas, bool& fueraDeConcurso) const {
    if (!fecha.isValid()) return false;
    entradas.clear();
    auto entrar = [&](const QString& campeonato, const QString& modalidad) {
      entradas.push_back({QString(), campeonato, QString(), modalidad, QString(), QString()});
      return completar(entradas.back(), fecha, l.puntoSuelta);
    };
    const QString co = QStringLiteral("CO");
    if (l.bandera(Bandera::Nacional) && !entrar(QStringLiteral("01"), co)) return false;
    if (l.bandera(Bandera::Insular) && !entrar(QStringLiteral("02"), co)) return false;
    if (l.bandera(Bandera::Municipal)) {
      if (club.isEmpty()) return false;
      const auto zona = consultas_.zonaClub.constFind(clave({club}));
      if (zona == consultas_.zonaClub.constEnd()) return false;
      const auto codigo = consultas_.campeonatoPorNombre.constFind(clave({QStringLiteral("MUNICIPAL Z.") + *zona}));
      if (codigo == consultas_.campeonatoPorNombre.constEnd()) return false;
      if (!entrar(*codigo, co)) return false;
    }
    if (l.bandera(Bandera::ArmasBingo) && !entrar(QStringLiteral("06"), co)) {
      entradas.back().TCampeonato = QStringLiteral("09");
      if (!completar(entradas.back(), fecha, l.puntoSuelta)) return false;
    }
    if (l.bandera(Bandera::Regional) && !entrar(QStringLiteral("10"), co)) return false;
    const bool designado = l.bandera(Bandera::Designado), serie = l.bandera(Bandera::Serie);
    if (l.bandera(Bandera::Concurso) || designado || serie) {
      const QString modalidad = designado && serie ? QStringLiteral("SD")
                                : designado        ? QStringLiteral("DE")
                                : serie            ? QStringLiteral("SE")
                                                   : co;
      if (!entrar(QStringLiteral("50"), modalidad)) return false;
    }
    if (l.bandera(Bandera::S2) && !entrar(QStringLiteral("60"), co)) return false;
    if (!entradas.empty()) return true;

    // No flag: out of competition in every race of the line's own date
    // flown from that point.
    const auto dia = consultas_.carrerasDelDia.constFind(fechas_.iso(fecha));
    if (dia == consultas_.carrerasDelDia.constEnd()) return false;
    std::vector<const Carrera*> carreras;
    for (const Carrera& c : *dia)
      if (c.PuntoSuelta.compare('0' + l.puntoSuelta, Qt::CaseInsensitive) == 0) carreras.push_back(&c);
    std::stable_sort(carreras.begin(), carreras.end(), [](const Carrera* a, const Carrera* b) {
      return a->TCampeonato.compare(b->TCampeonato, Qt::CaseInsensitive) < 0;
    });
    for (const Carrera* c : carreras)
      entradas.push_back({c->HCierre, c->TCampeonato, c->Numero, QStringLiteral("FC"), c->TConcurso, QString()});
    fueraDeConcurso = !entradas.empty();
    return fueraDeConcurso;
  }

  // The pigeon's staged rows: all of them or none. A row refused for its
  // own data takes back the rows the line wrote before it, by their keys
  // (they are the line's own: a plain insert of a key already staged is
  // refused), instead of a savepoint per line, whose journal would copy
  // every page the line touches.
  bool guardar(const LineaTerminal& l, const QDate& fecha, const std::vector<CampeonatoPaloma>& entradas) {
    const QString iso = fechas_.iso(fecha);
    const qint64 dia = 1 + fecha.daysTo(l.fecha);
    int escritas = -1;  // race rows written; -1 while the entry row is not
    try {
      paloConc_->escribir({iso, l.anilla, static_cast<long long>(l.anio), l.hComprobacion,
                           entradas.front().HCierre, chip_, static_cast<long long>(dia)});
      escritas = 0;
      for (const CampeonatoPaloma& e : entradas) {
        paloSeri_->escribir({iso, e.NConcurso, l.anilla, static_cast<long long>(l.anio), e.TCampeonato, e.TConcurso,
                             e.Modalidad, e.Series});
        ++escritas;
      }
      return true;
    } catch (const ErrorBD& e) {
      // A row refused for its own data is the line's incidence; a lost
      // transaction ends the whole import.
      if (e.unidadPerdida()) throw;
      if (escritas >= 0) deshacer(iso, l, entradas, escritas);
      return false;
    }
  }

  void deshacer(const QString& iso, const LineaTerminal& l, const std::vector<CampeonatoPaloma>& entradas,
                int escritas) {
    if (!borrarEntrada_) {
      borrarEntrada_ = std::make_unique<SentenciaRepetida>(
          terminales_, QStringLiteral("DELETE FROM PaloConc WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?"));
      borrarCarrera_ = std::make_unique<SentenciaRepetida>(
          terminales_,
          QStringLiteral("DELETE FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? AND Paloma = ? AND \"Año\" = ?"));
    }
    borrarEntrada_->ligar(0, iso);
    borrarEntrada_->ligar(1, l.anilla);
    borrarEntrada_->ligar(2, static_cast<long long>(l.anio));
    borrarEntrada_->ejecutar();
    for (int i = 0; i < escritas; ++i) {
      borrarCarrera_->ligar(0, iso);
      borrarCarrera_->ligar(1, entradas[size_t(i)].NConcurso);
      borrarCarrera_->ligar(2, l.anilla);
      borrarCarrera_->ligar(3, static_cast<long long>(l.anio));
      borrarCarrera_->ejecutar();
    }
  }

  // Every look-up of the main database inside one read transaction, not
  // a read lock taken and let go per pigeon; it writes nothing there, and
  // ends when the run does.
  Transaccion lectura_;
  Consultas consultas_;
  mutable Fechas fechas_;
  QSet<QString> sociosVistos_;
  SentenciaRepetida paloma_;
  QSqlDatabase terminales_;
  std::unique_ptr<Escritura> paloConc_, paloSeri_;
  const QString chip_ = QStringLiteral("Chip");
  std::unique_ptr<SentenciaRepetida> borrarEntrada_, borrarCarrera_;
};

Mensaje error(const QString& texto, const QString& titulo = kTituloVindaro) {
  return {TipoMensaje::Informacion, titulo, QStringLiteral("ERROR: ") + texto};
}

}  // namespace

Mensaje preguntaImportarFichero() {
  return {TipoMensaje::Pregunta, QString(),
          QStringLiteral("Se va a realizar la importación de las palomas desde el fichero del Terminal a la Base de "
                         "Datos Temporal.\r\n¿Desea continuar?")};
}

ResultadoImportacion importarFicheroTerminal(const QSqlDatabase& principal, const QSqlDatabase& terminales,
                                             const QString& codigoTerminal, const QString& rutaFichero) {
  ResultadoImportacion r;
  if (codigoTerminal.trimmed().isEmpty()) {
    r.mensaje = error(QStringLiteral("\r\nNo hay ningún Terminal activo.\r\nSeleccione un Terminal e inténtelo de nuevo."));
    return r;
  }
  // A file behind a folder this account may not enter may well be there.
  if (const int alcance = rutaFichero.trimmed().isEmpty() ? ENOENT : llegarA(rutaFichero);
      alcance != 0 && alcance != ENOENT) {
    r.mensaje = error(textoInalcanzable(QStringLiteral("el fichero %1").arg(QDir::toNativeSeparators(rutaFichero)),
                                        alcance),
                      QString());
    return r;
  }
  if (rutaFichero.trimmed().isEmpty() || !QFileInfo(rutaFichero).isFile()) {
    r.mensaje = error(QStringLiteral("El archivo no existe."), QString());
    return r;
  }
  try {
    const FormatoFicheroTerminal formato = formatoFichero(terminales, codigoTerminal);
    if (formato.empty()) {
      r.mensaje = error(QStringLiteral("No se ha encontrado las características de los campos."), QString());
      return r;
    }
    QFile f(rutaFichero);
    if (const auto e = abrirFicheroLectura(f)) {
      r.mensaje = error(*e);
      return r;
    }
    // A refusal found while reading leaves the staging as it was: the
    // unit is not confirmed, and the rows of the lines read go with it.
    const auto rechazo = [&r, &rutaFichero](const AnalisisFichero& analisis) {
      r = ResultadoImportacion();
      if (analisis.rechazo == AnalisisFichero::Rechazo::SinDatoInicial)
        r.mensaje = {TipoMensaje::Informacion, QString(),
                     QStringLiteral("No se ha encontrado el valor del dato inicial (Línea o Carácter Inicial)")};
      else if (analisis.rechazo == AnalisisFichero::Rechazo::SinLineas)
        r.mensaje = error(QStringLiteral("El fichero %1 no tiene ninguna línea de datos: no se ha importado nada y "
                                         "la Base de Datos Temporal sigue como estaba.")
                              .arg(QDir::toNativeSeparators(rutaFichero)));
      else
        r.mensaje = error(analisis.error);
      return r;
    };

    Importacion importacion(principal, terminales);
    Transaccion t(terminales);
    ejecutar(terminales, QStringLiteral("DELETE FROM PaloConc"));
    ejecutar(terminales, QStringLiteral("DELETE FROM PaloSeri"));
    const AnalisisFichero analisis = recorrerFicheroTerminal(f, formato, Hoy(), [&](const LineaTerminal& l) {
      importacion.linea(l, r);
      return true;
    });
    if (analisis.rechazo != AnalisisFichero::Rechazo::Ninguno) return rechazo(analisis);
    t.confirmar();
  } catch (const ErrorBD& e) {
    // Nothing of the run stays: the staging holds what it held before.
    r = ResultadoImportacion();
    r.mensaje = error(e.texto());
    return r;
  }
  r.exito = true;
  // The success said only when every line was taken; else, as a warning,
  // how many were not, and where each is with its reason.
  const QString fin =
      r.incidencias.empty() ? QStringLiteral("El proceso ha finalizado con éxito.")
      : r.incidencias.size() == 1
          ? QStringLiteral("El proceso ha finalizado: 1 línea no se ha importado; la rejilla de incidencias la "
                           "muestra con su motivo.")
          : QStringLiteral("El proceso ha finalizado: %1 líneas no se han importado; la rejilla de incidencias las "
                           "muestra con su motivo.")
                .arg(r.incidencias.size());
  r.mensaje = {r.incidencias.empty() ? TipoMensaje::Informacion : TipoMensaje::Aviso, kTituloVindaro,
               r.fueraDeConcurso ? QStringLiteral("Existen palomas sin designaciones por lo que se han marcado a "
                                                  "fuera de concurso.\r\n\r\n") +
                                       fin
                                 : fin};
  return r;
}

}  // namespace vindaro
