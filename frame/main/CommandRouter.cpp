// Command routing and enabling: run-time ids, the enabler tables and the order they are asked in.
#include "frame/main/CommandRouter.h"

#include "frame/window/ActiveWindows.h"
#include "frame/main/ApWindow.h"
#include "frame/main/CommandIds.h"
#include "frame/main/DisabledCommands.h"
#include "frame/window/PWindow.h"
#include "frame/options/SessionFiles.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QShortcut>
#include <QVariant>

#include <algorithm>

namespace {

// Ids that IsEditorCommand looks up. ShellEnabled reports them disabled once the active pane and
// the registered tables have declined to answer, so a new editor command belongs here if it must
// be off without an editor.
constexpr uint32_t kEditorCommands[] = {21449, 21450, 21455, 21457, 21458, 21459, 21460, 21461, 21462, 21463,
                                        21464, 21635, 21796, 21797, 21799, 21804, 21807, 20478, 20479, 20661, 22167};

DynCommandRegistry g_dyn;
// Asked in the order of registration, and the first table that answers decides.
std::vector<EnablerTable> g_tables;

PWindow* ActivePane()
{
    return dynamic_cast<PWindow*>(GetActivePWindow());
}

// The shell's own enablers, asked last.
bool ShellEnabled(ApWindow& frame, uint32_t id)
{
    // This value counts only when SessionCommandEnabler returns true; otherwise the switch below
    // decides.
    bool enabled = true;
    if (SessionCommandEnabler(id, enabled))
        return enabled;
    switch (id) {
    case CM_LOAD:
    case CM_RELOAD:
        return frame.CeLoadEnabled();
    case CM_EXIT:
        // A file being loaded keeps the program open.
        return DisabledCommands().Enable(id, true);
    // The local menu needs at least one child window in the client area.
    case CM_LOCALMENU:
        return frame.Client() && !frame.Client()->subWindowList().isEmpty();
    default:
        break;
    }
    if (IsEditorCommand(id))
        return false; // no active window answers it
    // An id that nobody has claimed counts as enabled.
    return true;
}

} // namespace

// ---- Run-time command ids ----------------------------------------------------------------------

uint16_t DynCommandRegistry::Alloc(ResponseOwner owner, uint16_t kind, uint16_t id)
{
    // Id 0 asks for the lowest free id. The records are kept sorted by id, so one walk finds the
    // first gap: with First, First+1 and First+3 taken, it stops at First+3 and gives First+2. Any
    // other id is used as given, even if it is already registered.
    if (id == 0) {
        id = FirstDynCommandId;
        for (const Response& r : records_) {
            if (r.id < id)
                continue;
            if (r.id != id)
                break;
            ++id;
        }
    }
    Response record{kind, id, owner};
    // Inserting at the upper bound keeps the order the gap search relies on. A repeated id goes
    // behind the earlier one, so Dispatch and FreeId meet the earlier one first.
    records_.insert(std::upper_bound(records_.begin(), records_.end(), record,
                                     [](const Response& a, const Response& b) { return a.id < b.id; }),
                    record);
    return id;
}

// Removes one record per call, so an owner that registered the same kind twice must free it twice.
// A pair that is not registered is ignored.
void DynCommandRegistry::Free(ResponseOwner owner, uint16_t kind)
{
    auto found = std::find_if(records_.begin(), records_.end(),
                              [&](const Response& r) { return r.owner == owner && r.kind == kind; });
    if (found != records_.end())
        records_.erase(found);
}

void DynCommandRegistry::FreeId(uint16_t id)
{
    auto found = std::find_if(records_.begin(), records_.end(), [id](const Response& r) { return r.id == id; });
    if (found != records_.end())
        records_.erase(found);
}

bool DynCommandRegistry::Has(uint16_t id) const
{
    return std::any_of(records_.begin(), records_.end(), [id](const Response& r) { return r.id == id; });
}

bool DynCommandRegistry::Dispatch(uint16_t id) const
{
    for (const Response& r : records_)
        if (r.id == id) {
            const Response copy = r; // the owner may change the registry
            if (copy.owner)
                copy.owner(copy.kind);
            // The id counts as handled even without an owner. Returning here also ends the walk
            // before a registry changed by the owner could invalidate it.
            return true;
        }
    return false;
}

DynCommandRegistry& DynCommands() { return g_dyn; }

// ---- Enabler tables ----------------------------------------------------------------------------

void RegisterEnablerTable(EnablerTable table)
{
    // Null and repeated tables are ignored, so registering twice neither asks a table twice nor
    // moves it.
    if (table && std::find(g_tables.begin(), g_tables.end(), table) == g_tables.end())
        g_tables.push_back(table);
}

void UnregisterEnablerTable(EnablerTable table)
{
    g_tables.erase(std::remove(g_tables.begin(), g_tables.end(), table), g_tables.end());
}

// ---- Routing -----------------------------------------------------------------------------------

bool RouteCommand(ApWindow& frame, uint32_t id)
{
    // Run-time ids belong to the frame's pre-processing; the others reach the focused pane first.
    if (!g_dyn.Has(static_cast<uint16_t>(id)))
        if (PWindow* pane = ActivePane(); pane && pane->Find(id)) {
            // The pane took the id, so the frame's ProcessCommand does not run and the last
            // command is noted here.
            Frame().lastCommand = id;
            return true;
        }
    return frame.ProcessCommand(id);
}

bool TranslateFrameAccelerator(const QKeyEvent& key)
{
    ApWindow* frame = MainWindow();
    if (!frame)
        return false;
    // The keypad flag is dropped so that a keypad key matches a shortcut defined without it.
    const QKeySequence pressed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key.key())));
    for (QShortcut* shortcut : frame->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
        const QVariant id = shortcut->property(kAcceleratorProperty);
        if (!id.isValid() || !shortcut->isEnabled() || shortcut->key() != pressed)
            continue;
        // A disabled command's key is taken all the same: it does nothing.
        if (CommandEnabled(*frame, id.toUInt()))
            RouteCommand(*frame, id.toUInt());
        return true;
    }
    return false;
}

bool CommandEnabled(ApWindow& frame, uint32_t id)
{
    bool enabled = true;
    PWindow* pane = ActivePane();
    if (pane && pane->FindEnabler(id, enabled))
        return enabled;
    // A copy: a table may come or go while it is asked.
    const std::vector<EnablerTable> tables = g_tables;
    // A table returns false for ids it does not own, which passes the question on. CM_PROGRAM, for
    // example, is answered by ApWindowZENTA::EditionEnabler while that is registered, but CM_LOAD
    // falls through it.
    for (EnablerTable table : tables)
        if (table(id, enabled))
            return enabled;
    return ShellEnabled(frame, id);
}

bool IsEditorCommand(uint32_t id)
{
    return std::find(std::begin(kEditorCommands), std::end(kEditorCommands), id) != std::end(kEditorCommands);
}

void ResetCommandRouterForTests()
{
    // Only the run-time ids go; registered enabler tables stay.
    g_dyn.Clear();
}
