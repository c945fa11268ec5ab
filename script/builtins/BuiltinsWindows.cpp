// The scripts' built-ins for windows, dialogs and the desktop.
#include "script/builtins/WindowFamilies.h"

#include <vector>

std::span<const NamedHandler> WindowHandlers()
{
    static const std::vector<NamedHandler> handlers = [] {
        std::vector<NamedHandler> all;
        for (auto part : {StreamWindowHandlers(), UserWindowHandlers(), DesktopHandlers()})
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }();
    return handlers;
}
