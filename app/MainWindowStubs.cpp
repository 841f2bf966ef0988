#include "app/untFrmMain.h"

// Commands whose windows and proxy steps are not built yet: connected, doing nothing.

void TFrmMain::mniClearIECookiesClick() { }
