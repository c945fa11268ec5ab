// Fuzzes the reading of SYNTAX.DIC: for the dialect that the first byte names, its three word
// lists with their prefix and case rule. Every word read is found again with its class, and the
// lexer colours lines made of the words with the dictionary's own word characters.
#include "common/ColorizeSourceLine.h"
#include "editor/SyntaxDictionary.h"
#include "fuzz/FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Messages();
    static const bool hooked = [] {
        InstallSyntaxDictionaries();
        return true;
    }();
    (void)hooked;
    const uint16_t dialect = size > 0 ? data[0] % kDialectCount : 0;
    const size_t skip = size > 0 ? 1 : 0;
    const std::string path = fuzz::InputFile(data + skip, size - skip, "SYNTAX.DIC");
    Dictionary dict(dialect, path);
    fuzz::Check(std::strlen(dict.Prefix()) <= kMaxDictPrefix, "the prefix keeps to its size");
    std::string line;
    for (const DictEntry& e : dict.Entries()) {
        fuzz::Check(!e.word.empty() && e.word.size() <= kMaxDictWord, "a word keeps to its size");
        fuzz::Check(Dictionary::ClassOfWord(&dict, e.word.c_str(), kWordDontRemember) == e.wordClass,
                    "a word read is found with its class");
        if (line.size() < 2000)
            line += e.word + " ";
    }
    for (const SourceRun* run = ColorizeSourceLine(line.c_str(), kWordDontRemember, &dict, dict.Prefix(), dict.AsmMode());
         run->length != 0; ++run)
        fuzz::Check(run->syntaxClass <= SyntaxPlain, "a run has a class");
    return 0;
}
