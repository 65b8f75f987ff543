#pragma once
// The mail control: a button that sends a mail with attachments, or
// receives the attachments of the messages whose subject matches a
// pattern, with an optional attachment cipher. Placed hidden on a window
// under the object name "wwwCorreo" and driven through its properties.

#include <QWidget>

namespace vindaro::exportacion::ui {

class cmdActDatos : public QWidget {
  Q_OBJECT

 public:
  explicit cmdActDatos(QWidget* parent = nullptr);
  ~cmdActDatos() override;
};

}  // namespace vindaro::exportacion::ui
