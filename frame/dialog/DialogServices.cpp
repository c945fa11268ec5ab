// Hooks and resource lookups that dialogs share.
#include "frame/dialog/DialogServices.h"

#include "common/LangText.h"
#include "common/Message.h"
#include "frame/window/ActiveWindows.h"
#include "frame/options/ColorSet.h"
#include "frame/dialog/ControlIds.h"
#include "frame/main/ToolbarIcons.h"
#include "frame/main/UtilityOps.h"
#include "frame/layouts/DialogLayouts.h"
#include "resources/RcData.h"
#include "resources/StringTable.h"

#include <QWidget>

#include <map>

namespace {

// Gives dialogs one path to the program's numeric entry, colours, busy display, help and
// resources, mostly by forwarding. The bitmap registry is shared state: registering, removing,
// testing and loading go through one map, which fills itself with the button bitmaps on first use.
// The resource checks build on that map, and the localized id lookup builds on those checks.
constexpr uint32_t kMsgResourceNotLinked = 6484;
constexpr uint16_t kResourceTypeNames = 6484;

// When the first call comes from RegisterBitmapResource, the button bitmaps go in before the
// caller's own entry, so the caller's loader replaces a button loader of the same id.
std::map<uint32_t, BitmapLoader>& Bitmaps()
{
    static std::map<uint32_t, BitmapLoader> bitmaps;
    static bool buttonBitmaps = false;
    if (!buttonBitmaps) {
        // Set first: the registrations come back here.
        buttonBitmaps = true;
        RegisterButtonBitmaps();
    }
    return bitmaps;
}

} // namespace

uint32_t DialogEvalInteger(const char* text, uint16_t quiet)
{
    return Neighbour::EvalInteger(text, quiet);
}

uint32_t DialogEvalAddress(const char* text, int16_t space, uint8_t quiet)
{
    return Neighbour::EvalAddress(text, space, quiet);
}

uint32_t DialogEvalFailed()
{
    return Neighbour::ExprErrorFlag;
}

uint32_t DialogColor(uint32_t colorId)
{
    // The defaults below also serve when the set is registered but has no such entry.
    if (const ColorSet* set = FindColorSet(MiscColorSetKind))
        if (set->FindEntry(static_cast<uint16_t>(colorId)))
            return set->GetColor(static_cast<uint16_t>(colorId));
    switch (colorId) {
    case kColorGroupBoxText: return 0x800000;
    case kColorListText1: return 0xFF0000;
    case kColorListText2: return 0x008000;
    default: return 0;
    }
}

DialogBusyScopeHooks& DialogBusyHooks()
{
    static DialogBusyScopeHooks hooks;
    return hooks;
}

DialogBusyScope::DialogBusyScope(const char* text, uint32_t background, uint32_t foreground, uint32_t icon)
{
    if (DialogBusyHooks().enter)
        DialogBusyHooks().enter(text, background, foreground, icon);
}

DialogBusyScope::~DialogBusyScope()
{
    if (DialogBusyHooks().leave)
        DialogBusyHooks().leave();
}

void DialogHelpCall(uint32_t data, uint32_t command)
{
    CallWinHelp(data, command);
}

QWidget* DialogParent()
{
    return GetDialogParent();
}

void RegisterBitmapResource(uint32_t id, BitmapLoader loader)
{
    Bitmaps()[id] = std::move(loader);
}

void UnregisterBitmapResource(uint32_t id)
{
    Bitmaps().erase(id);
}

bool HasBitmapResource(uint32_t id)
{
    auto it = Bitmaps().find(id);
    // An entry with an empty loader counts as no resource; LoadBitmapResource makes the same test
    // before it calls the loader.
    return it != Bitmaps().end() && it->second;
}

QImage LoadBitmapResource(uint32_t id)
{
    auto it = Bitmaps().find(id);
    return it != Bitmaps().end() && it->second ? it->second() : QImage();
}

bool ProgramHasResource(uint32_t id, uint32_t type)
{
    switch (type) {
    case RT_DIALOG: return HasDialogLayout(id);
    case RT_BITMAP: return HasBitmapResource(id);
    case RT_STRING: return FindProgramString(id) != nullptr;
    case RT_RCDATA: return FindProgramRcData(id).has_value();
    default: return false;
    }
}

uint32_t GetLocalizedResId(uint32_t id, uint32_t type)
{
    // With Language non-zero, dialog 22079 becomes 32079 if that layout exists and stays 22079
    // otherwise.
    if (Language && ProgramHasResource(id + 10000, type))
        return id + 10000;
    return id;
}

uint32_t GetLocalizedResIdChecked(uint32_t id, uint32_t type)
{
    uint32_t localized = GetLocalizedResId(id, type);
    // An unchanged id means that no localized resource was picked, so the base id itself must be
    // checked. The message does not change the result: the id is still returned.
    if (localized == id && !ProgramHasResource(id, type))
        DoMessage("m", kMsgResourceNotLinked, id, LoadRcDataText(kResourceTypeNames, type));
    return localized;
}
