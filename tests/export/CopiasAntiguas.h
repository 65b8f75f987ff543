#pragma once
// Builders of the older system's package for the tests: dBASE tables
// written with shapelib (the language-driver byte set by hand), and LHA
// archives of stored members, header level 0 or 1, with the CRC-16 of
// their data.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <shapefil.h>
#include <vector>

namespace antiguas {

struct CampoDbf {
  const char* nombre;
  DBFFieldType tipo;
  int ancho;
  int decimales = 0;
};

// A table at `ruta` (the name as given): each row's fields as the raw bytes
// the older system wrote (padded with blanks)
// (a null pointer leaves the field null); rows in `borrados` are marked
// deleted; byte 29 gets `controlador`.
inline bool escribirDbf(const QString& ruta, const std::vector<CampoDbf>& campos,
                        const std::vector<std::vector<const char*>>& filas, unsigned char controlador,
                        const std::vector<int>& borrados = {}) {
  // shapelib writes "<base>.dbf" whatever the extension given; the file
  // is renamed to the name asked afterwards.
  const QString base = ruta.left(ruta.lastIndexOf(QLatin1Char('.')));
  const QString creada = base + QStringLiteral(".dbf");
  DBFHandle h = DBFCreateEx(QFile::encodeName(creada).constData(), "LDID/0");
  if (!h) return false;
  for (const CampoDbf& c : campos)
    if (DBFAddField(h, c.nombre, c.tipo, c.ancho, c.decimales) < 0) return false;
  for (size_t i = 0; i < filas.size(); ++i)
    for (size_t j = 0; j < filas[i].size(); ++j) {
      if (filas[i][j])
        DBFWriteAttributeDirectly(h, int(i), int(j), const_cast<char*>(filas[i][j]));
      else
        DBFWriteNULLAttribute(h, int(i), int(j));
    }
  for (int b : borrados) DBFMarkRecordDeleted(h, b, 1);
  DBFClose(h);
  if (creada != ruta && !QFile::rename(creada, ruta)) return false;
  QFile f(ruta);
  if (!f.open(QIODevice::ReadWrite) || !f.seek(29)) return false;
  return f.write(reinterpret_cast<const char*>(&controlador), 1) == 1;
}

// CRC-16 as LHA keeps it (polynomial 0xA001, reflected, starting at 0).
inline quint16 crc16Lha(const QByteArray& datos) {
  quint16 crc = 0;
  for (const char ch : datos) {
    crc ^= quint8(ch);
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
  }
  return crc;
}

struct MiembroLha {
  QByteArray nombre;
  QByteArray datos;
  int nivel = 0;  // header level 0 or 1
  // When set, written in place of the data's own CRC.
  int crcFalso = -1;
};

inline void le(QByteArray& b, quint32 v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

// An archive of stored ("-lh0-") members, with its closing zero.
inline QByteArray archivoLha(const std::vector<MiembroLha>& miembros) {
  QByteArray r;
  for (const MiembroLha& m : miembros) {
    QByteArray c;  // from the method on
    c.append("-lh0-");
    le(c, quint32(m.datos.size()), 4);  // compressed size (level 1: with the extended headers, none here)
    le(c, quint32(m.datos.size()), 4);  // original size
    le(c, 0x5A2E0000u | 0x6000u, 4);    // a DOS time and date
    c.append(char(0x20));
    c.append(char(m.nivel));
    c.append(char(m.nombre.size()));
    c.append(m.nombre);
    le(c, m.crcFalso >= 0 ? quint32(m.crcFalso) : crc16Lha(m.datos), 2);
    if (m.nivel == 1) {
      c.append('M');  // the system that wrote it
      le(c, 0, 2);    // no extended header
    }
    quint8 suma = 0;
    for (const char ch : c) suma = quint8(suma + quint8(ch));
    r.append(char(c.size()));
    r.append(char(suma));
    r.append(c);
    r.append(m.datos);
  }
  r.append('\0');
  return r;
}

}  // namespace antiguas
