// Typed stand-ins for copying argument blocks onto the stack, which cannot work on x86-64.
#include "common/ArgList.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

template <size_t I>
using Word = uintptr_t;

// One caller per argument count: the compiler places each word where the calling convention
// wants it (registers first, then the stack).
template <size_t... I>
uintptr_t CallExactly(void* function, const uintptr_t* args, std::index_sequence<I...>)
{
    using Fn = uintptr_t (*)(Word<I>...);
    return reinterpret_cast<Fn>(function)(args[I]...);
}

using Caller = uintptr_t (*)(void*, const uintptr_t*);

template <size_t N>
uintptr_t CallN(void* function, const uintptr_t* args)
{
    return CallExactly(function, args, std::make_index_sequence<N>());
}

template <size_t... N>
constexpr std::array<Caller, sizeof...(N)> MakeCallers(std::index_sequence<N...>)
{
    return {&CallN<N>...};
}

constexpr auto kCallers = MakeCallers(std::make_index_sequence<kMaxCallArgs + 1>());

} // namespace

int SprintfArgList(char* dst, size_t dstSize, std::string_view format, FmtArgs args)
{
    if (!dst || dstSize == 0)
        return 0;
    std::string text = FormatChecked(format, args);
    size_t n = text.size() < dstSize - 1 ? text.size() : dstSize - 1;
    std::memcpy(dst, text.data(), n);
    dst[n] = 0;
    return static_cast<int>(n);
}

bool CallWithArgList(void* function, std::span<const uintptr_t> args, uintptr_t& result)
{
    if (!function || args.size() > kMaxCallArgs)
        return false;
    result = kCallers[args.size()](function, args.data());
    return true;
}
