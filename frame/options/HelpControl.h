// The "Help system control" dialog: help files attached to and detached from the program's help.
#pragma once

#include "frame/options/AttachedHelpFiles.h"

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

// Registered option: the directory of the help files attached last.
extern std::string HCInitDir;
// Binds HCInitDir to its option key; start-up calls it once, in module order.
void RegisterHelpControlOptionKeys();

class DlgHelpCtrl : public QDialog {
public:
    enum : int { IdExplanation = 21099, IdList = 20543, IdAttach = 507, IdDetach = 20848, IdView = 21442, IdHelp = 9 };

    // The list is read from "attach.cnt" in the program directory.
    explicit DlgHelpCtrl(QWidget* parent = nullptr);

    const AttachedHelpFiles& List() const { return list_; }
    QListWidget* ListBox() const { return listBox_; }

    void Attach();
    void Detach();
    void View();
    // Writes the list; the dialog stays open when that fails.
    void CmOk();

private:
    void FillList();

    AttachedHelpFiles list_;
    QListWidget* listBox_ = nullptr;
    QPushButton* detach_ = nullptr;
    QPushButton* view_ = nullptr;
};

// Command 22218 "Help system con&trol...".
void CmHelpControl(QWidget* parent);
