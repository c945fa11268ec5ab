// The Program page.
#include "programmer/program/DlgProgramTab.h"

#include "common/LangText.h"
#include "frame/main/ApWindow.h"
#include "frame/main/Application.h"
#include "frame/messages/BusyScope.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/messages/ProgressBox.h"
#include "frame/dialog/HComboBox.h"
#include "frame/window/QtText.h"
#include "frame/main/UtilityOps.h"
#include "programmer/Buffer.h"
#include "programmer/ChipConfig.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/program/DlgProgram.h"
#include "programmer/program/MessageWindow.h"
#include "programmer/program/ProgramOptions.h"
#include "programmer/program/ProgramWindow.h"
#include "programmer/program/ProgramWindowTab.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

AutoListEditor g_autoListEditor = nullptr;

// The hidden control whose place the message pane takes.
constexpr uint32_t kPanePlace = 21024;

} // namespace

void SetAutoListEditor(AutoListEditor editor)
{
    g_autoListEditor = editor;
}

DlgProgramTab::DlgProgramTab(DlgProgram* sheet) : ProgramWindowTab(sheet, Template)
{
    tree_ = Control<QTreeWidget>(this, IdTree);
    treeBinding_ = std::make_unique<DITreeView>(tree_, &FunctionTreeRoot());
    buffers_ = Control<QListWidget>(this, IdBuffers);
    repetitions_ = Control<QComboBox>(this, IdRepetitions);
    description_ = Control<QLabel>(this, IdDescription);
    run_ = Control<QPushButton>(this, IdRun);
    stop_ = Control<QPushButton>(this, IdStop);
    SetItemColor(IdDescription, ColorBlue);
    QObject::connect(buffers_, &QListWidget::currentRowChanged, this, [this](int row) { BufferLineChosen(row); });

    // The message pane takes the place held for it in "Operation Progress", in the font of the
    // description line.
    pane_ = WithId(new MessageWindow, kPanePlace);
    pane_->setFont(description_->font());
    pane_->setMinimumHeight(8 * QFontMetrics(pane_->font()).height());
    if (QWidget* place = FindControl(this, kPanePlace); place && place->parentWidget()->layout()) {
        delete place->parentWidget()->layout()->replaceWidget(place, pane_);
        delete place;
    }
    // Up to 64 characters: the box's limit counts the terminating zero.
    repetitionHistory_ = std::make_unique<HComboBox>(this, IdRepetitions, 65, nullptr, 0);

    // Options not at their defaults are the driver's to know before anything runs.
    if (DRIVER* driver = Selection().driver)
        for (ProgOption* o = KernelDataPtr<ProgOption>::UGetValue(&driver->options); o;
             o = KernelDataPtr<ProgOption>::UGetValue(&o->next))
            if (!ProgOptionIsDefault(o))
                ProgOptionValueChanged(o);
}

void DlgProgramTab::SetupWindow()
{
    ProgramWindowTab::SetupWindow();
    // The selected buffer's sub-levels follow the device's areas before the page shows them.
    if (Buffer* buffer = engine.SelectedBuffer())
        buffer->BindAreas();
    DeviceChanged();
}

bool DlgProgramTab::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode != BN_CLICKED)
        return ProgramWindowTab::Find(id, notifyCode);
    switch (id) {
    case IdRun: CmRun(); return true;
    case IdStop: return true; // the Program window's own command
    case IdView: CmView(); return true;
    case IdEditAuto: CmEditAuto(); return true;
    default: return ProgramWindowTab::Find(id, notifyCode);
    }
}

bool DlgProgramTab::EvNotify(uint32_t id, int32_t code)
{
    if (id != IdTree)
        return ProgramWindowTab::EvNotify(id, code);
    if (code == TVN_SELCHANGED) {
        ShowFunctionDescription();
        return true;
    }
    if (code == NM_DBLCLK) {
        // A group keeps the tree's own expand and collapse.
        QTreeWidgetItem* item = tree_->currentItem();
        if (item && item->childCount() == 0) {
            CmRun();
            return true;
        }
    }
    return false;
}

DlgProgramTab::~DlgProgramTab() = default;

void DlgProgramTab::Refresh()
{
    auto& list = BufferList();
    if (!list.empty() && LastBufferNum >= list.size())
        LastBufferNum = static_cast<uint32_t>(list.size() - 1);
    // Filling the list is no choice of the operator's.
    QSignalBlocker quiet(buffers_);
    buffers_->clear();
    for (auto& b : list)
        buffers_->addItem(ToQ(b->GetDescription()));
    if (LastBufferNum < list.size())
        buffers_->setCurrentRow(static_cast<int>(LastBufferNum));
}

void DlgProgramTab::BufferLineChosen(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= BufferList().size())
        return;
    // The Addresses page shows, checks and stores the ranges of the buffer the run will use.
    LastBufferNum = static_cast<uint32_t>(row);
    if (window && window->Page(2))
        window->Page(2)->Refresh();
}

void DlgProgramTab::DeviceChanged()
{
    BuildFunctionTree();
    LoadAddresses();
    // The list offers the history; the field shows the count itself, not the text last typed.
    repetitionHistory_->readBack = 0;
    repetitionHistory_->initialText = std::to_string(engine.count);
    ComboBoxData data;
    repetitionHistory_->Transfer(data, tdSetData);
    Refresh();
}

void DlgProgramTab::BuildFunctionTree()
{
    TreeContainer& root = FunctionTreeRoot();
    {
        // The items name the nodes about to go: none may be read in between.
        QSignalBlocker quiet(tree_);
        tree_->clear();
    }
    ::BuildFunctionTree(root);
    treeBinding_->PutData();
    tree_->expandAll();
    if (root.count > 0)
        root[0]->Select(TVGN_CARET);
    ShowFunctionDescription();
}

FunItem* DlgProgramTab::SelectedFunction(bool* autoNode) const
{
    return FunctionOf(treeBinding_->GetSelected(), autoNode);
}

bool DlgProgramTab::SelectFunction(FunItem* wanted)
{
    TreeContainer* node = FindFunctionNode(FunctionTreeRoot(), wanted);
    if (!node || !node->item)
        return false;
    node->Select(TVGN_CARET);
    return true;
}

void DlgProgramTab::ShowFunctionDescription()
{
    FunItem* f = SelectedFunction();
    description_->setText(QStringLiteral(" ") + ToQ(FunctionDescription(f)));
    run_->setEnabled(!IsFunctionGroup(f));
    // The Addresses page follows the selected function's sub-level.
    if (window && window->Page(2))
        window->Page(2)->Refresh();
}

void DlgProgramTab::LoadAddresses()
{
    SubLevel* level = engine.SelectedSubLevel();
    if (!level)
        return;
    SubLevel& s = *level;
    LoadAddressRange(s.chipStart, s.chipEnd, s.bufferStart);
}

void DlgProgramTab::CmRun()
{
    bool autoNode = false;
    FunItem* f = SelectedFunction(&autoNode);
    engine.CmRun(f, autoNode);
}

void DlgProgramTab::CmView()
{
    uint32_t level = engine.SelectedSubLevel() ? engine.subLevelIndex : 0;
    ShowBufferDumpWindow(static_cast<uint16_t>(LastBufferNum * 4 + level));
}

void DlgProgramTab::CmEditAuto()
{
    if (!g_autoListEditor) {
        ReportNotAvailable("The auto-programming list editor");
        return;
    }
    // The editor makes the tree again, without the Auto Programming node: nothing here may
    // name the nodes meanwhile.
    {
        QSignalBlocker quiet(tree_);
        tree_->clear();
    }
    g_autoListEditor();
    BuildFunctionTree();
    SaveAutoList();
}

bool DlgProgramTab::HookKeyDown(uint32_t virtualKey, uint32_t keyData)
{
    if (virtualKey != VK_RETURN && virtualKey != VK_ESCAPE)
        return ProgramWindowTab::HookKeyDown(virtualKey, keyData);
    if (ProgramRunning())
        window->CmStop();
    else if (virtualKey == VK_RETURN)
        CmRun();
    return true;
}

std::string DlgProgramTab::RepetitionText()
{
    // Reading the field enters its text into the history, as every bound field does; an equal
    // entry only moves to the front, so reading twice in a run adds nothing.
    ComboBoxData data;
    repetitionHistory_->Transfer(data, tdGetData);
    return repetitionHistory_->text;
}

void DlgProgramTab::SetRepetitionText(const std::string& text)
{
    repetitions_->setEditText(ToQ(text));
    repetitions_->repaint();
}

int DlgProgramTab::SelectedBufferLine()
{
    return buffers_->currentRow();
}

void DlgProgramTab::FocusFunctionTree()
{
    tree_->setFocus();
}

bool DlgProgramTab::ValidateModesPage()
{
    return window->Page(1)->Validate();
}

bool DlgProgramTab::ValidateAddressesPage()
{
    return window->Page(2)->Validate();
}

void DlgProgramTab::ShowPage(int index)
{
    window->ShowPage(index);
}

void DlgProgramTab::ClearPaneStop()
{
    pane_->ClearStop();
}

void DlgProgramTab::RequestPaneStop()
{
    pane_->RequestStop();
}

void DlgProgramTab::BeginRun()
{
    busy_ = std::make_unique<MSControl>(LoadResString(6603), 255u, 65535u, false, false, 21664);
    if (Application* app = Application::Instance())
        app->IdlePass(0);
    window->SetSheetEnabled(false);
}

void DlgProgramTab::EndRun()
{
    window->SetSheetEnabled(true);
    run_->setFocus();
    tree_->setFocus();
}

void DlgProgramTab::AfterRun()
{
    RefreshAllWindows(0);
    window->Page(1)->Refresh();
    busy_.reset();
}

void DlgProgramTab::RefreshPages()
{
    window->RefreshPages();
}

void DlgProgramTab::RepaintTab()
{
    repaint();
}

void DlgProgramTab::Beep()
{
    QApplication::beep();
    QApplication::beep();
}

void DlgProgramTab::BeginDriverTest(uint32_t devices)
{
    busy_ = std::make_unique<MSControl>("Testing drivers", 128u, 16777215u, true, false, 21664);
    progress_ = std::make_unique<ProgressBox>("Testing drivers", false);
    progress_->total = devices;
}

bool DlgProgramTab::DriverTestStep(uint32_t index)
{
    if (progress_->StopRequested())
        return false;
    progress_->SetProgress(index, false);
    if (index % 4 == 0)
        QCoreApplication::processEvents();
    return true;
}

void DlgProgramTab::EndDriverTest()
{
    progress_.reset();
    busy_.reset();
}
