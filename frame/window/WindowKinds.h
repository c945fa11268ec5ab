// The window-kind registry and the lookups that find, open and activate windows by kind.
#pragma once

#include "platform/Presenter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

struct ColorSet;
struct GadgetDescr;

// Flags of a window kind.
enum : uint8_t {
    WindowKindSingle = 1,      // one window of the kind; opening it again brings it to the top
    WindowKindProportional = 2, // proportional fonts may be chosen
    WindowKindAltScroll = 4,   // the alternative vertical-scroll handling
};

struct WindowKindDescr {
    uint32_t kind = 0;            // 0 marks an empty row
    const char* title = "";       // bilingual pair; empty for kinds without their own frame
    uint32_t width = 0;           // default size in characters
    uint32_t height = 0;
    const char* menuText = "";    // bilingual pair
    void (*create)() = nullptr;   // opens a new window of the kind; null when others create it
    const GadgetDescr* toolbar = nullptr;
    std::shared_ptr<FontSpec> font; // null in the static records, set at frame construction
    uint8_t toolbarLocation = 0;  // 1 top, 2 bottom, 3 left, 4 right, 5 none
    uint8_t titleBar = 0;
    uint8_t sortOrder = 0;        // higher first
    uint8_t flags = 0;
};

constexpr size_t MaxWindowKinds = 47;

// Copies the record into the next row. Past MaxWindowKinds it is refused with a message.
bool RegisterWindowKind(const WindowKindDescr& descr);
// A window kind with the colour set of its windows, registered in that order:
//     RegisterWindowKind({.kind = 7, .title = "Console", .width = 62, .height = 6, ...}, g_consoleColors);
bool RegisterWindowKind(const WindowKindDescr& descr, ColorSet& colors);
// The row of the kind, compared in its low 16 bits; null when not registered.
WindowKindDescr* GetWindowKindDescr(uint32_t kind);
std::span<WindowKindDescr> WindowKinds();
// Frame construction: rows by sort order, highest first (equal orders keep registration order).
void SortWindowKinds();
// Gives every registered kind its own font object made from font.
void AssignWindowKindFonts(const FontSpec& font);
// Frame destruction.
void FreeWindowKindFonts();
// Empties the registry (tests).
void ClearWindowKinds();

// A window of the global window list as the kind lookups see it.
class KindedWindow {
public:
    virtual ~KindedWindow() = default;
    virtual uint32_t WindowKind() const = 0;
    virtual bool FrameMinimised() const = 0;
    virtual void RestoreFrame() = 0;   // restores a minimised frame
    virtual void BringFrameToTop() = 0;
    // A close was asked for and is still to come: the window is on its way out.
    virtual bool ClosePending() const { return false; }
};

// The global window list hands its windows to the lookups through this; without a provider
// there are no windows.
using WindowListProvider = std::function<std::vector<KindedWindow*>()>;
void SetWindowListProvider(WindowListProvider provider);
std::vector<KindedWindow*> ListedWindows();

// The first listed window of the kind (5 and 26 count as one kind); minimised frames are
// skipped unless includeMinimised, windows whose close is pending always. Null when none.
KindedWindow* FindWindowByKind(uint32_t kind, bool includeMinimised);
// Finds, else creates through the kind's create function and finds again (minimised frames
// skipped); a found window is restored and brought to the top. Null when none.
KindedWindow* OpenWindowByKind(uint32_t kind, bool includeMinimised);
// 0 when a window of a single-window kind existed and was brought to the top; 1 when the
// caller should create one (no such window, a kind of many windows, or a kind not registered).
int ActivateWindowByKind(uint32_t kind);
