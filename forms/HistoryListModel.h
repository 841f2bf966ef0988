#pragma once

#include "platform/HistoryStore.h"

#include <QAbstractTableModel>

#include <vector>

// The history entries newest first, read page by page as the view scrolls, so that a long history opens at once.
class HistoryListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit HistoryListModel(HistoryStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void setFilter(const HistoryFilter& filter);
    // 0 for a row outside the list.
    int64_t entryId(int row) const;
    void removeRowEntry(int row);
    void reload();

private:
    HistoryStore& m_store;
    HistoryFilter m_filter;
    std::vector<HistoryEntry> m_entries;
    bool m_exhausted = false;
};
