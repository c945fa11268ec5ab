// Formatted input with scanf rules for scripts, over characters from a text or a stream.
#include "script/builtins/ScriptScanner.h"

#include <cctype>
#include <cstdlib>

namespace {

bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int DigitValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

class Scanner {
public:
    explicit Scanner(ScanSource& in) : in_(in) {}

    int Get()
    {
        int c = in_.Get();
        if (c == EOF)
            ended_ = true;
        else
            ++consumed_;
        return c;
    }
    void Unget(int c)
    {
        if (c == EOF)
            return;
        in_.Unget(c);
        --consumed_;
    }
    void SkipSpace()
    {
        int c;
        do
            c = Get();
        while (IsSpace(c));
        Unget(c);
    }
    bool Ended() const { return ended_; }
    size_t Consumed() const { return consumed_; }

    // An integer of the base (0: as C's %i decides), at most width characters. A "0x" prefix
    // without digits after it reads as 0, as C's library reads it.
    bool Integer(int base, size_t width, int64_t& out)
    {
        std::string text;
        int c = Get();
        if ((c == '+' || c == '-') && text.size() < width) {
            text += char(c);
            c = Get();
        }
        const size_t signs = text.size();
        size_t digits = 0;
        bool prefix = false;
        if ((base == 0 || base == 16) && c == '0' && text.size() < width) {
            text += '0';
            ++digits;
            c = Get();
            if ((c == 'x' || c == 'X') && text.size() < width) {
                prefix = true;
                c = Get();
                base = 16;
            } else if (base == 0) {
                base = 8;
            }
        }
        if (base == 0)
            base = 10;
        while (c != EOF && DigitValue(c) < base && text.size() + (prefix ? 1 : 0) < width) {
            text += char(c);
            ++digits;
            c = Get();
        }
        Unget(c);
        if (!digits)
            return false;
        uint64_t value = 0;
        for (size_t k = signs; k < text.size(); ++k)
            value = value * uint64_t(base) + uint64_t(DigitValue(text[k]));
        out = signs && text[0] == '-' ? -int64_t(value) : int64_t(value);
        return true;
    }

    // A real number as C's library reads one, at most width characters: decimal digits with a
    // point and an exponent, hexadecimal ones after "0x" with a binary exponent after 'p', or
    // inf, infinity and nan in any case.
    bool Real(size_t width, double& out)
    {
        std::string text;
        int c = Get();
        auto fits = [&] { return text.size() < width; };
        auto take = [&] {
            text += char(c);
            c = Get();
        };
        auto digitsOf = [&](int base) {
            size_t n = 0;
            for (; c != EOF && DigitValue(c) < base && fits(); ++n)
                take();
            return n;
        };
        if ((c == '+' || c == '-') && fits())
            take();
        if (c == 'i' || c == 'I' || c == 'n' || c == 'N') {
            const bool infinity = c == 'i' || c == 'I';
            bool whole = Word(infinity ? "inf" : "nan", width, text, c);
            if (whole && infinity && (c == 'i' || c == 'I') && fits())
                whole = Word("inity", width, text, c);
            Unget(c);
            if (!whole)
                return false;
            out = std::strtod(text.c_str(), nullptr);
            return true;
        }
        int base = 10;
        size_t digits = 0;
        if (c == '0' && fits()) {
            take();
            if ((c == 'x' || c == 'X') && fits()) {
                take();
                base = 16;
            } else {
                digits = 1;
            }
        }
        digits += digitsOf(base);
        bool point = false;
        if (c == '.' && fits()) {
            take();
            point = true;
            digits += digitsOf(base);
        }
        // C's library takes "0x." for 0, and "0x" alone for nothing.
        if (!digits && !(base == 16 && point)) {
            Unget(c);
            return false;
        }
        const int exponent = base == 16 ? 'p' : 'e';
        if (digits && std::tolower(c) == exponent && fits()) {
            take();
            if ((c == '+' || c == '-') && fits())
                take();
            digitsOf(10);
        }
        Unget(c);
        // An exponent without digits is read and stands for none: the conversion stops before it.
        out = std::strtod(text.c_str(), nullptr);
        return true;
    }

private:
    // The rest of a word, case-insensitively, onto the text; false at the first character that
    // differs (which stays in c) or when the width ends the word.
    bool Word(std::string_view word, size_t width, std::string& text, int& c)
    {
        for (char w : word) {
            if (text.size() >= width || c == EOF || std::tolower(c) != w)
                return false;
            text += char(c);
            c = Get();
        }
        return true;
    }

    ScanSource& in_;
    bool ended_ = false;
    size_t consumed_ = 0;
};

// The set of a %[ conversion from just after the '['; k ends on its ']'.
std::string ScanSet(std::string_view format, size_t& k, bool& negated)
{
    negated = k < format.size() && format[k] == '^';
    if (negated)
        ++k;
    std::string set;
    if (k < format.size() && format[k] == ']')
        set += format[k++];
    while (k < format.size() && format[k] != ']') {
        if (format[k] == '-' && !set.empty() && k + 1 < format.size() && format[k + 1] != ']') {
            for (int c = static_cast<unsigned char>(set.back()) + 1; c <= static_cast<unsigned char>(format[k + 1]); ++c)
                set += char(c);
            k += 2;
            continue;
        }
        set += format[k++];
    }
    return set;
}

} // namespace

int ScanFormatted(std::string_view format, ScanSource& in, size_t maxValues, std::vector<ScanValue>& values)
{
    Scanner scan(in);
    int assigned = 0;
    bool converted = false;
    // EOF when the input ended where the failing directive began, before any conversion;
    // otherwise the count: C tells an input failure from a matching one so.
    size_t directiveStart = 0;
    auto result = [&] {
        return !converted && scan.Ended() && scan.Consumed() == directiveStart ? EOF : assigned;
    };
    const size_t n = format.size();
    for (size_t k = 0; k < n; ++k) {
        const char f = format[k];
        if (IsSpace(static_cast<unsigned char>(f))) {
            scan.SkipSpace();
            continue;
        }
        if (f != '%' || (k + 1 < n && format[k + 1] == '%')) {
            if (f == '%') {
                ++k;
                scan.SkipSpace();
            }
            directiveStart = scan.Consumed();
            int c = scan.Get();
            if (c != static_cast<unsigned char>(f)) {
                scan.Unget(c);
                return result();
            }
            continue;
        }
        ++k;
        const bool suppress = k < n && format[k] == '*';
        if (suppress)
            ++k;
        size_t width = 0;
        while (k < n && format[k] >= '0' && format[k] <= '9')
            width = std::min<size_t>(width * 10 + size_t(format[k++] - '0'), 1u << 20);
        while (k < n && std::string_view("hlLqjzt").find(format[k]) != std::string_view::npos)
            ++k;
        if (k >= n)
            break;
        const char conv = format[k];
        // Every conversion but %c, %[ and %n skips blanks first.
        if (conv != 'c' && conv != '[' && conv != 'n')
            scan.SkipSpace();
        directiveStart = scan.Consumed();
        if (!suppress && values.size() >= maxValues)
            return result();
        ScanValue value;
        switch (conv) {
        case 'n':
            if (!suppress) {
                value.integer = int64_t(scan.Consumed());
                values.push_back(value);
            }
            continue;
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'p': {
            const int base = conv == 'i' ? 0 : conv == 'o' ? 8 : (conv == 'x' || conv == 'X' || conv == 'p') ? 16 : 10;
            if (!scan.Integer(base, width ? width : SIZE_MAX, value.integer))
                return result();
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            value.kind = ScanValue::Real;
            if (!scan.Real(width ? width : SIZE_MAX, value.real))
                return result();
            break;
        case 's': {
            value.kind = ScanValue::Chars;
            value.terminated = true;
            int c = scan.Get();
            while (c != EOF && !IsSpace(c) && (!width || value.chars.size() < width)) {
                value.chars += char(c);
                c = scan.Get();
            }
            scan.Unget(c);
            if (value.chars.empty())
                return result();
            break;
        }
        case 'c': {
            value.kind = ScanValue::Chars;
            const size_t count = width ? width : 1;
            while (value.chars.size() < count) {
                int c = scan.Get();
                if (c == EOF)
                    break;
                value.chars += char(c);
            }
            if (value.chars.empty())
                return result();
            break;
        }
        case '[': {
            ++k;
            bool negated = false;
            const std::string set = ScanSet(format, k, negated);
            value.kind = ScanValue::Chars;
            value.terminated = true;
            int c = scan.Get();
            while (c != EOF && (set.find(char(c)) != std::string::npos) != negated &&
                   (!width || value.chars.size() < width)) {
                value.chars += char(c);
                c = scan.Get();
            }
            scan.Unget(c);
            if (value.chars.empty())
                return result();
            break;
        }
        default:
            return result(); // not a conversion: the scan ends, as C leaves it undefined
        }
        converted = true;
        if (!suppress) {
            values.push_back(std::move(value));
            ++assigned;
        }
    }
    return assigned;
}
