#pragma once
// The button row of the station's read-only windows: "Refresh" reads again, "Close" closes.

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace station::ui {

inline QHBoxLayout* refreshAndClose(QWidget* window, std::function<void()> refresh) {
    auto* again = new QPushButton("Refresh");
    auto* close = new QPushButton("Close");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(again);
    buttons->addWidget(close);
    QObject::connect(again, &QPushButton::clicked, window, std::move(refresh));
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
    return buttons;
}

}  // namespace station::ui
