/*
 * Builds the equator-crossing dialog: a message label, the question, six edits from year to
 * second, and two buttons. "Thanks" only emits thanks() and leaves the window open for the
 * receiver to read entries(). "Not needed" emits notNeeded() and then closes.
 */
#include "viewer/missions/ui/equator_crossing_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tesmar::ui {

EquatorCrossingWindow::EquatorCrossingWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Metop orbit: Equator Crossing Time");
    auto* layout = new QVBoxLayout(this);
    message_ = new QLabel;
    message_->setWordWrap(true);
    layout->addWidget(message_);
    layout->addWidget(new QLabel("Do you wish to update the ECT northwards?"));
    auto* form = new QFormLayout;
    // The caption order matches the value order in setCrossing and the indices returned by
    // entries.
    static constexpr const char* captions[6] = {"Year:", "Month:", "Day:", "Hour:", "Minute:", "Second:"};
    for (std::size_t k = 0; k < edits_.size(); ++k) {
        edits_[k] = new QLineEdit;
        edits_[k]->setMaximumWidth(80);
        form->addRow(captions[k], edits_[k]);
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* thanks = new QPushButton("Thanks");
    thanks->setToolTip("Write these six fields to heave.txt");
    auto* notNeeded = new QPushButton("Not needed");
    notNeeded->setToolTip("Keep the old crossing and stop asking until the viewer is started again");
    buttons->addStretch(1);
    buttons->addWidget(thanks);
    buttons->addWidget(notNeeded);
    layout->addLayout(buttons);
    // Nothing is written here; the receiver of thanks() reads entries() and decides.
    connect(thanks, &QPushButton::clicked, this, [this] { emit this->thanks(); });
    connect(notNeeded, &QPushButton::clicked, this, [this] {
        emit this->notNeeded();
        close();
    });
}

void EquatorCrossingWindow::setCrossing(const missions::CivilTime& t) {
    const int values[6] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    for (std::size_t k = 0; k < edits_.size(); ++k) edits_[k]->setText(QString::number(values[k]));
}

void EquatorCrossingWindow::setMessage(const QString& text) { message_->setText(text); }

std::array<std::string, 6> EquatorCrossingWindow::entries() const {
    std::array<std::string, 6> out;
    // Returns the raw text of each edit, unchecked and possibly empty; turning it into a time is
    // left to the caller.
    for (std::size_t k = 0; k < edits_.size(); ++k) out[k] = edits_[k]->text().toStdString();
    return out;
}

}  // namespace tesmar::ui
