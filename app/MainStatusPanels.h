#pragma once

#include <iterator>

// The main window's status bar panels, counted from the left. A new indicator is appended as a new role and a
// row of kMainStatusPanels.
enum MainStatusPanel : int {
    kIndicatorPanel = 0, // the proxy globe lies on it
    kResultTypePanel, // the caption of the result type in use
    kProgressPanel, // the stage of the exchange or page view, or the bytes received so far
    kStatusPanel, // the response's status code and reason
    kSizePanel, // the size of the body received
    kCharsetPanel, // the charset the response is read in, and why
};

// Width rule, for any number of panels: a panel with a fixed width keeps it; the others share what the fixed ones
// leave, each (bar width - fixed widths) / (number of sharing panels), truncated; the last panel reaches the bar's
// right edge whatever its width.
// A panel's width before the bar's first resize shares the width out, and the indicator panel's for good.
inline constexpr int kPanelWidth = 50;

struct MainStatusPanelRow
{
    MainStatusPanel role;
    // 0: takes a share.
    int fixedWidth;
};

inline constexpr MainStatusPanelRow kMainStatusPanels[] = {
    {kIndicatorPanel, kPanelWidth},
    {kResultTypePanel, 0},
    {kProgressPanel, 0},
    {kStatusPanel, 0},
    {kSizePanel, 0},
    {kCharsetPanel, 0},
};

inline constexpr int kPanelCount = static_cast<int>(std::size(kMainStatusPanels));

constexpr bool PanelsInRoleOrder()
{
    for (int i = 0; i < kPanelCount; ++i) {
        if (kMainStatusPanels[i].role != i) {
            return false;
        }
    }
    return true;
}
static_assert(PanelsInRoleOrder(), "a panel's row is its place in the bar");
