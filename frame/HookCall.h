// Calling a hook that a higher layer installs: what a call does while nothing is installed.
#pragma once

#include <type_traits>
#include <utility>

// Calls the hook when it is installed.
template <class Hook, class... Args>
void CallHook(const Hook& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

// The hook's answer, or fallback while it is not installed.
template <class Hook, class... Args>
auto CallHookOr(const Hook& hook, std::invoke_result_t<const Hook&, Args...> fallback, Args&&... args)
    -> std::invoke_result_t<const Hook&, Args...>
{
    return hook ? hook(std::forward<Args>(args)...) : fallback;
}
