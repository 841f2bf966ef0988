#pragma once

#include "util/HeadersText.h"

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class HeaderTable;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;

// The main window's request area, pnlTop: the URL, the post data and the header table with its menu
// pmLvwHeaders; the action bar stands at its right. Texts of the header rows are ANSI byte text.
class RequestArea : public QWidget
{
    Q_OBJECT

public:
    explicit RequestArea(QWidget* parent = nullptr);

    // Anchored to the top right, where the layout puts it.
    void placeActionBar(QWidget* bar);

    QString urlText() const;
    // Focus in the URL box with its text selected, to type over it.
    void focusUrl();
    void setUrlText(const QString& url);
    QString postDataText() const;
    void setPostDataText(const QString& data);

    // Every row in table order.
    HeaderRows headerRows() const;
    // Appends rows as they come, without the duplicate test of the add command (the saved list's restore).
    void appendHeaderRows(const HeaderRows& rows);
    // Names compare without regard to A-Z case.
    bool hasHeader(const std::string& name) const;
    std::optional<std::string> headerValue(const std::string& name) const;
    void deleteHeader(const std::string& name);
    // The Cookie row, if any, after the Set-Cookie lines of every hop of a redirect chain, in hop order.
    void mergeHopCookies(const std::vector<std::string>& hopHeaderBlocks);
    // The whole table becomes these rows.
    void replaceHeaderRows(const HeaderRows& rows);
    // A row whose name the table had already takes the new value; the other rows are appended.
    void mergeHeaderRows(const HeaderRows& rows);

signals:
    // Enter in the URL box.
    void sendAsked();
    // A curl command line, pasted into the URL box, entered in it or taken from the clipboard by the menu.
    void curlCommandGiven(const QString& command);
    // The menu's copy as a curl command, with the proxy password or without it.
    void curlExportAsked(bool withProxyPassword);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createHeaderMenu();
    void createCurlMenuItems();
    void edtUrlKeyDown(int key);
    void edtUrlDblClick();
    void edtDataDblClick();
    // The URL box's paste of a curl command (RequestAreaCurl.cpp): true when the clipboard held one.
    bool pasteCurlCommand();

    // The header table's commands (RequestAreaHeaderCommands.cpp).
    void mniAddReqHeaderClick();
    void mniEditReqHeaderClick();
    void mniDelReqHeaderClick();
    void mniDelReqHeaderClearClick();
    void mniReqHeaderImportFromClipbrdClick();
    void lvwHeadersDblClick();
    void lvwHeadersKeyDown(int key);
    void mniReqHeaderImportCurlClick();

    QLabel* lblUrl = nullptr;
    QLineEdit* edtUrl = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edtData = nullptr;
    QLabel* lblHeaders = nullptr;
    HeaderTable* lvwHeaders = nullptr;
    QMenu* pmLvwHeaders = nullptr;
    QAction* mniAddReqHeader = nullptr;
    QAction* mniEditReqHeader = nullptr;
    QAction* mniDelReqHeader = nullptr;
    QAction* mniDelReqHeaderClear = nullptr;
    QAction* mniReqHeaderImportFromClipbrd = nullptr;
    QAction* mniReqHeaderImportCurl = nullptr;
    QAction* mniReqHeaderCopyAsCurl = nullptr;
    QAction* mniReqHeaderCopyAsCurlWithProxyPwd = nullptr;
};
