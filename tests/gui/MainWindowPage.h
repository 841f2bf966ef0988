#pragma once

#include "app/StatusBarPanels.h"
#include "app/untFrmMain.h"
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
    WebBrowser* wb1() const { return control<WebBrowser>("wb1"); }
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
    bool browserShown() const { return wb1()->isVisible(); }
    // The response the window holds, as its views show it.
    const std::string& heldHtml() const { return m_window->html(); }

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
