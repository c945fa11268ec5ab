// The dialog base: set-up and clean-up, OK and Cancel, keys, help, centring, the dialog stack.
#include "frame/dialog/SDialog.h"

#include "common/TraceLog.h"
#include "frame/window/QtText.h"
#include "frame/dialog/BButton.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DITreeView.h"
#include "frame/dialog/DialogServices.h"
#include "frame/layouts/DialogLayouts.h"
#include "platform/help/HelpService.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

namespace {

// Runs a template-built Qt dialog from construction to close. The constructor builds the controls
// and routes what they report to EvNotify or EvCommand. The first show runs SetupWindow, which
// prepares the controls, puts the dialog on the shared ActiveDialogs stack and installs the key
// hook. OK, Cancel, Escape and the title-bar close come together in CmOk and CmCancel, whose way
// out is done(): it hides the window and runs CleanupWindow. The setUp_ flag keeps set-up and
// clean-up paired.
constexpr uint32_t kBusyIcon = 21664;
constexpr size_t kMaxLoggedCaption = 128;

QColor FromColorRef(uint32_t c)
{
    // Red sits in the lowest byte: 0x000000FF gives (255, 0, 0).
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// The control that takes the focus when the dialog opens: the one it already gave the focus,
// else the first that the Tab key reaches.
QWidget* FirstFocus(QWidget* dialog)
{
    if (QWidget* given = dialog->focusWidget())
        return given;
    // The focus chain is a ring through the whole window, so meeting the dialog again ends the
    // walk. Controls that only take focus by click fail the TabFocus test.
    for (QWidget* w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain())
        if (dialog->isAncestorOf(w) && !w->focusProxy() && w->isVisibleTo(dialog) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            return w;
    return nullptr;
}

// The text a box opens with is selected, as the Tab key selects it: typing replaces it, and
// Enter takes it as it stands.
void SelectOpeningText(QWidget* dialog)
{
    QWidget* first = FirstFocus(dialog);
    auto* edit = qobject_cast<QLineEdit*>(first);
    // A combo box that is not editable has no line edit, so nothing is selected then.
    if (auto* combo = qobject_cast<QComboBox*>(first))
        edit = combo->lineEdit();
    if (edit)
        edit->selectAll();
}

} // namespace

std::vector<SDialog*>& ActiveDialogs()
{
    static std::vector<SDialog*> dialogs;
    return dialogs;
}

void CancelActiveDialogs()
{
    // A copy: each cancel takes its dialog off the stack.
    std::vector<SDialog*> open = ActiveDialogs();
    // A dialog whose mayClose is 0 returns early from SDialog::CmCancel and stays open.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        (*it)->CmCancel();
}

void EndModalDialogs()
{
    std::vector<SDialog*> open = ActiveDialogs();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->isVisible() && ((*it)->isModal() || (*it)->testAttribute(Qt::WA_ShowModal)))
            (*it)->EndForClose();
}

uint32_t ControlHelpContext(uint32_t dialogContext, uint32_t controlId)
{
    // OK (1) gives 100001, whichever dialog it is in. Control 20601 in dialog 20600 gives
    // 0x50785079.
    if (controlId == 1 || controlId == 2 || controlId == 9)
        return controlId + 100000;
    return (dialogContext << 16) | controlId;
}

void ColorGroupBoxes(QWidget* root)
{
    const QColor caption = FromColorRef(DialogColor(kColorGroupBoxText));
    // Read from the root, because the controls in a group inherit the group's palette and would
    // otherwise take the caption colour too.
    const QPalette plain = root->palette();
    // Only the enabled groups take the caption's colour: a disabled control inside keeps the
    // greyed text that tells the operator it does not answer.
    constexpr QPalette::ColorGroup kEnabledGroups[] = {QPalette::Active, QPalette::Inactive};
    for (QGroupBox* group : root->findChildren<QGroupBox*>()) {
        QPalette pal = group->palette();
        for (QPalette::ColorGroup g : kEnabledGroups)
            pal.setColor(g, QPalette::WindowText, caption);
        group->setPalette(pal);
        for (QWidget* inside : group->findChildren<QWidget*>()) {
            // A nested group box gets its caption colour on its own turn in the outer loop;
            // resetting it here could undo that.
            if (qobject_cast<QGroupBox*>(inside))
                continue;
            QPalette own = inside->palette();
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                own.setColor(g, QPalette::WindowText, plain.color(g, QPalette::WindowText));
            inside->setPalette(own);
        }
    }
}

SDialog::SDialog(uint32_t id, QWidget* parent)
    : QDialog(parent ? parent : DialogParent()), helpContext(id), resId(id), templateId(id)
{
    CallTrace trace("SDialog(), ResId=%u", resId);
    if (TraceFlag() && resId != kWaitBoxId)
        DebugLog("  (%u) ", resId);
    // Only templateId changes to the localized template. resId and helpContext keep the id passed
    // in, so help and logging do not depend on the language.
    templateId = GetLocalizedResIdChecked(id, RT_DIALOG);
    templateFound_ = BuildDialogLayout(templateId, this);
    // One callback carries both kinds of message: negative codes are notifications such as
    // NM_DBLCLK, the rest are command codes such as BN_CLICKED. The calls are virtual, so
    // overrides in derived dialogs get them.
    ConnectControlCommands(this, this, [this](uint32_t control, QWidget* widget, int32_t code) {
        if (code < 0)
            EvNotify(control, code);
        else
            EvCommand(control, widget, static_cast<uint32_t>(code));
    });
}

SDialog::~SDialog()
{
    CallTrace trace("~SDialog(), ResId=%u", resId);
    // Covers a dialog destroyed without done(): the stack and the key hook must not keep its
    // pointer. In a destructor this call reaches SDialog::CleanupWindow, not a derived override.
    if (setUp_)
        CleanupWindow();
    // The binding goes before the controls it is attached to.
    descriptors.reset();
    // Cleared here and not left to ~SIDialog, where the DialogWindow override no longer applies.
    // The Qt child widgets still exist, since the QDialog base deletes them later.
    bitmapButtons.clear();
}

int SDialog::Execute()
{
    CallTrace trace("Execute()");
    if (!templateFound_)
        return -1;
    // The scope lasts until exec() returns, so it covers the whole modal run.
    DialogBusyScope busy("Dialog", 0x800000, 0xFFFFFF, kBusyIcon);
    return exec();
}

void SDialog::SetupWindow()
{
    CallTrace trace("SetupWindow()");
    setUp_ = true;
    CreateBitmapButtons(UINT32_MAX);
    if (contextHelp) {
        // Changing window flags hides a visible window in Qt, which is why set-up runs before
        // QDialog::setVisible.
        setWindowFlag(Qt::WindowContextHelpButtonHint, true);
        for (QWidget* w : findChildren<QWidget*>())
            if (ControlId(w))
                w->installEventFilter(this);
    } else {
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    }
    // Needs the buttons from CreateBitmapButtons, because it looks them up once and then empties
    // its waiting list.
    ApplyWindowCaptions();
    ColorGroupBoxes(this);
    // Must follow ColorGroupBoxes, which resets the text colour of labels inside groups and would
    // wipe out the item colours.
    ApplyColors();
    PutAll();
    ActiveDialogs().push_back(this);
    InstallKeyHook(this);
    CenterWindow();
    // The rules read check states, so they run after PutAll.
    UpdateDependencies();
    if (TraceFlag() && resId != kWaitBoxId) {
        std::string caption = FromQ(windowTitle());
        if (caption.size() > kMaxLoggedCaption)
            caption.resize(kMaxLoggedCaption);
        DebugLog("Dialog:  \"%s\"...\n", caption);
    }
}

void SDialog::CleanupWindow()
{
    CallTrace trace("CleanupWindow()");
    // Cleared first, so neither done() nor the destructor runs the clean-up again.
    setUp_ = false;
    RemoveKeyHook(this);
    // The closing dialog leaves the stack, wherever it stands.
    auto& dialogs = ActiveDialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
}

void SDialog::setVisible(bool visible)
{
    const bool opening = visible && !isVisible();
    // A dialog that was only hidden keeps setUp_ and is not set up twice; one closed through
    // done() is set up afresh when shown again.
    if (opening && !setUp_)
        SetupWindow();
    QDialog::setVisible(visible);
    if (opening)
        SelectOpeningText(this);
}

void SDialog::done(int result)
{
    // Hides the window and lets exec() return the result; the clean-up still runs before Execute
    // gets control back.
    QDialog::done(result);
    if (setUp_)
        CleanupWindow();
}

void SDialog::EndDialog(int result)
{
    done(result);
}

void SDialog::accept()
{
    CmOk();
}

void SDialog::reject()
{
    // Escape and QDialog::closeEvent arrive here. QDialog::reject is not called, so CmCancel can
    // refuse and leave the window open.
    CmCancel();
}

void SDialog::CmOk()
{
    CallTrace trace("CmOk()");
    // One invalid item keeps the dialog open with nothing stored.
    if (!ValidateAll())
        return;
    StoreAll();
    // From here Cancel works as well: if CanClose refuses, the dialog stays open with its items
    // already stored, and CmCancel no longer returns early.
    mayClose = 1;
    if (CanClose())
        done(IDOK);
}

void SDialog::CmCancel()
{
    if (!mayClose)
        return;
    CallTrace trace("CmCancel()");
    if (TraceFlag() && resId != kWaitBoxId)
        DebugLog("Dialog selection: Cancel\n");
    done(IDCANCEL);
}

bool SDialog::EvSysCommand(uint32_t command)
{
    return !(command == SC_CLOSE && !mayClose);
}

void SDialog::closeEvent(QCloseEvent* event)
{
    if (!EvSysCommand(SC_CLOSE)) {
        event->ignore();
        return;
    }
    // The base class calls reject(), so a permitted close ends as CmCancel.
    QDialog::closeEvent(event);
}

bool SDialog::HookKeyDown(uint32_t, uint32_t)
{
    return false;
}

bool SDialog::HookKey(uint32_t virtualKey, uint32_t keyData, bool ctrl)
{
    // The order sets the priority: the derived dialog may consume F1 before it opens help, and the
    // symbol picker gets only what is left.
    if (HookKeyDown(virtualKey, keyData))
        return true;
    if (virtualKey == VK_F1) {
        CmHelp();
        return true;
    }
    return SendSymbolPickerCommand(virtualKey, ctrl);
}

bool SDialog::EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode)
{
    // RouteCommand passes a null control when no control has the id; the command still reaches
    // Find, but lastClickedId and the dependencies stay as they are.
    if (control && notifyCode == BN_CLICKED) {
        lastClickedId = id;
        UpdateDependencies();
    }
    return Find(id, notifyCode);
}

void SDialog::RouteCommand(uint32_t id)
{
    EvCommand(id, Item(id), BN_CLICKED);
}

bool SDialog::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode != BN_CLICKED)
        return false;
    switch (id) {
    case kIdOk: CmOk(); return true;
    case kIdCancel: CmCancel(); return true;
    case kIdHelp: CmHelp(); return true;
    default: return false;
    }
}

bool SDialog::EvNotify(uint32_t id, int32_t code)
{
    if (code == NM_DBLCLK) {
        // Looks for the descriptor, not the widget, so only a tree bound through SetChildren
        // answers a double click.
        if (auto* tree = dynamic_cast<DITreeView*>(FindItem(id)))
            return TreeItemDblClick(id, tree, tree->GetSelected());
    }
    return false;
}

bool SDialog::TreeItemDblClick(uint32_t, DITreeView*, TreeContainer*)
{
    return false;
}

void CenterOnScreen(QWidget* window)
{
    // Without an explicit size the window is first fitted to its contents, since the centring
    // below needs the final size.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // A 400x300 window in a 1920x1040 area at (0, 0) goes to (760, 370); on a screen whose area
    // starts at x = 1920 it goes to x = 2680.
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void SDialog::CenterWindow()
{
    CenterOnScreen(this);
}

void SDialog::CmHelp()
{
    DialogHelpCall(helpContext, HELP_CONTEXT);
}

void SDialog::EvHelp(uint32_t contextId, uint32_t controlId)
{
    // event() passes helpContext and gets the dialog's help page; eventFilter passes a control id
    // and gets the pop-up.
    if (contextId == helpContext) {
        CmHelp();
        return;
    }
    DialogHelpCall(ControlHelpContext(helpContext, controlId), HELP_CONTEXTPOPUP);
}

bool SDialog::event(QEvent* e)
{
    if (e->type() == QEvent::WhatsThis && contextHelp) {
        EvHelp(helpContext, 0);
        return true;
    }
    return QDialog::event(e);
}

bool SDialog::eventFilter(QObject* watched, QEvent* e)
{
    // Context help from the title-bar button: each control's help context is its control id.
    if (contextHelp && (e->type() == QEvent::QueryWhatsThis || e->type() == QEvent::WhatsThis)) {
        const uint32_t id = ControlId(qobject_cast<QWidget*>(watched));
        if (id) {
            // QueryWhatsThis only asks whether help exists at this spot, and accepting it says
            // yes; the help opens on WhatsThis.
            if (e->type() == QEvent::WhatsThis)
                EvHelp(id, id);
            e->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
