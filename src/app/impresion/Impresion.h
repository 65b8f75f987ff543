#pragma once
// The printing routines every listing shares: a text fitted and aligned in
// a cell, a frame, justified paragraphs with page breaks and page numbers,
// pictures, the font name and the paper formats of the support database.
// They draw in whatever scale the printer is set to, change its state as
// they go and restore nothing; the caller starts and ends the job.

#include "app/impresion/Impresora.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>

class QImage;

namespace vindaro::Impresion {

// Font names for the free text and for the grid cells of a printed window.
struct FuentesFormato {
  QString gFuenteGeneral;
  QString gFuenteDetalle;
};

// <working folder>/soporte.mdb
QString rutaBaseSoporte(const QString& carpetaTrabajo);
// Opens the support database of the working folder, creating it with its
// tables and paper formats when missing. Throws ErrorBD.
QSqlDatabase abrirBaseSoporte(const QString& carpetaTrabajo);

// Prints `texto` as one line in the cell from x to x + ancho: characters
// are dropped from its end while it is wider than the cell (one always
// stays), and it is placed by `alineacion`: 0 left, 1 right, 2 centred,
// any other value at the current X. The caller's text keeps the cut text;
// the current Y is the caller's.
void ImprimirTextoAjustado(Impresora& imp, QString& texto, std::int32_t ancho, std::int16_t alineacion, float x);

// `texto` as it fits in `ancho` in the current font and scale: whole, or
// cut after the last whole word that fits, trailing blanks dropped; a first
// word wider than `ancho` alone is cut at its letters. Empty when not even
// its first letter fits.
QString TextoCortadoEnPalabra(Impresora& imp, const QString& texto, double ancho);

// The outline of the rectangle with corners (x1, y1) and (x2, y2), drawn
// as four lines; the position ends at (x1, y1).
void ImprimirRecuadro(Impresora& imp, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// Widens the gaps of `linea`, left to right, one space each pass and then
// doubling, until its printed width reaches `ancho`. A line without a
// space stays as it is.
void JustificarLinea(Impresora& imp, QString& linea, std::int16_t ancho);

// Prints `texto` word-wrapped and justified to `ancho` from (x, y), one
// line every `paso`. Before a line at or below the sheet's height minus
// `margenInferior` a new page starts at (xNueva, yNueva), after the page
// number of the finished page when `numerar`. Line breaks in the text end
// its paragraphs; the last line of a paragraph is not justified; a word
// wider than the whole width is broken where it fills a line. Returns
// false when a page number fails; x, y and the page counter are left where
// the routine last set them.
bool ImprimirParrafo(Impresora& imp, std::int16_t& x, std::int16_t& y, std::int16_t& pagina, bool numerar,
                     std::int16_t ancho, const QString& texto, std::int16_t paso, std::int16_t xNueva,
                     std::int16_t yNueva, std::int16_t margenInferior);
// The same, returning the starting y plus one line step for each line
// after the first (the starting y minus one step when nothing was printed).
std::int16_t ImprimirParrafoY(Impresora& imp, std::int16_t& x, std::int16_t& y, std::int16_t& pagina, bool numerar,
                              std::int16_t ancho, const QString& texto, std::int16_t paso, std::int16_t xNueva,
                              std::int16_t yNueva, std::int16_t margenInferior);

// Prints "Página <n>" 50 units left of the sheet's right edge and half the
// bottom margin above its foot, and counts the page.
bool ImprimirNumeroPagina(Impresora& imp, std::int16_t& pagina, std::int16_t margenInferior);

// Draws a picture stretched over the given area; an empty picture draws
// nothing.
void ImprimirImagen(Impresora& imp, const QImage& imagen, double izquierda, double arriba, double ancho,
                    double alto);

// Sets the printer's font name; size and style stay.
void FuenteImpresora(Impresora& imp, const QString& nombre);

// Loads paper format `clave` of table "Formatos impresora" of the support
// database: returns its two font names, and sets the paper size after
// abandoning the job in progress; the scale then maps the sheet in twips.
// A key without a row changes nothing and returns nothing; a size that
// does not fit the printer leaves its paper as it was. Throws ErrorBD when
// the support database is not open or cannot be read.
std::optional<FuentesFormato> CargarFormatoImpresora(Impresora& imp, const QSqlDatabase& soporte, std::int16_t clave);

}  // namespace vindaro::Impresion
