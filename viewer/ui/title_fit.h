#pragma once
// Every window of the viewer wide enough for its own title: window managers cut a title that
// does not fit ("Colouri…hannels"), and the titles the Parts give are long.

#include <QObject>

namespace tesmar::ui {

class TitleFit : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tesmar::ui
