/*
 * Feeds a table view with stored history entries one page at a time, so the cost of opening grows
 * with how far the user scrolls. The view asks canFetchMore and then fetchMore, which reads on
 * from the id of the last row held and appends the result. setFilter and reload drop the held rows
 * and fetch the first page at once, so rowCount is already meaningful when they return. A row
 * number is an index into m_entries, so changes to that vector stay between the matching Qt begin
 * and end calls.
 */
#include "forms/HistoryListModel.h"

#include "platform/AnsiQString.h"
#include "util/UTF8Unit.h"

#include <QDateTime>

namespace {

constexpr int kPageSize = 200;

// The order is shared with the captions in headerData, and TFrmHistory stretches section 2, which
// is kUrl here. kColumnCount must stay last.
enum Column { kTime, kMethod, kUrl, kStatus, kSize, kDuration, kEngine, kColumnCount };

QString statusText(const HistoryEntry& entry)
{
    return entry.status ? QString::number(entry.status) : QStringLiteral("失败");
}

} // namespace

HistoryListModel::HistoryListModel(HistoryStore& store, QObject* parent)
    : QAbstractTableModel(parent)
    , m_store(store)
{ }

int HistoryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int HistoryListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
        return QVariant();
    }
    const HistoryEntry& entry = m_entries[static_cast<size_t>(index.row())];
    switch (index.column()) {
    case kTime:
        return QDateTime::fromMSecsSinceEpoch(entry.timeMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case kMethod:
        return AnsiToQString(entry.method);
    case kUrl:
        return AnsiToQString(entry.url);
    case kStatus:
        return statusText(entry);
    case kSize:
        return AnsiToQString(FormatByteSize(entry.size)).trimmed();
    case kDuration:
        return QStringLiteral("%1 毫秒").arg(entry.durationMs);
    case kEngine:
        return AnsiToQString(entry.engine) + (entry.useProxy ? QStringLiteral(" (代理)") : QString());
    default:
        return QVariant();
    }
}

QVariant HistoryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const char* const captions[kColumnCount] = {"时间", "方法", "网址", "状态", "大小", "耗时", "组件"};
    return section >= 0 && section < kColumnCount ? QString::fromUtf8(captions[section]) : QVariant();
}

bool HistoryListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_exhausted;
}

void HistoryListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) {
        return;
    }
    // The cursor is an id, not an offset, so deleting rows from the list doesn't shift the next
    // page.
    const int64_t before = m_entries.empty() ? 0 : m_entries.back().id;
    std::vector<HistoryEntry> page = m_store.page(m_filter, before, kPageSize);
    // A short page ends the paging: 200 entries keep it open, 199 close it. Set before the empty
    // check, so that after exactly 200 entries the empty second page closes it too.
    m_exhausted = page.size() < static_cast<size_t>(kPageSize);
    if (page.empty()) {
        return;
    }
    const int first = rowCount();
    // The last row is inclusive: 200 rows held and 50 read announce 200 to 249.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(page.size()) - 1);
    for (HistoryEntry& entry : page) {
        m_entries.push_back(std::move(entry));
    }
    endInsertRows();
}

void HistoryListModel::setFilter(const HistoryFilter& filter)
{
    m_filter = filter;
    reload();
}

int64_t HistoryListModel::entryId(int row) const
{
    return row >= 0 && row < rowCount() ? m_entries[static_cast<size_t>(row)].id : 0;
}

void HistoryListModel::removeRowEntry(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    m_store.remove(m_entries[static_cast<size_t>(row)].id);
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
}

void HistoryListModel::reload()
{
    beginResetModel();
    m_entries.clear();
    m_exhausted = false;
    endResetModel();
    // Only after endResetModel, because fetchMore announces an insertion of its own.
    fetchMore(QModelIndex());
}
