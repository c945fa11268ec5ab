// The window-kind registry and the kind lookups over the global window list.
#include "frame/window/WindowKinds.h"

#include "common/LangText.h"
#include "common/Message.h"
#include "frame/options/ColorSet.h"

#include <algorithm>

namespace {

// Holds the table of window kinds and finds, opens or activates windows by kind. Kinds are
// registered as rows first; the windows themselves come from a provider function set separately.
// OpenWindowByKind joins the two: it searches the listed windows, calls the row's create function
// when none fits, and searches again.
std::vector<WindowKindDescr>& Registry()
{
    static std::vector<WindowKindDescr> rows = [] {
        std::vector<WindowKindDescr> v;
        // Room for the full table up front: registering stops at that size, so adding a row never
        // reallocates and row pointers already handed out stay valid.
        v.reserve(MaxWindowKinds);
        return v;
    }();
    return rows;
}

WindowListProvider& Provider()
{
    static WindowListProvider provider;
    return provider;
}

bool SameKind(uint32_t a, uint32_t b)
{
    // 5 matches 26 and 26 matches 5, while 5 and 7 differ.
    auto isFiveOr26 = [](uint32_t k) { return k == 5 || k == 26; };
    return a == b || (isFiveOr26(a) && isFiveOr26(b));
}

} // namespace

bool RegisterWindowKind(const WindowKindDescr& descr)
{
    auto& rows = Registry();
    if (rows.size() >= MaxWindowKinds) {
        // A kind past the table could never be opened or found: say so at start-up.
        DoMessage("m", 6744u, descr.kind,
                  PickLangText(descr.title ? descr.title : ""), static_cast<uint32_t>(MaxWindowKinds));
        return false;
    }
    rows.push_back(descr);
    return true;
}

bool RegisterWindowKind(const WindowKindDescr& descr, ColorSet& colors)
{
    // The colour set is registered even when the table refuses the kind.
    const bool registered = RegisterWindowKind(descr);
    RegisterColorSet(colors);
    return registered;
}

WindowKindDescr* GetWindowKindDescr(uint32_t kind)
{
    // Kind 0x10007 finds the row of kind 7.
    for (WindowKindDescr& d : Registry())
        if ((d.kind & 0xFFFF) == (kind & 0xFFFF))
            return &d;
    return nullptr;
}

std::span<WindowKindDescr> WindowKinds()
{
    return Registry();
}

void SortWindowKinds()
{
    // Sorting moves records between rows, so a row pointer taken earlier may afterwards show
    // another kind.
    std::stable_sort(Registry().begin(), Registry().end(),
                     [](const WindowKindDescr& a, const WindowKindDescr& b) { return a.sortOrder > b.sortOrder; });
}

void AssignWindowKindFonts(const FontSpec& font)
{
    for (WindowKindDescr& d : Registry())
        d.font = std::make_shared<FontSpec>(font);
}

void FreeWindowKindFonts()
{
    for (WindowKindDescr& d : Registry())
        d.font.reset();
}

void ClearWindowKinds()
{
    Registry().clear();
}

void SetWindowListProvider(WindowListProvider provider)
{
    Provider() = std::move(provider);
}

std::vector<KindedWindow*> ListedWindows()
{
    return Provider() ? Provider()() : std::vector<KindedWindow*>{};
}

KindedWindow* FindWindowByKind(uint32_t kind, bool includeMinimised)
{
    for (KindedWindow* w : ListedWindows()) {
        // Window kinds are compared in full here, not in their low 16 bits.
        if (!w || !SameKind(w->WindowKind(), kind))
            continue;
        if ((!includeMinimised && w->FrameMinimised()) || w->ClosePending())
            continue;
        return w;
    }
    return nullptr;
}

KindedWindow* OpenWindowByKind(uint32_t kind, bool includeMinimised)
{
    KindedWindow* w = FindWindowByKind(kind, includeMinimised);
    if (!w) {
        const WindowKindDescr* d = GetWindowKindDescr(kind);
        if (d && d->create) {
            d->create();
            // create returns nothing, so the new window must already be listed to be found.
            // Passing false keeps an older minimised window from being taken for it.
            w = FindWindowByKind(kind, false);
        }
    }
    if (w) {
        if (w->FrameMinimised())
            w->RestoreFrame();
        w->BringFrameToTop();
    }
    return w;
}

int ActivateWindowByKind(uint32_t kind)
{
    const WindowKindDescr* d = GetWindowKindDescr(kind);
    if (!d || !(d->flags & WindowKindSingle))
        return 1;
    // Minimised windows count, so a single-window kind is restored rather than opened twice.
    KindedWindow* w = FindWindowByKind(kind, true);
    if (!w)
        return 1;
    if (w->FrameMinimised())
        w->RestoreFrame();
    w->BringFrameToTop();
    return 0;
}
