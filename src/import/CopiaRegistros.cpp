#include "import/CopiaRegistros.h"

#include "app/datos/Registro.h"

namespace vindaro::importacion {

int columnaDe(const SentenciaRepetida& lectura, const QString& nombre) {
  for (int i = 0; i < lectura.columnas(); ++i)
    if (lectura.nombreColumna(i).compare(nombre, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int columnaExigida(const SentenciaRepetida& lectura, const QString& tabla, const QString& nombre) {
  const int i = columnaDe(lectura, nombre);
  if (i < 0) throw ErrorBD(QStringLiteral("el paquete no tiene el campo %1 de la tabla %2").arg(nombre, tabla));
  return i;
}

namespace {

int indiceDe(const QStringList& lista, const QString& nombre) {
  for (int i = 0; i < lista.size(); ++i)
    if (lista[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

ErrorBD errorCopia(const QString& texto) { return ErrorBD(texto); }

}  // namespace

CopiaRegistros::CopiaRegistros(const QSqlDatabase& principal, const QString& tabla, const QStringList& clave,
                               const SentenciaRepetida& fuente, const QStringList& propios)
    : fuente_(fuente), propios_(propios.size()) {
  const std::vector<Columna> columnas = columnasDe(principal, tabla);
  if (columnas.empty()) throw errorCopia(QStringLiteral("no se puede leer la tabla %1").arg(tabla));
  std::vector<bool> propioHallado(propios.size(), false);
  for (const Columna& col : columnas) {
    Campo c;
    c.nombre = col.nombre;
    c.defecto = valorPorDefecto(col.tipo);
    c.propio = indiceDe(propios, col.nombre);
    if (c.propio >= 0) {
      propioHallado[c.propio] = true;
    } else {
      c.fuente = columnaDe(fuente, col.nombre);
      if (c.fuente < 0) faltantes_ << col.nombre;
    }
    campos_.push_back(c);
  }
  for (int i = 0; i < propios.size(); ++i)
    if (!propioHallado[i]) throw errorCopia(QStringLiteral("la tabla %1 no tiene el campo %2").arg(tabla, propios[i]));

  QStringList condiciones;
  for (const QString& k : clave) {
    const int i = columnaDe(fuente, k);
    if (i < 0 || indiceDe(propios, k) >= 0)
      throw errorCopia(QStringLiteral("el paquete no tiene el campo %1 de la tabla %2").arg(k, tabla));
    clave_.push_back(i);
    condiciones << ident(principal, k) + QStringLiteral(" = ?");
  }

  QStringList asignaciones, nombres, marcas;
  for (int i = 0; i < int(campos_.size()); ++i) {
    const Campo& c = campos_[i];
    nombres << ident(principal, c.nombre);
    marcas << QStringLiteral("?");
    if (c.fuente >= 0 || c.propio >= 0) {
      asignaciones << ident(principal, c.nombre) + QStringLiteral(" = ?");
      actualizados_.push_back(i);
    }
  }
  if (!asignaciones.isEmpty())
    actualizar_ = std::make_unique<SentenciaRepetida>(
        principal, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                       .arg(ident(principal, tabla), asignaciones.join(QStringLiteral(", ")),
                            condiciones.join(QStringLiteral(" AND "))));
  insertar_ = std::make_unique<SentenciaRepetida>(
      principal, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(ident(principal, tabla), nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
}

CopiaRegistros::~CopiaRegistros() = default;

void CopiaRegistros::fijar(int propio, const QVariant& valor) { propios_.at(propio) = valor; }

void CopiaRegistros::ligarCampo(SentenciaRepetida& s, int posicion, const Campo& c) const {
  if (c.propio >= 0) {
    const QVariant& v = propios_[c.propio];
    if (esVacio(v)) {
      if (c.defecto.isValid())
        s.ligar(posicion, c.defecto);
      else
        s.ligarNulo(posicion);
    } else {
      s.ligar(posicion, v);
    }
    return;
  }
  if (c.fuente >= 0) {
    const auto clase = fuente_.clase(c.fuente);
    const bool vacio = clase == SentenciaRepetida::ClaseValor::Nulo ||
                       (clase == SentenciaRepetida::ClaseValor::Texto && fuente_.utf8(c.fuente).isEmpty());
    if (!vacio || !c.defecto.isValid()) {
      s.ligar(posicion, fuente_, c.fuente);
      return;
    }
  }
  if (c.defecto.isValid())
    s.ligar(posicion, c.defecto);
  else
    s.ligarNulo(posicion);
}

bool CopiaRegistros::actualizar() {
  if (!actualizar_) {
    // Nothing of the row can be set: whether it is there is all there is to know.
    return false;
  }
  int p = 0;
  for (int i : actualizados_) ligarCampo(*actualizar_, p++, campos_[i]);
  for (int k : clave_) actualizar_->ligar(p++, fuente_, k);
  actualizar_->ejecutar();
  return actualizar_->cambios() > 0;
}

void CopiaRegistros::insertar() {
  for (int i = 0; i < int(campos_.size()); ++i) ligarCampo(*insertar_, i, campos_[i]);
  insertar_->ejecutar();
}

bool leerSiNo(const SentenciaRepetida& s, int col) {
  switch (s.clase(col)) {
    case SentenciaRepetida::ClaseValor::Nulo:
      return false;
    case SentenciaRepetida::ClaseValor::Entero:
      return s.entero(col) != 0;
    case SentenciaRepetida::ClaseValor::Real:
      return s.real(col) != 0.0;
    case SentenciaRepetida::ClaseValor::Texto: {
      const QString t = s.texto(col).trimmed();
      if (t.isEmpty()) return false;
      bool ok = false;
      const long long n = t.toLongLong(&ok);
      if (!ok) throw ValorIlegible{};
      return n != 0;
    }
    case SentenciaRepetida::ClaseValor::Bytes:
      break;
  }
  throw ValorIlegible{};
}

}  // namespace vindaro::importacion
