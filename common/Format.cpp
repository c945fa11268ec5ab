// Checked printf-style formatting for formats that come from resources, scripts and files.
#include "common/Format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// Expands a printf-style format against typed arguments, so that a mismatch between the two never
// reaches the C library. FormatChecked scans the format once, gathers the flags, width, precision
// and length of each conversion in a Field, and passes it with the next argument to AppendArg.
// That function picks the output by the conversion letter and by the kind the argument really has:
// texts go to AppendText, while numbers are first cut to size by SignedOf or UnsignedOf and then
// printed by Append. One argument index is shared by stars and conversions, so arguments are used
// up strictly from left to right.
struct Field {
    // Each flag once, in a fixed order: C reads a repeated flag as one, and the rebuilt format
    // stays short however many the format gives.
    std::string flags;
    // -1 means not given, for width and precision alike; a precision of 0 is a real value and cuts
    // a text to nothing.
    int width = -1;
    int precision = -1;
    enum Length { Default, Short, Char, Long, LongLong } length = Default;
};

// Formats one value with a format that we build ourselves, so its type always matches.
template <class T>
void Append(std::string& out, const Field& field, char conv, const char* lengthMod, T value)
{
    // With width and precision at most kFormatFieldMost (four digits) and each flag once, the
    // longest format is 18 characters. Raising that limit or letting flags repeat would need this
    // size checked again.
    char f[64];
    std::snprintf(f, sizeof f, "%%%s%s%s%s%s%c", field.flags.c_str(),
        field.width >= 0 ? std::to_string(field.width).c_str() : "",
        field.precision >= 0 ? "." : "",
        field.precision >= 0 ? std::to_string(field.precision).c_str() : "",
        lengthMod, conv);
    char small[128];
    // The result is the full length needed, even when the output was cut; the terminator needs one
    // byte more, so a result of exactly 128 takes the second pass below.
    int n = std::snprintf(small, sizeof small, f, value);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof small) {
        // Appending by length keeps a zero byte that %c may have produced.
        out.append(small, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), f, value);
    big.resize(static_cast<size_t>(n));
    out += big;
}

// Width and precision count bytes. The precision cuts first and the width then pads: "%-6.3s" with
// "abcdef" gives "abc" and three spaces. Padding is done with spaces even when the 0 flag is set.
void AppendText(std::string& out, const Field& field, std::string_view text)
{
    if (field.precision >= 0 && text.size() > static_cast<size_t>(field.precision))
        text = text.substr(0, static_cast<size_t>(field.precision));
    size_t pad = field.width > 0 && text.size() < static_cast<size_t>(field.width)
        ? static_cast<size_t>(field.width) - text.size() : 0;
    bool left = field.flags.find('-') != std::string::npos;
    if (!left)
        out.append(pad, ' ');
    out += text;
    if (left)
        out.append(pad, ' ');
}

// The integer of an argument, as the conversion reads it. The program's int and long are 32 bits.
int64_t SignedOf(const FmtArg& a, Field::Length len)
{
    // Every kind is first widened to 64 bits, and the length then decides how much is kept.
    // Default and Long both keep 32 bits, so an unsigned 4294967295 under %d or %ld prints as -1,
    // and under %lld in full.
    int64_t v = a.kind == FmtArg::Int ? a.i
        : a.kind == FmtArg::UInt ? static_cast<int64_t>(a.u)
        : a.kind == FmtArg::Double ? static_cast<int64_t>(a.d)
        : static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.p));
    switch (len) {
    case Field::Char: return static_cast<int8_t>(v);
    case Field::Short: return static_cast<int16_t>(v);
    case Field::LongLong: return v;
    default: return static_cast<int32_t>(v);
    }
}

uint64_t UnsignedOf(const FmtArg& a, Field::Length len)
{
    // Asks for LongLong so that nothing is cut before the unsigned cut below: -1 gives ffffffff
    // under %x and ff under %hhx.
    uint64_t v = static_cast<uint64_t>(SignedOf(a, Field::LongLong));
    switch (len) {
    case Field::Char: return static_cast<uint8_t>(v);
    case Field::Short: return static_cast<uint16_t>(v);
    case Field::LongLong: return v;
    default: return static_cast<uint32_t>(v);
    }
}

void AppendArg(std::string& out, const Field& field, char conv, const FmtArg* arg)
{
    if (!arg)
        return;
    switch (conv) {
    case 'd':
    case 'i':
        if (arg->kind == FmtArg::Text)
            return AppendText(out, field, arg->s);
        // The length has done its work in SignedOf; the value always goes out as long long with
        // "ll", so the rebuilt format does not depend on the modifier in the original.
        return Append(out, field, 'd', "ll", static_cast<long long>(SignedOf(*arg, field.length)));
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (arg->kind == FmtArg::Text)
            return AppendText(out, field, arg->s);
        return Append(out, field, conv, "ll", static_cast<unsigned long long>(UnsignedOf(*arg, field.length)));
    case 'c':
        if (arg->kind == FmtArg::Text)
            return AppendText(out, field, arg->s.substr(0, 1));
        return Append(out, field, 'c', "", static_cast<int>(static_cast<unsigned char>(SignedOf(*arg, Field::Default))));
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        if (arg->kind == FmtArg::Text)
            return AppendText(out, field, arg->s);
        // An integer is converted from its full 64 bits here; the length modifier plays no part.
        return Append(out, field, conv, "",
            arg->kind == FmtArg::Double ? arg->d
            : arg->kind == FmtArg::UInt ? static_cast<double>(arg->u)
            : static_cast<double>(SignedOf(*arg, Field::LongLong)));
    case 's':
        if (arg->kind == FmtArg::Text)
            return AppendText(out, field, arg->s);
        // The empty Field drops the width, precision and flags written for a text, here and for
        // the integers below: "%5s" given 42 prints just "42".
        if (arg->kind == FmtArg::Double)
            return Append(out, Field{}, 'g', "", arg->d);
        if (arg->kind == FmtArg::Pointer)
            return AppendText(out, field, arg->p ? "(pointer)" : "(null)");
        return Append(out, Field{}, arg->kind == FmtArg::UInt ? 'u' : 'd', "ll",
            arg->kind == FmtArg::UInt ? static_cast<long long>(arg->u) : static_cast<long long>(arg->i));
    case 'p': {
        // The format's own flags, width and precision are ignored: the value is printed in
        // upper-case hex, filled with zeros to at least eight digits. A text given for %p has a
        // null p and prints 00000000.
        const Field hex{std::string(1, '0'), 8};
        return Append(out, hex, 'X', "ll", static_cast<unsigned long long>(UnsignedOf(*arg, Field::LongLong)));
    }
    default:
        return;
    }
}

} // namespace

std::string FormatChecked(std::string_view format, FmtArgs args)
{
    std::string out;
    out.reserve(format.size() + 16);
    size_t next = 0;
    auto take = [&]() -> const FmtArg* { return next < args.size() ? &args[next++] : nullptr; };
    // A '*' takes the int the argument holds; an argument that is no number gives none.
    auto takeStar = [&](int64_t& v) {
        // The argument is used up even when it is refused, so the conversion that follows still
        // gets its own: "%*d" with 5 and 42 prints 42 in a field of five.
        const FmtArg* a = take();
        if (!a || a->kind == FmtArg::Text || a->kind == FmtArg::Pointer)
            return false;
        v = SignedOf(*a, Field::Default);
        return true;
    };
    const size_t n = format.size();
    for (size_t k = 0; k < n; ++k) {
        char c = format[k];
        if (c != '%') {
            out += c;
            continue;
        }
        // start stays on the percent sign, so that an unfinished or unknown conversion can be
        // copied out exactly as written.
        size_t start = k++;
        if (k < n && format[k] == '%') {
            out += '%';
            continue;
        }
        Field field;
        bool flags[5] = {};
        constexpr std::string_view kFlags = "-+ #0";
        for (size_t f; k < n && (f = kFlags.find(format[k])) != std::string_view::npos; ++k)
            flags[f] = true;
        if (k < n && format[k] == '*') {
            // A negative width is the '-' flag and the width without its sign, as in C.
            int64_t w = 0;
            if (takeStar(w)) {
                flags[0] = flags[0] || w < 0;
                // The star's value came through a 32-bit cut, so negating it in 64 bits cannot
                // overflow, even for the lowest int.
                field.width = static_cast<int>(std::min<int64_t>(w < 0 ? -w : w, kFormatFieldMost));
            }
            ++k;
        } else {
            int w = 0;
            bool any = false;
            while (k < n && format[k] >= '0' && format[k] <= '9') {
                // Once the number reaches 100000 further digits are read but no longer counted, so
                // it stays below 1000000 however long the run is, and the cap below makes it 8193.
                w = w < 100000 ? w * 10 + (format[k] - '0') : w;
                any = true;
                ++k;
            }
            if (any)
                field.width = std::min(w, kFormatFieldMost);
        }
        // Must come after the width, because a negative star width sets the '-' flag as well.
        for (size_t f = 0; f < kFlags.size(); ++f)
            if (flags[f])
                field.flags += kFlags[f];
        if (k < n && format[k] == '.') {
            ++k;
            if (k < n && format[k] == '*') {
                // A negative precision counts as none, as in C.
                int64_t p = -1;
                if (takeStar(p) && p >= 0)
                    field.precision = static_cast<int>(std::min<int64_t>(p, kFormatFieldMost));
                ++k;
            } else {
                // A point without digits means precision 0, as in C, so "%.s" prints nothing.
                int p = 0;
                while (k < n && format[k] >= '0' && format[k] <= '9') {
                    p = p < 100000 ? p * 10 + (format[k] - '0') : p;
                    ++k;
                }
                field.precision = std::min(p, kFormatFieldMost);
            }
        }
        // Length modifiers, Windows' I64 and I32 included.
        for (bool more = true; more && k < n;) {
            switch (format[k]) {
            case 'h':
                // A second h narrows Short to Char, as a second l below widens Long to LongLong.
                field.length = field.length == Field::Short ? Field::Char : Field::Short;
                ++k;
                break;
            case 'l':
                field.length = field.length == Field::Long ? Field::LongLong : Field::Long;
                ++k;
                break;
            case 'L':
            case 'q':
            case 'j':
                field.length = Field::LongLong;
                ++k;
                break;
            case 'z':
            case 't':
                // Skipped without changing the length, so "%zu" alone reads 32 bits.
                ++k;
                break;
            case 'I':
                if (format.substr(k, 3) == "I64") {
                    field.length = Field::LongLong;
                    k += 3;
                } else if (format.substr(k, 3) == "I32") {
                    k += 3;
                } else {
                    ++k;
                }
                break;
            default:
                more = false;
            }
        }
        // The format ended inside a conversion; its text is kept, so "50%" comes out unchanged.
        if (k >= n) {
            out.append(format.substr(start));
            break;
        }
        char conv = format[k];
        if (conv == 'n') {
            // The argument is still used up, which keeps the later conversions lined up with
            // theirs.
            take(); // Never written through: a foreign format must not store anything.
            continue;
        }
        // An unknown letter is copied with everything since the percent sign, and takes no
        // argument for itself.
        if (std::string_view("diuoxXcfFeEgGsp").find(conv) == std::string_view::npos) {
            out.append(format.substr(start, k - start + 1));
            continue;
        }
        // take() gives null once the arguments run out, and AppendArg then adds nothing, not even
        // the padding.
        AppendArg(out, field, conv, take());
    }
    return out;
}
