/*
 * Two modal setup dialogs that write the station's path files into the directory they are given.
 * PathsDialog asks for the two reception folders and writes cd.txt; RemoteDialog asks for the
 * other computer's station directory and writes cdr.txt. Each builds its edits with a Browse
 * button from browseFor and its Ready/Cancel row from readyOrCancel. Cancel rejects at once, while
 * Ready runs the dialog's own ready(), which checks, writes and only then accepts. Every folder is
 * written through folder(), so it ends in '/'.
 */
#include "station/ui/paths_dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "station/path_checks.h"
#include "station/station_paths.h"

namespace station::ui {

namespace {
// Folders are kept with a final separator, as cd.txt has always held them.
std::filesystem::path folder(const QString& text) {
    // The text is trimmed first, so " /srv/received " becomes "/srv/received/". An empty text
    // stays empty rather than becoming "/", and a text already ending in '/' gets no second one.
    auto s = text.trimmed().toStdString();
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

// Captions stay on one line: the dialog is never narrower than they are, so none is cut.
QLabel* caption(const QString& text) { return new QLabel(text); }

// "Browse…" beside an edit: a folder chooser that starts where the edit points, or at `near`.
QPushButton* browseFor(QLineEdit* edit, const QString& title, const std::filesystem::path& near, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8("Browse…"));
    // Without this the button could become the dialog's default while it has focus, and Enter in
    // an edit would open the chooser instead of pressing Ready.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, parent, [=] {
        std::error_code ec;
        const std::filesystem::path typed = edit->text().trimmed().toStdString();
        // The error_code form keeps a missing or unreadable typed path from throwing; the chooser
        // then starts at `near` instead.
        const auto start = std::filesystem::is_directory(typed, ec) ? typed : near;
        const auto chosen = QFileDialog::getExistingDirectory(parent, title, QString::fromStdString(start.string()));
        // An empty result means the chooser was cancelled, and the edit keeps what was typed.
        if (!chosen.isEmpty()) edit->setText(QString::fromStdString(folder(chosen).string()));
    });
    return b;
}

// Ready and Cancel, Ready the default.
QDialogButtonBox* readyOrCancel(QDialog* dialog) {
    auto* box = new QDialogButtonBox;
    auto* ready = box->addButton("Ready", QDialogButtonBox::AcceptRole);
    ready->setDefault(true);
    box->addButton(QDialogButtonBox::Cancel);
    // Only rejection is wired here. Each dialog connects accepted to its own ready(), so a refused
    // entry can keep the dialog open instead of closing it.
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}
}  // namespace

PathsDialog::PathsDialog(std::filesystem::path dir, QWidget* parent) : QDialog(parent), dir_(std::move(dir)) {
    setWindowTitle("Path to Eumetcast \"received\" files");
    auto* layout = new QVBoxLayout(this);
    received_ = new QLineEdit("/srv/received/");
    received13_ = new QLineEdit("/srv/received/");
    // Made absolute so the chooser opens at a real folder even when dir_ is relative to the
    // working directory.
    const auto here = std::filesystem::absolute(dir_);
    auto* grid = new QGridLayout;
    grid->addWidget(caption("Type the reception directory with the compressed segments from Eumetcast (hrit):"), 0, 0, 1, 2);
    grid->addWidget(received_, 1, 0);
    grid->addWidget(browseFor(received_, "Reception directory for the compressed segments (hrit)", here, this), 1, 1);
    // An empty row of 8 pixels separates the two caption-and-edit pairs.
    grid->setRowMinimumHeight(2, 8);
    grid->addWidget(caption("Type the reception directory for other missions from Eumetcast (Lrit, SAF products, etc.):"), 3, 0, 1, 2);
    grid->addWidget(received13_, 4, 0);
    grid->addWidget(browseFor(received13_, "Reception directory for other missions", here, this), 4, 1);
    // Column 0 takes all the extra width, so the edits widen with the dialog while the Browse
    // buttons keep their size.
    grid->setColumnStretch(0, 1);
    layout->addLayout(grid);
    auto* buttons = readyOrCancel(this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ready(); });
}

void PathsDialog::ready() {
    // Returning without accept() leaves the dialog open; from then on only Cancel closes it.
    if (std::filesystem::exists(dir_ / "cd.txt")) {
        // Written already, by hand or by another dialog: it is never replaced from here.
        QMessageBox::information(this, windowTitle(),
                                 QString::fromStdString((dir_ / "cd.txt").string()) +
                                     " exists already and is kept as it is; edit or delete it to change the folders.");
        return;
    }
    const std::pair<QLineEdit*, const char*> edits[] = {
        {received_, "The reception directory for the compressed segments (hrit)"},
        {received13_, "The reception directory for other missions"},
    };
    // The edits are checked in order, so when both are refused only the first is reported. That
    // edit gets the focus with its text selected for retyping.
    for (const auto& [edit, what] : edits)
        if (const auto refusal = receptionFolderRefusal(edit->text().trimmed().toStdString(), what)) {
            QMessageBox::warning(this, windowTitle(),
                                 QString::fromStdString(*refusal) +
                                     QString::fromUtf8("\n\nType the folder the reception client writes into, or "
                                                       "choose it with Browse…"));
            edit->setFocus();
            edit->selectAll();
            return;
        }
    // The texts are checked trimmed and written through folder(), which also trims and adds the
    // final '/'.
    const auto written = writeCd(dir_, folder(received_->text()), folder(received13_->text()));
    if (!written) QMessageBox::warning(this, windowTitle(), QString::fromStdString(written.error()));
    // The dialog accepts even after a failed write. StationWindow::openStation looks for cd.txt
    // again after the dialog, so a file that was not written is noted there and asked for on a
    // later tick.
    accept();
}

RemoteDialog::RemoteDialog(std::filesystem::path dir, QWidget* parent) : QDialog(parent), dir_(std::move(dir)) {
    setWindowTitle("Tesmar directory in the other computer:");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption("Type the Tesmar directory at the remote side:"));
    layout->addWidget(caption("(The other computer's station directory as mounted on this one, for example under /mnt/)"));
    remote_ = new QLineEdit;
    remote_->setPlaceholderText("/mnt/remoteComputer/sharedDirectory/");
    auto* row = new QHBoxLayout;
    row->addWidget(remote_, 1);
    // Browsing starts at /mnt unless the field already names an existing directory.
    row->addWidget(browseFor(remote_, "Tesmar directory in the other computer", "/mnt", this));
    layout->addLayout(row);
    auto* buttons = readyOrCancel(this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ready(); });
}

void RemoteDialog::ready() {
    // The directory itself is not checked: the other computer may be off now; the steps
    // writing under it report their failures. Only an empty line, which would name no
    // directory at all, is refused.
    if (remote_->text().trimmed().isEmpty()) {
        QMessageBox::warning(this, windowTitle(), "Type the other computer's station directory, as mounted here.");
        remote_->setFocus();
        return;
    }
    // For example, "/mnt/other/station" is written as "/mnt/other/station/".
    const auto written = writeCdr(dir_, folder(remote_->text()));
    if (!written) QMessageBox::warning(this, windowTitle(), QString::fromStdString(written.error()));
    accept();
}

}  // namespace station::ui
