// INI-style text files held in memory: sections, items, typed bindings, macro mode.
#pragma once

#include "common/IdHashIndex.h"
#include "common/TextArena.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class INIStream;
struct FileKind;
class SectionIterator;
class ItemIterator;

// One line of a section: a key with its value, or (empty key) a raw line kept as it stands. A
// view into its stream that acts like a pointer to the item: false when nothing was found. Good
// while the stream lives; what it shows follows the stream's changes.
class INIItem {
public:
    INIItem() = default;

    std::string_view Key() const;
    bool IsRaw() const;
    // Null when the item was given no value. Good until the item's value changes.
    const char* GetValue() const;

    explicit operator bool() const { return stream_ != nullptr; }
    const INIItem* operator->() const { return this; }
    bool operator==(const INIItem& other) const = default;
    bool operator==(std::nullptr_t) const { return stream_ == nullptr; }

private:
    friend class INIStream;
    friend class SectionItem;
    INIItem(const INIStream* stream, uint32_t id) : stream_(stream), id_(id) {}

    const INIStream* stream_ = nullptr;
    uint32_t id_ = 0;
};

// A section: its name and its items in file order. A view as INIItem is.
class SectionItem {
public:
    SectionItem() = default;

    std::string_view Name() const;
    // The first item with this key (case-sensitive), or none.
    INIItem FindItem(std::string_view key) const;

    class ItemCursor;
    class ItemRange {
    public:
        ItemCursor begin() const;
        ItemCursor end() const;
        size_t size() const;
        bool empty() const { return size() == 0; }

    private:
        friend class SectionItem;
        ItemRange(const INIStream* stream, uint32_t section) : stream_(stream), section_(section) {}
        const INIStream* stream_;
        uint32_t section_;
    };
    // The items in file order.
    ItemRange Items() const { return ItemRange(stream_, id_); }

    explicit operator bool() const { return stream_ != nullptr; }
    const SectionItem* operator->() const { return this; }
    bool operator==(const SectionItem& other) const = default;
    bool operator==(std::nullptr_t) const { return stream_ == nullptr; }

private:
    friend class INIStream;
    SectionItem(const INIStream* stream, uint32_t id) : stream_(stream), id_(id) {}

    const INIStream* stream_ = nullptr;
    uint32_t id_ = 0;
};

class SectionItem::ItemCursor {
public:
    INIItem operator*() const { return INIItem(stream_, id_); }
    ItemCursor& operator++();
    bool operator==(const ItemCursor& other) const { return id_ == other.id_; }

private:
    friend class SectionItem::ItemRange;
    ItemCursor(const INIStream* stream, uint32_t id) : stream_(stream), id_(id) {}
    const INIStream* stream_;
    uint32_t id_;
};

// A reading binding: key, destination, default. Built on the stack and handed to operator>>.
// Types: 0 byte, 1 16-bit word, 2 32-bit word, 3 character buffer (at most 1,023 characters),
// 4 heap string (a new char[] copy of at most 4,095 characters; the old pointer is the
// caller's), 5 byte array of count bytes written as hexadecimal pairs.
struct INIGet {
    INIGet(const char* key, uint8_t& dst, uint32_t def) : INIGet(NumberTag{}, key, &dst, 0, def) {}
    INIGet(const char* key, uint8_t& dst) : INIGet(NumberTag{}, key, &dst, 0, dst) {}
    INIGet(const char* key, int8_t& dst, uint32_t def) : INIGet(NumberTag{}, key, &dst, 0, def) {}
    INIGet(const char* key, int8_t& dst) : INIGet(NumberTag{}, key, &dst, 0, static_cast<uint32_t>(dst)) {}
    INIGet(const char* key, uint16_t& dst, uint32_t def) : INIGet(NumberTag{}, key, &dst, 1, def) {}
    INIGet(const char* key, uint16_t& dst) : INIGet(NumberTag{}, key, &dst, 1, dst) {}
    INIGet(const char* key, int16_t& dst, uint32_t def) : INIGet(NumberTag{}, key, &dst, 1, def) {}
    INIGet(const char* key, int16_t& dst) : INIGet(NumberTag{}, key, &dst, 1, static_cast<uint32_t>(dst)) {}
    INIGet(const char* key, uint32_t& dst, uint32_t def) : INIGet(NumberTag{}, key, &dst, 2, def) {}
    INIGet(const char* key, uint32_t& dst) : INIGet(NumberTag{}, key, &dst, 2, dst) {}
    INIGet(const char* key, int32_t& dst, uint32_t def) : INIGet(NumberTag{}, key, &dst, 2, def) {}
    INIGet(const char* key, int32_t& dst) : INIGet(NumberTag{}, key, &dst, 2, static_cast<uint32_t>(dst)) {}

    // Type 3 into a character array: the text is also cut to the array.
    template <size_t N>
    INIGet(const char* key, char (&dst)[N], const char* def) : INIGet(key, dst, N, def)
    {
    }
    template <size_t N>
    INIGet(const char* key, char (&dst)[N]) : INIGet(key, dst, N, dst)
    {
    }
    INIGet(const char* key, char* dst, size_t size, const char* def);
    INIGet(const char* key, std::string& dst, const char* def);
    INIGet(const char* key, std::string& dst);

    // Type 4: stores a new char[] copy in dst.
    INIGet(const char* key, char*& dst, const char* def);
    INIGet(const char* key, char*& dst) : INIGet(key, dst, dst) {}

    // Type 5: bytes not found keep the default (or, with a null default, their value).
    INIGet(const char* key, uint8_t* dst, const uint8_t* def, uint16_t count);

    const char* key;
    uint32_t number = 0;            // default of types 0-2
    const char* text = nullptr;     // default of types 3 and 4
    const uint8_t* bytes = nullptr; // default of type 5
    void* destination = nullptr;
    std::string* destinationString = nullptr; // type 3 into a std::string
    size_t capacity = 0;                      // type 3 into a character array: its size
    uint8_t type = 0;
    uint16_t count = 0; // type 5

private:
    struct NumberTag {};
    INIGet(NumberTag, const char* key, void* dst, uint8_t type, uint32_t def)
        : key(key), number(def), destination(dst), type(type)
    {
    }
};

// A writing binding for operator<<: types 0-2 as numbers, 3 as text, 5 as hexadecimal pairs.
struct INIPut {
    INIPut(const char* key, uint8_t value) : key(key), number(value), type(0) {}
    INIPut(const char* key, int8_t value) : key(key), number(static_cast<uint8_t>(value)), type(0) {}
    INIPut(const char* key, uint16_t value) : key(key), number(value), type(1) {}
    INIPut(const char* key, int16_t value) : key(key), number(static_cast<uint16_t>(value)), type(1) {}
    INIPut(const char* key, uint32_t value) : key(key), number(value), type(2) {}
    INIPut(const char* key, int32_t value) : key(key), number(static_cast<uint32_t>(value)), type(2) {}
    INIPut(const char* key, const char* value) : key(key), text(value), type(3) {}
    INIPut(const char* key, const std::string& value) : key(key), text(value.c_str()), type(3) {}
    INIPut(const char* key, const uint8_t* value, uint16_t count) : key(key), bytes(value), type(5), count(count) {}

    const char* key;
    uint32_t number = 0;
    const char* text = nullptr;
    const uint8_t* bytes = nullptr;
    uint8_t type = 0;
    uint16_t count = 0;
};

// The lines of macro expansion that name a reference it could not resolve go here; the program
// writes them to the debug log while the debug flag is on. Null keeps them quiet.
using INIDebugSink = void (*)(const std::string& line);
void SetINIDebugHook(INIDebugSink sink);

// A whole INI file in memory. Read in the constructor; unless macro, written back by the
// destructor, keeping comment and blank lines in place.
//
// The file's text is kept as it was read, one block, its names and values cut out in place;
// sections and items are small records of offsets into it, and names and keys are found through
// hash indexes. So a file costs little more than its own size.
class INIStream {
public:
    INIStream(const char* fileName, uint8_t macro = 0);
    INIStream(const std::string& fileName, uint8_t macro = 0) : INIStream(fileName.c_str(), macro) {}
    ~INIStream();
    INIStream(const INIStream&) = delete;
    INIStream& operator=(const INIStream&) = delete;

    INIStream& operator>>(const INIGet& binding);
    INIStream& operator<<(const INIPut& binding);

    // The value of key in the current section (at most size - 1 characters), else def; with
    // neither, dst is left as it is.
    void GetString(const char* key, const char* def, char* dst, uint32_t size) const;
    // As above into a string: false (dst untouched) when neither the key nor def exists.
    bool GetString(const char* key, const char* def, std::string& dst) const;
    void SetString(const char* key, const char* value);
    void SetNumber(const INIPut& binding);

    void PushSection();
    void PopSection();
    void RemoveSection(const char* name);
    // Every section when the prefix is empty.
    void RemoveSectionsPrefixed(const char* prefix);
    void RemoveItem(const char* key);

    // The first section with that name (case-sensitive), or none.
    SectionItem FindSection(std::string_view name) const;

    class SectionCursor;
    class SectionRange {
    public:
        SectionCursor begin() const;
        SectionCursor end() const;
        size_t size() const { return stream_->liveSections_; }
        bool empty() const { return size() == 0; }
        SectionItem front() const;

    private:
        friend class INIStream;
        explicit SectionRange(const INIStream* stream) : stream_(stream) {}
        const INIStream* stream_;
    };
    // The sections in file order.
    SectionRange Sections() const { return SectionRange(this); }

    // Writes the file back through the program's save (FileSave): a failed write keeps the old
    // contents. False (and a message) when the file could not be written.
    bool Flush();

    // When set, an existing file is written over only when it reads as the program's own file of
    // this kind, and a missing one is made only under the name itself, not where a link there
    // points; otherwise nothing is written and the message says so.
    const FileKind* kind = nullptr;

    std::vector<std::string> sectionStack;
    uint8_t opened = 0;
    uint8_t macro = 0;
    uint32_t numberMode = 1; // 1 decimal, 2 hexadecimal
    std::string fileName;
    // Callers name the section they want here before reading or writing.
    std::string section = "Undefined";

private:
    friend class INIItem;
    friend class SectionItem;
    friend class SectionItem::ItemRange;
    friend class SectionItem::ItemCursor;
    friend class ::SectionIterator;
    friend class ::ItemIterator;

    static constexpr uint32_t kNone = UINT32_MAX;
    // A section of more items than this finds them through the item index.
    static constexpr uint32_t kIndexedItems = 8;

    struct SectionRecord {
        uint32_t name;  // kNone once removed
        uint32_t first; // items, linked in file order
        uint32_t last;
        uint32_t count;
    };
    struct ItemRecord {
        uint32_t key;     // kNone: a raw line
        uint32_t value;   // kNone: no value
        uint32_t next;    // the next item of its section
        uint32_t section; // kNone once removed
    };

    void Parse(char* text, size_t size);
    void ExpandMacros();
    uint32_t AppendSection(std::string_view name);
    uint32_t AppendSectionNamed(uint32_t name);
    void AppendItem(uint32_t section, uint32_t key, uint32_t value);
    void SetValue(uint32_t item, const char* value);
    uint32_t CurrentSection() const { return FindSectionId(section); }
    uint32_t FindSectionId(std::string_view name) const;
    uint32_t FindItemId(uint32_t section, std::string_view key) const;
    void RemoveSectionId(uint32_t id, bool findNext);
    void IndexItems(uint32_t section);
    uint64_t SectionHash(uint32_t id) const;
    uint64_t ItemHash(uint32_t id) const;
    const char* Text(uint32_t offset) const { return text_.At(offset); }

    TextArena text_;
    std::vector<SectionRecord> sections_;
    std::vector<ItemRecord> items_;
    // The first section of each name.
    IdHashIndex sectionIndex_;
    // The first item of each key, in the sections of many items.
    IdHashIndex itemIndex_;
    size_t liveSections_ = 0;
    // Whether two sections ever had one name: only then does a removal look for the next.
    bool sameNames_ = false;
    // The file exists but could not be read: never overwrite it.
    bool unreadable = false;
    int readError = 0;
};

class INIStream::SectionCursor {
public:
    SectionItem operator*() const { return SectionItem(stream_, id_); }
    SectionCursor& operator++();
    bool operator==(const SectionCursor& other) const { return id_ == other.id_; }

private:
    friend class INIStream::SectionRange;
    SectionCursor(const INIStream* stream, uint32_t id);
    const INIStream* stream_;
    uint32_t id_;
};

// Sections whose names begin with a prefix, in file order.
class SectionIterator {
public:
    SectionIterator(const INIStream& stream, const char* prefix);
    const char* Current() const { return valid ? current.c_str() : nullptr; }
    void Next();

private:
    const INIStream& stream;
    std::string prefix;
    std::string current;
    size_t next = 0;
    bool valid = false;
};

// Keys of one section that begin with a prefix, in file order; makes the section current.
class ItemIterator {
public:
    ItemIterator(INIStream& stream, const char* sectionName, const char* prefix);
    const char* Current() const { return valid ? current.c_str() : nullptr; }
    void Next();

private:
    INIStream& stream;
    std::string prefix;
    std::string current;
    uint32_t section = UINT32_MAX;
    uint32_t next = UINT32_MAX;
    bool valid = false;
};
