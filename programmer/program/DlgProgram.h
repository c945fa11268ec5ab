// DlgProgram: the Program window's property sheet, a control of the window rather than a dialog
// of its own: no OK, Cancel or Help of the sheet, every page made at once, Program in front.
#pragma once

#include "frame/dialog/PPropertySheet.h"

#include <vector>

class DlgMiscTab;
class DlgModesTab;
class DlgProgramTab;
class ProgramWindow;
class ProgramWindowTab;

class DlgProgram : public PPropertySheet {
public:
    explicit DlgProgram(ProgramWindow* window);
    ~DlgProgram() override;

    void SetupWindow() override;
    // Every page shows its state again, in page order.
    void RefreshPages();
    // Every page is rebuilt for the device, in page order.
    void UpdatePages();
    ProgramWindowTab* Tab(int index) const;

    ProgramWindow* window;
    DlgProgramTab* programTab = nullptr;
    DlgModesTab* modesTab = nullptr;
    DlgMiscTab* miscTab = nullptr;
    // Program, Programming Modes, Addresses && split; the pages belong to the sheet.
    std::vector<ProgramWindowTab*> pages;
};
