#pragma once

#include <QLabel>
#include <QPoint>
#include <QString>

// Widgets carry their control's name as objectName, so tests and the layout find them by it.
template <typename Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label as large as its text, at its place in the window's 96-dpi layout.
inline QLabel* autoSizedLabel(QWidget* parent, const char* name, const QString& text, QPoint place)
{
    auto* label = named(new QLabel(text, parent), name);
    label->adjustSize();
    label->move(place);
    return label;
}
