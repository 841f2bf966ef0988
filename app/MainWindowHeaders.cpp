#include "app/untFrmMain.h"

#include "ui/HeaderTable.h"

// The header table's operations as the other steps of the main window call them.

int TFrmMain::FindHeader(const std::string& name) const
{
    return lvwHeaders->FindHeader(name);
}

void TFrmMain::AddHeader(const std::string& name, const std::string& value)
{
    lvwHeaders->AddHeader(name, value);
}

void TFrmMain::DeleteHeader(const std::string& name)
{
    lvwHeaders->DeleteHeader(name);
}

std::string TFrmMain::BuildHeaderBlock() const
{
    return lvwHeaders->BuildHeaderBlock();
}
