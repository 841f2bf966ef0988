#pragma once

#include "util/UTF8Unit.h"

#include <QPersistentModelIndex>
#include <QWidget>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFrmMain;

// The editor of one request header: adds a header to the main window's table, or changes the
// row handed to EditItem. Shown without blocking; released when it closes.
class TFrmHeader : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmHeader(TFrmMain& mainWindow);

    void EditItem(int row);

    // Event handlers (public so that tests can run them as the user would).
    void btnEditClick();
    void btnCancleClick();
    void cbbHeaderNamesClick(int index);
    void chkHeaderLowerCaseClick();
    void edtHeaderNameChange();
    void cbbHeaderOptionsClick(int index);
    void mmoHeaderValueDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    void FormCreate();
    void ConfirmEdit();
    void ConfirmAdd();
    bool HasOptionsFor(const std::string& foldedName) const;
    void FillOptionsFor(const QString& foldedName);

    TFrmMain& FMain;
    QPersistentModelIndex FItem;
    std::string FItemName;
    StringList FHeaderOptions;
    bool FCentred = false;

public:
    // Controls; each also carries its name as objectName.
    QLabel* lblHeaderName = nullptr;
    QCheckBox* chkHeaderLowerCase = nullptr;
    QLineEdit* edtHeaderName = nullptr;
    QComboBox* cbbHeaderNames = nullptr;
    QLabel* lblHeaderValue = nullptr;
    QComboBox* cbbHeaderOptions = nullptr;
    QPlainTextEdit* mmoHeaderValue = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnCancle = nullptr;
};
