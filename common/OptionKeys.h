// The option-key registry: program variables bound to keys of the options file's section "Options".
#pragma once

#include "common/SContainer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class INIStream;

// Binds one option key to a program variable. Kinds: 0 byte, 1 16-bit word, 2 32-bit word,
// 3 character buffer, 4 heap string (a char* variable), 5 byte array.
class INIEntry : public BaseObject {
public:
    INIEntry(const char* key, uint8_t& variable) : INIEntry(Bind{}, key, &variable, 0) {}
    INIEntry(const char* key, int8_t& variable) : INIEntry(Bind{}, key, &variable, 0) {}
    INIEntry(const char* key, uint16_t& variable) : INIEntry(Bind{}, key, &variable, 1) {}
    INIEntry(const char* key, int16_t& variable) : INIEntry(Bind{}, key, &variable, 1) {}
    INIEntry(const char* key, uint32_t& variable) : INIEntry(Bind{}, key, &variable, 2) {}
    INIEntry(const char* key, int32_t& variable) : INIEntry(Bind{}, key, &variable, 2) {}
    // A character buffer: its size bounds what is read into it.
    template <size_t N>
    INIEntry(const char* key, char (&variable)[N]) : INIEntry(Bind{}, key, variable, 3)
    {
        bufferSize = N;
    }
    INIEntry(const char* key, std::string& variable) : INIEntry(Bind{}, key, &variable, 3) { isString = true; }
    // A heap string: the variable holds null or a char[] text; the texts the entry stores it frees.
    INIEntry(const char* key, char*& variable) : INIEntry(Bind{}, key, &variable, 4) {}
    INIEntry(const char* key, uint8_t* bytes, uint16_t length) : INIEntry(Bind{}, key, bytes, 5) { this->length = length; }
    ~INIEntry() override;
    INIEntry(const INIEntry&) = delete;
    INIEntry& operator=(const INIEntry&) = delete;

    // Takes over another entry's binding (a key registered twice: the last registration wins).
    void CopyFrom(const INIEntry& other);
    // Reads the key into the variable; a missing key leaves the variable as it is (kind 4: "").
    void Read(INIStream& stream);
    void Write(INIStream& stream) const;

    // Keys compare case-sensitively; ordering is BaseObject's.
    bool IsEqual(const BaseObject* other) const override;

    void* variable;
    uint8_t kind;
    const char* key; // a string constant, not copied
    uint16_t length = 0;

private:
    struct Bind {};
    INIEntry(Bind, const char* key, void* variable, uint8_t kind) : variable(variable), kind(kind), key(key) {}

    size_t bufferSize = 0; // kind 3 into a character array
    bool isString = false; // kind 3 into a std::string
    char* ownedText = nullptr; // kind 4: the text this entry last stored
};

// Entries in registration order, which is the order in which keys are read and written.
struct INIEntryRegistry {
    std::vector<std::unique_ptr<INIEntry>> entries;

    INIEntry* Find(const char* key) const;
};

// The process-wide registry that the options file reads and writes.
INIEntryRegistry& OptionKeys();

// Appends the entry, or, when its key is registered already, rebinds the old entry in its place.
void RegisterINIEntry(INIEntryRegistry& registry, std::unique_ptr<INIEntry> entry);
// Both work in the stream's section "Options".
void ReadINIEntries(INIEntryRegistry& registry, INIStream& stream);
void WriteINIEntries(const INIEntryRegistry& registry, INIStream& stream);

// Shorthand for the registration functions of each module.
template <class T>
void RegisterOptionKey(const char* key, T& variable)
{
    RegisterINIEntry(OptionKeys(), std::make_unique<INIEntry>(key, variable));
}
inline void RegisterOptionKey(const char* key, uint8_t* bytes, uint16_t length)
{
    RegisterINIEntry(OptionKeys(), std::make_unique<INIEntry>(key, bytes, length));
}
