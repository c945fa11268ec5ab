// The syntax dictionaries: per source dialect, the keywords, types and library functions read
// from SYNTAX.DIC, which the line lexer asks for the class of every word it meets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint16_t kDialectCount = 15;
// Word classes; every word of no list is plain text.
constexpr uint16_t kWordKeyword = 0;
constexpr uint16_t kWordType = 1;
constexpr uint16_t kWordLibraryFunction = 2;
constexpr uint16_t kWordUnknown = 6;
// A word looked up with this flag is not remembered when the dictionary lacks it.
constexpr uint16_t kWordDontRemember = 8;

constexpr size_t kMaxDictWord = 79;
constexpr size_t kMaxDictPrefix = 15;

// The dialect's name inside the section names of SYNTAX.DIC; null past the last dialect.
const char* DialectName(uint16_t dialect);

struct DictEntry {
    std::string word;
    uint16_t wordClass = kWordUnknown;
};

class Dictionary {
public:
    // Reads the three sections of the dialect from the program directory's SYNTAX.DIC.
    explicit Dictionary(uint16_t dialect);
    // The same from the named file (a missing file gives an empty dictionary).
    Dictionary(uint16_t dialect, const std::string& fileName);

    // The class of the word: 0, 1 or 2 from the dictionary, 6 for any other word (and with no
    // dictionary). A word not found is remembered with its flags unless flag 8 is set.
    static uint16_t ClassOfWord(Dictionary* dict, const char* word, uint16_t flags);

    uint16_t Dialect() const { return dialect; }
    bool CaseSensitive() const { return caseSensitive != 0; }
    // The characters besides letters, digits and '_' that a word may hold; for the lexer.
    const char* Prefix() const { return prefix; }
    // Every dialect but C is an assembler.
    uint8_t AsmMode() const { return dialect != 0 ? 1 : 0; }
    const std::vector<DictEntry>& Entries() const { return entries; }

private:
    void ReadSection(class INIStream& stream, uint16_t wordClass);
    int Compare(std::string_view a, std::string_view b) const;
    const DictEntry* Find(std::string_view word) const;

    uint16_t dialect;
    uint8_t caseSensitive = 0;
    char prefix[kMaxDictPrefix + 1] = {};
    // Sorted as the dictionary compares, each word once.
    std::vector<DictEntry> entries;
};

// A word the dictionaries did not hold, with the lexer's flags of every time it was asked.
struct AWatchEntry {
    std::string word;
    uint16_t flags = 0;
    uint16_t reserved = 0xFFFF;
};
// Sorted by word, compared with case; kept until exit.
const std::vector<AWatchEntry>& WordsNotFound();

// The dictionary of the dialect, read once a run; null for a dialect past the last.
Dictionary* LoadSyntaxDictionaries(uint16_t dialect);
// Drops the loaded dictionaries and the words not found (tests, and a fresh start-up).
void ResetSyntaxDictionaries();

// The source-file chooser's order: by extension, then name, then directory, then drive, with case.
int CompareFileNames(std::string_view a, std::string_view b);

// Installs the lexer's and the frame's dictionary hooks.
void InstallSyntaxDictionaries();
