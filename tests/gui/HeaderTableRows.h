#pragma once

#include "app/untFrmMain.h"
#include "util/HeadersFile.h"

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
    Rows result;
    for (int row = 0; row < window.headerCount(); ++row) {
        result.emplace_back(window.headerName(row), window.headerValue(row));
    }
    return result;
}
