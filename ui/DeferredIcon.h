#pragma once

#include <QIcon>
#include <QString>
#include <vector>

// An icon of picture files, each drawn for one size (the picture's own), that reads and decodes them only when it is
// first drawn or asked for its sizes: a window pays nothing at start for icons in menus it has not opened.
QIcon DeferredIcon(std::vector<QString> files);

// The same icon with its files decoded at once on a worker thread; its first use waits for what is left. For an
// icon wanted whole right at start, such as the program icon, whose every size the window system is handed when
// the main window is first shown: the decoding runs while the window is being built.
QIcon DecodedAheadIcon(std::vector<QString> files);
