#pragma once

#include <QIcon>
#include <QSize>
#include <QString>
#include <utility>
#include <vector>

// An icon of picture files, each drawn for one size, that reads and decodes them only when it is first drawn or
// asked for its sizes: a window pays nothing at start for icons in menus it has not opened.
QIcon DeferredIcon(std::vector<std::pair<QString, QSize>> files);
