// Argument lists built at run time: the checked formatter for printf-style formats, and calls
// into loaded libraries through libffi.
#include "common/ArgList.h"

#include <ffi.h>

#include <array>
#include <cstring>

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
    // Every word is an integer-class argument of the machine's word size: the calling convention
    // puts each where the function looks for it (registers first, then the stack), and a variadic
    // function finds no floating-point registers in use.
    ffi_type* word = sizeof(uintptr_t) == 8 ? &ffi_type_uint64 : &ffi_type_uint32;
    std::array<ffi_type*, kMaxCallArgs> types;
    std::array<void*, kMaxCallArgs> values;
    for (size_t i = 0; i < args.size(); ++i) {
        types[i] = word;
        values[i] = const_cast<uintptr_t*>(&args[i]);
    }
    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(args.size()), word, types.data()) != FFI_OK)
        return false;
    ffi_arg returned = 0;
    ffi_call(&cif, reinterpret_cast<void (*)()>(function), &returned, values.data());
    result = static_cast<uintptr_t>(returned);
    return true;
}
