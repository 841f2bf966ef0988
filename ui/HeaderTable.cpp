#include "ui/HeaderTable.h"

#include "platform/AnsiQString.h"
#include "ui/GridLineDelegate.h"
#include "ui/MessageSeam.h"
#include "util/ByteText.h"

#include <QByteArray>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>

namespace {

constexpr int kNameColumn = 0;
constexpr int kValueColumn = 1;
constexpr int kNameColumnWidth = 120;
constexpr int kBytesRole = Qt::UserRole;

void setCell(QTreeWidgetItem* item, int column, const std::string& bytes)
{
    item->setText(column, AnsiToQString(bytes));
    // Text and bytes must be written together: a later setText alone would change the display
    // while reads still return the old bytes.
    item->setData(column, kBytesRole, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string cellBytes(const QTreeWidgetItem* item, int column)
{
    const QVariant stored = item->data(column, kBytesRole);
    // A cell without stored bytes falls back to converting its display text.
    if (!stored.isValid()) {
        return QStringToAnsi(item->text(column));
    }
    const QByteArray bytes = stored.toByteArray();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Qt sizes a header section for its caption in bold, which it draws only for a highlighted section, and this
// table highlights none; the bold faces (the CJK one is large) would be loaded for that measure alone. The
// captions' bold and regular lines are equally high, so the header keeps its height.
class RegularCaptionHeader : public QHeaderView
{
public:
    explicit RegularCaptionHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
        // What a tree view gives the header it makes itself.
        setSectionsMovable(true);
        setStretchLastSection(true);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        ensurePolished();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.fontMetrics = fontMetrics();
        option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};

} // namespace

HeaderTable::HeaderTable(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeader(new RegularCaptionHeader(this));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("字段名"), QStringLiteral("字段值")});
    setColumnWidth(kNameColumn, kNameColumnWidth);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSortingEnabled(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new GridLineDelegate(this));
}

int HeaderTable::rowCount() const
{
    return topLevelItemCount();
}

std::string HeaderTable::name(int row) const
{
    // The row must exist: topLevelItem returns null outside the range, and cellBytes dereferences
    // its item.
    return cellBytes(topLevelItem(row), kNameColumn);
}

std::string HeaderTable::value(int row) const
{
    return cellBytes(topLevelItem(row), kValueColumn);
}

HeaderRows HeaderTable::rows() const
{
    HeaderRows rows;
    for (int row = 0; row < rowCount(); ++row) {
        rows.emplace_back(name(row), value(row));
    }
    return rows;
}

void HeaderTable::setName(int row, const std::string& name)
{
    setCell(topLevelItem(row), kNameColumn, name);
}

void HeaderTable::setValue(int row, const std::string& value)
{
    setCell(topLevelItem(row), kValueColumn, value);
}

void HeaderTable::append(const std::string& name, const std::string& value)
{
    auto* item = new QTreeWidgetItem();
    // Leaving out Qt::ItemIsEditable keeps the row read-only, whatever the view's edit triggers
    // are.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    setCell(item, kNameColumn, name);
    setCell(item, kValueColumn, value);
    addTopLevelItem(item);
}

void HeaderTable::removeAt(int row)
{
    // For a row out of range takeTopLevelItem returns null, and the delete does nothing.
    delete takeTopLevelItem(row);
}

int HeaderTable::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

HeaderTable::RowHandle HeaderTable::handle(int row) const
{
    // The handle wraps a persistent index, which the model updates as rows are inserted or
    // removed; a row out of range gives an invalid handle.
    return RowHandle(model()->index(row, kNameColumn));
}

int HeaderTable::FindHeader(const std::string& name) const
{
    // Both names pass through LowerAZ before comparison. The first match wins, so of duplicates
    // added by append, DeleteHeader removes just the topmost.
    const std::string wanted = LowerAZ(name);
    for (int row = 0; row < rowCount(); ++row) {
        if (LowerAZ(this->name(row)) == wanted) {
            return row;
        }
    }
    return -1;
}

void HeaderTable::AddHeader(const std::string& name, const std::string& value)
{
    if (FindHeader(name) >= 0) {
        Messages().showMessage(window(), QStringLiteral("字段 ") + AnsiToQString(name) + QStringLiteral(" 已存在"));
        return;
    }
    append(name, value);
}

void HeaderTable::DeleteHeader(const std::string& name)
{
    // Rows may have an empty name, and an empty argument must not delete one of them.
    if (name.empty()) {
        return;
    }
    const int row = FindHeader(name);
    if (row >= 0) {
        removeAt(row);
    }
}

std::string HeaderTable::BuildHeaderBlock() const
{
    std::string block;
    for (const auto& [rowName, rowValue] : rows()) {
        // Trimming works on copies; the table keeps its bytes as given.
        const std::string name = TrimControlChars(rowName);
        const std::string value = TrimControlChars(rowValue);
        // Tested after trimming, so a name or value that trims to nothing drops the whole row.
        if (name.empty() || value.empty()) {
            continue;
        }
        if (!block.empty()) {
            block += "\r\n";
        }
        block += name + ": " + value;
    }
    // Rows A/1, B/empty and C/3 give "A: 1\r\nC: 3\r\n\r\n". When no row qualifies, the result is
    // an empty string without the closing blank line.
    if (!block.empty()) {
        block += "\r\n\r\n";
    }
    return block;
}
