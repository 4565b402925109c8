/*
 * Shows a log file as plain text in a window of its own, reading the whole file again on each
 * refresh: once at construction, and after that whenever refresh is called. Before the text is
 * replaced, refresh notes whether the view was at its bottom. If it was, it scrolls to the end
 * again; otherwise it restores the old scroll position, so an operator reading back is not moved.
 */
#include "station/ui/log_window.h"
#include "station/ui/window_buttons.h"

#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace station::ui {

LogWindow::LogWindow(std::filesystem::path file, QWidget* parent)
    : QWidget(parent, Qt::Window), file_(std::move(file)) {
    setWindowTitle("Logged info");
    auto* layout = new QVBoxLayout(this);
    where_ = new QLabel;
    where_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where_->setWordWrap(true);
    text_ = new QPlainTextEdit;
    text_->setReadOnly(true);
    // The log's columns are made with spaces; lines stay whole and scroll sideways.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(where_);
    layout->addWidget(text_, 1);
    layout->addLayout(refreshAndClose(this, [this] { refresh(); }));
    resize(900, 520);
    refresh();
}

void LogWindow::showEnd() {
    text_->moveCursor(QTextCursor::End);
    text_->ensureCursorVisible();
}

void LogWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Laid out only now: the last lines are brought into view once the window has its size.
    QTimer::singleShot(0, this, &LogWindow::showEnd);
}

void LogWindow::refresh() {
    const auto* bar = text_->verticalScrollBar();
    // An empty document counts as being at the end, so the first read, made in the constructor,
    // opens on the last lines.
    const bool first = text_->document()->isEmpty();
    const bool atEnd = first || bar->value() >= bar->maximum();
    // Taken before setPlainText, which replaces the document and loses the scroll position.
    const int kept = bar->value();
    const QString name = QString::fromStdString(file_.string());
    QFile in(name);
    // The path and the reason are shown, and the old text is cleared so that stale lines do not
    // pass for the current log.
    if (!in.open(QIODevice::ReadOnly)) {
        where_->setText(name + ": " + in.errorString());
        text_->clear();
        return;
    }
    const QByteArray bytes = in.readAll();
    where_->setText(QString("%1 (%2 bytes)").arg(name).arg(bytes.size()));
    text_->setPlainText(QString::fromLocal8Bit(bytes));
    if (atEnd) {
        showEnd();
    } else {
        text_->verticalScrollBar()->setValue(kept);
    }
}

}  // namespace station::ui
