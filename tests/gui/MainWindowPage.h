#pragma once

#include "app/MainStatusPanels.h"
#include "app/ResponseArea.h"
#include "app/StatusBarPanels.h"
#include "app/untFrmMain.h"
#include "forms/TransferWaterfall.h"
#include "forms/untFrmHistory.h"
#include "platform/AnsiQString.h"
#include "ui/HeaderTable.h"
#include "ui/ResponseView.h"
#include "ui/SourceText.h"
#include "ui/WebBrowser.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// The main window as the tests see it: its controls found by their names, and what a user does with them. A change
// of the window's inner layout changes this page, not the tests.
class MainWindowPage
{
public:
    // A page acts on the window, also for a test that holds the window as const.
    explicit MainWindowPage(const TFrmMain& window)
        : m_window(const_cast<TFrmMain*>(&window))
    { }

    TFrmMain& window() const { return *m_window; }

    // Controls, by the names they carry.
    QWidget* pnlTop() const { return control<QWidget>("pnlTop"); }
    QLabel* lblUrl() const { return control<QLabel>("lblUrl"); }
    QLineEdit* edtUrl() const { return control<QLineEdit>("edtUrl"); }
    QLabel* Label1() const { return control<QLabel>("Label1"); }
    QLineEdit* edtData() const { return control<QLineEdit>("edtData"); }
    QLabel* lblHeaders() const { return control<QLabel>("lblHeaders"); }
    HeaderTable* lvwHeaders() const { return control<HeaderTable>("lvwHeaders"); }
    QGroupBox* grpBtns() const { return control<QGroupBox>("grpBtns"); }
    QComboBox* cbbComponent() const { return control<QComboBox>("cbbComponent"); }
    QComboBox* cbbMethod() const { return control<QComboBox>("cbbMethod"); }
    QPushButton* btnSaveToFile() const { return control<QPushButton>("btnSaveToFile"); }
    QComboBox* cbbResultType() const { return control<QComboBox>("cbbResultType"); }
    QPushButton* btnSendReqest() const { return control<QPushButton>("btnSendReqest"); }
    QCheckBox* chkGetRespCookie() const { return control<QCheckBox>("chkGetRespCookie"); }
    QCheckBox* chkUseProxy() const { return control<QCheckBox>("chkUseProxy"); }
    QSplitter* splVertical() const { return control<QSplitter>("splVertical"); }
    QWidget* pnlBot() const { return control<QWidget>("pnlBot"); }
    QSplitter* splBLR() const { return control<QSplitter>("splBLR"); }
    ResponseView* mmoHtml() const { return control<ResponseView>("mmoHtml"); }
    QWidget* pnlFind() const { return control<QWidget>("pnlFind"); }
    QLineEdit* edtFind() const { return control<QLineEdit>("edtFind"); }
    QLabel* lblFindCount() const { return control<QLabel>("lblFindCount"); }
    QLabel* lblViewNote() const { return control<QLabel>("lblViewNote"); }
    QCheckBox* chkJsonUnescape() const { return control<QCheckBox>("chkJsonUnescape"); }
    QPlainTextEdit* mmoRespHeaders() const { return control<QPlainTextEdit>("mmoRespHeaders"); }
    // The browser control's place: its placeholder until the first page loads the browser plugin, then the control.
    QWidget* browserPlace() const { return control<QWidget>("wb1"); }
    // The browser control, loaded from the plugin now if no page has loaded it yet. The plugin's classes are its own
    // copies: Qt's cast by class does not see them, C++'s does.
    WebBrowser* wb1() const { return dynamic_cast<WebBrowser*>(&control<ResponseArea>("pnlBot")->browser()); }
    QLabel* imgStaBar() const { return control<QLabel>("imgStaBar"); }
    StatusBarPanels* StatusBar1() const { return control<StatusBarPanels>("StatusBar1"); }

    // Menus and their items.
    QMenu* menu(const char* name) const { return control<QMenu>(name); }
    QAction* menuItem(const char* name) const { return control<QAction>(name); }
    QAction* mniProxy() const { return menuItem("mniProxy"); }
    QAction* mniFontUI() const { return menuItem("mniFontUI"); }
    QAction* mniFontHTML() const { return menuItem("mniFontHTML"); }
    QAction* mniHelp() const { return menuItem("mniHelp"); }
    QAction* mniAbout() const { return menuItem("mniAbout"); }
    QAction* mniClearIECookies() const { return menuItem("mniClearIECookies"); }
    QMenu* pmLvwHeaders() const { return menu("pmLvwHeaders"); }
    QAction* mniAddReqHeader() const { return menuItem("mniAddReqHeader"); }
    QAction* mniEditReqHeader() const { return menuItem("mniEditReqHeader"); }
    QAction* mniDelReqHeader() const { return menuItem("mniDelReqHeader"); }
    QAction* mniDelReqHeaderClear() const { return menuItem("mniDelReqHeaderClear"); }
    QAction* mniReqHeaderImportFromClipbrd() const { return menuItem("mniReqHeaderImportFromClipbrd"); }
    QMenu* mniResponseCharset() const { return menu("mniResponseCharset"); }
    QMenu* mniRequestCharset() const { return menu("mniRequestCharset"); }
    QAction* mniUrlQueryGb18030() const { return menuItem("mniUrlQueryGb18030"); }
    QAction* mniInspectElement() const { return menuItem("mniInspectElement"); }
    QAction* mniPageResources() const { return menuItem("mniPageResources"); }
    // A charset menu's item by the value the settings file stores for it ("auto", "big5", "UTF-8", …).
    QAction* responseCharsetItem(const std::string& iniName) const
    {
        return menuItem(("mniResponseCharset_" + iniName).c_str());
    }
    QAction* requestCharsetItem(const std::string& iniValue) const
    {
        return menuItem(("mniRequestCharset_" + iniValue).c_str());
    }

    // What the user types and picks. Typing sets the box's text at once, as a paste would.
    void typeUrl(const QString& url) const { edtUrl()->setText(url); }
    void typeUrl(const std::string& url) const { typeUrl(QString::fromStdString(url)); }
    void typePostData(const QString& data) const { edtData()->setText(data); }
    void pickMethod(const char* method) const
    {
        cbbMethod()->setCurrentIndex(cbbMethod()->findText(QString::fromLatin1(method)));
    }
    // As the user does: opens the list, moves to the item and presses Return, so the result type handler runs.
    void pickResultType(int index) const
    {
        QComboBox* list = cbbResultType();
        list->showPopup();
        QAbstractItemView* items = list->view();
        items->setCurrentIndex(list->model()->index(index, 0));
        QTest::keyClick(items, Qt::Key_Return);
    }
    // Set from code, as the settings do: no handler runs.
    void presetResultType(int index) const { cbbResultType()->setCurrentIndex(index); }
    // -1 leaves no engine chosen.
    void pickEngine(int index) const { cbbComponent()->setCurrentIndex(index); }
    void clickSend() const { btnSendReqest()->click(); }
    void clickSaveToFile() const { btnSaveToFile()->click(); }
    // Leaves the switch as a click would; a change runs its handler.
    void toggleCookieSync(bool on) const { chkGetRespCookie()->setChecked(on); }
    void toggleProxy(bool on) const { chkUseProxy()->setChecked(on); }
    // Menu commands, as a click on the item runs them.
    void pickResponseCharset(const std::string& iniName) const { responseCharsetItem(iniName)->trigger(); }
    void pickRequestCharset(const std::string& iniValue) const { requestCharsetItem(iniValue)->trigger(); }
    void toggleUrlQueryGb18030(bool on) const
    {
        if (mniUrlQueryGb18030()->isChecked() != on) {
            mniUrlQueryGb18030()->trigger();
        }
    }

    // The find bar, as the user opens it (Ctrl+F in the response box) and types into it.
    void openFind() const
    {
        mmoHtml()->setFocus();
        QTest::keyClick(mmoHtml(), Qt::Key_F, Qt::ControlModifier);
    }
    void typeFind(const QString& text) const { edtFind()->setText(text); }
    void findKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // The count of matches once the count running in the background has come.
    QString findCountWhenDone() const
    {
        while (lblFindCount()->text().contains(QStringLiteral("…"))) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return lblFindCount()->text();
    }

    // What the window shows.
    // The whole text the response box shows, as received.
    QString responseText() const
    {
        const LineSource& shown = mmoHtml()->source();
        return SourceText(shown, 0, shown.size());
    }
    // Puts a text in the response box as the window shows a body: byte text in the code page.
    void setResponseBoxText(const QString& text) const
    {
        mmoHtml()->setBody(std::make_shared<const std::string>(QStringToAnsi(text)), Charset::Gb18030);
    }
    std::string responseBytes() const { return QStringToAnsi(responseText()); }
    QString responseHeadersText() const { return mmoRespHeaders()->toPlainText(); }
    QString statusPanelText(int index) const { return StatusBar1()->panelText(index); }
    // Marks a panel, so that a test sees whether a run rewrites it.
    void setStatusPanelText(int index, const QString& text) const { StatusBar1()->setPanelText(index, text); }
    bool browserShown() const { return browserPlace()->isVisible(); }
    // The charset the response text is read in, and why, as the status bar names it.
    QString charsetShown() const { return statusPanelText(kCharsetPanel); }
    // The response the window holds, as its views show it, in GB18030.
    std::string heldHtml() const { return m_window->html(); }

    // The header table as name/value byte pairs.
    HeaderRows headerRows() const { return lvwHeaders()->rows(); }
    void appendHeaderRow(const std::string& name, const std::string& value) const { lvwHeaders()->append(name, value); }
    void appendHeaderRows(const HeaderRows& rows) const
    {
        for (const auto& [name, value] : rows) {
            appendHeaderRow(name, value);
        }
    }
    int findHeader(const std::string& name) const { return lvwHeaders()->FindHeader(name); }

    // The exchange details and the switches of a send.
    QAction* mniExchangeDetails() const { return menuItem("mniExchangeDetails"); }
    QAction* mniNoFollowRedirects() const { return menuItem("mniNoFollowRedirects"); }
    QAction* mniIgnoreCertErrors() const { return menuItem("mniIgnoreCertErrors"); }
    QAction* mniHttp2PriorKnowledge() const { return menuItem("mniHttp2PriorKnowledge"); }
    QMenu* pmStatusBar() const { return menu("pmStatusBar"); }
    QLabel* lblIgnoreCertErrors() const { return control<QLabel>("lblIgnoreCertErrors"); }
    // A switch chosen as the user chooses it, from the menu: its handler runs when the state changes.
    void chooseSwitch(QAction* item, bool on) const
    {
        if (item->isChecked() != on) {
            item->trigger();
        }
    }
    QString statusPanelToolTip(int index) const { return StatusBar1()->panelToolTip(index); }
    void doubleClickStatusPanel(int index) const
    {
        QWidget* panel = StatusBar1()->findChild<QWidget*>(QStringLiteral("panel%1").arg(index));
        EXPECT_NE(panel, nullptr) << "no status panel " << index;
        if (panel) {
            QTest::mouseDClick(panel, Qt::LeftButton);
        }
    }
    // The details window once it was opened; nullptr before.
    QWidget* detailsWindow() const { return m_window->findChild<QWidget*>(QStringLiteral("FrmExchangeDetails")); }
    QString detailsText(const char* boxName) const
    {
        const QWidget* details = detailsWindow();
        const auto* box = details ? details->findChild<QPlainTextEdit*>(QString::fromLatin1(boxName)) : nullptr;
        EXPECT_NE(box, nullptr) << "no details box " << boxName;
        return box ? box->toPlainText() : QString();
    }
    QString sentRequestsText() const { return detailsText("mmoSentRequests"); }
    QString hopsText() const { return detailsText("mmoHops"); }
    QString certificatesText() const { return detailsText("mmoCertificates"); }
    QString connectionText() const
    {
        const QWidget* details = detailsWindow();
        const auto* label = details ? details->findChild<QLabel*>(QStringLiteral("lblConnection")) : nullptr;
        return label ? label->text() : QString();
    }
    const TransferWaterfall* waterfall() const
    {
        const QWidget* details = detailsWindow();
        return details ? details->findChild<TransferWaterfall*>(QStringLiteral("pbxWaterfall")) : nullptr;
    }
    // Shows one tab of the details window by its caption.
    void showDetailsTab(const QString& caption) const
    {
        auto* tabs = detailsWindow()->findChild<QTabWidget*>(QStringLiteral("pgcDetails"));
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == caption) {
                tabs->setCurrentIndex(i);
            }
        }
    }
    // cURL commands in and out, and the request history.
    QAction* mniReqHeaderImportCurl() const { return menuItem("mniReqHeaderImportCurl"); }
    QAction* mniReqHeaderCopyAsCurl() const { return menuItem("mniReqHeaderCopyAsCurl"); }
    QAction* mniReqHeaderCopyAsCurlWithProxyPwd() const { return menuItem("mniReqHeaderCopyAsCurlWithProxyPwd"); }
    QAction* mniHistory() const { return menuItem("mniHistory"); }
    void pressEnterInUrl() const { QTest::keyClick(edtUrl(), Qt::Key_Return); }
    void pasteIntoUrl() const { QTest::keyClick(edtUrl(), Qt::Key_V, Qt::ControlModifier); }
    void doubleClickUrl() const { QTest::mouseDClick(edtUrl(), Qt::LeftButton); }
    std::string urlBytes() const { return QStringToAnsi(edtUrl()->text()); }
    std::string postDataBytes() const { return QStringToAnsi(edtData()->text()); }
    QString methodText() const { return cbbMethod()->currentText(); }
    QString engineCaption() const { return cbbComponent()->currentText(); }
    void openHistory() const { mniHistory()->trigger(); }
    // The open history window, or nullptr.
    TFrmHistory* historyWindow() const { return m_window->findChild<TFrmHistory*>(); }

private:
    template <typename T>
    T* control(const char* name) const
    {
        T* found = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no control " << name;
        return found;
    }

    TFrmMain* m_window;
};
