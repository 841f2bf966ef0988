#include "app/untFrmMain.h"

void TFrmMain::mniAddReqHeaderClick()
{
}

void TFrmMain::mniEditReqHeaderClick()
{
}

void TFrmMain::mniDelReqHeaderClick()
{
}

void TFrmMain::mniDelReqHeaderClearClick()
{
}

void TFrmMain::mniReqHeaderImportFromClipbrdClick()
{
}

void TFrmMain::lvwHeadersDblClick()
{
}
