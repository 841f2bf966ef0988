#pragma once

#include "app/MainStatusPanels.h"
#include "app/StatusBarPanels.h"

class QLabel;

// The main window's status bar, StatusBar1: the panels of kMainStatusPanels and the proxy indicator imgStaBar on
// the first one.
class MainStatusBar : public StatusBarPanels
{
    Q_OBJECT

public:
    explicit MainStatusBar(QWidget* parent = nullptr);

    QString text(MainStatusPanel panel) const { return panelText(panel); }
    void setText(MainStatusPanel panel, const QString& text) { setPanelText(panel, text); }
    QString toolTip(MainStatusPanel panel) const { return panelToolTip(panel); }
    void setToolTip(MainStatusPanel panel, const QString& text) { setPanelToolTip(panel, text); }
    // The red note lblIgnoreCertErrors at the bar's right end while certificate errors are ignored.
    void showCertificateErrorsIgnored(bool ignored);
    // The globe in colour while the proxy switch is on, grey otherwise.
    void showProxyInUse(bool inUse);
    // Sets the indicator on the first panel as a square as high as the bar allows.
    void placeIndicator();
    // Applies the width rule of kMainStatusPanels to the bar's current width.
    void shareWidth();

private:
    void placeCertificateNote();

    QLabel* imgStaBar = nullptr;
    QLabel* lblIgnoreCertErrors = nullptr;
};
