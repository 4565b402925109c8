#pragma once
// Every window of the viewer wide enough for its own title, and no larger than the screen: window
// managers cut a title that does not fit ("Colouri…hannels"), and a window taller than a
// 768-pixel screen hides its buttons below the screen's edge.

#include <QObject>

namespace tesmar::ui {

class WindowFit : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tesmar::ui
