// The Program page.
#include "programmer/program/DlgProgramTab.h"

#include "common/LangText.h"
#include "frame/ApWindow.h"
#include "frame/Application.h"
#include "frame/BusyScope.h"
#include "frame/NeighbourHooks.h"
#include "frame/ProgressBox.h"
#include "frame/dialog/HComboBox.h"
#include "frame/QtText.h"
#include "programmer/Buffer.h"
#include "programmer/ChipConfig.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/program/MessageWindow.h"
#include "programmer/program/ProgramOptions.h"
#include "programmer/program/ProgramWindow.h"
#include "programmer/program/ProgramWindowTab.h"
#include "programmer/program/HelpKey.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

AutoListEditor g_autoListEditor = nullptr;

constexpr int ItemRole = Qt::UserRole;
constexpr int AutoRole = Qt::UserRole + 1;


} // namespace

void SetAutoListEditor(AutoListEditor editor)
{
    g_autoListEditor = editor;
}

DlgProgramTab::DlgProgramTab(ProgramWindow* window) : ProgramWindowTab(window, Template)
{
    tree_ = WithId(new QTreeWidget, IdTree);
    tree_->setHeaderHidden(true);
    buffers_ = WithId(new QListWidget, IdBuffers);
    repetitions_ = WithId(new QComboBox, IdRepetitions);
    repetitions_->setEditable(true);
    description_ = WithId(new QLabel, IdDescription);
    description_->setStyleSheet(QStringLiteral("color: rgb(0,0,255)"));
    run_ = WithId(new QPushButton(ToQ(PickLangText("&Run"))), IdRun);
    view_ = WithId(new QPushButton(ToQ(PickLangText("&View"))), IdView);
    editAuto_ = WithId(new QPushButton(ToQ(PickLangText("Edit &Auto..."))), IdEditAuto);

    auto* progress = new QGroupBox(ToQ(PickLangText("Operation Progress")));
    pane_ = WithId(new MessageWindow, 21024);
    pane_->setMinimumHeight(8 * pane_->LineHeight());
    auto* progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(pane_);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(ToQ(PickLangText("Buffer:"))));
    right->addWidget(buffers_);
    right->addWidget(new QLabel(ToQ(PickLangText("Repetitions:"))));
    right->addWidget(repetitions_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(run_);
    buttons->addWidget(view_);
    buttons->addWidget(editAuto_);
    buttons->addWidget(AddHelp(this, Template));
    right->addLayout(buttons);
    auto* top = new QHBoxLayout;
    top->addWidget(tree_, 1);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(description_);
    layout->addWidget(progress);
    repetitionHistory_ = std::make_unique<HComboBox>(this, IdRepetitions, 64, nullptr, 0);

    QObject::connect(run_, &QPushButton::clicked, this, [this] { CmRun(); });
    QObject::connect(view_, &QPushButton::clicked, this, [this] { CmView(); });
    QObject::connect(editAuto_, &QPushButton::clicked, this, [this] { CmEditAuto(); });
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { ShowFunctionDescription(); });
    QObject::connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // A group keeps the tree's own expand and collapse.
        if (item && item->childCount() == 0)
            CmRun();
    });
    tree_->installEventFilter(window);
    repetitions_->installEventFilter(window);
    buffers_->installEventFilter(window);

    // Options not at their defaults are the driver's to know before anything runs.
    if (DRIVER* driver = Selection().driver)
        for (ProgOption* o = KernelDataPtr<ProgOption>::UGetValue(&driver->options); o;
             o = KernelDataPtr<ProgOption>::UGetValue(&o->next))
            if (!ProgOptionIsDefault(o))
                ProgOptionValueChanged(o);
}

DlgProgramTab::~DlgProgramTab() = default;

void DlgProgramTab::Refresh()
{
    auto& list = BufferList();
    if (!list.empty() && LastBufferNum >= list.size())
        LastBufferNum = static_cast<uint32_t>(list.size() - 1);
    buffers_->clear();
    for (auto& b : list)
        buffers_->addItem(ToQ(b->GetDescription()));
    if (LastBufferNum < list.size())
        buffers_->setCurrentRow(static_cast<int>(LastBufferNum));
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

void DlgProgramTab::AddNodes(QTreeWidgetItem* parent, const std::vector<FunctionNode>& nodes)
{
    for (const FunctionNode& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        item->setText(0, ToQ(n.text));
        item->setData(0, ItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(n.item)));
        item->setData(0, AutoRole, n.item == nullptr);
        AddNodes(item, n.children);
    }
}

void DlgProgramTab::BuildFunctionTree()
{
    tree_->clear();
    AddNodes(nullptr, BuildFunctionNodes());
    tree_->expandAll();
    if (tree_->topLevelItemCount() > 0)
        tree_->setCurrentItem(tree_->topLevelItem(0));
    ShowFunctionDescription();
}

FunItem* DlgProgramTab::SelectedFunction(bool* autoNode) const
{
    QTreeWidgetItem* item = tree_->currentItem();
    if (autoNode)
        *autoNode = !item || item->data(0, AutoRole).toBool();
    return item ? reinterpret_cast<FunItem*>(item->data(0, ItemRole).value<quintptr>()) : nullptr;
}

bool DlgProgramTab::SelectFunction(FunItem* wanted)
{
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if (reinterpret_cast<FunItem*>((*it)->data(0, ItemRole).value<quintptr>()) == wanted &&
            (wanted || (*it)->data(0, AutoRole).toBool())) {
            tree_->setCurrentItem(*it);
            return true;
        }
    return false;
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
    if (!engine.subLevel)
        return;
    SubLevel& s = *engine.subLevel;
    uint32_t last = AreaSize(s.area) ? AreaSize(s.area) - 1 : 0;
    uint32_t cs = s.chipStart, ce = s.chipEnd, bs = s.bufferStart;
    LoadAddressRange(cs, ce, bs, last);
    s.chipStart = cs;
    s.chipEnd = ce;
    s.bufferStart = bs;
}

void DlgProgramTab::CmRun()
{
    bool autoNode = false;
    FunItem* f = SelectedFunction(&autoNode);
    engine.CmRun(f, autoNode);
}

void DlgProgramTab::CmView()
{
    uint32_t level = 0;
    if (engine.buffer && engine.subLevel)
        for (size_t i = 0; i < engine.buffer->subLevels.size(); ++i)
            if (engine.buffer->subLevels[i].get() == engine.subLevel)
                level = static_cast<uint32_t>(i);
    ShowBufferDumpWindow(static_cast<uint16_t>(LastBufferNum * 4 + level));
}

void DlgProgramTab::CmEditAuto()
{
    if (!g_autoListEditor) {
        ReportNotAvailable("The auto-programming list editor");
        return;
    }
    g_autoListEditor();
    BuildFunctionTree();
    SaveAutoList();
}

bool DlgProgramTab::HookKeyDown(int key)
{
    bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter || key == Qt::Key_Escape) {
        if (ProgramRunning())
            window->CmStop();
        else if (enter)
            CmRun();
        return true;
    }
    return false;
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
    if (FrameHooks().refreshWindows)
        FrameHooks().refreshWindows(false);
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
