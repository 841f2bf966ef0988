#pragma once

#include <QStatusBar>
#include <QVector>

class QLabel;

// A status bar of fixed panels, each with a width of its own, laid out left to right; the last panel
// always reaches the right edge, whatever its width.
class StatusBarPanels : public QStatusBar
{
    Q_OBJECT

public:
    StatusBarPanels(int panelCount, int panelWidth, QWidget* parent = nullptr);

    int panelCount() const { return m_panels.size(); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    QString panelToolTip(int index) const;
    void setPanelToolTip(int index, const QString& text);
    int panelWidth(int index) const { return m_widths.at(index); }
    void setPanelWidth(int index, int width);
    // Where the panel is drawn, in the bar's coordinates.
    QRect panelRect(int index) const;

signals:
    void panelDoubleClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placePanels();

    QVector<QLabel*> m_panels;
    QVector<int> m_widths;
};
