#pragma once
// A dBASE table of the older system's package, read record by record:
// fields by name in any letter case, deleted records skipped, text decoded
// from the code page the table's language-driver byte names (437, 850,
// 1252; 850 when none) with its padding trimmed, dates "YYYYMMDD" as
// dates, numbers by their dBASE type.

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace vindaro::exportacion {

class TablaDbf {
 public:
  // Opens <carpeta>/<nombre>.dbf, the name and extension in any letter
  // case; nothing when the file is missing or is not a sound table. A
  // sound table's header is trusted by nothing it declares alone: its
  // header length and record count times record length end where the file
  // ends (an end-of-file byte after them allowed), and its fields fill the
  // record length exactly. For a file there but not sound, `dano` (when
  // given) says why, naming the file and the two sizes that disagree
  // ("la tabla Palomas.dbf ocupa 1.000 bytes y su cabecera declara 1.040
  // (…)"); it is left empty when the file is missing.
  static std::unique_ptr<TablaDbf> abrir(const QString& carpeta, const QString& nombre, QString* dano = nullptr);
  // Whether <carpeta>/<nombre>.dbf exists (any letter case), sound or not.
  static bool existe(const QString& carpeta, const QString& nombre);
  ~TablaDbf();
  TablaDbf(const TablaDbf&) = delete;
  TablaDbf& operator=(const TablaDbf&) = delete;

  // The file's name as found in its folder ("PALOMAS.DBF").
  QString archivo() const;
  // Records in the file, deleted ones included.
  int registros() const;
  // A field's place, by name in any letter case; -1 when the table has none.
  int campo(const QString& nombre) const;
  // A field's dBASE type letter ('C' text, 'N' and 'F' numbers, 'D' date,
  // 'L' logical, ...); '\0' for a field the table lacks.
  char tipo(int campo) const;
  // Moves to the next record that is not deleted; false past the last.
  bool siguiente();

  // Of the current record: whether the field is empty (null or blanks).
  bool vacio(int campo) const;
  // The text, decoded, without leading or trailing blanks; empty for a
  // field the table lacks (-1).
  QString texto(int campo) const;
  // A date field (or a text "YYYYMMDD"); nothing when empty or no date.
  std::optional<QDate> fecha(int campo) const;
  // A numeric field (or a text holding a number); nothing when empty or no number.
  std::optional<double> numero(int campo) const;

 private:
  TablaDbf();
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

}  // namespace vindaro::exportacion
