#pragma once

#include <QDialog>
#include <memory>

class IniFile;
class QLabel;
class QLineEdit;
class QPushButton;

// The proxy settings window: server, port, user name and password, stored in the settings file
// (the password protected). Shown modally by the main window, which rebuilds its proxy from the
// file once the window has closed.
class TFrmProxy : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmProxy(QWidget* owner);
    ~TFrmProxy() override;

    // Event handlers (public so that tests can run them as the user would).
    void btnSaveClick();
    void btnCancelClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void connectHandlers();
    void FormCreate();
    void tellUndecryptablePassword();

    std::unique_ptr<IniFile> FIniFile;
    // The stored password was in the protected form but did not decrypt; said once, when the window shows.
    bool m_passwordLost = false;
    bool m_shown = false;

public:
    // Controls; each also carries its name as objectName.
    QLabel* lbl1 = nullptr;
    QLabel* lblProxyServer = nullptr;
    QLineEdit* edtProxyServer = nullptr;
    QLabel* lblProxyPort = nullptr;
    QLineEdit* edtProxyPort = nullptr;
    QLabel* lblProxylUser = nullptr;
    QLineEdit* edtProxyUser = nullptr;
    QLabel* lblProxyPwd = nullptr;
    QLineEdit* edtProxyPwd = nullptr;
    QLabel* lblTips = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
};
