#pragma once

#include "gui/MainWindowPage.h"

// The main window's header table as name/value byte pairs, for setting it up and reading it back.
using Rows = HeaderRows;

inline void AppendRows(TFrmMain& window, const Rows& rows)
{
    MainWindowPage(window).appendHeaderRows(rows);
}

inline Rows RowsOf(const TFrmMain& window)
{
    return MainWindowPage(window).headerRows();
}
