// The key-map dialogs over the program's key map.
#include "editor/DlgKeymap.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "editor/KeyMap.h"
#include "frame/options/ColorSet.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/SSChildren.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/QtText.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr uint32_t kKeyAlreadyAssigned = 6453;
// The script of a binding just added, before one is named: longer than a script name may be,
// so its box starts empty and shows it only as a hint.
constexpr const char* kUndefinedScript = "<Undefined>";

void BuildPressKey(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Define key");
    top->addWidget(layout::Static(t, 0xFFFF, "Press the desired key"));
    top->addLayout(layout::ButtonRow(t, {{2, "Cancel"}}));
}

void BuildEditKey(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Edit command");
    top->addWidget(layout::Static(t, 0xFFFF, "Command &description"));
    top->addWidget(layout::ComboBox(t, DlgEditKey::IdDescription));
    top->addWidget(layout::Static(t, 0xFFFF, "Script &name"));
    top->addWidget(layout::ComboBox(t, DlgEditKey::IdScript));
    QHBoxLayout* keyRow = new QHBoxLayout;
    keyRow->addWidget(layout::Button(t, DlgEditKey::IdDefineKey, "Define &key..."));
    keyRow->addWidget(layout::Static(t, DlgEditKey::IdKeyText, ""), 1);
    top->addLayout(keyRow);
    top->addLayout(layout::ButtonRow(t));
    layout::BuddyLabels(t);
}

void BuildKeymap(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Editor key map");
    QHBoxLayout* lists = new QHBoxLayout;
    for (uint32_t id : {DlgKeymap::IdNames, DlgKeymap::IdOperations, DlgKeymap::IdKeys}) {
        QListWidget* list = layout::ListBox(t, id);
        list->setMinimumWidth(160);
        lists->addWidget(list);
    }
    top->addLayout(lists);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addWidget(layout::Button(t, DlgKeymap::IdAdd, "&A"));
    buttons->addWidget(layout::Button(t, DlgKeymap::IdDelete, "&D"));
    buttons->addWidget(layout::Button(t, DlgKeymap::IdEdit, "&e"));
    buttons->addWidget(layout::Button(t, DlgKeymap::IdEditScript, "Edit &script file"));
    buttons->addStretch(1);
    buttons->addWidget(layout::Button(t, DlgKeymap::IdOk, "&O"));
    buttons->addWidget(layout::Button(t, 2, "Cancel"));
    top->addLayout(buttons);
}

// Null when the dialog has no such item or the item is not a list box.
QListWidget* List(const SDialog* dialog, uint32_t id)
{
    return qobject_cast<QListWidget*>(dialog->Item(id));
}

// The three lists that must have the same number of lines; Fill, Select and the scroll handler all
// walk this array.
constexpr uint32_t kLists[] = {DlgKeymap::IdNames, DlgKeymap::IdOperations, DlgKeymap::IdKeys};

} // namespace

// Asks the window system for the state at this moment, not the state as of the last event Qt
// handled. Ctrl and Shift held together give kKeyCtrl | kKeyShift.
uint32_t HeldControlKeys()
{
    const Qt::KeyboardModifiers held = QApplication::queryKeyboardModifiers();
    return ((held & Qt::ControlModifier) ? kKeyCtrl : 0) | ((held & Qt::ShiftModifier) ? kKeyShift : 0) |
           ((held & Qt::AltModifier) ? kKeyAlt : 0);
}

// ---- DlgPressKey --------------------------------------------------------------------------------

DlgPressKey::DlgPressKey(QWidget* parent) : SDialog(EnsureDialogLayout(Template, BuildPressKey), parent) {}

// Pressing Ctrl leaves the dialog waiting; pressing S while Ctrl is still down stores S with
// kKeyCtrl. Both fields are set before EndDialog because the caller reads them as soon as Execute
// returns IDOK.
bool DlgPressKey::HookKeyDown(uint32_t virtualKey, uint32_t /*keyData*/)
{
    // A modifier alone is half a key: wait for the rest.
    if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU)
        return true;
    key = virtualKey;
    controlKeys = HeldControlKeys();
    EndDialog(IDOK);
    return true;
}

// ---- DlgEditKey ---------------------------------------------------------------------------------

DlgEditKey::DlgEditKey(KeyMap& map, ::EditorCommand& binding, QWidget* parent)
    : SDialog(EnsureDialogLayout(Template, BuildEditKey), parent), map_(map), binding_(binding),
      description_(binding.name), script_(binding.Script == kUndefinedScript ? std::string() : binding.Script),
      key_(binding.Key), controlKeys_(binding.ControlKeys)
{
    // An empty script name is refused by its box (5119) only where it matters: for a script.
    constexpr uint16_t flags = DIComboBox::StoreText | DIComboBox::NoCheckDisabled;
    // Both boxes work on copies held by the dialog, so the binding is untouched until CanClose
    // applies them. The size 9 of the script box could not hold the eleven characters of
    // kUndefinedScript, which is why script_ starts empty in that case.
    SetChildren(new SSChildren{new DIComboBox(IdDescription, flags, 128, &description_, IdDescription),
                               new DIComboBox(IdScript, flags, 9, &script_, IdScript)});
    SetItemColor(IdKeyText, RGB(0, 0, 255));
}

void DlgEditKey::SetupWindow()
{
    SDialog::SetupWindow();
    SetItemTextPlain(IdKeyText, KeyText(key_, controlKeys_));
    // A built-in command can only be given another key; its description and script boxes are
    // closed to editing.
    if (!binding_.IsScript()) {
        DisableItem(IdDescription);
        DisableItem(IdScript);
    } else if (binding_.Script == kUndefinedScript) {
        // A placeholder is not part of the box's text, so a script left unnamed still reads as an
        // empty name. The test looks at the binding because script_ has already been emptied.
        if (auto* box = qobject_cast<QComboBox*>(Item(IdScript)); box && box->lineEdit())
            box->lineEdit()->setPlaceholderText(ToQ(kUndefinedScript));
    }
}

// A newly pressed key goes to the dialog's own copy and to the label only. Cancelling the key
// dialog keeps the former key.
bool DlgEditKey::Find(uint32_t id, uint32_t notifyCode)
{
    if (id == IdDefineKey && notifyCode == BN_CLICKED) {
        DlgPressKey press(this);
        if (press.Execute() == IDOK) {
            key_ = press.key;
            controlKeys_ = press.controlKeys;
            SetItemTextPlain(IdKeyText, KeyText(key_, controlKeys_));
        }
        return true;
    }
    return SDialog::Find(id, notifyCode);
}

// Hands the edited copies to ApplyEditKey, which decides whether the dialog may close. It is given
// description_ and script_, not the boxes, so their text must have been stored by the time this
// runs. A non-zero result is the id of the message to show, and the dialog stays open with the
// focus on the script name.
bool DlgEditKey::CanClose()
{
    const ::EditorCommand* taken = nullptr;
    const uint32_t refused = ApplyEditKey(map_, binding_, description_, script_, key_, controlKeys_, &taken);
    if (refused) {
        DoMessage("m", refused);
        FocusItem(IdScript);
        return false;
    }
    // A key that another binding already holds is no refusal: the message names that binding and
    // the dialog still closes.
    if (taken)
        DoMessage("m", kKeyAlreadyAssigned, taken->name);
    return true;
}

// ---- DlgKeymap ----------------------------------------------------------------------------------

DlgKeymap::DlgKeymap(QWidget* parent) : SDialog(EnsureDialogLayout(Template, BuildKeymap), parent)
{
    // The bitmap id is the button id plus 10000, so IdOk, 502, takes bitmap 10502.
    for (uint32_t id : {IdOk, IdEdit, IdAdd, IdDelete})
        AddBitmapButton(static_cast<uint16_t>(id), static_cast<uint16_t>(id + 10000));
}

void DlgKeymap::SetupWindow()
{
    SDialog::SetupWindow();
    for (uint32_t id : kLists) {
        QListWidget* list = List(this, id);
        if (!list)
            continue;
        // Any list moves the other two: the same line chosen, the same line on top.
        QObject::connect(list, &QListWidget::currentRowChanged, this, [this](int row) { Select(row); });
        // Setting the other scroll bars makes them send valueChanged in turn. syncing_ makes those
        // nested calls return at once, so one scroll is passed on only once.
        QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) {
            if (syncing_)
                return;
            syncing_ = true;
            for (uint32_t other : kLists)
                if (QListWidget* l = List(this, other))
                    l->verticalScrollBar()->setValue(top);
            syncing_ = false;
        });
        QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    }
    // Comes after the connections, and selects the first binding or, with an empty map, none.
    Fill(0);
}

// The names list speaks for all three, as Select keeps their rows equal. The result is -1 when no
// line is current.
int DlgKeymap::Selected() const
{
    QListWidget* names = List(this, IdNames);
    return names ? names->currentRow() : -1;
}

// Rebuilds the lists so that line n of each shows items[n] of the key map. The other methods use
// the row as an index into the map, so any change to its items has to be followed by a call here.
void DlgKeymap::Fill(int select)
{
    // While the lists are emptied and filled their lengths differ; the flag keeps row changes sent
    // meanwhile from being passed on to the other lists.
    syncing_ = true;
    for (uint32_t id : kLists) {
        if (QListWidget* l = List(this, id))
            l->clear();
    }
    for (const std::unique_ptr<::EditorCommand>& c : TheKeyMap().items) {
        List(this, IdNames)->addItem(ToQ(c->name));
        List(this, IdOperations)->addItem(ToQ(c->IsScript() ? Format("Script:  '%s'", c->Script) : std::string("Command")));
        List(this, IdKeys)->addItem(ToQ(KeyText(c->Key, c->ControlKeys)));
    }
    // Must be cleared before Select, which would otherwise leave the rows alone.
    syncing_ = false;
    const int count = static_cast<int>(TheKeyMap().items.size());
    // The wanted row is held to the last line: after deleting row 4 of five bindings, four remain
    // and row 3 is chosen. An empty map gives -1.
    Select(count == 0 ? -1 : std::min(select, count - 1));
}

// Sets the row in all three lists. Each setCurrentRow may signal back into this method; with
// syncing_ set, such a nested call only refreshes the buttons.
void DlgKeymap::Select(int row)
{
    if (!syncing_) {
        syncing_ = true;
        for (uint32_t id : kLists) {
            if (QListWidget* l = List(this, id))
                l->setCurrentRow(row);
        }
        syncing_ = false;
    }
    EnableButtons();
}

// Deleting and editing a script file apply to script bindings alone. The row is checked against
// the map because this also runs on signals sent while Fill is at work, when lists and map may
// differ in length.
void DlgKeymap::EnableButtons()
{
    const int row = Selected();
    const bool script = row >= 0 && row < static_cast<int>(TheKeyMap().items.size()) &&
                        TheKeyMap().items[static_cast<size_t>(row)]->IsScript();
    EnableItem(IdDelete, script);
    EnableItem(IdEditScript, script);
}

// The edit dialog holds references to the map and to this binding, so the binding must stay in the
// map until Execute returns. After OK the lists are rebuilt, since the name, script and key shown
// may all have changed.
void DlgKeymap::EditSelected()
{
    const int row = Selected();
    if (row < 0 || row >= static_cast<int>(TheKeyMap().items.size()))
        return;
    DlgEditKey edit(TheKeyMap(), *TheKeyMap().items[static_cast<size_t>(row)], this);
    if (edit.Execute() == IDOK)
        Fill(row);
}

// Acts on clicks only; other notifications go to the base class. The row is read once, before a
// case alters the map.
bool DlgKeymap::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode != BN_CLICKED)
        return SDialog::Find(id, notifyCode);
    KeyMap& map = TheKeyMap();
    const int row = Selected();
    switch (id) {
    case IdAdd: {
        auto added = std::make_unique<::EditorCommand>(0, 0);
        added->Command = 0;
        added->Script = kUndefinedScript;
        // EditSelected works on the selected line, so the new binding must be in the map and shown
        // as the last line before it can be edited.
        map.items.push_back(std::move(added));
        Fill(static_cast<int>(map.items.size()) - 1);
        EditSelected();
        return true;
    }
    case IdDelete:
        if (row >= 0 && row < static_cast<int>(map.items.size()) && map.items[static_cast<size_t>(row)]->IsScript()) {
            // Erasing also destroys the binding, which the map owns. Fill(row) then selects the
            // one that moved up: after deleting row 2, the former row 3.
            map.items.erase(map.items.begin() + row);
            Fill(row);
        }
        return true;
    case IdEdit:
        EditSelected();
        return true;
    case IdEditScript:
        if (row >= 0 && row < static_cast<int>(map.items.size()) && map.items[static_cast<size_t>(row)]->IsScript()) {
            // A copy, so the name does not depend on the binding while the dialogs below are being
            // closed.
            const std::string script = map.items[static_cast<size_t>(row)]->Script;
            // A name that leaves KEYCMD opens nothing outside it either.
            if (!IsKeyScriptName(script)) {
                DoMessage("m", 6920u);
                return true;
            }
            Neighbour::OpenEditorFile(KeyScriptPath(script).c_str(), false);
            // Opening the script ends this dialog as OK does, key map saved included. A parent
            // that is itself an SDialog then has its own CmOk run; for another parent, or none,
            // the cast gives null and nothing more happens.
            CmOk();
            if (auto* owner = dynamic_cast<SDialog*>(parentWidget()))
                owner->CmOk();
        }
        return true;
    case IdOk:
        CmOk();
        return true;
    default:
        return SDialog::Find(id, notifyCode);
    }
}

// The one place in this dialog where the key map is written, reached from the OK button and from
// opening a script. Saving comes before the base class closes the dialog.
void DlgKeymap::CmOk()
{
    SaveKeyMap();
    SDialog::CmOk();
}
