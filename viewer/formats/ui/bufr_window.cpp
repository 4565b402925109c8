/*
 * Builds one Qt window whose controls depend on the BUFR product and turns them into drawing
 * settings on request. Optional controls are created only for some products and stay null for the
 * rest, so every method tests them before use. The buttons only emit signals: the owner reads
 * `settings()`, draws, and then reports back through `showDrawn` and `say`. Closing the window
 * emits `closed`.
 */
#include "viewer/formats/ui/bufr_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "viewer/formats/ui/image_label.h"

namespace tesmar::ui {

using formats::BufrProduct;

// Each enum value has its own caption; the empty string is returned only for a value outside the
// switch.
const char* bufrWindowCaption(BufrProduct product) {
    switch (product) {
        case BufrProduct::Sounding: return "BUFR display";
        case BufrProduct::Amv: return "Atmospheric motion";
        case BufrProduct::Gii: return "Instability";
        case BufrProduct::Iasi: return "IASI TWT";
        case BufrProduct::Radar: return "Any BUFR";
    }
    return "";
}

namespace {
// Combo order gives choice.index 1..5. Entry index 4, "precipitable mm", is the one shown in mm.
constexpr const char* kIndexNames[] = {"K index", "KO index", "Lifted index", "Max Buoyancy",
                                       "precipitable mm"};
}  // namespace

BufrWindow::BufrWindow(BufrProduct product, QWidget* parent)
    : QWidget(parent, Qt::Window), product_(product) {
    setWindowTitle(bufrWindowCaption(product));
    const auto defaults = formats::defaultBufrSettings(product);
    // Typed products get the fix-limits box and the display-type and level controls; the others
    // get a fixed label in their place.
    const bool typed = product == BufrProduct::Sounding || product == BufrProduct::Gii ||
                       product == BufrProduct::Radar;
    auto* layout = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton("Open_new");
    auto* display = new QPushButton("Display");
    auto* close = new QPushButton("Close");
    for (auto* b : {open, display, close}) buttons->addWidget(b);
    layout->addLayout(buttons);
    file_ = new QLabel("No file chosen");
    layout->addWidget(file_);

    // Radar gets no legend image.
    if (product != BufrProduct::Radar) layout->addWidget(imageLabel(formats::bufrLegend(product)));

    auto* form = new QFormLayout;
    if (product == BufrProduct::Sounding || product == BufrProduct::Radar) {
        channel_ = new QSpinBox;
        channel_->setRange(0, 99);  // limited to the instrument's channels at each message
        channel_->setValue(defaults.choice.channel);
        form->addRow("Channel:", channel_);
    }
    if (product == BufrProduct::Gii) {
        index_ = new QComboBox;
        for (const char* name : kIndexNames) index_->addItem(name);
        // choice.index counts from 1, and the combo counts from 0.
        index_->setCurrentIndex(defaults.choice.index - 1);
        form->addRow("Product", index_);
        // Keeps the unit label in step with the chosen index.
        connect(index_, &QComboBox::currentIndexChanged, this, [this] { productChanged(); });
    }

    auto* limits = new QHBoxLayout;
    if (typed) {
        fixLimits_ = new QCheckBox("fix limits as:");
        limits->addWidget(fixLimits_);
    } else {
        limits->addWidget(new QLabel(product == BufrProduct::Amv ? "HPa" : "Ground Temp"));
    }
    lower_ = new QLineEdit(QString::number(defaults.limits.lower));
    upper_ = new QLineEdit(QString::number(defaults.limits.upper));
    for (auto* e : {lower_, upper_}) {
        e->setMaximumWidth(70);
        // The validator, owned by its edit, keeps the text to integers in -100000..100000, which
        // settings reads with toInt.
        e->setValidator(new QIntValidator(-100000, 100000, e));
        limits->addWidget(e);
    }
    // Atmospheric motion shows no unit beside its limits.
    unit_ = new QLabel(product == BufrProduct::Amv ? "" : "K");
    limits->addWidget(unit_);
    limits->addStretch(1);
    form->addRow(limits);

    if (typed) {
        auto* types = new QHBoxLayout;
        numbers_ = new QRadioButton("numbers");
        isolines_ = new QRadioButton("isolines");
        dots_ = new QRadioButton("dots");
        // Numbers is the default. Each toggle calls typeChanged, which fires for both the button
        // turned off and the one turned on.
        numbers_->setChecked(true);
        for (auto* r : {numbers_, isolines_, dots_}) {
            types->addWidget(r);
            connect(r, &QRadioButton::toggled, this, [this] { typeChanged(); });
        }
        form->addRow("Type of display", types);

        levelControls_ = new QWidget;
        auto* levelForm = new QFormLayout(levelControls_);
        levelForm->setContentsMargins(0, 0, 0, 0);
        levels_ = new QSpinBox;
        levels_->setRange(0, 30);
        levels_->setValue(defaults.levels);
        levelForm->addRow("Number of levels:", levels_);
        auto* colours = new QHBoxLayout;
        static const struct {
            const char* name;
            display::Rgb rgb;
        } kColours[] = {{"Blue", {0, 0, 255}}, {"Green", {0, 128, 0}}, {"Red", {255, 0, 0}},
                        {"Fuchsia", {255, 0, 255}}};
        for (const auto& c : kColours) {
            auto* b = new QPushButton(c.name);
            b->setStyleSheet(QString("color: rgb(%1,%2,%3)").arg(c.rgb.r).arg(c.rgb.g).arg(c.rgb.b));
            colours->addWidget(b);
            // The pen changes only on a click and stays black until then; settings passes it on.
            connect(b, &QPushButton::clicked, this, [this, rgb = c.rgb] { pen_ = rgb; });
        }
        levelForm->addRow("Click a colour for the display:", colours);
        form->addRow(levelControls_);
    }
    // IASI has no slider, so sparse_ stays null and settings keeps the default sparseness.
    if (product != BufrProduct::Iasi) {
        sparseControls_ = new QWidget;
        auto* sparseRow = new QHBoxLayout(sparseControls_);
        sparseRow->setContentsMargins(0, 0, 0, 0);
        sparse_ = new QSlider(Qt::Horizontal);
        sparse_->setRange(1, 5);
        sparse_->setValue(1);
        sparseRow->addWidget(new QLabel("Sparse display"));
        sparseRow->addWidget(sparse_);
        form->addRow(sparseControls_);
    }
    layout->addLayout(form);

    if (product == BufrProduct::Iasi) {
        notice_ = new QLabel("The context menu allows profiling now");
        notice_->setVisible(false);
        layout->addWidget(notice_);
    }
    said_ = new QLabel;
    said_->setWordWrap(true);
    said_->setMinimumWidth(300);
    layout->addWidget(said_);

    connect(open, &QPushButton::clicked, this, &BufrWindow::openRequested);
    connect(display, &QPushButton::clicked, this, &BufrWindow::displayRequested);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // The initial visibility is set only after every control exists, because typeChanged touches
    // both containers.
    if (typed) typeChanged();
    productChanged();
}

// Connected and called only for typed products, where isolines_ and levelControls_ exist.
void BufrWindow::typeChanged() {
    const bool isolines = isolines_->isChecked();
    levelControls_->setVisible(isolines);
    // The instability window keeps its slider: it also thins the isolines' labels.
    if (sparseControls_) sparseControls_->setVisible(!isolines || product_ == BufrProduct::Gii);
    adjustSize();
}

void BufrWindow::productChanged() {
    // Only the instability window has index_. Index 4 is precipitable water, measured in mm; the
    // others are in K.
    if (index_) unit_->setText(index_->currentIndex() == 4 ? "mm" : "K");
}

formats::BufrOverlaySettings BufrWindow::settings() const {
    // Starts from the defaults, so any field without a control keeps its default.
    auto s = formats::defaultBufrSettings(product_);
    if (numbers_)
        s.type = isolines_->isChecked() ? formats::BufrDisplay::Isolines
                 : dots_->isChecked()   ? formats::BufrDisplay::Dots
                                        : formats::BufrDisplay::Numbers;
    if (levels_) s.levels = levels_->value();
    // toInt gives 0 for empty text.
    s.limits = {lower_->text().toInt(), upper_->text().toInt()};
    // False for products without the checkbox.
    s.fixLimits = fixLimits_ && fixLimits_->isChecked();
    if (sparse_) s.sparse = sparse_->value();
    s.pen = pen_;
    if (channel_) s.choice.channel = channel_->value();
    if (index_) s.choice.index = index_->currentIndex() + 1;
    return s;
}

void BufrWindow::showDrawn(const formats::BufrDrawing& drawing) {
    lower_->setText(QString::number(drawing.limits.lower));
    upper_->setText(QString::number(drawing.limits.upper));
    // The channel is written back only when the drawing reports a positive one.
    if (channel_ && drawing.channel > 0) channel_->setValue(drawing.channel);
}

// Shows at most the last 45 characters of the name.
void BufrWindow::setFileCaption(const QString& fileName) { file_->setText(fileName.right(45)); }

void BufrWindow::setProfilingNotice(bool visible) {
    if (notice_) notice_->setVisible(visible);
}

void BufrWindow::say(const QString& text) { said_->setText(text); }

void BufrWindow::closeEvent(QCloseEvent* event) {
    // `closed` is emitted before the event is accepted, so listeners run while the window still
    // exists.
    emit closed();
    event->accept();
}

}  // namespace tesmar::ui
