// The Program window's sheet.
#include "programmer/program/DlgProgram.h"

#include "frame/dialog/ControlIds.h"
#include "programmer/program/DlgMiscTab.h"
#include "programmer/program/DlgModesTab.h"
#include "programmer/program/DlgProgramTab.h"
#include "programmer/program/ProgramWindow.h"

#include <QPushButton>
#include <QTabWidget>

DlgProgram::DlgProgram(ProgramWindow* window) : PPropertySheet(0, 0, window->viewport()), window(window)
{
    MakeChildSheet(window->viewport());
    programTab = new DlgProgramTab(this);
    modesTab = new DlgModesTab(this);
    miscTab = new DlgMiscTab(this);
    pages = {programTab, modesTab, miscTab};
}

DlgProgram::~DlgProgram() = default;

ProgramWindowTab* DlgProgram::Tab(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < pages.size() ? pages[static_cast<size_t>(index)] : nullptr;
}

void DlgProgram::SetupWindow()
{
    PPropertySheet::SetupWindow();
    // The window's pages need no OK, Cancel or Help of the sheet: each page has its own Help.
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (const uint32_t id = ControlId(button); id == kIdOk || id == kIdCancel || id == kIdHelp)
            delete button;
    // Every page is made once, the last first, so that Program ends in front.
    for (int i = PageCount() - 1; i >= 0; --i)
        Tabs()->setCurrentIndex(i);
    RefreshPages();
}

void DlgProgram::RefreshPages()
{
    for (ProgramWindowTab* page : pages)
        page->Refresh();
}

void DlgProgram::UpdatePages()
{
    for (ProgramWindowTab* page : pages)
        page->DeviceChanged();
}
