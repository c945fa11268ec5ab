// The editor's "Open File" dialog: a name typed or taken from the history of opened files.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;

// Template 22197 "Open File": the name box and, below it, the history of the names opened
// (newest first), optionally without the files that no longer exist. OK takes an existing
// file only and leaves its absolute path in Chosen() and as the newest history entry.
class DlgFileOpenList : public SDialog {
public:
    enum : uint32_t { Template = 22197, IdName = 22198, IdHistory = 21248, IdHideMissing = 21863, IdBrowse = 500 };
    explicit DlgFileOpenList(QWidget* parent = nullptr);

    void SetupWindow() override;
    void CmOk() override;
    bool EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode) override;

    const std::string& Chosen() const { return chosen_; }

private:
    QListWidget* List() const;
    QComboBox* NameBox() const;
    void FillList();
    void Browse();
    std::string name_;
    std::string chosen_;
};

// The history list the dialog shows: the newest name first, the names of missing files left
// out when hideMissing is set.
std::vector<std::string> FileOpenHistory(bool hideMissing);

// Command 21448 "&Open...": the dialog, then the chosen file in an editor window.
void CmEditorOpen();
