#pragma once

#include "app/ResponseSearch.h"

#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class ResponseView;

// The find bar under the response view, pnlFind: the text, match case, whole word and regular expression, next and
// previous, the count of matches ("第 3 / 1,204 个"). Every match on the lines in sight is highlighted and the
// current one selected and scrolled into view. The count runs on a thread of its own, cancelled by any change, so
// a huge body keeps the window painting meanwhile.
class ResponseFindBar : public QWidget
{
    Q_OBJECT

public:
    ResponseFindBar(ResponseView& view, QWidget* parent = nullptr);
    ~ResponseFindBar() override;

    // What the view shows now; the search starts anew on it.
    void setTarget(SearchTarget target);
    void open();
    // Hides the bar and its highlights; the view keeps the current match selected.
    void closeBar();
    void findNext();
    void findPrevious();
    QString countText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Before the view paints: the highlights of the lines now in sight.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restart();
    void stopCount();
    void startCount();
    void showCount();
    void moveTo(const std::optional<ByteMatch>& match, std::optional<size_t> index);
    void highlightVisible();

    ResponseView& m_view;
    QLineEdit* edtFind = nullptr;
    QToolButton* btnFindNext = nullptr;
    QToolButton* btnFindPrevious = nullptr;
    QCheckBox* chkMatchCase = nullptr;
    QCheckBox* chkWholeWord = nullptr;
    QCheckBox* chkRegex = nullptr;
    QLabel* lblFindCount = nullptr;
    QToolButton* btnFindClose = nullptr;

    SearchTarget m_target;
    std::shared_ptr<const ResponseSearch> m_search;
    std::optional<ByteMatch> m_current;
    std::optional<size_t> m_currentIndex; // from 1
    std::optional<size_t> m_total;
    // The view's range the highlights were made for; they are made anew when it moves.
    std::optional<ByteRange> m_highlighted;

    std::thread m_counter;
    std::shared_ptr<std::atomic<bool>> m_cancelCount;
    unsigned m_countRun = 0;
};
