// Reading SYNTAX.DIC into one dictionary per dialect, and the word lookups of the line lexer.
#include "editor/SyntaxDictionary.h"

#include "common/ColorizeSourceLine.h"
#include "common/FileHelpers.h"
#include "common/INIStream.h"
#include "frame/main/UtilityOps.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

// ORDER DIALECT: id 0 is C (and the script language); the others are the assemblers that the
// frame's extension table names by number.
constexpr const char* kDialectNames[kDialectCount] = {
    "C",           "Assembler 1",  "Assembler 2",  "Assembler 3",  "Assembler 4",
    "Assembler 5", "Assembler 6",  "Assembler 7",  "Assembler 8",  "Assembler 9",
    "Assembler 10", "Assembler 11", "Assembler 12", "Assembler 13", "Assembler 14",
};

constexpr const char* kListNames[] = {"Keywords", "Types", "Library functions"};

std::vector<std::unique_ptr<Dictionary>>& Loaded()
{
    static std::vector<std::unique_ptr<Dictionary>> loaded;
    return loaded;
}

std::vector<AWatchEntry>& NotFound()
{
    static std::vector<AWatchEntry> words;
    return words;
}

void Remember(const char* word, uint16_t flags)
{
    std::vector<AWatchEntry>& words = NotFound();
    auto at = std::lower_bound(words.begin(), words.end(), std::string_view(word),
                               [](const AWatchEntry& e, std::string_view w) { return e.word < w; });
    if (at != words.end() && at->word == word) {
        at->flags = static_cast<uint16_t>(at->flags | flags);
        return;
    }
    words.insert(at, AWatchEntry{word, flags});
}

} // namespace

const char* DialectName(uint16_t dialect)
{
    return dialect < kDialectCount ? kDialectNames[dialect] : nullptr;
}

Dictionary::Dictionary(uint16_t dialect) : Dictionary(dialect, ProgramDirPath("SYNTAX.DIC")) {}

Dictionary::Dictionary(uint16_t id, const std::string& fileName) : dialect(id)
{
    if (dialect >= kDialectCount)
        return;
    // Read-only, with the macro rules (continuations and inclusions) of the INI reader.
    INIStream stream(fileName, 1);
    for (uint16_t wordClass = kWordKeyword; wordClass <= kWordLibraryFunction; ++wordClass)
        ReadSection(stream, wordClass);
}

void Dictionary::ReadSection(INIStream& stream, uint16_t wordClass)
{
    stream.section = std::string(kListNames[wordClass]) + " for " + kDialectNames[dialect];
    const SectionItem section = stream.FindSection(stream.section);
    if (!section)
        return;
    // A key the section lacks keeps the value of the section before; a prefix too long is cut.
    stream.GetString("Prefix", nullptr, prefix, sizeof prefix);
    stream >> INIGet("CaseSensitive", caseSensitive);
    // Words are compared as the last CaseSensitive says, so the entries are sorted again. Words
    // that differed only in case and are now one word keep the first class, as a word listed twice does.
    std::stable_sort(entries.begin(), entries.end(), [this](const DictEntry& a, const DictEntry& b) {
        const int order = Compare(a.word, b.word);
        return order < 0 || (order == 0 && a.wordClass < b.wordClass);
    });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [this](const DictEntry& a, const DictEntry& b) { return Compare(a.word, b.word) == 0; }),
                  entries.end());
    for (const INIItem item : section->Items()) {
        if (item->IsRaw() || item->Key()[0] != 'W' || !item->GetValue())
            continue;
        std::string_view word = item->GetValue();
        // A word longer than the lexer's dictionary words is left out rather than cut: cut, it
        // would colour a different word.
        if (word.empty() || word.size() > kMaxDictWord)
            continue;
        auto at = std::lower_bound(entries.begin(), entries.end(), word,
                                   [this](const DictEntry& e, std::string_view w) { return Compare(e.word, w) < 0; });
        // A word already listed keeps its first class: keywords before types before functions.
        if (at != entries.end() && Compare(at->word, word) == 0)
            continue;
        entries.insert(at, DictEntry{std::string(word), wordClass});
    }
}

int Dictionary::Compare(std::string_view a, std::string_view b) const
{
    size_t n = std::min(a.size(), b.size());
    int r = caseSensitive ? std::memcmp(a.data(), b.data(), n) : strncasecmp(a.data(), b.data(), n);
    if (r != 0)
        return r;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

const DictEntry* Dictionary::Find(std::string_view word) const
{
    auto at = std::lower_bound(entries.begin(), entries.end(), word,
                               [this](const DictEntry& e, std::string_view w) { return Compare(e.word, w) < 0; });
    return at != entries.end() && Compare(at->word, word) == 0 ? &*at : nullptr;
}

uint16_t Dictionary::ClassOfWord(Dictionary* dict, const char* word, uint16_t flags)
{
    if (dict) {
        if (const DictEntry* entry = dict->Find(word))
            return entry->wordClass;
    }
    if (!(flags & kWordDontRemember))
        Remember(word, flags);
    return kWordUnknown;
}

const std::vector<AWatchEntry>& WordsNotFound()
{
    return NotFound();
}

Dictionary* LoadSyntaxDictionaries(uint16_t dialect)
{
    if (dialect >= kDialectCount)
        return nullptr;
    for (const std::unique_ptr<Dictionary>& d : Loaded()) {
        if (d->Dialect() == dialect)
            return d.get();
    }
    Loaded().push_back(std::make_unique<Dictionary>(dialect));
    return Loaded().back().get();
}

void ResetSyntaxDictionaries()
{
    Loaded().clear();
    NotFound().clear();
}

namespace {

// Extension, name, directory and drive, in that order, as one text.
std::string FileOrderKey(std::string_view path)
{
    std::string_view drive;
    if (path.size() >= 2 && path[1] == ':') {
        drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    size_t slash = path.find_last_of("/\\");
    std::string_view dir = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    std::string_view name = dot == std::string_view::npos ? file : file.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : file.substr(dot);
    std::string key;
    key.reserve(path.size() + drive.size());
    key.append(ext).append(name).append(dir).append(drive);
    return key;
}

} // namespace

int CompareFileNames(std::string_view a, std::string_view b)
{
    return FileOrderKey(a).compare(FileOrderKey(b));
}

void InstallSyntaxDictionaries()
{
    SetClassOfWordHook([](Dictionary* dict, const char* word, uint16_t flags) {
        return Dictionary::ClassOfWord(dict, word, flags);
    });
    SetSyntaxDictionaryLoader(&LoadSyntaxDictionaries);
}
