#pragma once
// "Check reception" in a window of the program itself, for desktops (or a bare X server) where
// no file manager answers: what the reception folders hold, newest first.

#include <QWidget>
#include <filesystem>
#include <vector>

class QLabel;
class QTreeWidget;

namespace station::ui {

class ReceptionListing : public QWidget {
    Q_OBJECT
  public:
    // One list per folder; the other missions' folder is left out when it is the same.
    ReceptionListing(std::vector<std::filesystem::path> folders, QWidget* parent = nullptr);
    void refresh();

  private:
    struct Shown {
        std::filesystem::path folder;
        QLabel* summary = nullptr;
        QTreeWidget* list = nullptr;
    };
    std::vector<Shown> shown_;
};

}  // namespace station::ui
