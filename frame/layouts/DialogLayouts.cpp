// The registry of dialog layouts.
#include "frame/layouts/DialogLayouts.h"

#include "frame/layouts/LayoutKit.h"

#include <map>

namespace {

// Keeps the layout builders in one map by template id, reached only through this function, so the
// first registration or lookup also brings in the frame's own templates. BuildDialogLayout finds a
// builder here, runs it on the target and then links the labels to their controls.
std::map<uint32_t, DialogLayoutBuilder>& Registry()
{
    static std::map<uint32_t, DialogLayoutBuilder> registry;
    static bool frameLayouts = false;
    if (!frameLayouts) {
        // Set first: the frame's registrations come back here.
        frameLayouts = true;
        RegisterFrameDialogLayouts();
    }
    return registry;
}

} // namespace

void RegisterDialogLayout(uint32_t templateId, DialogLayoutBuilder builder)
{
    Registry()[templateId] = std::move(builder);
}

void UnregisterDialogLayout(uint32_t templateId)
{
    Registry().erase(templateId);
}

bool HasDialogLayout(uint32_t templateId)
{
    auto& registry = Registry();
    auto it = registry.find(templateId);
    // An id can be present with an empty function, which would throw if called, so it counts as
    // having no layout.
    return it != registry.end() && it->second;
}

uint32_t EnsureDialogLayout(uint32_t templateId, DialogLayoutBuilder builder)
{
    if (!HasDialogLayout(templateId))
        RegisterDialogLayout(templateId, std::move(builder));
    return templateId;
}

uint32_t EnsureBilingualDialogLayout(uint32_t templateId, const DialogLayoutBuilder& builder)
{
    // Each id is checked separately: for 20600, a builder already registered at 30600 stays while
    // 20600 still gets this one.
    EnsureDialogLayout(templateId + 10000, builder);
    return EnsureDialogLayout(templateId, builder);
}

bool BuildDialogLayout(uint32_t templateId, QWidget* target)
{
    auto& registry = Registry();
    auto it = registry.find(templateId);
    if (it == registry.end() || !it->second || !target)
        return false;
    it->second(target);
    // Must follow the builder, because it walks the finished layout.
    layout::BuddyLabels(target);
    return true;
}

std::vector<uint32_t> DialogLayoutIds()
{
    std::vector<uint32_t> ids;
    for (const auto& [id, builder] : Registry())
        if (builder)
            ids.push_back(id);
    return ids;
}
