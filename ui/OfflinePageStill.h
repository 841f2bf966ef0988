#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QLabel;
class QWebEnginePage;
class QWebEngineView;

// A large offline page reaches the renderer in small pieces (the engine's loader for pages of the program's own
// scheme hands them over 64 KiB at a time), and a shown page lays out the whole document again for nearly every
// piece: a 10 MB page took twice as long as the same bytes from a server. While such a page loads, the view shows a
// still picture of the page's top, taken once the top has painted, and the page renders nothing until it is
// parsed; the picture stays until the page has painted itself again, or until the user scrolls, clicks or types.
// bench/window_offline_page_bench.cpp measures it.
class OfflinePageStill : public QObject
{
    Q_OBJECT

public:
    OfflinePageStill(QWebEngineView* view, QWebEnginePage* page);

    // Pages from this size on are shown as a still picture while they load.
    static constexpr qsizetype kFromSize = 256 * 1024;

    // A page of `size` bytes begins to load; a smaller one, or any other load, ends a picture under way.
    void pageStarted(qsizetype size);
    // Its document has replaced the one before.
    void pageCommitted();
    // Its first paint is on its way to the screen.
    void pagePainted();
    // The page is parsed: it renders again, and the picture goes once the page has painted.
    void pageParsed();
    bool showsStill() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takePicture();
    void checkPagePainted();
    void endPicture();
    void watchUser(bool on);

    QWebEngineView* m_view;
    QPointer<QWebEnginePage> m_page;
    QLabel* m_picture = nullptr;
    QTimer m_look;
    int m_looks = 0;
    bool m_painted = false;
    bool m_large = false;
    bool m_waitingForPage = false;
};
