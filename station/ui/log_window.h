#pragma once
// The station's log shown in a window of the program itself, for desktops (or a bare X server)
// where no program answers for text files.

#include <QWidget>
#include <filesystem>

class QLabel;
class QPlainTextEdit;

namespace station::ui {

class LogWindow : public QWidget {
    Q_OBJECT
  public:
    LogWindow(std::filesystem::path file, QWidget* parent = nullptr);
    // Reads the log again; the view follows its end unless the operator has scrolled back.
    void refresh();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showEnd();
    std::filesystem::path file_;
    QLabel* where_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace station::ui
