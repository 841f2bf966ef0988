/*
 * Builds the controls for one request at fixed positions in a group box and keeps them as private
 * children. The constructor creates them and passes their signals on as the bar's own; whoever
 * hears one then asks the bar for the current choices. The engine and result type lists are filled
 * from shared tables in table order, so a list index is also a row of its table.
 */
#include "app/ActionBar.h"

#include "app/MainWindowControls.h"
#include "app/ResultTypes.h"
#include "platform/HttpEngineKinds.h"

#include <QPushButton>

namespace {

constexpr int kComboHeight = 25;

QStringList engineCaptions()
{
    QStringList captions;
    for (const HttpEngineKind& engine : kHttpEngineKinds) {
        // Read as Latin-1, so an engine caption must stay within it; the result type captions
        // below are read as UTF-8.
        captions << QString::fromLatin1(engine.caption);
    }
    return captions;
}

QStringList resultTypeCaptions()
{
    QStringList captions;
    for (const ResultType& type : kResultTypes) {
        captions << QString::fromUtf8(type.caption);
    }
    return captions;
}

void selectIndex(QComboBox* list, int index)
{
    // With the two methods, index 1 selects POST and index 2 becomes -1, which clears the
    // selection and leaves currentText() empty.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace

ActionBar::ActionBar(QWidget* parent)
    : QGroupBox(parent)
{
    setObjectName(QStringLiteral("grpBtns"));
    cbbComponent = MainWindowDropDownList(this, "cbbComponent", engineCaptions(), QRect(6, 8, 251, kComboHeight));
    cbbMethod = MainWindowDropDownList(this, "cbbMethod", {QStringLiteral("GET"), QStringLiteral("POST")},
                                       QRect(6, 40, 105, kComboHeight));
    btnSaveToFile = named(new QPushButton(QStringLiteral("保存到文件"), this), "btnSaveToFile");
    btnSaveToFile->setGeometry(134, 40, 105, 31);
    cbbResultType
        = MainWindowDropDownList(this, "cbbResultType", resultTypeCaptions(), QRect(6, 76, 105, kComboHeight));
    btnSendReqest = named(new QPushButton(QStringLiteral("获取HTML"), this), "btnSendReqest");
    btnSendReqest->setGeometry(138, 80, 111, 105);
    chkGetRespCookie
        = MainWindowCheckBox(this, "chkGetRespCookie", QStringLiteral("同步Cookie"), QRect(6, 110, 107, 17));
    chkUseProxy = MainWindowCheckBox(this, "chkUseProxy", QStringLiteral("使用代理"), QRect(6, 138, 91, 17));

    connect(btnSendReqest, &QPushButton::clicked, this, &ActionBar::sendClicked);
    connect(btnSaveToFile, &QPushButton::clicked, this, &ActionBar::saveToFileClicked);
    // Activated comes from the user's choice alone, so setResultTypeIndex and
    // keepResultTypeForSend can move the list without starting the handler.
    connect(cbbResultType, &QComboBox::activated, this, &ActionBar::resultTypeChosen);
    // Toggled, not clicked: a state set from code counts too, as the settings load expects.
    connect(chkUseProxy, &QCheckBox::toggled, this, &ActionBar::useProxyToggled);
}

int ActionBar::methodIndex() const
{
    return cbbMethod->currentIndex();
}

void ActionBar::setMethodIndex(int index)
{
    selectIndex(cbbMethod, index);
}

QString ActionBar::methodText() const
{
    return cbbMethod->currentText();
}

int ActionBar::engineIndex() const
{
    return cbbComponent->currentIndex();
}

void ActionBar::setEngineIndex(int index)
{
    selectIndex(cbbComponent, index);
}

void ActionBar::setMethodText(const QString& method)
{
    // findText matches the whole text and its case: "POST" is found, "post" is not and leaves the
    // selection alone.
    if (const int index = cbbMethod->findText(method); index >= 0) {
        cbbMethod->setCurrentIndex(index);
    }
}

void ActionBar::setEngineCaption(const QString& caption)
{
    if (const int index = cbbComponent->findText(caption); index >= 0) {
        cbbComponent->setCurrentIndex(index);
    }
}

QString ActionBar::engineCaption() const
{
    return cbbComponent->currentText();
}

const ResultType* ActionBar::resultType() const
{
    // Relies on the list holding the rows of kResultTypes in their order; sorting or filtering the
    // list would return the wrong type.
    return ResultTypeAt(cbbResultType->currentIndex());
}

QString ActionBar::resultTypeCaption() const
{
    return cbbResultType->currentText();
}

void ActionBar::setResultTypeIndex(int index)
{
    selectIndex(cbbResultType, index);
}

void ActionBar::keepResultTypeForSend()
{
    const ResultType* type = resultType();
    if (type && !type->keptAfterSend) {
        // Row 0 of kResultTypes is the fallback, so the table's first row should be a type that
        // may stay through a send.
        cbbResultType->setCurrentIndex(0);
    }
}

bool ActionBar::syncsCookies() const
{
    return chkGetRespCookie->isChecked();
}

bool ActionBar::usesProxy() const
{
    return chkUseProxy->isChecked();
}

void ActionBar::setUsesProxy(bool use)
{
    chkUseProxy->setChecked(use);
}
