#include "app/RequestArea.h"

#include "forms/untFrmHeader.h"
#include "platform/AnsiQString.h"
#include "ui/HeaderTable.h"
#include "util/ByteText.h"
#include "util/HeaderImport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

void RequestArea::mniAddReqHeaderClick()
{
    auto* editor = new TFrmHeader(*lvwHeaders);
    editor->setWindowTitle(QStringLiteral("添加头部字段"));
    editor->btnEdit->setText(QStringLiteral("添加"));
    editor->show();
}

void RequestArea::mniEditReqHeaderClick()
{
    const int row = lvwHeaders->selectedRow();
    if (row < 0) {
        return;
    }
    auto* editor = new TFrmHeader(*lvwHeaders);
    editor->EditItem(row);
    editor->show();
}

void RequestArea::mniDelReqHeaderClick()
{
    const int row = lvwHeaders->selectedRow();
    if (row >= 0) {
        lvwHeaders->removeAt(row);
        // The view would select the next row: a second Delete must not take it without being aimed.
        lvwHeaders->clearSelection();
    }
}

void RequestArea::mniDelReqHeaderClearClick()
{
    lvwHeaders->clear();
}

void RequestArea::mniReqHeaderImportFromClipbrdClick()
{
    const std::string text = LoneLfToCrLf(QStringToAnsi(QGuiApplication::clipboard()->text()));
    for (const ImportedHeader& header : ParseHeaderImport(text)) {
        lvwHeaders->AddHeader(header.name, header.value);
    }
}

void RequestArea::lvwHeadersDblClick()
{
    if (lvwHeaders->selectedRow() >= 0) {
        mniEditReqHeaderClick();
    } else {
        mniAddReqHeaderClick();
    }
}

void RequestArea::lvwHeadersKeyDown(int key)
{
    if (key == Qt::Key_Delete) {
        mniDelReqHeaderClick();
    }
}
