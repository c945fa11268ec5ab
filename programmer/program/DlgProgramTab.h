// DlgProgramTab: the Program page: function tree, buffer, repetitions, Run, the message pane.
#pragma once

#include "programmer/program/FunctionTree.h"
#include "programmer/program/ProgramEngine.h"
#include "programmer/program/ProgramWindowTab.h"

#include <memory>

class HComboBox;
class MessageWindow;
class MSControl;
class ProgressBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

class DlgProgramTab : public ProgramWindowTab, public ProgramTabView {
public:
    enum : uint32_t {
        Template = 22226, IdTree = 20612, IdBuffers = 21854, IdRepetitions = 21869, IdDescription = 21586,
        IdRun = 512, IdStop = 21076, IdView = 511, IdEditAuto = 20975
    };

    explicit DlgProgramTab(DlgProgram* sheet);
    ~DlgProgramTab() override;

    void SetupWindow() override;
    void Refresh() override;
    void DeviceChanged() override;
    bool Validate() override { return engine.Validate(); }
    bool HookKeyDown(uint32_t virtualKey, uint32_t keyData) override;
    bool Find(uint32_t id, uint32_t notifyCode) override;
    bool EvNotify(uint32_t id, int32_t code) override;

    void BuildFunctionTree();
    void ShowFunctionDescription();
    void LoadAddresses();
    // Another line of the buffer list: it becomes the Program page's buffer at once.
    void BufferLineChosen(int row);
    void CmRun();
    void CmView();
    void CmEditAuto();
    // The function of the selected node; autoNode tells the Auto Programming node.
    FunItem* SelectedFunction(bool* autoNode = nullptr) const;
    bool SelectFunction(FunItem* item);

    // ---- ProgramTabView ----
    std::string RepetitionText() override;
    void SetRepetitionText(const std::string& text) override;
    int SelectedBufferLine() override;
    void FocusFunctionTree() override;
    bool ValidateModesPage() override;
    bool ValidateAddressesPage() override;
    void ShowPage(int index) override;
    void ClearPaneStop() override;
    void RequestPaneStop() override;
    void BeginRun() override;
    void EndRun() override;
    void AfterRun() override;
    void RefreshPages() override;
    void RepaintTab() override;
    void Beep() override;
    void BeginDriverTest(uint32_t devices) override;
    bool DriverTestStep(uint32_t index) override;
    void EndDriverTest() override;

    MessageWindow* Pane() const { return pane_; }
    QTreeWidget* Tree() const { return tree_; }
    QComboBox* Repetitions() const { return repetitions_; }
    QListWidget* Buffers() const { return buffers_; }
    QPushButton* RunButton() const { return run_; }
    QPushButton* StopButton() const { return stop_; }
    QLabel* Description() const { return description_; }

    ProgramEngine engine{*this};

private:
    QTreeWidget* tree_ = nullptr;
    // The tree control over the function tree's root.
    std::unique_ptr<DITreeView> treeBinding_;
    QListWidget* buffers_ = nullptr;
    QComboBox* repetitions_ = nullptr;
    std::unique_ptr<HComboBox> repetitionHistory_;
    QLabel* description_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* stop_ = nullptr;
    MessageWindow* pane_ = nullptr;
    std::unique_ptr<MSControl> busy_;
    std::unique_ptr<ProgressBox> progress_;
};

// The Edit Auto... button's dialog (the auto-programming list editor) installs itself here;
// true when the list was changed.
using AutoListEditor = bool (*)();
void SetAutoListEditor(AutoListEditor editor);
