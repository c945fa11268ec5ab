// The C library's strings and memory blocks for scripts: each argument checked in its array,
// every result that C gives as a pointer given as an index into the array.
#include "script/builtins/CLibArgs.h"

#include "script/CFSymbol.h"
#include "script/builtins/ArgChecks.h"

#include <algorithm>
#include <cstring>

namespace {

unsigned char Lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
unsigned char Upper(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

uint8_t* BlockAt(unsigned index, uint32_t offset, StackFrame& frame)
{
    return ArgArray(index, frame)->Data() + offset;
}

// Compares up to n characters of two texts of the given lengths; past its length a text reads
// as its zero. The difference of the first unequal characters, as unsigned bytes.
uint32_t CompareTexts(const TextArg& a, const TextArg& b, uint32_t n, bool foldCase)
{
    for (uint32_t i = 0; i < n; ++i) {
        unsigned char ca = i < a.length ? static_cast<unsigned char>(a.text[i]) : 0;
        unsigned char cb = i < b.length ? static_cast<unsigned char>(b.text[i]) : 0;
        if (foldCase) {
            ca = Lower(ca);
            cb = Lower(cb);
        }
        if (ca != cb)
            return uint32_t(int(ca) - int(cb));
        if (ca == 0)
            break;
    }
    return 0;
}

// ---- Copies and joins: (destination, source, ..., destination offset, source offset) ----

// Copies the source with its zero over the destination from its offset; the destination must
// have its zero at or after the offset and room for the copy.
bool CopyText(StackFrame& frame, TextArg& destination, TextArg& source)
{
    const uint32_t offD = IntArg(ArgWord(2)), offS = IntArg(ArgWord(3));
    if (!ResolveTerminated(1, offS, frame, source) || !ResolveTerminated(0, offD, frame, destination) ||
        !CheckArrayLength(offD + source.length + 1, *destination.array))
        return false;
    std::memmove(destination.text, source.text, source.length + 1);
    return true;
}

uint32_t Strcpy(StackFrame& frame)
{
    TextArg d, s;
    CopyText(frame, d, s);
    return 0;
}

uint32_t Stpcpy(StackFrame& frame)
{
    TextArg d, s;
    return CopyText(frame, d, s) ? IndexResult(d, d.text + s.length) : 0;
}

uint32_t Strcat(StackFrame& frame)
{
    const uint32_t offD = IntArg(ArgWord(2)), offS = IntArg(ArgWord(3));
    TextArg d, s;
    if (!ResolveTerminated(0, offD, frame, d) || !ResolveTerminated(1, offS, frame, s) ||
        !CheckArrayLength(offD + d.length + s.length + 1, *d.array))
        return 0;
    std::memmove(d.text + d.length, s.text, s.length + 1);
    return 0;
}

uint32_t Strncat(StackFrame& frame)
{
    const uint32_t n = IntArg(ArgWord(2)), offD = IntArg(ArgWord(3)), offS = IntArg(ArgWord(4));
    TextArg d, s;
    if (!ResolveCounted(1, offS, n, frame, s) || !ResolveTerminated(0, offD, frame, d) ||
        !CheckArrayLength(offD + d.length + s.length + 1, *d.array))
        return 0;
    std::memmove(d.text + d.length, s.text, s.length);
    d.text[d.length + s.length] = 0;
    return 0;
}

// Writes exactly n characters: the source's, then zeros.
uint32_t Strncpy(StackFrame& frame)
{
    const uint32_t n = IntArg(ArgWord(2)), offD = IntArg(ArgWord(3)), offS = IntArg(ArgWord(4));
    TextArg d, s;
    if (!ResolveCounted(1, offS, n, frame, s) || !ResolveTerminated(0, offD, frame, d) ||
        !CheckArrayLength(offD + n, *d.array))
        return 0;
    std::memmove(d.text, s.text, s.length);
    std::memset(d.text + s.length, 0, n - s.length);
    return 0;
}

// ---- Searches ----

uint32_t FindChar(StackFrame& frame, bool last)
{
    const unsigned char c = static_cast<unsigned char>(ArgWord(1));
    TextArg t;
    if (!ResolveTerminated(0, IntArg(ArgWord(2)), frame, t))
        return 0;
    // The terminator is part of the text, as in C: looking for 0 finds it.
    const char* found = nullptr;
    for (uint32_t i = 0; i <= t.length; ++i)
        if (static_cast<unsigned char>(t.text[i]) == c) {
            found = t.text + i;
            if (!last)
                break;
        }
    return IndexResult(t, found);
}

uint32_t Strchr(StackFrame& frame)
{
    return FindChar(frame, false);
}

uint32_t Strrchr(StackFrame& frame)
{
    return FindChar(frame, true);
}

// The text and the set of (text, set, text offset, set offset).
bool TextAndSet(StackFrame& frame, TextArg& t, TextArg& set)
{
    return ResolveTerminated(0, IntArg(ArgWord(2)), frame, t) && ResolveTerminated(1, IntArg(ArgWord(3)), frame, set);
}

// The length of the text's first run of characters in (inSet) or out of the set.
uint32_t SpanOf(const TextArg& t, const TextArg& set, bool inSet)
{
    const std::string_view chars(set.text, set.length);
    uint32_t i = 0;
    while (i < t.length && (chars.find(t.text[i]) != std::string_view::npos) == inSet)
        ++i;
    return i;
}

uint32_t Strspn(StackFrame& frame)
{
    TextArg t, set;
    return TextAndSet(frame, t, set) ? SpanOf(t, set, true) : 0;
}

uint32_t Strcspn(StackFrame& frame)
{
    TextArg t, set;
    return TextAndSet(frame, t, set) ? SpanOf(t, set, false) : 0;
}

uint32_t Strpbrk(StackFrame& frame)
{
    TextArg t, set;
    if (!TextAndSet(frame, t, set))
        return 0;
    const uint32_t at = SpanOf(t, set, false);
    return IndexResult(t, at < t.length ? t.text + at : nullptr);
}

uint32_t Strstr(StackFrame& frame)
{
    TextArg t, pattern;
    if (!TextAndSet(frame, t, pattern))
        return 0;
    const size_t at = std::string_view(t.text, t.length).find(std::string_view(pattern.text, pattern.length));
    return IndexResult(t, at == std::string_view::npos ? nullptr : t.text + at);
}

uint32_t Strlen(StackFrame& frame)
{
    TextArg t;
    return ResolveTerminated(0, IntArg(ArgWord(1)), frame, t) ? t.length : 0;
}

// ---- Comparisons: (text, text, [n,] offset, offset) ----

uint32_t CompareTerminated(StackFrame& frame, bool foldCase)
{
    TextArg a, b;
    if (!ResolveTerminated(0, IntArg(ArgWord(2)), frame, a) || !ResolveTerminated(1, IntArg(ArgWord(3)), frame, b))
        return 0;
    return CompareTexts(a, b, std::max(a.length, b.length) + 1, foldCase);
}

uint32_t CompareCounted(StackFrame& frame, bool foldCase)
{
    const uint32_t n = IntArg(ArgWord(2));
    TextArg a, b;
    if (!ResolveCounted(0, IntArg(ArgWord(3)), n, frame, a) || !ResolveCounted(1, IntArg(ArgWord(4)), n, frame, b))
        return 0;
    return CompareTexts(a, b, n, foldCase);
}

uint32_t Strcmp(StackFrame& frame)
{
    return CompareTerminated(frame, false);
}
uint32_t Stricmp(StackFrame& frame)
{
    return CompareTerminated(frame, true);
}
uint32_t Strncmp(StackFrame& frame)
{
    return CompareCounted(frame, false);
}
uint32_t Strnicmp(StackFrame& frame)
{
    return CompareCounted(frame, true);
}

// ---- In place: (text, [character, [n,]] offset) ----

template <unsigned char (*Convert)(unsigned char)>
uint32_t ConvertCase(StackFrame& frame)
{
    TextArg t;
    if (ResolveTerminated(0, IntArg(ArgWord(1)), frame, t))
        for (uint32_t i = 0; i < t.length; ++i)
            t.text[i] = static_cast<char>(Convert(static_cast<unsigned char>(t.text[i])));
    return 0;
}

uint32_t Strrev(StackFrame& frame)
{
    TextArg t;
    if (ResolveTerminated(0, IntArg(ArgWord(1)), frame, t))
        std::reverse(t.text, t.text + t.length);
    return 0;
}

uint32_t Strset(StackFrame& frame)
{
    TextArg t;
    if (ResolveTerminated(0, IntArg(ArgWord(2)), frame, t))
        std::memset(t.text, static_cast<unsigned char>(ArgWord(1)), t.length);
    return 0;
}

uint32_t Strnset(StackFrame& frame)
{
    TextArg t;
    if (ResolveCounted(0, IntArg(ArgWord(3)), IntArg(ArgWord(2)), frame, t))
        std::memset(t.text, static_cast<unsigned char>(ArgWord(1)), t.length);
    return 0;
}

// ---- Memory blocks ----

// (destination, source, n, destination offset, source offset); overlap is allowed.
uint32_t Memmove(StackFrame& frame)
{
    const uint32_t n = IntArg(ArgWord(2)), offD = IntArg(ArgWord(3)), offS = IntArg(ArgWord(4));
    if (CheckByteRange(n, offS, offD, 1, 0, frame))
        std::memmove(BlockAt(0, offD, frame), BlockAt(1, offS, frame), n);
    return 0;
}

// (source, destination, n, source offset, destination offset).
uint32_t Movmem(StackFrame& frame)
{
    const uint32_t n = IntArg(ArgWord(2)), offS = IntArg(ArgWord(3)), offD = IntArg(ArgWord(4));
    if (CheckByteRange(n, offD, offS, 1, 0, frame))
        std::memmove(BlockAt(1, offD, frame), BlockAt(0, offS, frame), n);
    return 0;
}

// (destination, source, character, n, destination offset, source offset): the index in the
// destination after the copied character, or -1 when it was not among the n bytes.
uint32_t Memccpy(StackFrame& frame)
{
    const unsigned char c = static_cast<unsigned char>(ArgWord(2));
    const uint32_t n = IntArg(ArgWord(3)), offD = IntArg(ArgWord(4)), offS = IntArg(ArgWord(5));
    if (!CheckByteRange(n, offS, offD, 1, 0, frame))
        return 0;
    uint8_t* d = BlockAt(0, offD, frame);
    const uint8_t* s = BlockAt(1, offS, frame);
    for (uint32_t i = 0; i < n; ++i) {
        d[i] = s[i];
        if (s[i] == c)
            return offD + i + 1;
    }
    return uint32_t(-1);
}

// (block, character, n, offset).
uint32_t Memchr(StackFrame& frame)
{
    const uint32_t n = IntArg(ArgWord(2)), off = IntArg(ArgWord(3));
    if (!CheckByteNumber(n, off, 0, frame))
        return 0;
    const void* found = std::memchr(BlockAt(0, off, frame), static_cast<unsigned char>(ArgWord(1)), n);
    return found ? uint32_t(static_cast<const uint8_t*>(found) - ArgArray(0, frame)->Data()) : uint32_t(-1);
}

// (block, character, n, offset).
uint32_t Memset(StackFrame& frame)
{
    const uint32_t n = IntArg(ArgWord(2)), off = IntArg(ArgWord(3));
    if (CheckByteNumber(n, off, 0, frame))
        std::memset(BlockAt(0, off, frame), static_cast<unsigned char>(ArgWord(1)), n);
    return 0;
}

// (block, n, character, offset).
uint32_t Setmem(StackFrame& frame)
{
    const uint32_t n = IntArg(ArgWord(1)), off = IntArg(ArgWord(3));
    if (CheckByteNumber(n, off, 0, frame))
        std::memset(BlockAt(0, off, frame), static_cast<unsigned char>(ArgWord(2)), n);
    return 0;
}

// (block, block, n, offset, offset).
uint32_t CompareBlocks(StackFrame& frame, bool foldCase)
{
    const uint32_t n = IntArg(ArgWord(2)), offA = IntArg(ArgWord(3)), offB = IntArg(ArgWord(4));
    if (!CheckByteRange(n, offB, offA, 1, 0, frame))
        return 0;
    const uint8_t* a = BlockAt(0, offA, frame);
    const uint8_t* b = BlockAt(1, offB, frame);
    for (uint32_t i = 0; i < n; ++i) {
        unsigned char ca = foldCase ? Lower(a[i]) : a[i];
        unsigned char cb = foldCase ? Lower(b[i]) : b[i];
        if (ca != cb)
            return uint32_t(int(ca) - int(cb));
    }
    return 0;
}

uint32_t Memcmp(StackFrame& frame)
{
    return CompareBlocks(frame, false);
}
uint32_t Memicmp(StackFrame& frame)
{
    return CompareBlocks(frame, true);
}

constexpr NamedHandler kHandlers[] = {
    {"Bi_memccpy", &Memccpy},   {"Bi_memcpy", &Memmove},   {"Bi_memmove", &Memmove},
    {"Bi_movmem", &Movmem},     {"Bi_memchr", &Memchr},    {"Bi_memset", &Memset},
    {"Bi_setmem", &Setmem},     {"Bi_memcmp", &Memcmp},    {"Bi_memicmp", &Memicmp},
    {"Bi_stpcpy", &Stpcpy},     {"Bi_strcat", &Strcat},    {"Bi_strchr", &Strchr},
    {"Bi_strcmp", &Strcmp},     {"Bi_stricmp", &Stricmp},  {"Bi_strcspn", &Strcspn},
    {"Bi_strcpy", &Strcpy},     {"Bi_strlen", &Strlen},    {"Bi_strlwr", &ConvertCase<&Lower>},
    {"Bi_strupr", &ConvertCase<&Upper>},                   {"Bi_strncat", &Strncat},
    {"Bi_strncmp", &Strncmp},   {"Bi_strnicmp", &Strnicmp}, {"Bi_strncpy", &Strncpy},
    {"Bi_strnset", &Strnset},   {"Bi_strpbrk", &Strpbrk},  {"Bi_strspn", &Strspn},
    {"Bi_strstr", &Strstr},     {"Bi_strrchr", &Strrchr},  {"Bi_strrev", &Strrev},
    {"Bi_strset", &Strset},
};

} // namespace

std::span<const NamedHandler> CLibStringHandlers()
{
    return kHandlers;
}
