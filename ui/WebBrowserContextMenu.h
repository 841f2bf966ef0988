#pragma once

#include <functional>

class QMenu;
class QWebEnginePage;
class QWidget;

// The browser control's context menu, in Chinese: copy and select all, inspect element, and for a page that may
// navigate (the live page) back, forward and reload. An offline page stays where it is, so its menu has no
// navigation items.
QMenu* MakeBrowserContextMenu(QWebEnginePage* page, bool navigable, const std::function<void()>& inspect,
                              QWidget* parent);
