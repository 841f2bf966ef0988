/*
 * Shows a row of labels that the bar positions by hand, not through QStatusBar's own layout.
 * Construction, a width change and a resize each run placePanels, which works from the stored
 * widths. The bar also filters its labels' events to report double-clicks by panel index. Indexes
 * start at 0 and must be below the panel count.
 */
#include "app/StatusBarPanels.h"

#include <QEvent>
#include <QLabel>

StatusBarPanels::StatusBarPanels(int panelCount, int panelWidth, QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < panelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(3);
        panel->setTextFormat(Qt::PlainText);
        panel->installEventFilter(this);
        m_panels.append(panel);
        m_widths.append(panelWidth);
    }
    placePanels();
}

QString StatusBarPanels::panelText(int index) const
{
    return m_panels.at(index)->text();
}

void StatusBarPanels::setPanelText(int index, const QString& text)
{
    m_panels.at(index)->setText(text);
}

QString StatusBarPanels::panelToolTip(int index) const
{
    return m_panels.at(index)->toolTip();
}

void StatusBarPanels::setPanelToolTip(int index, const QString& text)
{
    m_panels.at(index)->setToolTip(text);
}

bool StatusBarPanels::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The cast pointer is only compared, so any watched object will do; one that is no panel
        // gives -1.
        const int index = m_panels.indexOf(static_cast<QLabel*>(watched));
        if (index >= 0) {
            emit panelDoubleClicked(index);
        }
    }
    return QStatusBar::eventFilter(watched, event);
}

void StatusBarPanels::setPanelWidth(int index, int width)
{
    m_widths[index] = width;
    placePanels();
}

QRect StatusBarPanels::panelRect(int index) const
{
    return m_panels.at(index)->geometry();
}

void StatusBarPanels::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    placePanels();
}

void StatusBarPanels::placePanels()
{
    int left = 0;
    for (int i = 0; i < m_panels.size(); ++i) {
        const bool last = i == m_panels.size() - 1;
        // With widths of 100, three panels in a bar 500 wide get 100, 100 and 300. In a bar 150
        // wide the last starts at 200 and gets 0, not -50.
        const int width = last ? qMax(0, this->width() - left) : m_widths.at(i);
        m_panels.at(i)->setGeometry(left, 0, width, height());
        left += width;
    }
}
