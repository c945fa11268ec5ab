// INI-style text files held in memory: sections, items, typed bindings, macro mode.
#pragma once

#include "common/SContainer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One line of a section: a key with its value, or (empty key) a raw line kept as it stands.
class INIItem : public BaseObject {
public:
    INIItem(std::string_view key, const char* value);

    const std::string& Key() const { return key; }
    bool IsRaw() const { return key.empty(); }
    // Null when the item was given no value.
    const char* GetValue() const { return hasValue ? value.c_str() : nullptr; }
    void SetValue(const char* text);
    void SetValue(std::string_view text);
    void SetValue(std::string&& text);
    void ChangeValue(const char* text) { SetValue(text); }

    // Keys compare case-sensitively, as strcmp does.
    bool IsEqual(const BaseObject* other) const override;
    bool IsGreater(const BaseObject* other) const override;

private:
    std::string key;
    std::string value;
    bool hasValue = false;
};

class SectionItem : public BaseObject {
public:
    explicit SectionItem(std::string_view name) : name(name) {}

    const std::string& Name() const { return name; }
    // The first item with this key (case-sensitive), or null.
    INIItem* FindItem(std::string_view key) const;

    bool IsEqual(const BaseObject* other) const override;
    bool IsGreater(const BaseObject* other) const override;

    // File order. Read freely; change through INIStream, which keeps the macro-mode index.
    std::vector<std::unique_ptr<INIItem>> items;

private:
    friend class INIStream;
    void Append(std::unique_ptr<INIItem> item, bool indexed);
    void Remove(INIItem* item);

    std::string name;
    // Macro mode only: the first item of each key, for lookups in large read-only files.
    std::unordered_map<std::string_view, INIItem*> keyIndex;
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

// Debug-log lines of macro expansion go here when the debug log is on; null keeps them quiet.
using INIDebugSink = void (*)(const std::string& line);
void SetINIDebugSink(INIDebugSink sink);

// A whole INI file in memory. Read in the constructor; unless macro, written back by the
// destructor, keeping comment and blank lines in place.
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
    void RemoveSectionsPrefixed(const char* prefix);
    void RemoveItem(const char* key);

    // The first section with that name (case-sensitive), or null.
    SectionItem* FindSection(std::string_view name) const;

    // Writes the file back through the program's save (FileSave): a failed write keeps the old
    // contents. False (and a message) when the file could not be written.
    bool Flush();

    std::vector<std::string> sectionStack;
    // File order. Read freely; change through the operations above, which keep the index.
    std::vector<std::unique_ptr<SectionItem>> sections;
    uint8_t opened = 0;
    uint8_t macro = 0;
    uint32_t numberMode = 1; // 1 decimal, 2 hexadecimal
    std::string fileName;
    // Callers name the section they want here before reading or writing.
    std::string section = "Undefined";

private:
    void Parse(std::string_view text);
    void ExpandMacros();
    SectionItem* AppendSection(std::string_view name);
    SectionItem* CurrentSection() const { return FindSection(section); }

    // Macro mode: the first section of each name.
    std::unordered_map<std::string_view, SectionItem*> sectionIndex;
    // The file exists but could not be read: never overwrite it.
    bool unreadable = false;
    int readError = 0;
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
    std::string sectionName;
    std::string prefix;
    std::string current;
    size_t next = 0;
    bool valid = false;
};
