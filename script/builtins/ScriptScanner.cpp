// Formatted input with scanf rules for scripts, over characters from a text or a stream.
#include "script/builtins/ScriptScanner.h"

#include <cctype>
#include <charconv>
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

    // An integer of the base (0: as C's %i decides), at most width characters.
    bool Integer(int base, size_t width, int64_t& out)
    {
        std::string text;
        int c = Get();
        if ((c == '+' || c == '-') && text.size() < width) {
            text += char(c);
            c = Get();
        }
        if ((base == 0 || base == 16) && c == '0' && text.size() < width) {
            text += '0';
            c = Get();
            if ((c == 'x' || c == 'X') && text.size() < width) {
                text += char(c);
                c = Get();
                base = 16;
            } else if (base == 0) {
                base = 8;
            }
        }
        if (base == 0)
            base = 10;
        size_t digits = text.size() && text.back() == '0' ? 1 : 0;
        while (c != EOF && DigitValue(c) < base && text.size() < width) {
            text += char(c);
            ++digits;
            c = Get();
        }
        Unget(c);
        if (!digits)
            return false;
        const bool negative = text[0] == '-';
        size_t from = text.find_first_not_of("+-");
        if (base == 16 && text.size() > from + 1 && (text[from + 1] == 'x' || text[from + 1] == 'X'))
            from += 2;
        uint64_t value = 0;
        for (size_t k = from; k < text.size(); ++k)
            value = value * uint64_t(base) + uint64_t(DigitValue(text[k]));
        out = negative ? -int64_t(value) : int64_t(value);
        return true;
    }

    // A real number, at most width characters.
    bool Real(size_t width, double& out)
    {
        std::string text;
        auto take = [&](int& c) {
            text += char(c);
            c = Get();
        };
        int c = Get();
        if ((c == '+' || c == '-') && text.size() < width)
            take(c);
        size_t digits = 0;
        while (c >= '0' && c <= '9' && text.size() < width) {
            take(c);
            ++digits;
        }
        if (c == '.' && text.size() < width) {
            take(c);
            while (c >= '0' && c <= '9' && text.size() < width) {
                take(c);
                ++digits;
            }
        }
        if (digits && (c == 'e' || c == 'E') && text.size() < width) {
            take(c);
            if ((c == '+' || c == '-') && text.size() < width)
                take(c);
            while (c >= '0' && c <= '9' && text.size() < width)
                take(c);
        }
        Unget(c);
        if (!digits)
            return false;
        // An exponent without digits reads as none.
        while (!text.empty() && !std::isdigit(static_cast<unsigned char>(text.back())) && text.back() != '.')
            text.pop_back();
        const char* first = text.data() + (text[0] == '+' ? 1 : 0);
        return std::from_chars(first, text.data() + text.size(), out).ec == std::errc();
    }

private:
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
    auto result = [&] { return !converted && scan.Ended() ? EOF : assigned; };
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
            scan.SkipSpace();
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
            scan.SkipSpace();
            value.kind = ScanValue::Real;
            if (!scan.Real(width ? width : SIZE_MAX, value.real))
                return result();
            break;
        case 's': {
            scan.SkipSpace();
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
