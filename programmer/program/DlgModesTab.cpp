// The Programming Modes page.
#include "programmer/program/DlgModesTab.h"

#include "common/LangText.h"
#include "frame/window/QtText.h"
#include "frame/window/SimpleList.h"
#include "frame/dialog/PromptBox.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/program/DlgCheckBoxes.h"
#include "programmer/program/MessageWindow.h"
#include "programmer/program/PODListBox.h"
#include "programmer/program/ProgramOptions.h"
#include "programmer/program/ProgramWindow.h"
#include "programmer/program/ProgramWindowTab.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {


// The prompt box and the list chooser of the frame, and a plain check-box dialog.
class DialogPrompter : public OptionPrompter {
public:
    // The parent is used only for the check-box dialog; the other two prompts are free functions
    // that take no window.
    explicit DialogPrompter(QWidget* parent) : parent_(parent) {}

    std::optional<int> ChooseFromList(const std::string& title, const std::vector<std::string>& items,
                                      int current) override
    {
        // The leading :: reaches the frame's function instead of calling this method again. A
        // current of -1, meaning no present choice, becomes row 0 before the cast, which would
        // otherwise turn it into 65535.
        int chosen = ::ChooseFromList(title.c_str(), static_cast<uint16_t>(current < 0 ? 0 : current), items, 0);
        // Row 0 is a valid choice, so only a negative result becomes nullopt.
        if (chosen < 0)
            return std::nullopt;
        return chosen;
    }
    std::optional<std::string> Prompt(const std::string& title, const std::string& label, uint16_t historyId,
                                      const std::string& initial) override
    {
        char out[kPromptBufferSize] = "";
        // An empty text that was confirmed comes back as an empty string, which callers can tell
        // from nullopt, the answer when the prompt returns false.
        if (!PromptString(out, title.c_str(), label.c_str(), historyId, initial.c_str()))
            return std::nullopt;
        return std::string(out);
    }
    void EditCheckBoxes(CheckBoxesOption* option) override
    {
        // The dialog works on the option it is given, so nothing is returned to the caller.
        DlgCheckBoxes dialog(option, parent_);
        dialog.Execute();
    }

private:
    QWidget* parent_;
};

} // namespace

DlgModesTab::DlgModesTab(DlgProgram* sheet) : ProgramWindowTab(sheet, Template)
{
    ownPrompter_ = std::make_unique<DialogPrompter>(this);
    // The page's own prompter serves until SetPrompter puts another in its place. The page does
    // not own that other one, so it must outlive its use here.
    prompter_ = ownPrompter_.get();
    description_ = Control<QLabel>(this, IdDescription);
    SetItemColor(IdDescription, ColorBlue);
    list_ = Control<QListWidget>(this, IdList);
    // The drawer keeps the address of rows_, so the list must be refreshed by assigning to that
    // same vector.
    drawer_ = new PODListBox(list_, &rows_);
    edit_ = Control<QPushButton>(this, IdEdit);
    min_ = Control<QPushButton>(this, IdMin);
    max_ = Control<QPushButton>(this, IdMax);
    // Ties each check box to the option byte it shows. The same pairs serve both ways: the toggled
    // handler writes the byte and ShowCheckBoxes reads it.
    const std::pair<uint32_t, uint8_t*> checks[] = {
        {IdInsertTest, &InsertTest},
        {IdReverseBytes, &ReverseBytes},
        {IdBlankCheck, &BlankCheck},
        {IdVerifyAfterProgram, &VerifyAfterProgram},
        {IdVerifyAfterRead, &VerifyAfterRead},
    };
    for (const auto& [id, variable] : checks) {
        auto* box = Control<QCheckBox>(this, id);
        checks_.emplace_back(box, variable);
        // The init capture copies the pointer, since the handler runs long after this loop has
        // ended and a structured binding cannot be captured directly in C++17.
        QObject::connect(box, &QCheckBox::toggled, this, [variable = variable](bool on) { *variable = on ? 1 : 0; });
    }
    QObject::connect(list_, &QListWidget::currentRowChanged, this, [this] { ShowOptionDescription(); });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, this, [this] { EditOption(); });
}

void DlgModesTab::SetupWindow()
{
    ProgramWindowTab::SetupWindow();
    Refresh();
    ShowOptionDescription();
}

bool DlgModesTab::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode != BN_CLICKED)
        return ProgramWindowTab::Find(id, notifyCode);
    // Edit, Min and Max act on the selected row, Defaults on all rows.
    switch (id) {
    case IdEdit: EditOption(); return true;
    case IdMin: CmMin(); return true;
    case IdMax: CmMax(); return true;
    case IdDefaults: CmDefaults(); return true;
    default: return ProgramWindowTab::Find(id, notifyCode);
    }
}

DlgModesTab::~DlgModesTab() = default;

void DlgModesTab::Refresh()
{
    ShowCheckBoxes();
    FillOptionList();
}

void DlgModesTab::ShowCheckBoxes()
{
    for (auto& [box, variable] : checks_) {
        // Without the blocker setChecked would emit toggled and write the byte back: a stored 2
        // shows as checked and would be turned into 1 merely by being displayed.
        QSignalBlocker quiet(box);
        box->setChecked(*variable != 0);
    }
}

void DlgModesTab::DeviceChanged()
{
    Refresh();
    // Refresh keeps the row by number, which means nothing among the options of another device, so
    // the selection returns to the top.
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    ShowOptionDescription();
}

bool DlgModesTab::Validate()
{
    // Each click has stored its option already. The options themselves are what a run takes:
    // copying the boxes back would undo what a script or an options file set since they were shown.
    return true;
}

// Enter counts as taken even when the selected option cannot be edited, in which case EditOption
// simply returns.
bool DlgModesTab::HookKeyDown(uint32_t virtualKey, uint32_t)
{
    if (virtualKey != VK_RETURN)
        return false;
    EditOption();
    return true;
}

// List row i must stand for rows_[i], because SelectedOption uses the row number as an index. That
// is why separators get an item too.
void DlgModesTab::FillOptionList()
{
    // Read before clear, which leaves the list without a current row.
    int kept = list_->currentRow();
    // Clearing and filling change the current row while items and rows_ do not match yet; the
    // blocker keeps ShowOptionDescription from running in between.
    QSignalBlocker quiet(list_);
    list_->clear();
    rows_ = FillOptionRows(Selection().driver);
    for (const ProgOptionDescr& row : rows_) {
        // The list draws each row from rows_; the text stays for the keyboard search.
        auto* item = new QListWidgetItem;
        if (KindOf(row.option) == OptNoValue)
            item->setFlags(Qt::NoItemFlags); // a separator: nothing to choose
        else
            item->setText(ToQ(row.name + ":  " + row.value));
        list_->addItem(item);
    }
    // The row is kept by number, not by option: with 6 rows now, a former row 9 falls back to 0,
    // and so does -1.
    if (kept < 0 || kept >= list_->count())
        kept = 0;
    if (list_->count() > 0)
        list_->setCurrentRow(kept);
    quiet.unblock();
    // The row was set while signals were blocked, so the description and buttons must be brought
    // up to date by hand.
    ShowOptionDescription();
}

// Null when no row is current or the number lies outside rows_.
ProgOption* DlgModesTab::SelectedOption() const
{
    int row = list_->currentRow();
    return row >= 0 && static_cast<size_t>(row) < rows_.size() ? rows_[static_cast<size_t>(row)].option : nullptr;
}

// Without an option the text is cleared and all three buttons are disabled, as each condition
// tests the pointer first.
void DlgModesTab::ShowOptionDescription()
{
    ProgOption* o = SelectedOption();
    description_->setText(o ? QStringLiteral(" ") + ToQ(OptionDescription(o)) : QString());
    edit_->setEnabled(o && OptionEditable(o));
    min_->setEnabled(o && OptionHasLimits(o));
    max_->setEnabled(o && OptionHasLimits(o));
}

void DlgModesTab::EditOption()
{
    ProgOption* o = SelectedOption();
    // Checked again here because Enter and a double click arrive without passing the Edit button,
    // so its disabled state does not stop them.
    if (!o || !OptionEditable(o))
        return;
    ::EditOption(o, *prompter_);
    // The rows hold the values as text, so they must be built again to show the new one.
    FillOptionList();
}

void DlgModesTab::CmMin()
{
    SetOptionMin(SelectedOption());
    Refresh();
}

void DlgModesTab::CmMax()
{
    SetOptionMax(SelectedOption());
    Refresh();
}

void DlgModesTab::CmDefaults()
{
    // Works on the rows as last filled, so they must belong to the present driver; the Refresh
    // that follows renews both the list and the check boxes.
    SetAllDefaults(rows_);
    Refresh();
}
