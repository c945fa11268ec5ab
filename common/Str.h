// The program's string classes: the guarded buffer str, and Istr, DIstr, NCIstr for containers.
#pragma once

#include "common/CharClass.h"
#include "common/Containers.h"
#include "common/Format.h"
#include "common/TextHelpers.h"

#include <cstdint>
#include <memory>
#include <string_view>

// A temporary text buffer whose last byte is a guard that must stay 0. Writing into the guard is
// reported ("str: write over end") when the buffer is let go; Assign and Printf never write past it.
class str {
public:
    // Room for n characters and their terminator (which may fall on the guard).
    explicit str(uint32_t n);
    // A copy of s with one spare byte before the guard.
    explicit str(const char* s);
    str(const str&) = delete;
    str& operator=(const str&) = delete;
    str& operator=(const char* s);
    ~str();

    char* Text() { return text; }
    const char* Text() const { return text; }
    operator char*() { return text; }
    uint32_t Size() const { return size; }

    // Copies s, cut to the buffer; a cut is reported.
    void Assign(std::string_view s);
    // Formats into the buffer (checked formatter), cut to the buffer; a cut is reported.
    template <class... A>
    void Printf(std::string_view format, const A&... args)
    {
        Assign(Format(format, args...));
    }
    // True while the guard byte is intact.
    bool GuardIntact() const { return !text || size == 0 || text[size - 1] == 0; }

    char* text = nullptr;
    uint32_t size = 0;

private:
    void Release();
};

// A heap copy of a text that a container can hold; compared with strcmp.
class Istr : public BaseObject {
public:
    explicit Istr(const char* s);
    Istr(const char* s, size_t length);
    Istr(const Istr&) = delete;
    Istr& operator=(const Istr&) = delete;
    ~Istr() override;

    void Set(const char* s);
    const char* Text() const { return text; }

    bool IsEqual(const BaseObject* other) const override;
    bool IsGreater(const BaseObject* other) const override;

    char* text = nullptr;
};

// Istr with a data word that its owner attaches (an id, a flag set); compared by text only.
class DIstr : public Istr {
public:
    DIstr(const char* s, uint32_t data) : Istr(s), data(data) {}
    uint32_t data;
};

// Istr compared without regard to case.
class NCIstr : public Istr {
public:
    explicit NCIstr(const char* s) : Istr(s) {}
    bool IsEqual(const BaseObject* other) const override;
    bool IsGreater(const BaseObject* other) const override;
};

// New heap copy of s (freed with delete[]); null for a null s.
char* StrDup(const char* s);

// Appends an Istr holding the length characters at start.
void AddToken(PSContainer<Istr>& container, const char* start, uint32_t length);

// The tokens of text, each an Istr, in a new container of delta 32 and the given flags.
// Mode bit 0 clear: runs between delimiters, empty runs dropped. Set: double-quoted tokens
// are kept whole (even when empty), and name="value" gives the tokens name and value.
std::unique_ptr<PSContainer<Istr>> SplitString(const char* text, const char* delimiters, uint8_t mode,
                                               uint32_t flags);
