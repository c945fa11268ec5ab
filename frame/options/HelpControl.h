// The "Help system control" dialog: help files attached to and detached from the program's help.
#pragma once

#include "frame/dialog/SDialog.h"
#include "frame/options/AttachedHelpFiles.h"

#include <string>

class DIListBoxOD;
class QListWidget;

// Registered option: the directory of the help files attached last.
extern std::string HCInitDir;
// Binds HCInitDir to its option key; start-up calls it once, in module order.
void RegisterHelpControlOptionKeys();

class DlgHelpCtrl : public SDialog {
public:
    enum : uint32_t {
        Template = 22218,
        IdExplanation = 21099,
        IdList = 20543,
        IdAttach = 507,
        IdDetach = 20848,
        IdView = 21442,
        DetachBitmap = 10508,
    };

    // The list is read from "attach.cnt" in the program directory when the dialog is set up.
    explicit DlgHelpCtrl(QWidget* parent = nullptr);

    const AttachedHelpFiles& List() const { return list_; }
    QListWidget* ListBox() const;

    void SetupWindow() override;
    bool EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode) override;
    bool Find(uint32_t id, uint32_t notifyCode) override;
    // Writes the list; the dialog stays open when that fails.
    void CmOk() override;

    // Several files may be chosen at once; each is appended in the order chosen.
    void Attach();
    void Detach();
    void View();

private:
    void FillList();

    AttachedHelpFiles list_;
    DIListBoxOD* listBox_ = nullptr;
};

// Command 22218 "Help system con&trol...".
void CmHelpControl(QWidget* parent);
