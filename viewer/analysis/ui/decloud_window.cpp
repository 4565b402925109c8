/*
 * Lays out the three de-cloud filters as rows of channel, caption and threshold, starting from a
 * default DecloudFilters, and reads them back through compose::decloudFiltersFromTexts. "De-cloud"
 * only emits decloudRequested; "Close" closes the window.
 */
#include "viewer/analysis/ui/decloud_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "viewer/compose/decloud_fields.h"

namespace tesmar::ui {

DecloudWindow::DecloudWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("De-cloud pass filters");
    auto* grid = new QGridLayout(this);
    const compose::DecloudFilters start;
    const char* captions[] = {"Channel 0.8 < %", "Channel 10.8 > Kelvin", "Diff 8.7-10.8 < Kelvin"};
    // In the captions' order: p for the 0.8 row, t for the 10.8 row, d for the difference.
    const double limits[] = {start.p, start.t, start.d};
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        channels_[i] = new QLineEdit(QString::number(start.channels[i]));
        thresholds_[i] = new QLineEdit(QString::number(limits[k]));
        channels_[i]->setMaximumWidth(50);
        thresholds_[i]->setMaximumWidth(70);
        grid->addWidget(channels_[i], k, 0);
        grid->addWidget(new QLabel(captions[k]), k, 1);
        grid->addWidget(thresholds_[i], k, 2);
    }
    fullFirst_ = new QCheckBox("Full first image");
    fullFirst_->setChecked(start.fullFirstImage);
    // Spans all three columns, in the row below the filters.
    grid->addWidget(fullFirst_, 3, 0, 1, 3);
    auto* run = new QPushButton("De-cloud");
    auto* close = new QPushButton("Close");
    grid->addWidget(run, 4, 0, 1, 2);
    grid->addWidget(close, 4, 2);
    connect(run, &QPushButton::clicked, this, &DecloudWindow::decloudRequested);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

station::Result<compose::DecloudFilters> DecloudWindow::filters() const {
    compose::DecloudFilterTexts texts;
    for (std::size_t k = 0; k < 3; ++k) {
        // The texts go over as typed, untrimmed, together with the check box's state; parsing and
        // bounds are left to decloudFiltersFromTexts.
        texts.channels[k] = channels_[k]->text().toStdString();
        texts.thresholds[k] = thresholds_[k]->text().toStdString();
    }
    return compose::decloudFiltersFromTexts(texts, fullFirst_->isChecked());
}

}  // namespace tesmar::ui
