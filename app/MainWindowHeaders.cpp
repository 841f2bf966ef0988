#include "app/MessageSeam.h"
#include "app/untFrmMain.h"
#include "platform/AnsiCodePage.h"
#include "util/ByteText.h"

#include <QByteArray>
#include <QTreeWidget>

// Every cell keeps the bytes it was given next to its display text: bytes that are not valid in the
// code page show as replacement characters but still go out as they came.

namespace {

constexpr int kNameColumn = 0;
constexpr int kValueColumn = 1;
constexpr int kBytesRole = Qt::UserRole;

void SetCell(QTreeWidgetItem* item, int column, const std::string& bytes)
{
    item->setText(column, AnsiToQString(bytes));
    item->setData(column, kBytesRole, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string CellBytes(const QTreeWidgetItem* item, int column)
{
    const QVariant stored = item->data(column, kBytesRole);
    if (!stored.isValid()) {
        return QStringToAnsi(item->text(column));
    }
    const QByteArray bytes = stored.toByteArray();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

int TFrmMain::headerCount() const
{
    return lvwHeaders->topLevelItemCount();
}

std::string TFrmMain::headerName(int row) const
{
    return CellBytes(lvwHeaders->topLevelItem(row), kNameColumn);
}

std::string TFrmMain::headerValue(int row) const
{
    return CellBytes(lvwHeaders->topLevelItem(row), kValueColumn);
}

void TFrmMain::setHeaderValue(int row, const std::string& value)
{
    SetCell(lvwHeaders->topLevelItem(row), kValueColumn, value);
}

void TFrmMain::setHeaderName(int row, const std::string& name)
{
    SetCell(lvwHeaders->topLevelItem(row), kNameColumn, name);
}

void TFrmMain::appendHeaderRow(const std::string& name, const std::string& value)
{
    auto* item = new QTreeWidgetItem();
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    SetCell(item, kNameColumn, name);
    SetCell(item, kValueColumn, value);
    lvwHeaders->addTopLevelItem(item);
}

int TFrmMain::FindHeader(const std::string& name) const
{
    const std::string wanted = LowerAZ(name);
    for (int row = 0; row < headerCount(); ++row) {
        if (LowerAZ(headerName(row)) == wanted) {
            return row;
        }
    }
    return -1;
}

void TFrmMain::AddHeader(const std::string& name, const std::string& value)
{
    if (FindHeader(name) >= 0) {
        Messages().showMessage(this, QStringLiteral("字段 ") + AnsiToQString(name) + QStringLiteral(" 已存在"));
        return;
    }
    appendHeaderRow(name, value);
}

void TFrmMain::DeleteHeader(const std::string& name)
{
    if (name.empty()) {
        return;
    }
    const int row = FindHeader(name);
    if (row >= 0) {
        delete lvwHeaders->takeTopLevelItem(row);
    }
}

HeaderRows TFrmMain::headerRows() const
{
    HeaderRows rows;
    for (int row = 0; row < headerCount(); ++row) {
        rows.emplace_back(headerName(row), headerValue(row));
    }
    return rows;
}

std::string TFrmMain::BuildHeaderBlock() const
{
    std::string block;
    for (const auto& [rowName, rowValue] : headerRows()) {
        const std::string name = TrimControlChars(rowName);
        const std::string value = TrimControlChars(rowValue);
        if (name.empty() || value.empty()) {
            continue;
        }
        if (!block.empty()) {
            block += "\r\n";
        }
        block += name + ": " + value;
    }
    if (!block.empty()) {
        block += "\r\n\r\n";
    }
    return block;
}
