// The "Customize colors" dialog: entry copies for Cancel, scheme files, and the tree of colours.
#include "frame/options/DlgColors.h"

#include "common/FileHelpers.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "frame/main/ApWindow.h"
#include "frame/window/QtText.h"
#include "frame/window/WindowList.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/SDialog.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "platform/Directories.h"
#include "platform/Presenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Lets the user edit the colour entries of the registered sets in place, so each change shows at
// once, and puts them back from copies unless OK ran. The model holds pointers to the live
// entries, the copies and the scheme list. The dialog turns tree, button and combo events into
// model calls. The model's edits answer through the changed callback, which recolours the program
// and refreshes swatches and controls. Control state is worked out by one plain function from the
// selected entry, so it can be recomputed after any change.
constexpr uint32_t kMsgEmptySchemeName = 5040;
// Typed names are cut to this length and then to MaxSchemeName, so the smaller limit wins. Save,
// Remove and Ok must cut alike, or a long name saved under its short form would not be found
// again.
constexpr size_t kMaxTypedName = 255;

// The layout builder creates the controls under these ids, and FindControl and Find look them up
// by the same values.
enum : uint32_t {
    kDlgColors = 20858,
    kTree = 20867,
    kScheme = 20865,
    kSave = 20988,
    kRemove = 508,
    kSystem = 20864,
    kInverted = 20869,
    kBold = 22141,
    kItalic = 22142,
    kEdit = 505,
    kSpread = 20863,
};

// Compares the characters, not the pointers, and a null on either side never matches, not even
// another null.
bool SameName(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

} // namespace

// A null entry yields the defaults: everything disabled and unchecked. Otherwise the entry's
// "allowed" fields and its reference decide which boxes can be used, and its "Used" fields which
// are ticked.
ColorControls ControlsFor(const ColorEntry* e)
{
    ColorControls c;
    if (!e)
        return c;
    c.systemEnabled = e->systemAllowed != 0;
    c.systemChecked = e->StdUsed != 0;
    c.invertedEnabled = e->reference != 0;
    c.invertedChecked = e->InvUsed != 0;
    c.styleEnabled = e->styleAllowed != 0;
    c.bold = e->Bold != 0;
    c.italic = e->Italic != 0;
    // An entry that inherits the system colour or uses the inverted one does not show its own
    // value, so there is nothing to edit until both boxes are cleared.
    c.editEnabled = !e->StdUsed && !e->InvUsed;
    c.spreadEnabled = true;
    return c;
}

// Walks each set up to the entry whose name is null, which ends the array; a set without entries
// adds nothing. The pointers go to the live entries, so the sets must stay in place while the
// model exists, and the third member is the copy that Close restores.
ColorsDialogModel::ColorsDialogModel()
{
    for (ColorSet* set : ColorSets())
        for (ColorEntry* e = set->entries; e && e->name; ++e)
            entries_.push_back({set, e, *e});
    schemes = ListSchemeFiles();
    // This is -1 when no scheme file carries the current name; the dialog then shows that name as
    // plain edit text.
    selectedScheme = FindScheme(CurrentSchemeName());
}

int ColorsDialogModel::FindScheme(const std::string& name) const
{
    for (size_t i = 0; i < schemes.size(); ++i)
        if (schemes[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void ColorsDialogModel::Changed()
{
    if (changed)
        changed();
}

// Writes all four flags at once, so the caller must pass the state of every box and not just the
// one clicked.
void ColorsDialogModel::SetChecks(ColorEntry& e, bool system, bool inverted, bool bold, bool italic)
{
    e.StdUsed = system;
    e.InvUsed = inverted;
    e.Bold = bold;
    e.Italic = italic;
    Changed();
}

void ColorsDialogModel::SetValue(ColorEntry& e, uint32_t value)
{
    // Only the three colour bytes are kept: 0x12345678 is stored as 0x00345678.
    e.value = value & 0x00FFFFFF;
    Changed();
}

bool ColorsDialogModel::Edit(ColorEntry& e, QWidget* owner)
{
    // A copy, so a cancelled dialog cannot change the custom colours.
    std::array<uint32_t, 16> custom = CustomColors();
    ColorRequest request;
    request.color = e.value;
    request.customColors = &custom;
    request.owner = owner;
    const std::optional<uint32_t> chosen = GetPresenter().ChooseColor(request);
    if (!chosen)
        return false;
    // Reached only after OK, so the custom colours and the entry's value are taken together or not
    // at all.
    CustomColors() = custom;
    SetValue(e, *chosen);
    return true;
}

// Goes through every set, matching by name, and changes colour and source flags only; Bold and
// Italic of the targets stay. Changed runs once after the loop, so the windows are not repainted
// for each match.
void ColorsDialogModel::Spread(const ColorEntry& from)
{
    const ColorEntry source = from; // the source itself is among the targets
    for (const EntryRef& r : entries_)
        if (SameName(r.entry->name, source.name)) {
            r.entry->value = source.value;
            r.entry->StdUsed = source.StdUsed;
            r.entry->InvUsed = source.InvUsed;
        }
    Changed();
}

// An index out of range, such as the -1 of a combo box without a selection, is refused before it
// is used. The name found in the file is dropped: only Ok changes the current scheme name.
bool ColorsDialogModel::ChooseScheme(int index)
{
    if (index < 0 || index >= static_cast<int>(schemes.size()))
        return false;
    std::string ignored;
    if (!LoadSchemeFile(schemes[static_cast<size_t>(index)].file, ignored))
        return false;
    selectedScheme = index;
    Changed();
    return true;
}

// A name already listed overwrites its own file; a new name gets a file and a list entry first.
// Either way the scheme becomes the selected one before its file is written.
bool ColorsDialogModel::Save(const std::string& typed)
{
    const std::string name = typed.substr(0, kMaxTypedName).substr(0, MaxSchemeName);
    if (name.empty()) {
        DoMessage("m", kMsgEmptySchemeName);
        return false;
    }
    int index = FindScheme(name);
    if (index < 0) {
        const std::string file = CreateSchemeFile();
        if (file.empty())
            return false;
        schemes.push_back({name, file});
        index = static_cast<int>(schemes.size()) - 1;
    }
    selectedScheme = index;
    return SaveSchemeFile(schemes[static_cast<size_t>(index)].file, name);
}

bool ColorsDialogModel::Remove(const std::string& typed)
{
    const std::string name = typed.substr(0, kMaxTypedName).substr(0, MaxSchemeName);
    if (name.empty()) {
        DoMessage("m", kMsgEmptySchemeName);
        return false;
    }
    const int index = FindScheme(name);
    // A typed name that matches no scheme is refused without a message.
    if (index < 0)
        return false;
    // The list loses the scheme whose file went, whichever item was selected.
    const std::string path = ProgramDirPath(schemes[static_cast<size_t>(index)].file);
    if (std::remove(ResolvePath(path).c_str()) != 0) {
        DoMessage("em", 6747u, path);
        return false;
    }
    schemes.erase(schemes.begin() + index);
    // Keeps selectedScheme on the same scheme after the erase. With 3 selected, removing index 1
    // moves it to 2; removing index 3 itself leaves -1; removing index 4 changes nothing.
    if (selectedScheme == index)
        selectedScheme = -1;
    else if (selectedScheme > index)
        --selectedScheme;
    return true;
}

bool ColorsDialogModel::Ok(const std::string& typed)
{
    const std::string name = typed.substr(0, kMaxTypedName).substr(0, MaxSchemeName);
    if (name.empty()) {
        DoMessage("m", kMsgEmptySchemeName);
        return false;
    }
    // Clearing this flag is what turns the edits into permanent ones, since Close then returns
    // before it copies the old entries back.
    restoreOnClose = false;
    CurrentSchemeName() = name;
    Save(name);
    return true;
}

// The place in the tree is remembered after Cancel as well as after OK. Only the entries are
// restored here: scheme files saved or removed while the dialog was open stay as they are.
void ColorsDialogModel::Close(bool haveSelection, uint32_t setKind, uint16_t entryId)
{
    // With nothing selected the last place is kept as it was.
    if (haveSelection) {
        LastColorGroup = setKind;
        LastColorId = entryId;
    }
    if (!restoreOnClose)
        return;
    for (const EntryRef& r : entries_)
        *r.entry = r.copy;
    Changed();
}

// ---- The dialog --------------------------------------------------------------------------------

namespace {

// The value holds red in its lowest byte, so it is taken apart with the system macros; handing the
// number to QColor directly would swap red and blue.
QColor QColorOf(uint32_t c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

class DlgColors : public SDialog {
public:
    explicit DlgColors(QWidget* parent) : SDialog(kDlgColors, parent)
    {
        // From here on each model change reaches ColorsChanged. Capturing this is sound because
        // the model is a member and goes with the dialog.
        model_.changed = [this] { ColorsChanged(); };
        // Their bitmaps are the shared ones; their captions say what they do here.
        UseWindowCaption(kEdit);
        UseWindowCaption(kRemove);
    }

    void SetupWindow() override
    {
        SDialog::SetupWindow();
        tree_ = qobject_cast<QTreeWidget*>(FindControl(this, kTree));
        combo_ = qobject_cast<QComboBox*>(FindControl(this, kScheme));
        // Without both controls the rest of the set-up is skipped, which is why later methods test
        // tree_ or combo_ before use.
        if (!tree_ || !combo_)
            return;
        tree_->setHeaderHidden(true);
        QTreeWidgetItem* selectSet = nullptr;
        QTreeWidgetItem* selectEntry = nullptr;
        QTreeWidgetItem* setItem = nullptr;
        ColorSet* current = nullptr;
        const auto& entries = model_.Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            // Entries of one set follow each other in the model, so a new set pointer means a new
            // top-level node.
            if (entries[i].set != current) {
                current = entries[i].set;
                setItem = new QTreeWidgetItem(tree_, {ToQ(PickLangText(current->title ? current->title : ""))});
                // A set node carries -1 where an entry carries its index in Entries(); Selected
                // relies on this to tell them apart. The second role keeps the set's kind for
                // CleanupWindow.
                setItem->setData(0, Qt::UserRole, -1);
                setItem->setData(0, Qt::UserRole + 1, static_cast<uint>(current->kind));
                if (current->kind == LastColorGroup)
                    selectSet = setItem;
            }
            auto* item = new QTreeWidgetItem(setItem, {ToQ(PickLangText(entries[i].entry->name))});
            item->setData(0, Qt::UserRole, static_cast<int>(i));
            // An id is matched only inside the remembered set, since another set may use the same
            // number, and the first match is kept.
            if (setItem == selectSet && entries[i].entry->id == LastColorId && !selectEntry)
                selectEntry = item;
        }
        combo_->setEditable(true);
        for (const SchemeFile& s : model_.schemes)
            combo_->addItem(ToQ(s.name));
        combo_->setCurrentIndex(model_.selectedScheme);
        if (model_.selectedScheme < 0)
            combo_->setEditText(ToQ(CurrentSchemeName()));
        RefreshImages();
        // Must follow RefreshImages, because the width counts an image only for items that already
        // have an icon.
        FitTreeWidth();
        if (selectEntry) {
            selectSet->setExpanded(true);
            tree_->setCurrentItem(selectEntry);
        } else if (selectSet) {
            tree_->setCurrentItem(selectSet);
        }
        UpdateControls();
    }

    // Close runs before the base clean-up because a restore calls ColorsChanged, which still reads
    // the tree and the controls. The id stays 0 for a set node, and with no current item Close is
    // told to leave the remembered place alone.
    void CleanupWindow() override
    {
        QTreeWidgetItem* item = tree_ ? tree_->currentItem() : nullptr;
        uint32_t kind = 0;
        uint16_t id = 0;
        if (item) {
            if (ColorEntry* e = Selected()) {
                id = e->id;
                kind = model_.Entries()[static_cast<size_t>(item->data(0, Qt::UserRole).toInt())].set->kind;
            } else {
                kind = item->data(0, Qt::UserRole + 1).toUInt();
            }
        }
        model_.Close(item != nullptr, kind, id);
        SDialog::CleanupWindow();
    }

    void CmOk() override
    {
        // When the model refuses the name, the dialog stays open with the focus in the name field.
        if (!combo_ || !model_.Ok(FromQ(combo_->currentText()))) {
            if (combo_)
                combo_->setFocus();
            return;
        }
        SDialog::CmOk();
    }

    // The dialog's own ids count as handled even when no entry is selected or the model refuses;
    // other ids go to the base class.
    bool Find(uint32_t id, uint32_t notifyCode) override
    {
        ColorEntry* e = Selected();
        switch (id) {
        case kSystem:
        case kInverted:
        case kBold:
        case kItalic:
            if (e)
                model_.SetChecks(*e, Checked(kSystem), Checked(kInverted), Checked(kBold), Checked(kItalic));
            return true;
        case kEdit:
            if (e)
                Edit(*e);
            return true;
        case kSpread:
            if (e)
                model_.Spread(*e);
            return true;
        case kSave:
            if (combo_ && model_.Save(FromQ(combo_->currentText())))
                RefillSchemes();
            return true;
        case kRemove:
            if (combo_ && model_.Remove(FromQ(combo_->currentText())))
                RefillSchemes();
            return true;
        case kScheme:
            // Only a choice from the list loads a scheme. Typing in the field just changes the
            // name that Save, Remove and Ok will read.
            if (notifyCode == CBN_SELCHANGE && combo_)
                model_.ChooseScheme(combo_->currentIndex());
            return true;
        default:
            return SDialog::Find(id, notifyCode);
        }
    }

    bool EvNotify(uint32_t id, int32_t code) override
    {
        if (id == kTree && code == TVN_SELCHANGED) {
            UpdateControls();
            return true;
        }
        if (id == kTree && code == NM_DBLCLK) {
            // Repeats the Edit button's condition, because a double click reaches the entry even
            // while that button is disabled.
            if (ColorEntry* e = Selected(); e && !e->StdUsed && !e->InvUsed)
                Edit(*e);
            return true;
        }
        return SDialog::EvNotify(id, code);
    }

private:
    // Null for a set node, for no current item and before the tree is known, so callers need just
    // one test.
    ColorEntry* Selected() const
    {
        QTreeWidgetItem* item = tree_ ? tree_->currentItem() : nullptr;
        const int index = item ? item->data(0, Qt::UserRole).toInt() : -1;
        return index >= 0 ? model_.Entries()[static_cast<size_t>(index)].entry : nullptr;
    }

    bool Checked(uint32_t id) const
    {
        auto* box = qobject_cast<QCheckBox*>(FindControl(this, id));
        return box && box->isChecked();
    }

    // Leaving checked at -1 changes the enabled state only, as for the push buttons; 0 and 1 also
    // set the box.
    void SetControl(uint32_t id, bool enabled, int checked = -1)
    {
        QWidget* w = FindControl(this, id);
        if (!w)
            return;
        w->setEnabled(enabled);
        if (auto* box = qobject_cast<QCheckBox*>(w); box && checked >= 0) {
            // Signals are held while the box is set, so that showing an entry's state is not taken
            // for a click that writes to the entry. The former blocking state is put back
            // afterwards.
            const bool blocked = box->blockSignals(true);
            box->setChecked(checked != 0);
            box->blockSignals(blocked);
        }
    }

    void UpdateControls()
    {
        const ColorControls c = ControlsFor(Selected());
        SetControl(kSystem, c.systemEnabled, c.systemChecked);
        SetControl(kInverted, c.invertedEnabled, c.invertedChecked);
        SetControl(kBold, c.styleEnabled, c.bold);
        SetControl(kItalic, c.styleEnabled, c.italic);
        SetControl(kEdit, c.editEnabled);
        SetControl(kSpread, c.spreadEnabled);
    }

    // The colour comes from the set's GetColor rather than from the entry's value, so the swatch
    // goes through the set's own lookup. It is rerun for the whole tree because one change, such
    // as a spread or a scheme, can touch many entries.
    void RefreshImages()
    {
        if (!tree_)
            return;
        for (int s = 0; s < tree_->topLevelItemCount(); ++s) {
            QTreeWidgetItem* setItem = tree_->topLevelItem(s);
            for (int i = 0; i < setItem->childCount(); ++i) {
                QTreeWidgetItem* item = setItem->child(i);
                const auto& ref = model_.Entries()[static_cast<size_t>(item->data(0, Qt::UserRole).toInt())];
                const uint32_t color = ref.set->GetColor(ref.entry->id);
                QPixmap swatch(16, 16);
                swatch.fill(QColorOf(color));
                QPainter p(&swatch);
                // The frame is the complement of the fill, so a white swatch, 0xFFFFFF, gets a
                // black border, 0x000000, and stays visible on a white tree.
                p.setPen(QColorOf(color ^ 0x00FFFFFF));
                p.drawRect(0, 0, 15, 15);
                item->setIcon(0, QIcon(swatch));
            }
        }
    }

    void ColorsChanged()
    {
        ApplyColors(); // the dialog's own coloured texts
        RefreshImages();
        UpdateControls();
        // The main window's workspace, then every window.
        ::ApplyColors();
    }

    void Edit(ColorEntry& e) { model_.Edit(e, static_cast<QWidget*>(this)); }

    // The typed text is read before clear() wipes it and is put back when no scheme is selected,
    // so a name just removed can be saved again. Signals are blocked because the rebuilding moves
    // the current index, which would otherwise load a scheme.
    void RefillSchemes()
    {
        const QString text = combo_->currentText();
        const bool blocked = combo_->blockSignals(true);
        combo_->clear();
        for (const SchemeFile& s : model_.schemes)
            combo_->addItem(ToQ(s.name));
        combo_->setCurrentIndex(model_.selectedScheme);
        if (model_.selectedScheme < 0)
            combo_->setEditText(text);
        combo_->blockSignals(blocked);
    }

    // The tree is made wide enough for its widest entry, opened or not, beside a scroll bar:
    // a colour's name is read whole, never cut.
    void FitTreeWidth()
    {
        const QFontMetrics fm(tree_->font());
        // An unset icon size has a negative width; 16, the swatch's own size, is used then.
        const int icon = tree_->iconSize().width() > 0 ? tree_->iconSize().width() : 16;
        int widest = 0;
        for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
            int depth = tree_->rootIsDecorated() ? 1 : 0;
            for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
                ++depth;
            // The image and the margins the view leaves around an item's text.
            const int image = (*it)->icon(0).isNull() ? 0 : icon + 4;
            // For an entry in a decorated tree the depth is 2: with an indentation of 20, an icon
            // of 16 and a text of 100 this gives 40 + 20 + 100 + 12 = 172.
            widest = std::max(widest, depth * tree_->indentation() + image + fm.horizontalAdvance((*it)->text(0)) + 12);
        }
        const int scrollBar = tree_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree_);
        tree_->setMinimumWidth(std::max(tree_->minimumWidth(), widest + 2 * tree_->frameWidth() + scrollBar));
    }

    ColorsDialogModel model_;
    QTreeWidget* tree_ = nullptr;
    QComboBox* combo_ = nullptr;
};

// The tree and the whole row below the title take the spare space, while the stretch keeps the
// controls on the side at the top.
void BuildColorsLayout(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Customize colors");
    auto* body = new QHBoxLayout;
    body->addWidget(layout::TreeView(t, kTree), 1);
    auto* side = new QVBoxLayout;
    auto* schemeRow = new QHBoxLayout;
    schemeRow->addWidget(layout::ComboBox(t, kScheme, false), 1);
    schemeRow->addWidget(layout::Button(t, kSave, "&Save"));
    schemeRow->addWidget(layout::Button(t, kRemove, "&Remove"));
    side->addLayout(schemeRow);
    side->addWidget(layout::CheckBox(t, kSystem, "Inherit &Windows color"));
    side->addWidget(layout::CheckBox(t, kInverted, "Use in&verted text/background color"));
    side->addWidget(layout::CheckBox(t, kBold, "&Bold"));
    side->addWidget(layout::CheckBox(t, kItalic, "&Italic"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(layout::Button(t, kEdit, "&Edit..."));
    buttons->addWidget(layout::Button(t, kSpread, "S&pread"));
    side->addLayout(buttons);
    side->addStretch(1);
    body->addLayout(side);
    top->addLayout(body, 1);
    top->addLayout(layout::ButtonRow(t));
}

} // namespace

// The layout is registered before the dialog is built, so callers need no set-up of their own.
int RunDlgColors(QWidget* parent)
{
    RegisterDlgColorsLayout();
    DlgColors dialog(parent);
    return dialog.Execute();
}

void RegisterDlgColorsLayout()
{
    EnsureDialogLayout(kDlgColors, &BuildColorsLayout);
}
