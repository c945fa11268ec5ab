// INIEntry and the registry through which every option is read from and written to the options file.
#include "common/OptionKeys.h"

#include "common/INIStream.h"

#include <algorithm>
#include <cstring>

namespace {
// Moves option values between program variables and one section of the options file. Each entry
// holds an untyped pointer and a kind, and Read and Write cast the pointer by that kind, so the
// two switches must agree with each other and with the constructors. The registry owns the entries
// and goes through them in order; the variables belong to the program and must outlive any use of
// their entry.
constexpr const char* kOptionsSection = "Options";
}

INIEntry::~INIEntry()
{
    // Free only a text this entry stored and the variable still holds: anything else is not ours.
    if (kind == 4 && ownedText) {
        // Reads the bound variable, so it must still exist when an entry that stored a text is
        // destroyed.
        char*& text = *static_cast<char**>(variable);
        if (text == ownedText) {
            delete[] text;
            text = nullptr;
        }
    }
}

void INIEntry::CopyFrom(const INIEntry& other)
{
    variable = other.variable;
    kind = other.kind;
    key = other.key;
    length = other.length;
    bufferSize = other.bufferSize;
    isString = other.isString;
    // The old variable keeps its text; it is no longer this entry's to free.
    ownedText = nullptr;
}

bool INIEntry::IsEqual(const BaseObject* other) const
{
    // The cast gives null for a null pointer or an object of another class, and both compare
    // unequal.
    auto* entry = dynamic_cast<const INIEntry*>(other);
    return entry && std::strcmp(key, entry->key) == 0;
}

void INIEntry::Read(INIStream& stream)
{
    switch (kind) {
    case 0:
        // Signed variables share the kind of their unsigned twin and are accessed as such: an
        // int16_t holding -1 passes through kind 1 as 65535.
        stream >> INIGet(key, *static_cast<uint8_t*>(variable));
        break;
    case 1:
        stream >> INIGet(key, *static_cast<uint16_t*>(variable));
        break;
    case 2:
        stream >> INIGet(key, *static_cast<uint32_t*>(variable));
        break;
    case 3:
        if (isString) {
            stream >> INIGet(key, *static_cast<std::string*>(variable));
        } else {
            char* buffer = static_cast<char*>(variable);
            // The buffer is also passed as the default, so its present text stands in for a
            // missing key.
            stream >> INIGet(key, buffer, bufferSize, buffer);
        }
        break;
    case 4: {
        char*& text = *static_cast<char**>(variable);
        char* fresh = nullptr;
        stream >> INIGet(key, fresh, "");
        // Reading again must not leak the text the last read stored.
        if (ownedText && text == ownedText)
            delete[] ownedText;
        // Variable and ownedText are set together; their being equal later is the proof that the
        // text is still this entry's to free.
        text = fresh;
        ownedText = fresh;
        break;
    }
    case 5:
        stream >> INIGet(key, static_cast<uint8_t*>(variable), static_cast<uint8_t*>(variable), length);
        break;
    default:
        break;
    }
}

void INIEntry::Write(INIStream& stream) const
{
    switch (kind) {
    case 0:
        stream << INIPut(key, *static_cast<const uint8_t*>(variable));
        break;
    case 1:
        stream << INIPut(key, *static_cast<const uint16_t*>(variable));
        break;
    case 2:
        stream << INIPut(key, *static_cast<const uint32_t*>(variable));
        break;
    case 3:
        if (isString) {
            stream << INIPut(key, *static_cast<const std::string*>(variable));
        } else {
            // Bounded by the buffer even when its terminator was overwritten.
            const char* buffer = static_cast<const char*>(variable);
            std::string text(buffer, strnlen(buffer, bufferSize));
            stream << INIPut(key, text);
        }
        break;
    case 4: {
        const char* text = *static_cast<char* const*>(variable);
        // A null text is written like an empty one, so the file does not tell them apart.
        stream << INIPut(key, text ? text : "");
        break;
    }
    case 5:
        stream << INIPut(key, static_cast<const uint8_t*>(variable), length);
        break;
    default:
        break;
    }
}

INIEntry* INIEntryRegistry::Find(const char* key) const
{
    // Compares by strcmp, so no key may be null. The pointer returned stays owned by the registry,
    // and later additions do not move the entry.
    for (const auto& entry : entries)
        if (std::strcmp(entry->key, key) == 0)
            return entry.get();
    return nullptr;
}

INIEntryRegistry& OptionKeys()
{
    // Built on the first call, so modules can register keys during static initialisation in
    // whatever order they run.
    static INIEntryRegistry registry;
    return registry;
}

void RegisterINIEntry(INIEntryRegistry& registry, std::unique_ptr<INIEntry> entry)
{
    if (!entry)
        return;
    // Rebinding keeps one entry per key and its old position: after A, B, A the order is still A,
    // B, with A bound to the newest variable. The entry passed in is destroyed on return.
    if (INIEntry* old = registry.Find(entry->key)) {
        old->CopyFrom(*entry);
        return;
    }
    registry.entries.push_back(std::move(entry));
}

void ReadINIEntries(INIEntryRegistry& registry, INIStream& stream)
{
    // The stream stays in this section afterwards; a caller that goes on with another must set it
    // again.
    stream.section = kOptionsSection;
    for (const auto& entry : registry.entries)
        entry->Read(stream);
}

void WriteINIEntries(const INIEntryRegistry& registry, INIStream& stream)
{
    stream.section = kOptionsSection;
    for (const auto& entry : registry.entries)
        entry->Write(stream);
}
