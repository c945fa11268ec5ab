// The "Display Options" sheet: window-kind looks, message-box options and the frame's bars.
#include "frame/options/DisplayOptions.h"

#include "common/FrameOptions.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/main/ControlBars.h"
#include "frame/window/PWindow.h"
#include "frame/window/QtText.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/WindowList.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/PPropertySheet.h"
#include "frame/dialog/SPDialog.h"
#include "frame/dialog/SSChildren.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Runs a property sheet of three pages that change how windows, message boxes and the frame's bars
// look. The fonts page edits copies of the window kinds' settings in a FontsPageModel, which go
// back to the kinds at OK, while font changes take effect at once. The other two pages tie their
// controls directly to option variables and leave the transfer to SPDialog. CmDisplayOptions
// registers the layout builders first, then creates the pages and executes the sheet.
constexpr uint32_t kMsgEmptyInput = 5119;
constexpr uint32_t kTitleDisplayOptions = 6526;
// The Win32 property-sheet flag for a sheet without an Apply button.
constexpr uint32_t PSH_NOAPPLYNOW = 0x80;

// These numbers join the parts of a page: the builder gives a control its id, and the page class
// finds the control, or reacts to it, by the same id.
enum : uint32_t {
    kPageFonts = 22159,
    kPageBox = 22161,
    kPageMisc = 22162,
    // Fonts
    kKinds = 20526,
    kTitleBar = 20525,
    kTop = 21124,
    kBottom = 21125,
    kLeft = 21126,
    kRight = 21127,
    kNoToolbar = 21128,
    kDefineFont = 20872,
    kFontForAll = 20874,
    // Message Box
    kNoBoxWithConsole = 20891,
    kAlwaysBox = 20892,
    kCursorToOk = 20616,
    kSound = 20920,
    kLogToFile = 21016,
    kLogName = 22168,
    kOverwriteLog = 20636,
    kAppendLog = 20478,
    // Misc
    kStatusNone = 20907,
    kStatusBottom = 20908,
    kStatusTop = 20909,
    kCockroach = 22206,
    kEditToolbar = 20873,
    kQuickWatch = 20582,
    kFlatMain = 20524,
    kFlatLocal = 20789,
};

void ApplyToPanesOfKind(uint32_t kind)
{
    // A kind that is unknown or has no font of its own leaves its panes as they are.
    const WindowKindDescr* descr = GetWindowKindDescr(kind);
    if (!descr || !descr->font)
        return;
    for (BaseWindow32* frame : FrameList())
        if (frame->kind == kind)
            for (PWindow* pane : frame->panes) {
                pane->ApplyFont(*descr->font);
                pane->SetFont();
            }
}

} // namespace

// ---- Rules -------------------------------------------------------------------------------------

FontsPageModel::FontsPageModel()
{
    // The title bar and toolbar settings are copied, so nothing reaches the kinds until StoreKinds
    // runs. props and titles grow together, which makes a row of the list the index into props.
    for (const WindowKindDescr& k : WindowKinds()) {
        // Kinds without a create function are left out of the list.
        if (!k.create)
            continue;
        props.push_back({k.kind, k.titleBar, k.toolbarLocation});
        titles.emplace_back(PickLangText(k.title ? k.title : ""));
    }
}

WinProps* FontsPageModel::Selected()
{
    if (props.empty())
        return nullptr;
    // An index outside the table falls back to the first kind. Qt reports row -1 when no row is
    // current, and that case ends up here.
    return &props[selected >= 0 && selected < static_cast<int>(props.size()) ? static_cast<size_t>(selected) : 0];
}

bool FontsPageModel::SpreadFontEnabled()
{
    WinProps* p = Selected();
    const WindowKindDescr* k = p ? GetWindowKindDescr(p->kind) : nullptr;
    // A kind flagged as proportional may not pass its font on to the others, so the button for all
    // windows is disabled for it.
    return k && !(k->flags & WindowKindProportional);
}

void FontsPageModel::DefineFont(const FontSpec& font)
{
    WinProps* p = Selected();
    WindowKindDescr* k = p ? GetWindowKindDescr(p->kind) : nullptr;
    if (!k)
        return;
    // A new object replaces the pointer instead of changing the shared font, so a holder of the
    // old pointer keeps the old font. The kind is changed at once, without waiting for OK.
    k->font = std::make_shared<FontSpec>(font);
    // When applyKindFont is set it takes the place of the direct update of the open panes.
    if (applyKindFont)
        applyKindFont(k->kind);
    else
        ApplyToPanesOfKind(k->kind);
}

void FontsPageModel::FontForAll()
{
    WinProps* p = Selected();
    const WindowKindDescr* from = p ? GetWindowKindDescr(p->kind) : nullptr;
    if (!from || !from->font)
        return;
    // A copy is needed because the loop below also replaces the font of the kind it came from,
    // which may free the object behind from->font.
    const FontSpec font = *from->font;
    // This covers the kinds missing from the list as well, and every kind gets an object of its
    // own.
    for (WindowKindDescr& k : WindowKinds())
        k.font = std::make_shared<FontSpec>(font);
    // A second loop, so that all kinds already hold the new font when the first pane is updated.
    for (WindowKindDescr& k : WindowKinds()) {
        if (applyKindFont)
            applyKindFont(k.kind);
        else
            ApplyToPanesOfKind(k.kind);
    }
}

void FontsPageModel::StoreKinds()
{
    for (const WinProps& p : props)
        if (WindowKindDescr* k = GetWindowKindDescr(p.kind)) {
            k->titleBar = p.title;
            k->toolbarLocation = p.toolbar;
        }
}

// The name matters just while logging is on; an empty one then brings up a message and refuses the
// page.
bool MessageBoxPageValid(bool logOn, const std::string& logFileName)
{
    if (logOn && logFileName.empty()) {
        DoMessage("m", kMsgEmptyInput);
        return false;
    }
    return true;
}

// ---- Pages -------------------------------------------------------------------------------------

namespace {

class DlgDisplayOptionsFonts : public SPDialog {
public:
    explicit DlgDisplayOptionsFonts(PPropertySheet* sheet) : SPDialog(sheet, kPageFonts) {}

    void SetupWindow() override
    {
        SPDialog::SetupWindow();
        list_ = qobject_cast<QListWidget*>(FindControl(this, kKinds));
        if (list_) {
            // The list is filled before the signal is connected, so no row change during filling
            // reaches the model.
            for (const std::string& t : model_.titles)
                list_->addItem(ToQ(t));
            QObject::connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
                // The former row needs no saving here: Find has already taken each change of its
                // controls into the model.
                model_.selected = row;
                ShowSelected();
            });
        }
        // Fills the controls for the initial selection, which has not gone through the signal.
        ShowSelected();
    }

    bool Find(uint32_t id, uint32_t notifyCode) override
    {
        switch (id) {
        case kTitleBar:
        case kTop:
        case kBottom:
        case kLeft:
        case kRight:
        case kNoToolbar:
            // Stores the change at once in the selected kind's copy, so moving to another row
            // loses nothing.
            TakeControls();
            return true;
        case kDefineFont:
            if (WinProps* p = model_.Selected()) {
                const WindowKindDescr* k = GetWindowKindDescr(p->kind);
                // The dialog starts from the kind's present font, if it has one. An empty result
                // leaves that font alone.
                if (auto font = RunChooseFont(this, k && k->font ? k->font.get() : nullptr,
                                              k && (k->flags & WindowKindProportional)))
                    model_.DefineFont(*font);
            }
            return true;
        case kFontForAll:
            model_.FontForAll();
            return true;
        default:
            return SPDialog::Find(id, notifyCode);
        }
    }

    bool CmOk() override
    {
        // The controls go into the model first, then the model into the kinds, because the loop
        // below reads the kinds and not the model.
        TakeControls();
        model_.StoreKinds();
        for (PWindow* pane : ListedPanes()) {
            // The pane's Id serves as the window kind; panes without a description are skipped.
            const WindowKindDescr* k = GetWindowKindDescr(pane->Id);
            if (!k)
                continue;
            // ToggleTitleBar flips the present state, so it is called just when that state differs
            // from the wanted one. This matters for a frame with several panes, which comes up
            // once for each listed pane.
            if (BaseWindow32* frame = pane->Frame32(); frame && frame->TitleBarShown() != (k->titleBar != 0))
                frame->ToggleTitleBar();
            pane->SetToolbarPosition(k->toolbarLocation);
        }
        return true;
    }

private:
    void ShowSelected()
    {
        WinProps* p = model_.Selected();
        if (!p)
            return;
        // A kind registered without a local toolbar has no place to choose: it shows none.
        const bool placed = p->toolbar != 0;
        const uint8_t shown = placed ? p->toolbar : static_cast<uint8_t>(ToolbarNone);
        static const uint32_t buttons[] = {kTop, kBottom, kLeft, kRight, kNoToolbar};
        // The order of buttons fixes the stored value, index plus one: top is 1, bottom 2, left 3,
        // right 4 and no toolbar 5. TakeControls uses the same order, so both tables must change
        // together.
        for (uint32_t i = 0; i < 5; ++i)
            if (auto* b = qobject_cast<QRadioButton*>(FindControl(this, buttons[i]))) {
                b->setChecked(shown == i + 1);
                // With toolbar 0 the "No toolbar" button is shown checked, but all five are
                // disabled.
                b->setEnabled(placed);
            }
        if (auto* c = qobject_cast<QCheckBox*>(FindControl(this, kTitleBar)))
            c->setChecked(p->title != 0);
        if (QWidget* all = FindControl(this, kFontForAll))
            all->setEnabled(model_.SpreadFontEnabled());
    }

    void TakeControls()
    {
        WinProps* p = model_.Selected();
        if (!p)
            return;
        static const uint32_t buttons[] = {kTop, kBottom, kLeft, kRight, kNoToolbar};
        // The test for 0 keeps a kind without a local toolbar at 0; otherwise the checked "No
        // toolbar" button would turn it into 5. With "Left" checked, index 2 stores 3.
        for (uint32_t i = 0; i < 5 && p->toolbar != 0; ++i)
            if (auto* b = qobject_cast<QRadioButton*>(FindControl(this, buttons[i])); b && b->isChecked())
                p->toolbar = static_cast<uint8_t>(i + 1);
        if (auto* c = qobject_cast<QCheckBox*>(FindControl(this, kTitleBar)))
            p->title = c->isChecked() ? 1 : 0;
    }

    FontsPageModel model_;
    QListWidget* list_ = nullptr;
};

class DlgDisplayOptionsBox : public SPDialog {
public:
    explicit DlgDisplayOptionsBox(PPropertySheet* sheet) : SPDialog(sheet, kPageBox)
    {
        // Every item names an option variable and the ids of the controls that show it. sizeof
        // CLogFileName gives the full length of the buffer only as long as that variable is an
        // array.
        SetChildren(new SSChildren{
            new DIRadioButtons(&NoInfoBox, {kNoBoxWithConsole, kAlwaysBox}),
            new DICheckBox(&MoveCursorToOK, kCursorToOk),
            new DICheckBox(&SoundOnError, kSound),
            new DICheckBox(&CLogFile, kLogToFile),
            new DIComboBox(kLogName, DIComboBox::AllowEmpty | DIComboBox::StoreText, sizeof CLogFileName, CLogFileName, 0),
            new DIRadioButtons(&CLogFileAppend, {kOverwriteLog, kAppendLog}),
        });
        // The log's name and its two writing modes depend on the logging check box.
        AddDependency(kLogToFile, 0, {kLogName, kOverwriteLog, kAppendLog});
    }

    bool CmOk() override
    {
        auto* log = qobject_cast<QCheckBox*>(FindControl(this, kLogToFile));
        auto* name = qobject_cast<QComboBox*>(FindControl(this, kLogName));
        // Checks what the controls show now, before the base class is asked to accept the page. A
        // missing control counts as unchecked or empty.
        if (!MessageBoxPageValid(log && log->isChecked(), name ? FromQ(name->currentText()) : std::string())) {
            // Puts the operator back into the field that needs a name; returning false refuses the
            // OK.
            if (name)
                name->setFocus();
            return false;
        }
        return SPDialog::CmOk();
    }
};

class DlgDisplayOptionsMisc : public SPDialog {
public:
    explicit DlgDisplayOptionsMisc(PPropertySheet* sheet) : SPDialog(sheet, kPageMisc)
    {
        SetChildren(new SSChildren{
            new DIRadioButtons(&StatusLine, {kStatusNone, kStatusBottom, kStatusTop}),
            new DICheckBox(&Cockroach, kCockroach),
            new DICheckBox(&EditToolbar, kEditToolbar),
            new DICheckBox(&QuickWatch, kQuickWatch),
            new DICheckBox(&FlatMainToolbar, kFlatMain),
            new DICheckBox(&FlatLocalToolbars, kFlatLocal),
        });
    }

    bool CmOk() override
    {
        // The old values have to be kept before the base CmOk, since the children are bound to
        // these same variables; afterwards there would be nothing to compare with.
        const uint8_t flatMain = FlatMainToolbar, flatLocal = FlatLocalToolbars;
        if (!SPDialog::CmOk())
            return false;
        // Without a main window the page is still accepted, and no bars are rebuilt.
        if (ApWindow* frame = MainWindow()) {
            RebuildBars(*frame);
            frame->RefreshWindows(true);
            const bool mainChanged = flatMain != FlatMainToolbar, localChanged = flatLocal != FlatLocalToolbars;
            // A change of either flat style needs the control bars rebuilt. The local flag comes
            // before the main one in the call, the reverse of their order above.
            if (mainChanged || localChanged)
                RebuildControlBars(*frame, localChanged, mainChanged);
        }
        return true;
    }
};

void BuildFontsPage(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Fonts");
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(layout::Static(t, 0, "&Windows"));
    left->addWidget(layout::ListBox(t, kKinds), 1);
    // The stretch of 1 gives spare width to the list, while the column of controls keeps its own.
    row->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(layout::CheckBox(t, kTitleBar, "Window &title bar"));
    // The radio buttons are created on the group and not on the page, because Qt makes radio
    // buttons with the same parent exclude one another.
    QGroupBox* group = layout::Group(t, 0, "Window toolbar location");
    QVBoxLayout* g = layout::GroupLayout(group);
    g->addWidget(layout::RadioButton(group, kTop, "To&p"));
    g->addWidget(layout::RadioButton(group, kBottom, "&Bottom"));
    g->addWidget(layout::RadioButton(group, kLeft, "&Left"));
    g->addWidget(layout::RadioButton(group, kRight, "&Right"));
    g->addWidget(layout::RadioButton(group, kNoToolbar, "&No toolbar"));
    right->addWidget(group);
    right->addWidget(layout::Button(t, kDefineFont, "Define &font..."));
    right->addWidget(layout::Button(t, kFontForAll, "Use this font for &all windows"));
    right->addStretch(1);
    row->addLayout(right);
    top->addLayout(row, 1);
}

// The order from top to bottom is the layout's own; the page class reaches these controls by id,
// so rows can move without a change there.
void BuildBoxPage(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Message Box");
    top->addWidget(layout::RadioButton(t, kNoBoxWithConsole, "Do not display box if &Console window opened"));
    top->addWidget(layout::RadioButton(t, kAlwaysBox, "&Always display message box"));
    top->addWidget(layout::CheckBox(t, kCursorToOk, "Automatically place cursor at \"&OK\" button"));
    top->addWidget(layout::CheckBox(t, kSound, "Audible &notification for error messages"));
    top->addWidget(layout::CheckBox(t, kLogToFile, "Log messages to file:"));
    // The operator types the log file's name here: the box is an edit field with a list.
    top->addWidget(layout::ComboBox(t, kLogName, true));
    top->addWidget(layout::RadioButton(t, kOverwriteLog, "Owerwrite log file after each start"));
    top->addWidget(layout::RadioButton(t, kAppendLog, "Append messages to log file"));
    top->addStretch(1);
}

void BuildMiscPage(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Misc");
    QGroupBox* group = layout::Group(t, 0, "Main window status line");
    // The ids used here must be the three that the page class lists for StatusLine, since its
    // radio item looks for exactly those.
    QVBoxLayout* g = layout::GroupLayout(group);
    g->addWidget(layout::RadioButton(group, kStatusNone, "&None"));
    g->addWidget(layout::RadioButton(group, kStatusBottom, "At &bottom"));
    g->addWidget(layout::RadioButton(group, kStatusTop, "At &top"));
    top->addWidget(group);
    top->addWidget(layout::CheckBox(t, kCockroach, "Cockroach"));
    top->addWidget(layout::CheckBox(t, kEditToolbar, "Display &editor toolbar"));
    top->addWidget(layout::CheckBox(t, kQuickWatch, "Quick &watch enabled"));
    top->addWidget(layout::CheckBox(t, kFlatMain, "\"Flat\" main window and editor toolbars"));
    top->addWidget(layout::CheckBox(t, kFlatLocal, "\"Flat\" local window toolbars "));
    top->addStretch(1);
}

} // namespace

void RegisterDisplayOptionsLayouts()
{
    // Each id has to equal the one the page's class passes to SPDialog, or the page would not get
    // its builder.
    EnsureDialogLayout(kPageFonts, &BuildFontsPage);
    EnsureDialogLayout(kPageBox, &BuildBoxPage);
    EnsureDialogLayout(kPageMisc, &BuildMiscPage);
}

void CmDisplayOptions(QWidget* parent)
{
    // Comes before the pages are made so that their layouts are known by then.
    RegisterDisplayOptionsLayouts();
    PPropertySheet sheet(kTitleDisplayOptions, PSH_NOAPPLYNOW, parent);
    sheet.AddPage(new DlgDisplayOptionsFonts(&sheet));
    sheet.AddPage(new DlgDisplayOptionsBox(&sheet));
    sheet.AddPage(new DlgDisplayOptionsMisc(&sheet));
    sheet.Execute();
}
