/*
 * Edits the proxy server, port, user name and password kept in the settings file. The constructor
 * builds the controls, connects them and then lets FormCreate open the file and fill the boxes; if
 * that fails the window can exist without FIniFile, which is why saving checks it. A stored
 * password that could not be decrypted is only noted at that point and reported after the window
 * is first shown. Saving writes all four texts and closes the window only if the write did not
 * throw, while Cancel closes without writing.
 */
#include "forms/untFrmProxy.h"

#include "platform/AnsiQString.h"
#include "platform/AppPaths.h"
#include "platform/DataProtection.h"
#include "platform/IniFile.h"
#include "ui/HandlerGuard.h"
#include "ui/MenuIcons.h"
#include "ui/MessageSeam.h"
#include "ui/NamedWidgets.h"
#include "ui/ProxySettingsFile.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <limits>

namespace {

constexpr int kClientWidth = 415;
constexpr int kClientHeight = 331;

const QString kPasswordHint = QStringLiteral("用户名和密码为可选项，如无密码请留空");

QFont layoutFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    // In pixels, like the fixed rectangles of the controls; a point size would grow with the
    // screen's resolution setting and overrun them.
    font.setPixelSize(13);
    return font;
}

QLineEdit* editBox(QWidget* parent, const char* name, QRect place)
{
    auto* box = named(new QLineEdit(parent), name);
    // QLineEdit stops at 32767 characters by default. A longer stored value would be cut when
    // shown and then saved in its shortened form.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setGeometry(place);
    return box;
}

// Neither button is the window's default: Enter in a box presses nothing.
QPushButton* pushButton(QWidget* parent, const char* name, const QString& text, QRect place)
{
    auto* button = named(new QPushButton(text, parent), name);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(place);
    return button;
}

} // namespace

TFrmProxy::TFrmProxy(QWidget* owner)
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmProxy"));
    setWindowTitle(QStringLiteral("代理服务器"));
    setWindowIcon(MenuIconAt(MenuIcon::GreenGlobe));
    setFont(layoutFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // The controls sit at absolute positions with no layout to move them, so the window must not
    // be resized.
    setFixedSize(kClientWidth, kClientHeight);
    createControls();
    connectHandlers();
    // Last, because it fills the boxes that createControls makes. The guard keeps an error here
    // from leaving the constructor as an exception.
    RunGuarded(this, [this] { FormCreate(); });
}

// Defaulted here, where IniFile is a complete type, as deleting it through a unique_ptr requires.
TFrmProxy::~TFrmProxy() = default;

void TFrmProxy::createControls()
{
    lbl1 = autoSizedLabel(this, "lbl1", QStringLiteral("只支持http代理"), QPoint(112, 2));
    lbl1->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));

    lblProxyServer = autoSizedLabel(this, "lblProxyServer", QStringLiteral("服务器"), QPoint(22, 33));
    edtProxyServer = editBox(this, "edtProxyServer", QRect(96, 29, 185, 27));
    lblProxyPort = autoSizedLabel(this, "lblProxyPort", QStringLiteral("端口"), QPoint(22, 75));
    edtProxyPort = editBox(this, "edtProxyPort", QRect(96, 71, 185, 27));
    lblProxylUser = autoSizedLabel(this, "lblProxylUser", QStringLiteral("用户名"), QPoint(22, 117));
    edtProxyUser = editBox(this, "edtProxyUser", QRect(96, 113, 185, 27));
    edtProxyUser->setToolTip(kPasswordHint);
    lblProxyPwd = autoSizedLabel(this, "lblProxyPwd", QStringLiteral("密码"), QPoint(22, 159));
    edtProxyPwd = editBox(this, "edtProxyPwd", QRect(96, 155, 185, 27));
    edtProxyPwd->setToolTip(kPasswordHint);
    edtProxyPwd->setEchoMode(QLineEdit::Password);
    // Every character as "*", whatever the style would draw.
    edtProxyPwd->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    lblTips = autoSizedLabel(this, "lblTips", QStringLiteral("代理用户名和密码功能未经测试，不知道是否有用"),
                             QPoint(32, 210));

    btnSave = pushButton(this, "btnSave", QStringLiteral("保存"), QRect(64, 258, 105, 41));
    btnCancel = pushButton(this, "btnCancel", QStringLiteral("取消"), QRect(240, 258, 105, 41));

    // Tab goes from the port to the two buttons and only then to the optional user name and
    // password, which differs from the order on screen.
    QWidget* const order[] = {edtProxyServer, edtProxyPort, btnSave, btnCancel, edtProxyUser, edtProxyPwd};
    for (size_t i = 1; i < std::size(order); ++i) {
        // Each call places one control after its predecessor, so the pairs must be linked from
        // first to last to form a single chain.
        setTabOrder(order[i - 1], order[i]);
    }
    edtProxyServer->setFocus();
}

void TFrmProxy::connectHandlers()
{
    ConnectGuarded(this, btnSave, &QPushButton::clicked, &TFrmProxy::btnSaveClick);
    ConnectGuarded(this, btnCancel, &QPushButton::clicked, &TFrmProxy::btnCancelClick);
}

void TFrmProxy::FormCreate()
{
    // Assigned before the settings are read, so if reading throws, FIniFile is still set and
    // saving remains possible.
    FIniFile = std::make_unique<IniFile>(CurrentAppPaths().settingsFile);
    StoredProxySettings stored = ReadProxySettings(*FIniFile);
    edtProxyServer->setText(AnsiToQString(stored.settings.server));
    edtProxyPort->setText(AnsiToQString(stored.settings.port));
    edtProxyUser->setText(AnsiToQString(stored.settings.user));
    edtProxyPwd->setText(AnsiToQString(stored.settings.password));
    // Wipes this function's own copy once the box has its text; the box goes on holding the
    // password for editing.
    WipeText(stored.settings.password);
    m_passwordLost = stored.passwordUndecryptable;
}

void TFrmProxy::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event comes again whenever the window is hidden and shown, but the notice is due only
    // once.
    if (m_shown) {
        return;
    }
    m_shown = true;
    if (m_passwordLost) {
        // Once the window is on screen, so that the message stands in front of it.
        QTimer::singleShot(0, this, [this] { RunGuarded(this, [this] { tellUndecryptablePassword(); }); });
    }
}

void TFrmProxy::tellUndecryptablePassword()
{
    Messages().showMessage(this, QStringLiteral("代理密码无法解密，请重新输入"));
}

void TFrmProxy::btnSaveClick()
{
    // Checked before the boxes are read, so no copy of the password has been made when this
    // throws.
    if (!FIniFile) {
        throw PollinatorError(Utf8ToAnsi(u8"设置文件不可用: 找不到程序所在的文件夹"));
    }
    ProxySettings typed{QStringToAnsi(edtProxyServer->text()), QStringToAnsi(edtProxyPort->text()),
                        QStringToAnsi(edtProxyUser->text()), QStringToAnsi(edtProxyPwd->text())};
    // The copy of the password is wiped on both ways out. After a failed write the rethrow skips
    // close, so the window stays open with the typed values still in the boxes.
    try {
        WriteProxySettings(*FIniFile, typed);
    } catch (...) {
        WipeText(typed.password);
        throw;
    }
    WipeText(typed.password);
    close();
}

void TFrmProxy::btnCancelClick()
{
    close();
}

void TFrmProxy::keyPressEvent(QKeyEvent* event)
{
    // Escape would reject the dialog and Enter press a default button; this window takes neither.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An edit box passes Enter on to its parent after handling it, so the key arrives here
        // even while the user is typing. Accepting it ends its journey; other keys keep QDialog's
        // usual handling.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
