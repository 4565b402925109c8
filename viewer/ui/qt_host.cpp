/*
 * Implements the station Host with Qt: messages and yes/no questions as modal boxes, file choice
 * through Qt's own non-native dialog, text on the status bar, a wait cursor while busy, and a
 * progress bar beside the status line. Dialogs open on frontWindow, so they appear over whichever
 * visible window is active. showFact is passed to the function given at construction.
 */
#include "viewer/ui/qt_host.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>

namespace tesmar::ui {

namespace {
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

QWidget* frontWindow(QWidget* fallback) {
    QWidget* active = QApplication::activeWindow();
    // An active window that is not visible is passed over in favour of the fallback.
    return active && active->isVisible() ? active : fallback;
}

QtHost::QtHost(QWidget* parent, QStatusBar* status, std::function<void(station::Fact, const QString&)> showFact)
    : parent_(parent), status_(status), showFact_(std::move(showFact)) {}

void QtHost::message(std::string_view text) { QMessageBox::information(frontWindow(parent_), "Tesmar", q(text)); }

bool QtHost::ask(std::string_view text) {
    return QMessageBox::question(frontWindow(parent_), "Tesmar", q(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

std::optional<std::filesystem::path> QtHost::openFile(const station::FileDialog& dialog) {
    QStringList filters;
    for (const auto& [name, patterns] : dialog.filters)
        filters << q(name) + " (" + q(patterns) + ")";
    const QString chosen = QFileDialog::getOpenFileName(frontWindow(parent_), q(dialog.title),
                                                        QString::fromStdString(dialog.directory.string()),
                                                        filters.join(";;"), nullptr,
                                                        QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

void QtHost::status(std::string_view text) { status_->showMessage(q(text)); }

void QtHost::showFact(station::Fact fact, std::string_view text) { showFact_(fact, q(text)); }

void QtHost::busy(bool on) {
    // Qt stacks override cursors, so each busy(true) needs its own matching busy(false).
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void QtHost::progress(int done, int total) {
    status_->showMessage(QString("%1 of %2").arg(done).arg(total));
    // A bar beside the status line, shown until the last item is done.
    if (!progress_) {
        progress_ = new QProgressBar;
        progress_->setMaximumWidth(200);
        status_->addPermanentWidget(progress_);
    }
    // A total of zero or less still gets the range 0 to 1, which avoids an empty range. That call
    // also counts as finished, so the bar is hidden.
    progress_->setRange(0, total > 0 ? total : 1);
    progress_->setValue(done);
    // Once the work ends the bar is empty again and out of sight.
    if (done >= total) progress_->reset();
    progress_->setVisible(done < total);
    // Repaints the status text and bar during a long loop while holding back clicks and keys.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The quit is queued, so the application leaves once control returns to the event loop, not inside
// the command that asked for it.
void QtHost::quit() { QTimer::singleShot(0, qApp, &QApplication::quit); }

}  // namespace tesmar::ui
