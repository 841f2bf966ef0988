/*
 * Builds a menu whose page items mirror the page's own web actions. Whether an item is enabled is
 * read once, while the menu is built, so a menu kept for later could show stale states.
 */
#include "ui/WebBrowserContextMenu.h"

#include <QAction>
#include <QMenu>
#include <QWebEnginePage>

namespace {

void addPageAction(QMenu* menu, QWebEnginePage* page, QWebEnginePage::WebAction action, const QString& text)
{
    QAction* item = menu->addAction(text);
    item->setEnabled(page->action(action)->isEnabled());
    // The page is the connection's context, so an item triggered after the page is gone does
    // nothing and the captured pointer is never used past its life.
    QObject::connect(item, &QAction::triggered, page, [page, action] { page->triggerAction(action); });
}

} // namespace

QMenu* MakeBrowserContextMenu(QWebEnginePage* page, bool navigable, const std::function<void()>& inspect,
                              QWidget* parent)
{
    auto* menu = new QMenu(parent);
    if (navigable) {
        addPageAction(menu, page, QWebEnginePage::Back, QStringLiteral("后退"));
        addPageAction(menu, page, QWebEnginePage::Forward, QStringLiteral("前进"));
        addPageAction(menu, page, QWebEnginePage::Reload, QStringLiteral("重新加载"));
        menu->addSeparator();
    }
    addPageAction(menu, page, QWebEnginePage::Copy, QStringLiteral("复制"));
    addPageAction(menu, page, QWebEnginePage::SelectAll, QStringLiteral("全选"));
    menu->addSeparator();
    QAction* inspectItem = menu->addAction(QStringLiteral("检查元素"));
    QObject::connect(inspectItem, &QAction::triggered, menu, inspect);
    return menu;
}
