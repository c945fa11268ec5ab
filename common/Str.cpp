// str, Istr, DIstr and NCIstr, and splitting a text into Istr tokens.
#include "common/Str.h"

#include "common/Message.h"

#include <cstring>

namespace {

// Case is folded for ASCII letters only, whatever locale the program runs in.
int AsciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

int CompareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        int ca = AsciiLower(static_cast<unsigned char>(*a));
        int cb = AsciiLower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

const char* TextOf(const BaseObject* item)
{
    auto s = dynamic_cast<const Istr*>(item);
    return s && s->text ? s->text : nullptr;
}

} // namespace

// str

str::str(uint32_t n) : text(new char[size_t(n) + 1]), size(n + 1)
{
    text[0] = 0;
    text[n] = 0;
}

str::str(const char* s)
{
    *this = s;
}

str& str::operator=(const char* s)
{
    // Copy before letting the old buffer go: s may point into it.
    char* copy = nullptr;
    uint32_t copySize = 0;
    if (s) {
        size_t len = std::strlen(s);
        copySize = static_cast<uint32_t>(len + 2);
        copy = new char[copySize];
        std::memcpy(copy, s, len + 1);
        copy[copySize - 1] = 0;
    }
    Release();
    text = copy;
    size = copySize;
    return *this;
}

str::~str()
{
    Release();
}

void str::Release()
{
    if (!GuardIntact())
        DoMessage("bst", "str: write over end", "Error");
    // The guard lies inside the allocation, so a written guard leaves the heap intact: free it.
    delete[] text;
    text = nullptr;
    size = 0;
}

void str::Assign(std::string_view s)
{
    if (!text || size == 0)
        return;
    size_t room = size - 1;
    size_t n = s.size() < room ? s.size() : room;
    std::memcpy(text, s.data(), n);
    text[n] = 0;
    if (s.size() > room)
        DoMessage("bst", "str: write over end", "Error");
}

// Istr

char* StrDup(const char* s)
{
    if (!s)
        return nullptr;
    size_t len = std::strlen(s);
    char* copy = new char[len + 1];
    std::memcpy(copy, s, len + 1);
    return copy;
}

Istr::Istr(const char* s) : text(StrDup(s ? s : "")) {}

Istr::Istr(const char* s, size_t length) : text(new char[length + 1])
{
    if (length)
        std::memcpy(text, s, length);
    text[length] = 0;
}

Istr::~Istr()
{
    delete[] text;
}

void Istr::Set(const char* s)
{
    char* copy = StrDup(s ? s : "");
    delete[] text;
    text = copy;
}

bool Istr::IsEqual(const BaseObject* other) const
{
    const char* o = TextOf(other);
    return o && std::strcmp(text, o) == 0;
}

bool Istr::IsGreater(const BaseObject* other) const
{
    const char* o = TextOf(other);
    return o && std::strcmp(text, o) > 0;
}

bool NCIstr::IsEqual(const BaseObject* other) const
{
    const char* o = TextOf(other);
    return o && CompareNoCase(text, o) == 0;
}

bool NCIstr::IsGreater(const BaseObject* other) const
{
    const char* o = TextOf(other);
    return o && CompareNoCase(text, o) > 0;
}

// Tokens

void AddToken(PSContainer<Istr>& container, const char* start, uint32_t length)
{
    auto* token = new Istr(start, length);
    uint32_t before = container.count;
    bool added = container.Add(token);
    bool deletesRefused = (container.flags & SContainer::Unique) && (container.flags & SContainer::DeleteDuplicate);
    // A refused token that the container does not delete itself would be lost: delete it here.
    if (!added || (!deletesRefused && container.count == before))
        delete token;
}

std::unique_ptr<PSContainer<Istr>> SplitString(const char* text, const char* delimiters, uint8_t mode, uint32_t flags)
{
    auto tokens = std::make_unique<PSContainer<Istr>>(32, flags);
    if (!text)
        return tokens;
    const char* delims = delimiters ? delimiters : "";
    auto isDelim = [delims](char c) { return c == 0 || std::strchr(delims, c) != nullptr; };

    const char* start = nullptr; // start of the pending unquoted token
    for (const char* p = text;; ++p) {
        if ((mode & 1) && *p == '"') {
            // name="value" gives the token name: the character before the quote is dropped.
            if (start && p - start > 1)
                AddToken(*tokens, start, static_cast<uint32_t>(p - start - 1));
            start = nullptr;
            const char* q = p + 1;
            const char* close = std::strchr(q, '"');
            const char* stop = close ? close : StrEnd(q);
            AddToken(*tokens, q, static_cast<uint32_t>(stop - q));
            if (!close)
                break;
            p = close;
            continue;
        }
        if (isDelim(*p)) {
            if (start && p > start)
                AddToken(*tokens, start, static_cast<uint32_t>(p - start));
            start = nullptr;
            if (*p == 0)
                break;
        } else if (!start) {
            start = p;
        }
    }
    return tokens;
}
