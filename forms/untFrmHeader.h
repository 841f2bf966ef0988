#pragma once

#include "ui/HeaderTable.h"
#include "util/UTF8Unit.h"

#include <QWidget>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The editor of one request header: adds a header to a header table, or changes the row handed
// to EditItem. A window of its own over the table's window, shown without blocking; released when
// it closes.
class TFrmHeader : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmHeader(HeaderTable& table);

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
    void createControls();
    void connectHandlers();
    void FormCreate();
    void confirmEdit();
    void confirmAdd();
    bool hasOptionsFor(const std::string& foldedName) const;
    void fillOptionsFor(const QString& foldedName);

    HeaderTable& m_table;
    // A row's text as its bytes and as its box showed it: an unchanged box gives back the exact
    // bytes, also those the code page cannot show and line breaks the box rewrites.
    struct HeldText
    {
        std::string bytes;
        QString shown;

        std::string bytesFor(const QString& text) const;
    };

    HeaderTable::RowHandle FItem;
    HeldText m_itemName;
    HeldText m_itemValue;
    StringList FHeaderOptions;
    bool m_centred = false;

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
