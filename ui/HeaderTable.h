#pragma once

#include "util/HeadersText.h"

#include <QPersistentModelIndex>
#include <QTreeWidget>
#include <string>

// The request header table: a read-only two-column report view whose rows are header names and
// values. Every cell keeps the exact bytes it was given next to its display text, so bytes the
// code page cannot show still go out as they came.
class HeaderTable : public QTreeWidget
{
    Q_OBJECT

public:
    // Stays with its row while other rows come and go; invalid once the row is deleted or the
    // table cleared.
    class RowHandle
    {
    public:
        RowHandle() = default;
        bool isValid() const { return m_index.isValid(); }
        int row() const { return m_index.row(); }

    private:
        friend class HeaderTable;
        explicit RowHandle(const QModelIndex& index)
            : m_index(index)
        { }

        QPersistentModelIndex m_index;
    };

    explicit HeaderTable(QWidget* parent = nullptr);

    // The operations the windows run on the table.
    int FindHeader(const std::string& name) const;
    // A refusal is shown in a message box owned by the table's window.
    void AddHeader(const std::string& name, const std::string& value);
    void DeleteHeader(const std::string& name);
    std::string BuildHeaderBlock() const;

    int rowCount() const;
    std::string name(int row) const;
    std::string value(int row) const;
    // Every row as name/value bytes, in table order.
    HeaderRows rows() const;
    void setName(int row, const std::string& name);
    void setValue(int row, const std::string& value);
    // Appends a row without the duplicate test of AddHeader (the restore of the saved list).
    void append(const std::string& name, const std::string& value);
    void removeAt(int row);
    // The selected row, or -1.
    int selectedRow() const;
    RowHandle handle(int row) const;
};
