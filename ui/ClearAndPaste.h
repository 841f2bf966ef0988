#pragma once

// The quick paste of a double-clicked edit box: the clipboard's text replaces the whole content
// (nothing, when the clipboard holds no text).
template <typename Box>
void ClearAndPaste(Box* box)
{
    box->clear();
    box->paste();
}
