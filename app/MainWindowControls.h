#pragma once

#include "app/OwnFont.h"
#include "ui/NamedWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QRect>
#include <QStringList>
#include <limits>

// The controls of the main window's areas, as the window's layout makes them.

// The window's layout font; the check boxes keep it when the user picks another window font.
inline QFont MainWindowLayoutFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(13);
    return font;
}

// Qt cuts an edit box at 32767 characters by default; a long post body or URL must arrive whole.
inline QLineEdit* MainWindowEditBox(QWidget* parent, const char* name, const QString& hint)
{
    auto* box = named(new QLineEdit(parent), name);
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setToolTip(hint);
    return box;
}

inline QComboBox* MainWindowDropDownList(QWidget* parent, const char* name, const QStringList& items, QRect place)
{
    auto* list = named(new QComboBox(parent), name);
    list->setEditable(false);
    list->addItems(items);
    list->setCurrentIndex(-1);
    list->setGeometry(place);
    return list;
}

inline QCheckBox* MainWindowCheckBox(QWidget* parent, const char* name, const QString& text, QRect place)
{
    auto* box = named(new QCheckBox(text, parent), name);
    box->setFont(OwnFont(MainWindowLayoutFont()));
    box->setGeometry(place);
    return box;
}
