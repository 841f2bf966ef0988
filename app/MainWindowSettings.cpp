#include "app/untFrmMain.h"

void TFrmMain::LoadSettings()
{
}

void TFrmMain::SaveSettings()
{
}

void TFrmMain::mniFontUIClick()
{
}

void TFrmMain::mniFontHTMLClick()
{
}
