/*
 * The main window of the reception processor. The constructor lays out the satellite digit, the
 * slot and message labels, the status lamp, the option boxes, links and buttons. It then starts a
 * 30-second timer and opens the station once the event loop runs. Each tick() opens the Station if
 * needed (asking for cd.txt through PathsDialog), asks for cdr.txt while remote generation is on,
 * copies the check boxes into the cycle's settings, runs one cycle step and shows its messages.
 * fitToTexts() runs after each text change so wrapped labels stay whole, and a local server lets
 * another process bring the window forward.
 */
#include "station/ui/station_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "common/instance_name.h"
#include "station/path_checks.h"
#include "station/ui/log_window.h"
#include "station/ui/paths_dialogs.h"
#include "station/ui/purge_editor.h"
#include "station/ui/reception_listing.h"

namespace station::ui {

namespace fs = std::filesystem;

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

QLabel* link(const QString& text) {
    auto* l = new QLabel(QString("<a href=\"#\">%1</a>").arg(text));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// A line that is shown only while it has something to say.
QLabel* note(const char* colour) {
    auto* l = new QLabel;
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QString("color: %1;").arg(colour));
    l->hide();
    return l;
}
}  // namespace

StationWindow::StationWindow(fs::path dir, QWidget* parent) : QMainWindow(parent), dir_(std::move(dir)) {
    setWindowTitle("Processing started");
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);

    // The satellite digit: wide enough for its digit whatever the style, never squeezed.
    auto* satelliteRow = new QHBoxLayout;
    // The field starts at satelliteDigit_ ('4' unless changed) and holds one character.
    satellite_ = new QLineEdit(QString(QChar(satelliteDigit_)));
    satellite_->setMaxLength(1);
    satellite_->setAlignment(Qt::AlignCenter);
    // The width of three digits plus 16 pixels leaves room for the frame and padding in any style.
    satellite_->setFixedWidth(satellite_->fontMetrics().horizontalAdvance("888") + 16);
    satellite_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    satelliteNote_ = note("red");
    satelliteRow->addWidget(new QLabel("MSG-"));
    satelliteRow->addWidget(satellite_);
    satelliteRow->addWidget(satelliteNote_, 1);
    satelliteRow->addStretch(0);
    layout->addLayout(satelliteRow);
    // The digit is checked on every keystroke, and again when editing ends so that an emptied
    // field is judged too.
    connect(satellite_, &QLineEdit::textEdited, this, [this] { takeSatellite(false); });
    connect(satellite_, &QLineEdit::editingFinished, this, [this] { takeSatellite(true); });

    auto* slotRow = new QHBoxLayout;
    slot_ = new QLabel("-");
    slot_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    slotRow->addWidget(new QLabel("Last transmitted slot:"));
    slotRow->addWidget(slot_);
    slotRow->addStretch(1);
    layout->addLayout(slotRow);
    // The messages replace these captions; they wrap rather than being cut.
    received_ = new QLabel("Compressed segments received:");
    missing_ = new QLabel("Compressed segments missing:");
    for (auto* l : {received_, missing_}) {
        l->setWordWrap(true);
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(l);
    }

    auto* statusRow = new QHBoxLayout;
    status_ = new QLabel("Please wait");
    status_->setStyleSheet("background: yellow; padding: 2px 8px;");
    status_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lamp_ = new QLabel;
    lamp_->setFixedSize(32, 10);
    statusRow->addWidget(status_);
    statusRow->addWidget(lamp_);
    statusRow->addStretch(1);
    layout->addLayout(statusRow);
    stationNote_ = note("#a00000");
    layout->addWidget(stationNote_);
    // State 0 paints the lamp white before any cycle has run.
    setLamp(0);

    rapidScan_ = new QCheckBox("5-minute rapid scan");
    purge_ = new QCheckBox("purging old files");
    purge_->setChecked(true);
    remote_ = new QCheckBox("remote generation");
    noNats_ = new QCheckBox("no nats generation");
    for (auto* c : {rapidScan_, purge_, remote_, noNats_}) layout->addWidget(c);
    // At most one of the two output options.
    connect(remote_, &QCheckBox::clicked, this, [this](bool on) {
        noNats_->setChecked(false);
        if (on && !fs::exists(dir_ / "cdr.txt")) askRemote();
    });
    connect(noNats_, &QCheckBox::clicked, this, [this] { remote_->setChecked(false); });

    auto* links = new QHBoxLayout;
    auto* log = link("Logged info");
    checkReception_ = link("Check reception");
    // The link is hidden until cd.txt exists, because it reads the folders from that file;
    // openStation shows it once the file is there.
    checkReception_->setVisible(fs::exists(dir_ / "cd.txt"));
    links->addWidget(log);
    links->addWidget(checkReception_);
    links->addStretch(1);
    layout->addLayout(links);
    connect(log, &QLabel::linkActivated, this, [this] { showLog(); });
    connect(checkReception_, &QLabel::linkActivated, this, [this] { checkReception(); });

    auto* buttons = new QHBoxLayout;
    auto* stop = new QPushButton("Stop");
    auto* viewer = new QPushButton("Open Viewer");
    auto* purge = new QPushButton("Edit Purge");
    auto* minimise = new QPushButton("Run Minimized");
    for (auto* b : {stop, viewer, purge, minimise}) buttons->addWidget(b);
    layout->addStretch(1);
    layout->addLayout(buttons);
    connect(stop, &QPushButton::clicked, this, &QWidget::close);
    connect(viewer, &QPushButton::clicked, this, [this] { openViewer(); });
    connect(purge, &QPushButton::clicked, this, [this] { editPurge(); });
    connect(minimise, &QPushButton::clicked, this, &QWidget::showMinimized);
    setCentralWidget(central);

    // Wide enough from the start for the longest message of a cycle on one line, so that
    // processing a slot does not change the window's shape.
    const auto margins = layout->contentsMargins();
    // The sample message with a twelve-digit slot sets the least starting width. If that text
    // needs 500 pixels and the margins are 9 each, the window opens 526 wide unless the layout
    // asks for more.
    const int startWidth =
        std::max(central->sizeHint().width(),
                 fontMetrics().horizontalAdvance(q(std::string("00:00:00     112 more segments added and slot ") +
                                                   "200001010000 ready for eventual merge")) +
                     margins.left() + margins.right() + 8);
    // The height is the one the wrapped labels need at that width.
    resize(startWidth, central->heightForWidth(startWidth));

    listenForOthers();
    timer_ = new QTimer(this);
    timer_->setInterval(30'000);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_->start();
    // Opening is deferred to the event loop, so the window is shown before the modal paths dialog
    // that openStation may open above it.
    QTimer::singleShot(0, this, [this] {
        openStation();
        fitToTexts();
    });
}

StationWindow::~StationWindow() = default;

CycleSettings StationWindow::settings() const {
    CycleSettings s;
    s.satellite = satelliteDigit_;
    s.rapidScan = rapidScan_->isChecked();
    s.purge = purge_->isChecked();
    s.remote = remote_->isChecked();
    s.noNats = noNats_->isChecked();
    return s;
}

// `finished` is false for a keystroke and true when editing ends.
void StationWindow::takeSatellite(bool finished) {
    const auto typed = satellite_->text().toStdString();
    // An emptied field is someone typing a new digit; it is judged once the typing ends.
    if (typed.empty() && !finished) return;
    if (const auto refusal = satelliteRefusal(typed)) {
        // A refused entry shows the refusal followed by "; MSG-4 is kept" while the digit stays 4,
        // and the field is reset and selected for retyping.
        setNote(satelliteNote_, *refusal + "; MSG-" + std::string(1, satelliteDigit_) + " is kept");
        satellite_->setText(QString(QChar(satelliteDigit_)));
        satellite_->selectAll();
        return;
    }
    // Only a digit that passed satelliteRefusal replaces satelliteDigit_; settings() hands it to
    // the cycle at the next tick.
    satelliteDigit_ = typed[0];
    setNote(satelliteNote_, "");
}

void StationWindow::setNote(QLabel* note, const std::string& text) {
    note->setText(q(text));
    // An empty text hides the note, so it takes no room.
    note->setVisible(!text.empty());
    fitToTexts();
}

void StationWindow::fitToTexts() {
    auto* central = centralWidget();
    // The layout is activated first so that the central widget's size and hints reflect the texts
    // just set.
    central->layout()->activate();
    // The difference between the window and the central widget is what the main window adds around
    // it; it is added back to the central widget's own needs.
    const int frameWidth = width() - central->width();
    const int frameHeight = height() - central->height();
    // Wrapped texts need more lines as the window narrows: the least height follows the width
    // the window will have, which is never below the narrowest the controls allow.
    const int narrowest = central->minimumSizeHint().width();
    // If the central widget is 400 wide and its labels wrap to more lines, heightForWidth(400)
    // grows and the minimum height grows with it. Below the narrowest allowed width, the height
    // for that narrowest width is used.
    const int least = central->heightForWidth(std::max(central->width(), narrowest)) + frameHeight;
    setMinimumSize(narrowest + frameWidth, least);
}

void StationWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Only a change of width alters how texts wrap, so a resize that changes only the height needs
    // no new minimum.
    if (event->size().width() != event->oldSize().width()) fitToTexts();
}

void StationWindow::showFolderProblems() {
    // A running station's paths are used; before it opens, they are read from cd.txt. With
    // neither, nothing is checked and the status turns lime.
    const auto paths = station_ ? std::optional(station_->cycle().paths()) : readCd(dir_);
    std::string problems;
    if (paths) {
        auto say = [&problems](const fs::path& folder, const char* what) {
            if (const auto refusal = folderRefusal(folder, what)) problems += (problems.empty() ? "" : "\n") + *refusal;
        };
        say(paths->received, "The reception directory (hrit)");
        // The other missions' folder is checked only when it differs from the hrit one after
        // normalising, so the same folder is not reported twice.
        if (paths->received13.lexically_normal() != paths->received.lexically_normal())
            say(paths->received13, "The reception directory for other missions");
    }
    status_->setStyleSheet(QString("background: %1; padding: 2px 8px;").arg(problems.empty() ? "lime" : "orange"));
    setNote(stationNote_, problems);
}

bool StationWindow::openStation() {
    if (station_) return true;
    if (!fs::exists(dir_ / "cd.txt")) {
        // exec() below runs a nested event loop in which the timer keeps calling tick(). This flag
        // stops a second paths dialog from opening over the first.
        if (askingPaths_) return false;
        askingPaths_ = true;
        PathsDialog dialog(dir_, this);
        dialog.exec();
        askingPaths_ = false;
        // cd.txt is checked again because the dialog may have been cancelled, may have refused to
        // overwrite, or may have failed to write.
        if (!fs::exists(dir_ / "cd.txt")) {
            setNote(stationNote_, "The reception folders are not set yet (" + (dir_ / "cd.txt").string() +
                                      " is missing); they are asked for again every 30 seconds");
            return false;
        }
        setNote(stationNote_, "");
    }
    checkReception_->setVisible(true);
    // The settings go in as the check boxes stand now. A failed open leaves station_ empty, so the
    // next tick tries again.
    auto opened = Station::open(dir_, clock_, settings());
    if (!opened) {
        status_->setText("Not processing");
        status_->setStyleSheet("background: red; color: white; padding: 2px 8px;");
        setNote(stationNote_, opened.error());
        return false;
    }
    station_ = std::move(*opened);
    station_->cycle().start();
    slot_->setText(q(station_->cycle().closedSlot()));
    status_->setText("Active");
    showFolderProblems();
    return true;
}

void StationWindow::askRemote() {
    // Once at a time: the timer goes on while the dialog waits for the operator.
    if (askingRemote_) return;
    askingRemote_ = true;
    RemoteDialog dialog(dir_, this);
    // Cancelled: without a remote directory there is nothing to generate into, and the output
    // stays here rather than the question coming back every cycle.
    if (dialog.exec() != QDialog::Accepted) remote_->setChecked(false);
    askingRemote_ = false;
    // The running cycle's remote directory is read again from cdr.txt, whether or not the dialog
    // wrote it.
    if (station_) station_->cycle().remoteDir = readCdr(dir_);
}

void StationWindow::tick() {
    if (!openStation()) return;
    // Nothing runs while remote is on and cdr.txt is missing. askRemote unchecks remote on Cancel,
    // so the following tick goes on without it.
    if (remote_->isChecked() && !fs::exists(dir_ / "cdr.txt")) {
        askRemote();
        return;
    }
    auto& cycle = station_->cycle();
    cycle.settings() = settings();
    // The phase is read before the step. Phase 1 lights maroon while the step runs; afterwards the
    // lamp is magenta if the step started at 0 and lime otherwise.
    const int phase = cycle.phase();
    if (phase == 1) setLamp(2);
    // This lets the lamp repaint before cycle.tick(), which holds the interface while it runs;
    // user input waits until then.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    cycle.tick();
    setLamp(phase == 0 ? 1 : 3);
    slot_->setText(q(cycle.closedSlot()));
    // Empty messages leave the previous text shown.
    if (!cycle.receivedMessage.empty()) received_->setText(q(cycle.receivedMessage));
    if (!cycle.missingMessage.empty()) missing_->setText(q(cycle.missingMessage));
    showFolderProblems();
    fitToTexts();
    // Open log and listing windows follow each cycle. The QPointers become null once those windows
    // are destroyed, so closed windows are skipped.
    if (logWindow_ && logWindow_->isVisible()) logWindow_->refresh();
    if (listing_ && listing_->isVisible()) listing_->refresh();
}

void StationWindow::showLog() {
    const auto file = fs::absolute(dir_ / "logfile.txt");
    // openUrl fails when no program is registered for the file. Only then is the log shown in a
    // LogWindow, which is created once and reused.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(q(file.string())))) return;
    // No program answers for text files here: the log is shown by this program.
    if (!logWindow_) logWindow_ = new LogWindow(file, this);
    logWindow_->refresh();
    logWindow_->show();
    logWindow_->raise();
    logWindow_->activateWindow();
}

void StationWindow::checkReception() {
    const auto paths = station_ ? std::optional(station_->cycle().paths()) : readCd(dir_);
    if (!paths) return;
    const auto received = fs::absolute(paths->received);
    // The file manager is asked to open the hrit folder only; the built-in listing shows both
    // folders.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(q(received.string())))) return;
    // No file manager answers: the folders are listed by this program.
    if (!listing_) {
        std::vector<fs::path> folders{received};
        const auto received13 = fs::absolute(paths->received13);
        // When both folders normalise to the same path, it is listed once.
        if (received13.lexically_normal() != received.lexically_normal()) folders.push_back(received13);
        listing_ = new ReceptionListing(folders, this);
    }
    listing_->refresh();
    listing_->show();
    listing_->raise();
    listing_->activateWindow();
}

void StationWindow::setLamp(int state) {
    // The indices follow the states named in the header: 0 rest, 1 decompressed, 2 assembling, 3
    // merged.
    static const char* const colours[] = {"white", "magenta", "maroon", "lime"};
    lamp_->setStyleSheet(QString("background: %1; border: 1px solid gray;").arg(colours[state]));
}

void StationWindow::listenForOthers() {
    // The viewer's "Start processing" asks here whether we run, and brings this window up.
    server_ = new QLocalServer(this);
    // The name is built by instanceName from the program name and dir_.
    const auto name = q(instanceName("tinrell", dir_));
    // listen fails while the name is still taken, so removeServer clears it and one more attempt
    // is made.
    if (!server_->listen(name)) {
        QLocalServer::removeServer(name);  // left by a station that ended without closing it
        server_->listen(name);
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // Every waiting connection brings the window forward, and each socket deletes itself when
        // its peer disconnects.
        while (auto* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            showNormal();
            raise();
            activateWindow();
        }
    });
}

void StationWindow::openViewer() {
    const fs::path here = QCoreApplication::applicationDirPath().toStdString();
    // The viewer is looked for first in the executable's own folder, then in a sibling viewer
    // folder. The first one found is started detached, with --dir and dir_ as its working
    // directory.
    for (const auto& candidate : {here / "tesmar", here.parent_path() / "viewer" / "tesmar"})
        if (fs::exists(candidate)) {
            QProcess::startDetached(q(candidate.string()), {"--dir", q(dir_.string())}, q(dir_.string()));
            return;
        }
    QMessageBox::information(this, "Open Viewer", "The viewer (tesmar) is not installed beside tinrell");
}

void StationWindow::editPurge() {
    // No purge runs while the policy is being edited; Accept switches it on again.
    purge_->setChecked(false);
    if (station_) station_->cycle().settings().purge = false;
    // The editor is deleted when closed. purgeSaved ticks the box again, and the next tick copies
    // that into the cycle.
    auto* editor = new PurgeEditor(dir_, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &PurgeEditor::purgeSaved, this, [this] { purge_->setChecked(true); });
    editor->show();
}

// Runs the Qt event loop until the window closes and returns its exit code.
int runStationWindow(int argc, char** argv, const std::filesystem::path& dir) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Start");
    StationWindow w(dir);
    w.show();
    return QApplication::exec();
}

}  // namespace station::ui
