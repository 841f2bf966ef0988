#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

// Picks an item the way a user does: opens the list, moves to the item and presses Return.
inline void PickItem(QComboBox* list, int index)
{
    list->showPopup();
    QAbstractItemView* items = list->view();
    items->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(items, Qt::Key_Return);
}
