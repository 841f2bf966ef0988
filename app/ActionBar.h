#pragma once

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QPushButton;
struct ResultType;

// The main window's action bar, grpBtns: method, send, cookie sync, result type, engine, save to file and the
// proxy switch. It tells the window what the user asked for and answers what the user chose.
class ActionBar : public QGroupBox
{
    Q_OBJECT

public:
    explicit ActionBar(QWidget* parent = nullptr);

    // A list index out of range selects nothing (as a stored index that no item has).
    int methodIndex() const;
    void setMethodIndex(int index);
    QString methodText() const;
    int engineIndex() const;
    void setEngineIndex(int index);
    QString engineCaption() const;
    // The item with this text; nothing changes for a text the list does not hold.
    void setMethodText(const QString& method);
    void setEngineCaption(const QString& caption);

    // nullptr while the list has no choice.
    const ResultType* resultType() const;
    QString resultTypeCaption() const;
    // From code: runs no handler, unlike a choice by the user.
    void setResultTypeIndex(int index);
    // Before a send: a type that does not stay through one gives way to the first.
    void keepResultTypeForSend();

    bool syncsCookies() const;
    bool usesProxy() const;
    // Signals useProxyToggled on a change, from code too.
    void setUsesProxy(bool use);

signals:
    void sendClicked();
    void saveToFileClicked();
    void resultTypeChosen();
    void useProxyToggled(bool use);

private:
    QComboBox* cbbComponent = nullptr;
    QComboBox* cbbMethod = nullptr;
    QPushButton* btnSaveToFile = nullptr;
    QComboBox* cbbResultType = nullptr;
    QPushButton* btnSendReqest = nullptr;
    QCheckBox* chkGetRespCookie = nullptr;
    QCheckBox* chkUseProxy = nullptr;
};
