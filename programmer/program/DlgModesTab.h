// DlgModesTab: the Programming Modes page: the driver's options and the system's own check boxes.
#pragma once

#include "programmer/program/OptionList.h"
#include "programmer/program/ProgramWindowTab.h"

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class PODListBox;
class QPushButton;

class DlgModesTab : public ProgramWindowTab {
public:
    enum : uint32_t {
        Template = 22227, IdDescription = 21273, IdList = 20501, IdEdit = 505, IdMin = 513, IdMax = 514,
        IdDefaults = 515, IdInsertTest = 21875, IdReverseBytes = 20597, IdBlankCheck = 21874,
        IdVerifyAfterProgram = 21873, IdVerifyAfterRead = 21872
    };

    explicit DlgModesTab(DlgProgram* sheet);
    ~DlgModesTab() override;

    void SetupWindow() override;
    void Refresh() override;
    void DeviceChanged() override;
    bool Validate() override;
    // Enter edits the selected option; no other key is taken here.
    bool HookKeyDown(uint32_t virtualKey, uint32_t keyData) override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

    void FillOptionList();
    // The check boxes show the options as they stand.
    void ShowCheckBoxes();
    void ShowOptionDescription();
    void EditOption();
    void CmMin();
    void CmMax();
    void CmDefaults();
    ProgOption* SelectedOption() const;

    const std::vector<ProgOptionDescr>& Rows() const { return rows_; }
    QListWidget* List() const { return list_; }
    PODListBox* Drawer() const { return drawer_; }
    // The edits ask through this; the page's own asks with the prompt box and the list chooser.
    void SetPrompter(OptionPrompter* prompter) { prompter_ = prompter; }

private:
    std::vector<ProgOptionDescr> rows_;
    QListWidget* list_ = nullptr;
    PODListBox* drawer_ = nullptr; // belongs to the list
    QLabel* description_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* min_ = nullptr;
    QPushButton* max_ = nullptr;
    std::vector<std::pair<QCheckBox*, uint8_t*>> checks_;
    std::unique_ptr<OptionPrompter> ownPrompter_;
    OptionPrompter* prompter_ = nullptr;
};
