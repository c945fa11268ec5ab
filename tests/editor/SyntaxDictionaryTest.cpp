// The syntax dictionaries read from SYNTAX.DIC: classes, case, duplicates, the words not found,
// and the shipped file as the lexer sees it.
#include "editor/SyntaxDictionary.h"

#include "common/ColorizeSourceLine.h"
#include "frame/main/UtilityOps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

class SyntaxDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/syntaxdicXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ResetSyntaxDictionaries();
    }
    void TearDown() override
    {
        ResetSyntaxDictionaries();
        std::string cmd = dir + "/SYNTAX.DIC";
        unlink(cmd.c_str());
        rmdir(dir.c_str());
    }
    std::string Write(const std::string& text)
    {
        std::string path = dir + "/SYNTAX.DIC";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string dir;
};

const char* const kSample = "[Keywords for C]\n"
                            "CaseSensitive=1\n"
                            "W1=while\n"
                            "W2=int\n"
                            "Word5=return\n"
                            "X1=notaword\n"
                            "[Types for C]\n"
                            "Prefix=@$\n"
                            "W1=int\n"
                            "W2=char\n"
                            "W3=" "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n"
                            "[Library functions for C]\n"
                            "W1=printf\n"
                            "[Keywords for Assembler 1]\n"
                            "Prefix=0123456789abcdefXYZ\n"
                            "W1=MOV\n";

TEST_F(SyntaxDictionaryTest, ClassesCaseAndKeysByTable)
{
    std::string file = Write(kSample);
    std::string insensitive = kSample;
    insensitive.replace(insensitive.find("CaseSensitive=1"), 15, "CaseSensitive=0");
    Dictionary c(0, file);
    struct Row {
        const char* word;
        uint16_t sensitive;
    } rows[] = {
        {"while", kWordKeyword},
        {"int", kWordKeyword},          // listed as keyword and type: the keyword wins
        {"return", kWordKeyword},       // Word5 is a word key
        {"notaword", kWordUnknown},     // X1 is not
        {"char", kWordType},
        {"printf", kWordLibraryFunction},
        {"CHAR", kWordUnknown},         // case counts
        {"MOV", kWordUnknown},          // another dialect's word
        // Longer than a dictionary word: left out, and no cut form of it stands in.
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", kWordUnknown},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", kWordUnknown},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Dictionary::ClassOfWord(&c, r.word, 0), r.sensitive) << r.word;
    EXPECT_STREQ(c.Prefix(), "@$");
    EXPECT_EQ(c.AsmMode(), 0);

    Write(insensitive);
    Dictionary ci(0, file);
    EXPECT_EQ(Dictionary::ClassOfWord(&ci, "INT", 0), kWordKeyword);
    EXPECT_EQ(Dictionary::ClassOfWord(&ci, "Char", 0), kWordType);

    // A prefix too long is cut to 15 characters.
    Dictionary asm1(1, file);
    EXPECT_STREQ(asm1.Prefix(), "0123456789abcde");
    EXPECT_EQ(asm1.AsmMode(), 1);
    EXPECT_EQ(Dictionary::ClassOfWord(&asm1, "MOV", 0), kWordKeyword);
    EXPECT_TRUE(Dictionary(kDialectCount, file).Entries().empty());
}

// Words told apart by case in one list become one word when a later list compares without case:
// it keeps the first class, and every word listed is found with the class it is listed with.
TEST_F(SyntaxDictionaryTest, WordsThatBecomeOneWhenCaseStopsCountingKeepTheFirstClass)
{
    std::string file = Write("[Keywords for C]\nCaseSensitive=1\nW1=int\nW2=Ünï\n"
                             "[Types for C]\nW1=INT\nW2=ünï\nW3=long\n"
                             "[Library functions for C]\nCaseSensitive=0\nW1=LONG\nW2=printf\n");
    Dictionary c(0, file);
    for (const char* word : {"int", "INT", "Int"})
        EXPECT_EQ(Dictionary::ClassOfWord(&c, word, kWordDontRemember), kWordKeyword) << word;
    EXPECT_EQ(Dictionary::ClassOfWord(&c, "Long", kWordDontRemember), kWordType);
    // Case is told apart in ASCII only: the UTF-8 letters stay two words.
    EXPECT_EQ(Dictionary::ClassOfWord(&c, "Ünï", kWordDontRemember), kWordKeyword);
    EXPECT_EQ(Dictionary::ClassOfWord(&c, "ünï", kWordDontRemember), kWordType);
    EXPECT_EQ(c.Entries().size(), 5u);
    for (const DictEntry& e : c.Entries())
        EXPECT_EQ(Dictionary::ClassOfWord(&c, e.word.c_str(), kWordDontRemember), e.wordClass) << e.word;
}

TEST_F(SyntaxDictionaryTest, WordsNotFoundAreRememberedWithTheirFlags)
{
    Dictionary none(0, dir + "/missing.dic");
    EXPECT_TRUE(none.Entries().empty());
    EXPECT_EQ(Dictionary::ClassOfWord(&none, "while", 1), kWordUnknown);
    EXPECT_EQ(Dictionary::ClassOfWord(nullptr, "while", 2), kWordUnknown);
    EXPECT_EQ(Dictionary::ClassOfWord(nullptr, "alpha", kWordDontRemember), kWordUnknown);
    EXPECT_EQ(Dictionary::ClassOfWord(nullptr, "While", 4), kWordUnknown);
    ASSERT_EQ(WordsNotFound().size(), 2u);
    EXPECT_EQ(WordsNotFound()[0].word, "While");
    EXPECT_EQ(WordsNotFound()[1].word, "while");
    EXPECT_EQ(WordsNotFound()[1].flags, 3);
    EXPECT_EQ(WordsNotFound()[1].reserved, 0xFFFF);
}

// The program directory's SYNTAX.DIC is the shipped one; it is read once a run, and the lexer
// colours the script language's words by it once the hooks are in.
TEST_F(SyntaxDictionaryTest, ShippedFileThroughTheHooks)
{
    Dictionary* c = LoadSyntaxDictionaries(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(LoadSyntaxDictionaries(0), c);
    EXPECT_EQ(LoadSyntaxDictionaries(kDialectCount), nullptr);
    EXPECT_EQ(Dictionary::ClassOfWord(c, "while", 0), kWordKeyword);
    EXPECT_EQ(Dictionary::ClassOfWord(c, "unsigned", 0), kWordType);
    EXPECT_EQ(Dictionary::ClassOfWord(c, "printf", 0), kWordLibraryFunction);
    EXPECT_EQ(Dictionary::ClassOfWord(c, "SetDevice", 0), kWordLibraryFunction);
    EXPECT_EQ(Dictionary::ClassOfWord(c, "Printf", 0), kWordUnknown);

    InstallSyntaxDictionaries();
    Dictionary* forScript = SyntaxClassForFile("/tmp/Über/START.CMD");
    EXPECT_EQ(forScript, c);
    const SourceRun* runs = ColorizeSourceLine("int x", 0, forScript, forScript->Prefix(), forScript->AsmMode());
    ASSERT_GT(runs[0].length, 0);
    EXPECT_EQ(runs[0].syntaxClass, kWordType);
    SetClassOfWordHook(nullptr);
    SetSyntaxDictionaryLoader(nullptr);
}

TEST(CompareFileNames, ExtensionThenNameThenDirectoryThenDrive)
{
    struct Row {
        const char* a;
        const char* b;
        int sign;
    } rows[] = {
        {"/src/z.c", "/src/a.h", -1},             // extension first
        {"/b/main.c", "/a/util.c", -1},           // then the name
        {"/a/main.c", "/b/main.c", -1},           // then the directory
        {"C:/x/main.c", "D:/x/main.c", -1},       // then the drive
        {"/x/Main.c", "/x/main.c", -1},           // with case
        {"/x/Файл.c", "/x/Файл.c", 0},            // UTF-8 names compare as bytes
        {"/x.d/README", "/x.d/README.txt", 1},    // a dot in the directory is no extension
    };
    for (const Row& r : rows) {
        int got = CompareFileNames(r.a, r.b);
        EXPECT_EQ((got > 0) - (got < 0), r.sign) << r.a << " " << r.b;
        EXPECT_EQ(-((got > 0) - (got < 0)), (CompareFileNames(r.b, r.a) > 0) - (CompareFileNames(r.b, r.a) < 0));
    }
}

} // namespace
