#pragma once
// Small window routines shared by the windows: showing or hiding a
// control with a growing or shrinking animation, and emptying grids.

class QTableWidget;
class QWidget;

namespace vindaro::ui {

// Shows a hidden control by growing it from an anchor, or hides a shown
// one by shrinking it toward that anchor, in `pasos` steps, repainting
// `contenedor` after each. Anchors laid out like a keypad: 1 top-left,
// 2 top, 3 top-right, 4 left, 5 centre, 6 right, 7 bottom-left,
// 8 bottom, 9 bottom-right; any other mode only toggles the visibility.
// The control ends with its original geometry.
void AnimarControl(QWidget* control, int modo, int pasos, QWidget* contenedor);

// Leaves a grid with `filas` blank rows; columns are not touched.
void LimpiarGrid(QTableWidget* grid, int filas);

// Leaves a grid with one blank row.
void VaciarGrid(QTableWidget* grid);

}  // namespace vindaro::ui
