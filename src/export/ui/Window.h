#pragma once
// A general-purpose wrapper of one of the program's own windows, given by
// its native id: menu bar, title, class name, frame rectangle, widget at a
// point, close, minimise, destroy, parent, alert, raise, move and resize,
// navigation among the windows. A handle that names none of the program's
// windows (another program's, or one destroyed) gives 0 or "".

#include <QString>
#include <cstdint>

class QWidget;

namespace vindaro::exportacion {

class Window {
 public:
  // The native id of the window the operations act on.
  std::uint32_t hwnd = 0;

  // The handle of a widget (made native if it was not); 0 for none.
  static std::uint32_t handleDe(QWidget* w);
  // The widget a handle names; nullptr when it names none of ours.
  static QWidget* widgetDe(std::uint32_t handle);

  int DrawWindowMenuBar();
  int SetWindowMenu(const std::uint32_t& hMenu);
  std::uint32_t GetWindowMenu();
  int SetText(const QString& sNewText);
  QString GetText();
  QString GetWindowClassName();
  // The frame rectangle in screen coordinates; width and height give its
  // right and bottom edges (left plus width, top plus height).
  int GetTop();
  int GetLeft();
  int GetWidth();
  int GetHeight();
  std::uint32_t GetFromXY(int X, int Y);
  // Asks the window to close; 0 as the close request answers.
  int Terminate();
  int Minimize();
  // Destroys the window (deleted once control returns to the event loop).
  int Destroy();
  // The previous parent's handle (0 when it was a top-level window).
  std::uint32_t SetWindowParent(const std::uint32_t& hwndNewParent);
  int Flash();
  int BringToTop();
  void Move(const int& Left, const int& Top, const int& Width, const int& Height, const bool& bRepaint);
  // The first child of `hwndParent`, not of `hwnd`.
  std::uint32_t GetChildWindow(const std::uint32_t& hwndParent);
  // The window after the one given, among its siblings (or among the
  // top-level windows), not after `hwnd`.
  std::uint32_t NextWindow(const std::uint32_t& hwnd);
  // The root window; 0 where the platform has none of its own.
  std::uint32_t DesktopWindow();

 private:
  QWidget* ventana() const { return widgetDe(hwnd); }
};

}  // namespace vindaro::exportacion
