// Property pages: set-up on first show, validation at OK, page help and commands.
#include "frame/dialog/SPDialog.h"

#include "common/LangText.h"
#include "common/TraceLog.h"
#include "frame/window/QtText.h"
#include "frame/dialog/BButton.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DITreeView.h"
#include "frame/dialog/DialogServices.h"
#include "frame/dialog/PPropertySheet.h"
#include "frame/dialog/SDialog.h"
#include "frame/layouts/DialogLayouts.h"
#include "platform/help/HelpService.h"

#include <QEvent>
#include <QTabWidget>

#include <algorithm>

// Carries a property page from construction to OK. The constructor builds the controls, sends
// negative notification codes to EvNotify and the others to EvCommand, then joins the sheet.
// SetupWindow later fills the controls and applies the dependency rules. CanClose runs CmOk, which
// stores only after validation succeeds, while an OK click on the page travels through Find to the
// sheet.
SPDialog::SPDialog(PPropertySheet* sheet, uint16_t id, const char* title) : sheet(sheet), resId(id), templateId(id)
{
    CallTrace trace("SPDialog(), res_id=%u", resId);
    // resId keeps the id as given for the help calls; only the layout lookup uses the localized
    // id.
    templateId = GetLocalizedResIdChecked(id, RT_DIALOG);
    templateFound_ = BuildDialogLayout(templateId, this);
    // Without a title the page takes the window title, which the layout builder has set by now.
    title_ = title ? PickLangText(title) : FromQ(windowTitle());
    ConnectControlCommands(this, this, [this](uint32_t control, QWidget* widget, int32_t code) {
        if (code < 0)
            EvNotify(control, code);
        else
            EvCommand(control, widget, static_cast<uint32_t>(code));
    });
    if (sheet)
        sheet->AddPage(this);
}

SPDialog::~SPDialog()
{
    // Released here while the child controls still exist; QWidget deletes those in its own
    // destructor.
    descriptors.reset();
    bitmapButtons.clear();
}

void SPDialog::SetupWindow()
{
    CallTrace trace("SetupWindow()");
    setUp_ = true;
    CreateBitmapButtons(UINT32_MAX);
    // Pages assign no help ids: every control's help takes the control-id form.
    for (QWidget* w : findChildren<QWidget*>())
        if (ControlId(w))
            w->installEventFilter(this);
    ApplyWindowCaptions();
    ColorGroupBoxes(this);
    ApplyColors();
    PutAll();
    // Runs last so that the rules see the check states as PutAll leaves them.
    UpdateDependencies();
}

bool SPDialog::CmOk()
{
    CallTrace trace("CmOk()");
    if (!ValidateAll())
        return false;
    StoreAll();
    return true;
}

bool SPDialog::CanClose()
{
    if (CmOk())
        return true;
    // Read before SelectPage, since switching tabs can move the focus.
    QWidget* focus = window()->focusWidget();
    if (sheet)
        sheet->SelectPage(this);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    return false;
}

void SPDialog::SetActive()
{
    // currentIndex() is -1 when there are no tabs; max turns that into 0 before the unsigned cast.
    if (sheet)
        sheet->currentPage = static_cast<uint32_t>(std::max(0, sheet->Tabs()->currentIndex()));
}

void SPDialog::Help()
{
    DialogHelpCall(resId, HELP_CONTEXT);
}

bool SPDialog::EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode)
{
    if (control && notifyCode == BN_CLICKED)
        UpdateDependencies();
    return Find(id, notifyCode);
}

void SPDialog::RouteCommand(uint32_t id)
{
    // If no control has this id, the command still reaches Find, but the dependency update is
    // skipped.
    EvCommand(id, Item(id), BN_CLICKED);
}

bool SPDialog::Find(uint32_t id, uint32_t notifyCode)
{
    if (id == kIdOk && notifyCode == BN_CLICKED) {
        PressOk();
        return true;
    }
    return false;
}

void SPDialog::PressOk()
{
    if (sheet)
        sheet->PressOk();
}

bool SPDialog::HookKeyDown(uint32_t, uint32_t)
{
    return false;
}

bool SPDialog::EvNotify(uint32_t id, int32_t code)
{
    // dynamic_cast gives null for a missing descriptor as well as for one of another type, so both
    // end as unhandled.
    if (code == NM_DBLCLK)
        if (auto* tree = dynamic_cast<DITreeView*>(FindItem(id)))
            return TreeItemDblClick(id, tree, tree->GetSelected());
    return false;
}

bool SPDialog::TreeItemDblClick(uint32_t, DITreeView*, TreeContainer*)
{
    return false;
}

void SPDialog::EvHelp(uint32_t contextId, uint32_t controlId)
{
    // F1 already opened the page's topic; the help request that follows it is dropped.
    if (helpKeyPressed) {
        helpKeyPressed = 0;
        return;
    }
    if (contextId == resId) {
        Help();
        return;
    }
    DialogHelpCall(ControlHelpContext(resId, controlId), HELP_CONTEXTPOPUP);
}

bool SPDialog::eventFilter(QObject* watched, QEvent* e)
{
    // Qt asks with QueryWhatsThis whether help exists; accepting says yes, and only WhatsThis
    // itself opens the topic.
    if (e->type() == QEvent::QueryWhatsThis || e->type() == QEvent::WhatsThis) {
        const uint32_t id = ControlId(qobject_cast<QWidget*>(watched));
        if (id) {
            if (e->type() == QEvent::WhatsThis)
                EvHelp(0, id);
            e->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
