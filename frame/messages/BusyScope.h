// MSControl: a busy scope shown in the main control bar while it lives, innermost first.
#pragma once

#include "common/SContainer.h"
#include "frame/options/ColorSet.h"

#include <cstdint>
#include <memory>
#include <string>

class WaitBox;

class MSControl : public BaseObject {
public:
    // text is a bilingual pair; colours are 0x00BBGGRR.
    MSControl(const char* text, uint32_t background, uint32_t foreground, bool waitCursor, bool waitBox,
              uint16_t iconId);
    ~MSControl() override;
    MSControl(const MSControl&) = delete;
    MSControl& operator=(const MSControl&) = delete;

    bool IsEqual(const BaseObject* other) const override
    {
        auto* o = dynamic_cast<const MSControl*>(other);
        return o && o->serial == serial;
    }

    std::string text;
    std::unique_ptr<WaitBox> waitBox;
    uint32_t background;
    uint32_t foreground;
    uint32_t serial;
    bool waitCursorSet = false;
    bool listed = false;
};

// The live scopes in the order they were opened (not owning); the last is the innermost.
PSContainer<MSControl>& BusyScopes();
// The innermost listed scope, or null.
const MSControl* InnermostBusyScope();
// The main window's termination forgets every scope without deleting it.
void ForgetBusyScopes();

// Dialog and property-sheet runs open their scopes through the dialog framework's hooks; this
// installs them (and the forgetting at termination) as MSControl scopes.
void InstallBusyScopeHooks();
