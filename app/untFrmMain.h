#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

class IniFile;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QWidget;
class StatusBarPanels;
class WebBrowser;

class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Header table operations.
    int FindHeader(const std::string& name) const;
    void AddHeader(const std::string& name, const std::string& value);
    void DeleteHeader(const std::string& name);
    std::string BuildHeaderBlock() const;

    // Settings.
    void LoadSettings();
    void SaveSettings();

    // Event handlers (public so that other windows and tests can run them as a click would).
    void btnSendReqestClick();
    void btnSaveToFileClick();
    void cbbResultTypeClick();
    void chkUseProxyClick();
    void mniFontUIClick();
    void mniFontHTMLClick();
    void mniProxyClick();
    void mniHelpClick();
    void mniAboutClick();
    void mniClearIECookiesClick();
    void mniAddReqHeaderClick();
    void mniEditReqHeaderClick();
    void mniDelReqHeaderClick();
    void mniDelReqHeaderClearClick();
    void mniReqHeaderImportFromClipbrdClick();
    void lvwHeadersDblClick();

    const std::string& html() const { return FHtml; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void FormResize();
    void pnlBotResize();
    void LoadProxySettings();
    void SyncResponseCookies(class HttpEngine& engine);

    // Fields, in the order the window keeps them.
    std::string FHtml;
    std::unique_ptr<IniFile> FIniFile;
    std::string FHeadersFile;
    std::string FSaveFileName;
    std::string FProxy;
    std::string FProxyUser;
    std::string FProxyPwd;

public:
    // Controls; each also carries its name as objectName.
    QWidget* pnlTop = nullptr;
    QLabel* lblUrl = nullptr;
    QLineEdit* edtUrl = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edtData = nullptr;
    QLabel* lblHeaders = nullptr;
    QTreeWidget* lvwHeaders = nullptr;
    QGroupBox* grpBtns = nullptr;
    QComboBox* cbbComponent = nullptr;
    QComboBox* cbbMethod = nullptr;
    QPushButton* btnSaveToFile = nullptr;
    QComboBox* cbbResultType = nullptr;
    QPushButton* btnSendReqest = nullptr;
    QCheckBox* chkGetRespCookie = nullptr;
    QCheckBox* chkUseProxy = nullptr;
    QSplitter* splVertical = nullptr;
    QWidget* pnlBot = nullptr;
    QPlainTextEdit* mmoHtml = nullptr;
    QSplitter* splBLR = nullptr;
    QPlainTextEdit* mmoRespHeaders = nullptr;
    WebBrowser* wb1 = nullptr;
    QLabel* imgStaBar = nullptr;
    StatusBarPanels* StatusBar1 = nullptr;
    QMenu* pmLvwHeaders = nullptr;
};
