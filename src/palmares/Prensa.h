#pragma once
// The press listing of one race: the work table Prensa refilled from the
// stored general places, a box of lines per club (each member who entered
// a placed pigeon, with his places), the overall classification of the
// first places with each pigeon's current owner, and the two heading
// lines. Also where each box and each overall cell goes on the sheets.

#include "app/datos/Claves.h"
#include "app/datos/Tabla.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace vindaro::palmares {

// A row of Prensa: a club and member who entered a placed pigeon in the
// race, with his best-placed pigeon and his places. Key: club and socio.
struct FilaPrensa {
  QString club;    // code as the entries hold it
  QString Nclub;   // the club's name
  QString socio;   // code as the entries hold it
  QString NSocio;  // his full name, cut to 15 characters
  QString paloma;  // ring of his best-placed pigeon
  int Anio = 0;    // column "año": its year
  QString clas;    // his places, ascending: "3, 17, 102"

  friend bool operator==(const FilaPrensa&, const FilaPrensa&) = default;
};

const Tabla<FilaPrensa>& tablaPrensa();

// A member's line in his club's box: his name and his places ("3, 17, 102")
// cut to what the box shows.
struct LineaPrensa {
  QString nombre;
  QString puestos;
};

// A club with its member lines, best place first. A pigeon without an
// entry row on the race date is filed under club " " and member " ".
struct ClubPrensa {
  QString club;    // code as the entries hold it
  QString nombre;  // the club's name; blank when it is not in the register
  std::vector<LineaPrensa> lineas;
};

// One place of the overall classification with its pigeon's current owner
// (empty when the pigeon or its owner is not in the registers).
struct PuestoGeneral {
  int clas = 0;
  QString propietario;
};

inline constexpr int kFilasGeneral = 25;    // places down a block of the overall grid
inline constexpr int kBloquesGeneral = 8;   // blocks across
inline constexpr int kPuestosGeneral = kFilasGeneral * kBloquesGeneral;  // 200
inline constexpr int kLargoPuestos = 15;    // characters of the places shown in a box

struct ListadoPrensa {
  ClaveConcurso concurso;
  QString lineaFecha;   // "Resultado del Concurso celebrado el día dd/mm/yyyy"
  QString lineaSuelta;  // "Desde <release point>"; empty when the race or its point is unknown
  std::vector<ClubPrensa> clubes;        // in club-code order
  std::vector<PuestoGeneral> general;    // places in order, at most kPuestosGeneral
};

// Builds the listing of the race `c` (its number as stored, "01"): Prensa
// is emptied and refilled with one row per club and member who entered a
// placed pigeon (places above 0 of the general classification, every
// modality), in one transaction; the boxes and the overall cells come from
// the same one pass over the race's places. A race without placed pigeons, or one that
// does not exist, gives an empty listing with its headings. Throws ErrorBD,
// and then Prensa is as it was.
ListadoPrensa construirPrensa(const QSqlDatabase& db, const ClaveConcurso& c);

// The listing's boxes: each club in turn, its lines in boxes of
// `lineasPorCaja` lines; a club with more lines goes on in the next box
// under the same title.
struct CajaPrensa {
  QString titulo;
  std::vector<LineaPrensa> lineas;
};
std::vector<CajaPrensa> repartirEnCajas(const std::vector<ClubPrensa>& clubes, int lineasPorCaja);

// Sheet 1 holds the headings, the overall classification and the first
// kCajasPrimeraHoja boxes; every later sheet holds kCajasHoja boxes in
// three rows of five. There are always at least two sheets.
inline constexpr int kCajasPrimeraHoja = 5;
inline constexpr int kCajasHoja = 15;
int hojasPrensa(int cajas);

// Where box `caja` (from 0) lies: its sheet (from 0) and its place among
// the twenty places of the layout (0 to 4 on sheet 1, 5 to 19 on the
// others).
struct SitioCaja {
  int hoja = 0;
  int sitio = 0;
};
SitioCaja sitioCaja(int caja);

// The overall cell of the i-th place listed (from 0): its row and its block.
struct CeldaGeneral {
  int fila = 0;
  int bloque = 0;
};
CeldaGeneral celdaGeneral(int i);

}  // namespace vindaro::palmares
