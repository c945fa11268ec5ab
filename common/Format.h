// Checked printf-style formatting: each conversion is matched against the type of its argument.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// One argument of a printf-style format, with the type it really has.
struct FmtArg {
    enum Kind { Int, UInt, Double, Text, Pointer };
    Kind kind = Int;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    std::string_view s;
    const void* p = nullptr;

    FmtArg() = default;
    template <class T>
        requires std::is_integral_v<T>
    FmtArg(T v)
    {
        if constexpr (std::is_signed_v<T>) {
            kind = Int;
            i = v;
        } else {
            kind = UInt;
            u = v;
        }
    }
    template <class T>
        requires std::is_enum_v<T>
    FmtArg(T v) : FmtArg(static_cast<std::underlying_type_t<T>>(v)) {}
    FmtArg(double v) : kind(Double), d(v) {}
    FmtArg(float v) : kind(Double), d(v) {}
    FmtArg(const char* v) : kind(Text), s(v ? std::string_view(v) : std::string_view("(null)")) {}
    FmtArg(char* v) : FmtArg(static_cast<const char*>(v)) {}
    FmtArg(const unsigned char* v) : FmtArg(reinterpret_cast<const char*>(v)) {}
    FmtArg(const std::string& v) : kind(Text), s(v) {}
    FmtArg(std::string_view v) : kind(Text), s(v) {}
    FmtArg(const void* v) : kind(Pointer), p(v) {}
    FmtArg(std::nullptr_t) : kind(Pointer) {}
};

using FmtArgs = std::span<const FmtArg>;

template <class... A>
std::array<FmtArg, sizeof...(A)> MakeFmtArgs(const A&... args)
{
    return {FmtArg(args)...};
}

// Widths and precisions are taken up to this many characters, a larger one as this: one more
// than the longest output a caller keeps (8,192 characters), so that a field too wide for it
// still runs over and the caller's cut shows, while a huge field cannot take the memory.
constexpr int kFormatFieldMost = 8193;

// Formats with printf rules (flags, width, precision, h/l/ll/L/I64 lengths; d i u o x X c s f e E g G p %).
// A conversion whose argument is missing or of the wrong kind renders safely: a number given
// for %s is printed as a number, a text given for %d prints as the text, a missing argument
// prints nothing. No argument is ever read that was not given.
std::string FormatChecked(std::string_view format, FmtArgs args);

template <class... A>
std::string Format(std::string_view format, const A&... args)
{
    auto packed = MakeFmtArgs(args...);
    return FormatChecked(format, packed);
}
