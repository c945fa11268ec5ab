// MSControl: the list of live scopes, the wait cursor and the optional wait box.
#include "frame/messages/BusyScope.h"

#include "common/LangText.h"
#include "frame/main/ApWindow.h"
#include "frame/messages/WaitBox.h"
#include "frame/dialog/DialogServices.h"

#include <QApplication>
#include <QCursor>

#include <vector>

namespace {

// Gives each scope a number of its own, which IsEqual compares instead of the texts or colours.
uint32_t g_serial = 0;

void RefreshBusyGadget()
{
    if (FrameHooks().refreshControlBar)
        FrameHooks().refreshControlBar();
}

// The scopes that the dialog framework opened, innermost last.
std::vector<std::unique_ptr<MSControl>>& DialogScopes()
{
    static std::vector<std::unique_ptr<MSControl>> scopes;
    return scopes;
}

} // namespace

PSContainer<MSControl>& BusyScopes()
{
    static PSContainer<MSControl> scopes(8, SContainer::Unowned);
    return scopes;
}

const MSControl* InnermostBusyScope()
{
    return BusyScopes().Last();
}

void ForgetBusyScopes()
{
    // Cleared first, so that a scope destroyed later neither searches the list nor redraws the
    // control bar.
    for (MSControl* scope : BusyScopes())
        scope->listed = false;
    BusyScopes().DetachAll();
}

MSControl::MSControl(const char* text, uint32_t background, uint32_t foreground, bool waitCursor, bool withWaitBox,
                     uint16_t iconId)
    : background(background), foreground(foreground), serial(g_serial++)
{
    // A null text or a null pick becomes an empty string. The result is kept in the member, which
    // also supplies the wait box's text.
    const char* picked = PickLangText(text ? text : "");
    this->text = picked ? picked : "";
    // A scope opened before the main window exists is shown nowhere.
    if (MainWindow()) {
        BusyScopes().Add(this);
        listed = true;
        RefreshBusyGadget();
    }
    // Qt stacks override cursors, so waitCursorSet records that this scope pushed one and its
    // destructor must pop exactly one.
    if (waitCursor && QApplication::instance()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursorSet = true;
    }
    if (withWaitBox) {
        waitBox = std::make_unique<WaitBox>(this->text.c_str(), iconId);
        waitBox->show();
    }
}

MSControl::~MSControl()
{
    if (listed) {
        // Searched by pointer rather than taken from the end, because scopes need not close in the
        // reverse order of opening.
        uint32_t index = BusyScopes().IndexOfPtr(this);
        if (index != SContainer::NotFound)
            BusyScopes().DetachAt(index);
        if (MainWindow())
            RefreshBusyGadget();
    }
    // The box is closed before the cursor is restored, so the wait cursor lasts until the box is
    // gone.
    if (waitBox) {
        waitBox->reject();
        waitBox.reset();
    }
    if (waitCursorSet)
        QApplication::restoreOverrideCursor();
}

// Each enter pushes a scope that the matching leave destroys, so the calls must nest; a leave with
// nothing open does nothing. These scopes ask for neither wait cursor nor wait box, so they show
// only in the control bar.
void InstallBusyScopeHooks()
{
    DialogBusyScopeHooks& h = DialogBusyHooks();
    // The framework passes the background colour first.
    h.enter = [](const char* text, uint32_t background, uint32_t foreground, uint32_t icon) {
        DialogScopes().push_back(
            std::make_unique<MSControl>(text, background, foreground, false, false, static_cast<uint16_t>(icon)));
    };
    h.leave = [] {
        if (!DialogScopes().empty())
            DialogScopes().pop_back();
    };
    FrameHooks().forgetBusyScopes = &ForgetBusyScopes;
}
