#pragma once

#include "app/untFrmMain.h"
#include "ui/HeaderTable.h"

// The main window's header table as name/value byte pairs, for setting it up and reading it back.
using Rows = HeaderRows;

inline void AppendRows(TFrmMain& window, const Rows& rows)
{
    for (const auto& [name, value] : rows) {
        window.lvwHeaders->append(name, value);
    }
}

inline Rows RowsOf(const TFrmMain& window)
{
    return window.lvwHeaders->rows();
}
