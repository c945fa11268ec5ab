/*
 * Exercises the registry that ties option keys to variables, using real INI files. Each test gets
 * a temporary directory: Write puts text into options.opt, ReadOptions and WriteOptions move
 * values between its [Options] section and the bound variables, and Read returns the raw bytes for
 * an exact comparison. Local registries cover key order, number style, truncation and ownership of
 * heap text. The last two tests use the shared OptionKeys() registry, which
 * RegisterFrameOptionKeys has to fill first.
 */
#include "common/FrameOptions.h"
#include "common/INIStream.h"
#include "common/OptionKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

class OptionKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/optkeys_test_XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/options.opt";
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before a test reads it.
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string Read()
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void ReadOptions(INIEntryRegistry& registry)
    {
        INIStream ini(path.c_str());
        ReadINIEntries(registry, ini);
    }
    void WriteOptions(const INIEntryRegistry& registry)
    {
        INIStream ini(path.c_str());
        WriteINIEntries(registry, ini);
    }

    std::string dir;
    std::string path;
};

// The entry keeps the address of the variable, not a copy of its value, so the variable must stay
// alive as long as the registry is read or written through.
template <class T>
void Add(INIEntryRegistry& registry, const char* key, T& variable)
{
    RegisterINIEntry(registry, std::make_unique<INIEntry>(key, variable));
}

TEST_F(OptionKeysTest, KeysAreWrittenInRegistrationOrderAndTheLastBindingWins)
{
    INIEntryRegistry registry;
    uint8_t first = 1, second = 2, again = 9;
    uint32_t word = 70000;
    Add(registry, "Zeta", first);
    Add(registry, "Alpha", word);
    Add(registry, "Mid", second);
    // Binding "Zeta" again swaps the variable inside the entry at index 0, so the count stays
    // three and the key keeps its first place.
    Add(registry, "Zeta", again);
    ASSERT_EQ(registry.entries.size(), 3u);
    EXPECT_STREQ(registry.entries[0]->key, "Zeta");
    EXPECT_EQ(registry.entries[0]->variable, &again);

    Write("[Other]\nk=v\n[Options]\n; note\nMid=0x5\n");
    WriteOptions(registry);
    // Present keys change in place; missing ones are appended in registration order.
    EXPECT_EQ(Read(), "[Other]\nk=v\n\n[Options]\n; note\nMid=0x2\nZeta=9\nAlpha=70000\n");

    // With no file to follow, the numbers come out in decimal: Mid is 2 here, but 0x2 above, where
    // the old value 0x5 set the style.
    fs::remove(path);
    WriteOptions(registry);
    EXPECT_EQ(Read(), "[Options]\nZeta=9\nAlpha=70000\nMid=2\n");
}

TEST_F(OptionKeysTest, MissingKeysLeaveTheInitialValueAndHexStaysHex)
{
    INIEntryRegistry registry;
    uint32_t frequency = 16000000;
    uint16_t other = 4;
    Add(registry, "Frequency", frequency);
    Add(registry, "Other", other);

    Write("[Options]\nOther=5\n");
    ReadOptions(registry);
    EXPECT_EQ(frequency, 16000000u);
    EXPECT_EQ(other, 5);

    // Other is absent this time and keeps the 5 from the first read, which is why the write below
    // appends Other=5. Frequency is 256 and goes back as 0x100 because the file had it in hex.
    Write("[Options]\nFrequency=0x100\n");
    ReadOptions(registry);
    EXPECT_EQ(frequency, 256u);
    WriteOptions(registry);
    EXPECT_EQ(Read(), "[Options]\nFrequency=0x100\nOther=5\n");
}

TEST_F(OptionKeysTest, EveryKindReadsAndWritesBack)
{
    INIEntryRegistry registry;
    int8_t sbyte = 0;
    int16_t sword = 0;
    int32_t sdword = 0;
    char small[8] = "x";
    std::string text = "t";
    char* heap = nullptr;
    uint8_t bytes[3] = {1, 2, 3};
    Add(registry, "SByte", sbyte);
    Add(registry, "SWord", sword);
    Add(registry, "SDword", sdword);
    Add(registry, "Small", small);
    Add(registry, "Text", text);
    Add(registry, "Heap", heap);
    RegisterINIEntry(registry, std::make_unique<INIEntry>("Bytes", bytes, 3));
    // The kind follows from the type of the variable: a char array gives 3, a char pointer 4, and
    // a byte array passed with its length 5.
    EXPECT_EQ(registry.entries[3]->kind, 3);
    EXPECT_EQ(registry.entries[5]->kind, 4);
    EXPECT_EQ(registry.entries[6]->kind, 5);

    std::string longText(2000, 'L');
    // The values are picked to strain each kind: 65535 wraps to -1 in 16 signed bits, ten digits
    // meet an 8-byte buffer that holds seven and a terminator, 2000 letters are cut to 1023, and
    // A0B1 has digits for two of the three bytes.
    Write("[Options]\nSByte=-2\nSWord=65535\nSDword=-7\nSmall=0123456789\nText=" + longText
          + "\nHeap=heap text\nBytes=A0B1\n");
    ReadOptions(registry);
    EXPECT_EQ(sbyte, -2);
    EXPECT_EQ(sword, -1);
    EXPECT_EQ(sdword, -7);
    EXPECT_STREQ(small, "0123456") << "cut to the buffer";
    EXPECT_EQ(text, std::string(1023, 'L'));
    ASSERT_NE(heap, nullptr);
    EXPECT_STREQ(heap, "heap text");
    EXPECT_EQ(bytes[0], 0xA0);
    EXPECT_EQ(bytes[1], 0xB1);
    EXPECT_EQ(bytes[2], 3) << "a byte without digits keeps its value";

    // Reading again replaces the heap text (the old one is freed: the leak checker watches).
    ReadOptions(registry);
    EXPECT_STREQ(heap, "heap text");

    fs::remove(path);
    WriteOptions(registry);
    // Signed values are written as unsigned numbers of their own width: -2 becomes 254 in 8 bits,
    // -1 becomes 65535 in 16, and -7 becomes 4294967296 - 7 = 4294967289 in 32.
    EXPECT_EQ(Read(), "[Options]\nSByte=254\nSWord=65535\nSDword=4294967289\nSmall=0123456\nText=" + std::string(1023, 'L')
                          + "\nHeap=heap text\nBytes=A0B103\n");

    // A heap option missing from the file becomes an empty text.
    Write("[Options]\n");
    ReadOptions(registry);
    EXPECT_STREQ(heap, "");
    // The entry sets heap to null as it goes, so it has to go while heap is alive. Locals are
    // destroyed in reverse order, and registry, declared first, would outlast heap.
    registry.entries.clear();
    EXPECT_EQ(heap, nullptr) << "the entry frees the text it stored";
}

TEST_F(OptionKeysTest, FrameKeysRegisterInOrderWithTheirDefaults)
{
    RegisterFrameOptionKeys();
    RegisterFrameOptionKeys(); // a second call rebinds in place and adds nothing
    // ORDER FRAMEOPTIONS
    const char* expected[][2] = {
        {"LoadFormat", "0"},      {"LoadAddrSpace", "0"},  {"SaveFormat", "0"},        {"SaveAddrSpace", "0"},
        {"BTraceBufferSize", "256"}, {"ResetOnLoad", "1"},  {"ResetTimeOnLoad", "1"},  {"SyntaxHl", "1"},
        {"MarkLinesWithCode", "1"}, {"OptionsFlag", "0"},  {"Sh_pgms", "1"},           {"Sh_sfrs", "1"},
        {"Sh_debr", "1"},         {"Sh_vars", "1"},        {"Sh_ptrs", "1"},           {"Sh_funcs", "1"},
        {"Sh_arrays", "1"},       {"Sh_structs", "1"},     {"Sh_unions", "1"},         {"Sh_tdefs", "0"},
        {"Sh_enums", "0"},        {"Sh_consts", "0"},      {"Sh_labels", "0"},         {"NoInfoBox", "0"},
        {"OpenScriptWin", "0"},   {"ConvertFromDOS", "0"}, {"MoveCursorToOK", "1"},    {"ClrBrksOnLoad", "1"},
        {"PathForSource", ""},    {"ExecCStartup", "1"},   {"Frequency", "16000000"},  {"IgnoreDbgCase", "1"},
        {"FillObjSize", "0"},     {"FillAddrSpace", "0"},  {"FillReverse", "0"},       {"AnimateDelay", "1"},
        {"RedrawDelay", "2"},     {"RedrawOn", "0"},       {"AutostepLevel", "0"},     {"CachePicture", "1"},
        {"Language", "0"},        {"QuickWatch", "1"},     {"CheckLangDef", "0"},      {"AsScriptSources", "1"},
        {"SoundOnError", "0"},    {"CLogFile", "0"},       {"CLogFileName", "Console.Log"}, {"CLogFileAppend", "0"},
        {"LoadOffset", "0"},      {"NWHostPort", "0"},     {"Cockroach", "1"},
    };
    ASSERT_EQ(std::size(expected), 51u);

    const auto& entries = OptionKeys().entries;
    // Keys are looked up by name and need rising positions, not adjacent ones, so entries
    // registered elsewhere may stand between them.
    size_t last = 0;
    for (const auto& key : expected) {
        auto pos = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return std::strcmp(e->key, key[0]) == 0; });
        ASSERT_NE(pos, entries.end()) << key[0];
        size_t index = static_cast<size_t>(pos - entries.begin());
        EXPECT_TRUE(index >= last) << key[0] << " is out of order";
        last = index;
    }

    WriteOptions(OptionKeys());
    INIStream ini(path.c_str(), 1);
    ini.section = "Options";
    for (const auto& key : expected) {
        // Starts as a text that no expected value has, so a key that GetString leaves untouched
        // fails, even PathForSource, whose value is empty.
        std::string value = "<missing>";
        ini.GetString(key[0], nullptr, value);
        EXPECT_EQ(value, key[1]) << key[0];
    }
}

TEST_F(OptionKeysTest, LongLogFileNameIsCutToItsBuffer)
{
    RegisterFrameOptionKeys();
    // CLogFileName outlives the test, so its text is kept and put back at the end for tests that
    // compare defaults.
    std::string saved = CLogFileName;
    Write("[Options]\nCLogFileName=" + std::string(600, 'n') + "\n");
    ReadOptions(OptionKeys());
    EXPECT_EQ(std::string(CLogFileName), std::string(259, 'n'));
    std::strcpy(CLogFileName, saved.c_str());
}

} // namespace
