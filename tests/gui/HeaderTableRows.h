#pragma once

#include "app/untFrmMain.h"

// The main window's header table as name/value byte pairs, for setting it up and reading it back.
using Rows = HeaderRows;

inline void AppendRows(TFrmMain& window, const Rows& rows)
{
    for (const auto& [name, value] : rows) {
        window.appendHeaderRow(name, value);
    }
}

inline Rows RowsOf(const TFrmMain& window)
{
    return window.headerRows();
}
