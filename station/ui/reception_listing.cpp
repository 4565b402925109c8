/*
 * A separate window lists what each given reception folder holds: one tab per folder, each with a
 * summary line and a sortable list of name, size and modification time. The constructor builds the
 * tabs and calls refresh(). refresh() reads every folder again through listFolder, refills the
 * lists and summaries, and keeps whatever sort the operator chose after the first fill.
 */
#include "station/ui/reception_listing.h"
#include "station/ui/window_buttons.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeZone>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "station/folder_listing.h"

namespace station::ui {

namespace {

enum Column { Name, Size, Modified };

// Seconds since the epoch are shown in UTC, so 0 reads "1970-01-01 00:00:00" and times do not
// depend on the local zone.
QString utcText(std::int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString("yyyy-MM-dd HH:mm:ss");
}

// Sizes sort as numbers, not as text.
class Row : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Size cells hold locale-grouped text such as "1,024", which would sort as text, so the raw
    // byte count stored under Qt::UserRole is compared instead. Folder rows have no such data and
    // compare as 0. The other columns keep Qt's text comparison.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : Name;
        if (column == Size)
            return data(Size, Qt::UserRole).toLongLong() <
                   other.data(Size, Qt::UserRole).toLongLong();
        return QTreeWidgetItem::operator<(other);
    }
};

}  // namespace

ReceptionListing::ReceptionListing(std::vector<std::filesystem::path> folders, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle("Check reception");
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget;
    for (const auto& folder : folders) {
        Shown s{folder};
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        s.summary = new QLabel;
        s.summary->setWordWrap(true);
        s.summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
        s.list = new QTreeWidget;
        s.list->setRootIsDecorated(false);
        s.list->setUniformRowHeights(true);
        s.list->setHeaderLabels({"Name", "Size (bytes)", "Modified (UTC)"});
        s.list->setSortingEnabled(true);
        s.list->header()->setSectionResizeMode(Name, QHeaderView::Stretch);
        s.list->header()->setSectionResizeMode(Size, QHeaderView::ResizeToContents);
        s.list->header()->setSectionResizeMode(Modified, QHeaderView::ResizeToContents);
        s.list->header()->setStretchLastSection(false);
        pageLayout->addWidget(s.summary);
        pageLayout->addWidget(s.list, 1);
        tabs->addTab(page, QString::fromStdString(folder.string()));
        shown_.push_back(s);
    }
    // A single folder needs no tab.
    tabs->tabBar()->setVisible(shown_.size() > 1);
    // Document mode drops the tab frame when a single page is shown.
    tabs->setDocumentMode(shown_.size() == 1);
    layout->addWidget(tabs, 1);
    layout->addLayout(refreshAndClose(this, [this] { refresh(); }));
    resize(820, 520);
    refresh();
}

void ReceptionListing::refresh() {
    const QLocale locale;
    for (auto& s : shown_) {
        const auto listing = listFolder(s.folder);
        // The sort is saved and sorting switched off before clearing, so new rows are not
        // re-sorted one by one as they are added. The saved column and order are restored after
        // the rows are in.
        const auto sortColumn = s.list->sortColumn();
        const auto order = s.list->header()->sortIndicatorOrder();
        s.list->setSortingEnabled(false);
        s.list->clear();
        std::uintmax_t total = 0;
        int files = 0;
        for (const auto& e : listing.entries) {
            auto* row = new Row(s.list);
            // A trailing '/' marks folders. They get no size and do not count in the file and byte
            // totals.
            row->setText(Name, QString::fromStdString(e.name) + (e.folder ? "/" : ""));
            if (!e.folder) {
                row->setText(Size, locale.toString(static_cast<qulonglong>(e.bytes)));
                row->setData(Size, Qt::UserRole, static_cast<qlonglong>(e.bytes));
                total += e.bytes;
                ++files;
            }
            row->setTextAlignment(Size, Qt::AlignRight | Qt::AlignVCenter);
            row->setText(Modified, utcText(e.modified));
        }
        QString summary = QString::fromStdString(s.folder.string()) + ": ";
        // A listing error replaces the whole summary, folder name included.
        if (!listing.error.empty())
            summary = QString::fromStdString(listing.error);
        else if (listing.entries.empty())
            summary += "empty";
        else
            summary += QString("%1 files, %2 bytes; the newest modified at %3 UTC")
                           .arg(files)
                           .arg(locale.toString(static_cast<qulonglong>(total)))
                           .arg(utcText(listing.entries.front().modified));
        s.summary->setText(summary);
        s.list->setSortingEnabled(true);
        // Newest first the first time; afterwards the operator's own order is kept.
        if (s.list->property("sorted").toBool()) {
            s.list->sortByColumn(sortColumn, order);
        } else {
            s.list->sortByColumn(Modified, Qt::DescendingOrder);
            s.list->setProperty("sorted", true);
        }
    }
}

}  // namespace station::ui
