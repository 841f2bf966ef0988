#pragma once

// The main window's status bar panels, counted from the left.
enum MainStatusPanel : int {
    kIndicatorPanel = 0,
    kResultTypePanel,
    kProgressPanel,
    kStatusPanel,
    kSizePanel,
    kPanelCount,
};
