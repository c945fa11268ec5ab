/*
 * Tests reading, editing and writing back INI files through INIStream. A test typically writes a
 * file into its own temporary directory, opens a stream on it, selects a section through the
 * stream's section field, gets or sets items, and lets the stream go out of scope, which writes
 * the file. It then compares the file's bytes and the captured messages. Streams opened with 1 as
 * second argument are in macro mode, which joins lines, expands references and does not write
 * back. The message and debug captures are globals that the fixture clears before each test.
 */
#include "common/INIStream.h"
#include "common/FileSave.h"
#include "common/Message.h"
#include "tests/common/Unprivileged.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_messages;

// Turns a message into one comparable line: the flags, then each argument after a '|', as in
// "me|5230|" followed by a path. Numbers are the sum of both numeric fields, which relies on the
// unused one being zero.
int CaptureMessage(const char* flags, FmtArgs args)
{
    std::string line = flags;
    for (const FmtArg& a : args)
        line += "|" + (a.kind == FmtArg::Text ? std::string(a.s) : std::to_string(a.u + static_cast<uint64_t>(a.i)));
    g_messages.push_back(line);
    return 1;
}

// Lines from the debug hook, which a test has to install itself; the fixture just clears them and
// removes the hook.
std::vector<std::string> g_debugLines;
void CaptureDebug(const std::string& line)
{
    g_debugLines.push_back(line);
}

class INIStreamTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/ini_test_XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/test.ini";
        g_messages.clear();
        g_debugLines.clear();
        SetMessageHandler(CaptureMessage);
    }
    void TearDown() override
    {
        SetMessageHandler(nullptr);
        SetINIDebugHook(nullptr);
        fs::remove_all(dir);
    }
    void Write(const std::string& text, const std::string& name = "")
    {
        // Binary mode keeps CR and NUL bytes as given. The temporary stream closes at the end of
        // the statement, so the file is complete before a test opens it.
        std::ofstream(name.empty() ? path : name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name = "")
    {
        std::ifstream in(name.empty() ? path : name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts the directory entries, so that a temporary file left over from saving is noticed.
    size_t FilesInDir()
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    std::string Value(INIStream& ini, const char* section, const char* key)
    {
        // The section stays selected after the call, so a test that goes on to edit must set its
        // own section again.
        ini.section = section;
        std::string v = "<missing>";
        // With a null default a missing key leaves v as it is, and so the marker text is returned.
        ini.GetString(key, nullptr, v);
        return v;
    }

    std::string dir;
    std::string path;
};

TEST_F(INIStreamTest, ReadAndWriteBackKeepsLinesInTheirPlaces)
{
    struct Case {
        const char* name;
        // A std::string, since one row contains NUL bytes and passes its length of 17 explicitly;
        // a C string would end at the first NUL.
        std::string input;
        std::string output;
    } cases[] = {
        {"header after a key gains an empty line", "[A]\nx=1\n[B]\ny=2\n", "[A]\nx=1\n\n[B]\ny=2\n"},
        {"stable once the empty line is there", "[A]\nx=1\n\n[B]\ny=2", "[A]\nx=1\n\n[B]\ny=2\n"},
        {"spaces round the key and '=' go, trailing ones stay", "[S]\n   key \t=  value  \n", "[S]\nkey=value  \n"},
        {"comments, blank and digit lines are raw lines", "[S]\n; note\n\n1abc=5\nno equals\n#x=1\nk=v\n",
         "[S]\n; note\n\n1abc=5\nno equals\n#x=1\nk=v\n"},
        {"raw lines lose leading blanks", "[S]\n   ; indented\n", "[S]\n; indented\n"},
        {"CR at line ends dropped", "[S]\r\na=1\r\n; c\r\n", "[S]\na=1\n; c\n"},
        {"lines before the first header dropped", "top=1\n; lead\n[S]\na=1\n", "[S]\na=1\n"},
        {"empty section disappears", "[Empty]\n[S]\na=1\n[Gone]\n", "[S]\na=1\n"},
        {"text after ']' dropped, name not trimmed", "[ Sp ] tail\na=1\n", "[ Sp ]\na=1\n"},
        {"header without ']' gains one", "[Open\na=1\n", "[Open]\na=1\n"},
        {"later '=' and quotes belong to the value", "[S]\nk=\"a=b\";\\x\n", "[S]\nk=\"a=b\";\\x\n"},
        {"$ and _ start keys", "[S]\n$k=1\n_u=2\n", "[S]\n$k=1\n_u=2\n"},
        {"duplicate sections and keys kept", "[S]\na=1\na=2\n[S]\na=3\n", "[S]\na=1\na=2\n\n[S]\na=3\n"},
        {"a NUL byte ends a key, and the blanks before it go", std::string("[S]\nk \t\0=1\nj\0x=2\n", 17),
         "[S]\nk=1\nj=2\n"},
    };
    for (const Case& c : cases) {
        Write(c.input);
        {
            // No edit is made here: opening and closing the stream is enough to write the file in
            // its normal form.
            INIStream ini(path.c_str());
            EXPECT_EQ(ini.opened, 1) << c.name;
        }
        EXPECT_EQ(Read(), c.output) << c.name;
    }
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(INIStreamTest, LongLinesNamesAndKeysStayWhole)
{
    std::string section(100, 'S');
    std::string key = "K" + std::string(80, 'k');
    std::string value(20000, 'v');
    // Starts with ';' and so is a raw line, which is kept as an item too. That is why the section
    // is expected to have two items.
    std::string raw = ";" + std::string(9000, 'r');
    std::string text = "[" + section + "]\n" + key + "=" + value + "\n" + raw + "\n";
    Write(text);
    {
        INIStream ini(path.c_str());
        EXPECT_EQ(Value(ini, section.c_str(), key.c_str()), value);
        ASSERT_EQ(ini.Sections().size(), 1u);
        EXPECT_EQ(ini.Sections().front()->Items().size(), 2u);
    }
    // The input is already in the form the stream writes, so it must come back byte for byte, with
    // nothing cut or split.
    EXPECT_EQ(Read(), text);
}

TEST_F(INIStreamTest, EditsLandWhereTheyBelong)
{
    struct Case {
        const char* name;
        std::string input;
        // Runs on an open stream; the result is compared after the stream has closed and written
        // the file.
        std::function<void(INIStream&)> edit;
        std::string output;
    } cases[] = {
        {"change first of a key", "[S]\na=1\na=2\n",
         [](INIStream& i) {
             i.section = "S";
             // With a key present twice just the first is changed, the same one a lookup finds.
             i.SetString("a", "9");
         },
         "[S]\na=9\na=2\n"},
        {"new key appended after trailing raw lines", "[S]\na=1\n\n[T]\nb=2\n",
         [](INIStream& i) {
             i.section = "S";
             // The blank line of the section stays where it was and the new key follows it. As a
             // key is now last, another blank line is put before the next header.
             i.SetString("c", "3");
         },
         "[S]\na=1\n\nc=3\n\n[T]\nb=2\n"},
        {"new section at the end", "; c\n[S]\na=1\n",
         [](INIStream& i) {
             i.section = "New";
             i.SetString("k", "v");
         },
         "[S]\na=1\n\n[New]\nk=v\n"},
        {"case differs: another key", "[S]\nKey=1\n",
         [](INIStream& i) {
             i.section = "S";
             // Keys are compared with case, so this adds a second item instead of changing "Key".
             i.SetString("key", "2");
         },
         "[S]\nKey=1\nkey=2\n"},
        {"hex stays hex, decimal stays decimal", "[S]\nh=0x10\nd=16\n",
         [](INIStream& i) {
             i.section = "S";
             // The form of the old value decides: after 0x10 the number is written as 0xFFFF,
             // after 16 as 65535.
             i << INIPut("h", uint32_t(65535)) << INIPut("d", uint32_t(65535));
         },
         "[S]\nh=0xFFFF\nd=65535\n"},
        {"upper-case 0X is not the hex form", "[S]\nh=0X10\n",
         [](INIStream& i) {
             i.section = "S";
             i << INIPut("h", uint16_t(255));
         },
         "[S]\nh=255\n"},
        {"negative numbers written unsigned", "[S]\n",
         [](INIStream& i) {
             i.section = "S";
             // Each number is written as the unsigned value of its own width: 65536 - 2 = 65534
             // for 16 bits, 256 - 3 = 253 for 8.
             i << INIPut("n", int32_t(-1)) << INIPut("w", int16_t(-2)) << INIPut("b", int8_t(-3));
         },
         "[S]\nn=4294967295\nw=65534\nb=253\n"},
        {"hexadecimal number mode", "",
         [](INIStream& i) {
             i.section = "S";
             i.numberMode = 2;
             // In this mode the digits are padded to the width of the type, 2, 4 or 8, so a byte
             // of 10 becomes 0x0A.
             i << INIPut("b", uint8_t(10)) << INIPut("w", uint16_t(255)) << INIPut("d", uint32_t(0xABCDEF));
         },
         "[S]\nb=0x0A\nw=0x00FF\nd=0x00ABCDEF\n"},
        {"text and bytes", "",
         [](INIStream& i) {
             const uint8_t bytes[] = {0x00, 0x7F, 0xA5};
             i.section = "S";
             // Bytes are written as upper-case hex pairs without separators, so three bytes give
             // six digits.
             i << INIPut("t", "a b ; c") << INIPut("x", bytes, 3) << INIPut("s", std::string("str"));
         },
         "[S]\nt=a b ; c\nx=007FA5\ns=str\n"},
        {"a line break in a value or name cannot add lines", "",
         [](INIStream& i) {
             i.section = "S\n[T]";
             // Both texts are cut at their first line break, which leaves section "S" and value
             // "a".
             i.SetString("k", "a\r\n[Evil]\nx=1");
         },
         "[S]\nk=a\n"},
        {"remove item, section, prefixed sections", "[W_1]\na=1\n[Keep]\nx=1\ny=2\n[W_2]\nb=2\n[S]\nc=3\n[S]\nd=4\n",
         [](INIStream& i) {
             i.section = "Keep";
             i.RemoveItem("x");
             i.RemoveSectionsPrefixed("W_");
             // Removes the first section of that name; the second "S" with d=4 stays in the file.
             i.RemoveSection("S");
         },
         "[Keep]\ny=2\n\n[S]\nd=4\n"},
    };
    for (const Case& c : cases) {
        // The file of the previous row must go, since rows with empty input start without any
        // file.
        fs::remove(path);
        if (!c.input.empty())
            Write(c.input);
        {
            INIStream ini(path.c_str());
            c.edit(ini);
        }
        EXPECT_EQ(Read(), c.output) << c.name;
    }
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(INIStreamTest, NumbersReadAsStrtolBaseZeroThenCutToTheVariable)
{
    struct Case {
        // The text is read once as a 32-bit number and then cut to the variable: 300 is 256 + 44,
        // so the byte gets 44.
        const char* text;
        uint8_t byte;
        uint16_t word;
        uint32_t dword;
    } cases[] = {
        {"300", 44, 300, 300},
        {"0x1FF", 0xFF, 0x1FF, 0x1FF},
        {"017", 15, 15, 15},
        {"-1", 0xFF, 0xFFFF, 0xFFFFFFFF},
        {"4294967295", 0xFF, 0xFFFF, 0xFFFFFFFF},
        {"0xFFFFFFFF", 0xFF, 0xFFFF, 0xFFFFFFFF},
        {"99999999999", 0xFF, 0xFFFF, 0xFFFFFFFF},
        {"12abc", 12, 12, 12},
        {"abc", 0, 0, 0},
        {"", 0, 0, 0},
        {"+7", 7, 7, 7},
        // Only the first 31 characters are read.
        {"0000000000000000000000000000000123", 0, 0, 0},
        {"000000000000000000000000000077", 63, 63, 63},
    };
    for (const Case& c : cases) {
        Write(std::string("[S]\nk=") + c.text + "\n");
        // Macro mode, so closing the stream does not rewrite the file.
        INIStream ini(path.c_str(), 1);
        ini.section = "S";
        // No row expects 1, so a variable that was not assigned fails the comparison.
        uint8_t b = 1;
        uint16_t w = 1;
        uint32_t d = 1;
        int32_t s = 1;
        ini >> INIGet("k", b) >> INIGet("k", w) >> INIGet("k", d) >> INIGet("k", s);
        EXPECT_EQ(b, c.byte) << c.text;
        EXPECT_EQ(w, c.word) << c.text;
        EXPECT_EQ(d, c.dword) << c.text;
        // The signed variable must hold the same 32 bits, so -1 is compared as 0xFFFFFFFF.
        EXPECT_EQ(static_cast<uint32_t>(s), c.dword) << c.text;
    }
}

TEST_F(INIStreamTest, MissingKeysAndSectionsGiveTheDefault)
{
    Write("[S]\nKey=5\n");
    INIStream ini(path.c_str(), 1);
    ini.section = "S";
    uint8_t b = 3;
    uint16_t w = 0;
    int16_t sw = -4;
    // Without a default argument the variable's own value is the default, which is why sw keeps -4
    // and b keeps 3.
    ini >> INIGet("key", b) >> INIGet("missing", w, 300) >> INIGet("x", sw);
    EXPECT_EQ(b, 3) << "a key differing in case is not found";
    EXPECT_EQ(w, 300);
    EXPECT_EQ(sw, -4);
    uint8_t cut = 0;
    // A default is cut to the variable just as a read value is: 0x1234 leaves 0x34 in a byte.
    ini >> INIGet("missing", cut, 0x1234);
    EXPECT_EQ(cut, 0x34);

    ini.section = "Nowhere";
    char buf[8] = "keep";
    ini.GetString("Key", nullptr, buf, sizeof buf);
    EXPECT_STREQ(buf, "keep");
    // Eight bytes hold seven characters and the terminator, so "default text" ends after
    // "default".
    ini.GetString("Key", "default text", buf, sizeof buf);
    EXPECT_STREQ(buf, "default");
    ini.section = "S";
    // A size of 1 has room for the terminator alone, so the text becomes empty although the key
    // exists.
    ini.GetString("Key", nullptr, buf, 1);
    EXPECT_STREQ(buf, "");
}

TEST_F(INIStreamTest, TextBindingsKeepTheirLimits)
{
    std::string longText(5000, 'x');
    Write("[S]\nlong=" + longText + "\nshort=abc\n");
    INIStream ini(path.c_str(), 1);
    ini.section = "S";

    // Larger than the limit of 1023 characters, so it is the limit and not the array that cuts the
    // text.
    char big[1100] = "";
    ini >> INIGet("long", big);
    EXPECT_EQ(std::strlen(big), 1023u);
    char small[8] = "init";
    ini >> INIGet("long", small, "d");
    EXPECT_STREQ(small, "xxxxxxx");
    ini >> INIGet("missing", small);
    EXPECT_STREQ(small, "xxxxxxx") << "the buffer's own text is the default";
    ini >> INIGet("missing", small, "dflt");
    EXPECT_STREQ(small, "dflt");

    std::string s = "old";
    ini >> INIGet("missing", s);
    EXPECT_EQ(s, "old");
    // A std::string could take the whole value, but the limit of 1023 characters holds for it as
    // well.
    ini >> INIGet("long", s);
    EXPECT_EQ(s.size(), 1023u);

    // For a char pointer the get allocates the text and the caller owns it. Each result is freed
    // with delete[] before the pointer is used again, as the next get stores a new allocation in
    // it.
    char* heap = nullptr;
    ini >> INIGet("long", heap, "");
    EXPECT_EQ(std::strlen(heap), 4095u);
    delete[] heap;
    ini >> INIGet("missing", heap, "fallback");
    EXPECT_STREQ(heap, "fallback");
    delete[] heap;
    // A null default still yields an allocated empty string, so the pointer can be read and must
    // be freed.
    ini >> INIGet("missing", heap, nullptr);
    EXPECT_STREQ(heap, "");
    delete[] heap;
}

TEST_F(INIStreamTest, ByteArraysReadPairByPair)
{
    Write("[S]\nfull=0A0b0C\nshort=0A0\nbad=01zz03\nempty=\n");
    INIStream ini(path.c_str(), 1);
    ini.section = "S";
    const uint8_t def[3] = {0xD1, 0xD2, 0xD3};
    struct Case {
        const char* key;
        // Reading stops at the first pair that is incomplete or not hex, and the rest comes from
        // the default. In "01zz03" the 03 is therefore not used, and bytes two and three are D2
        // and D3.
        uint8_t expected[3];
    } cases[] = {
        {"full", {0x0A, 0x0B, 0x0C}},
        {"short", {0x0A, 0xD2, 0xD3}},
        {"bad", {0x01, 0xD2, 0xD3}},
        {"empty", {0xD1, 0xD2, 0xD3}},
        {"missing", {0xD1, 0xD2, 0xD3}},
    };
    for (const Case& c : cases) {
        // The fourth byte is a marker beyond the requested length of 3, which must not be written.
        uint8_t got[4] = {0, 0, 0, 0x55};
        ini >> INIGet(c.key, got, def, 3);
        EXPECT_EQ(0, std::memcmp(got, c.expected, 3)) << c.key;
        EXPECT_EQ(got[3], 0x55) << c.key;
    }
    uint8_t unchanged[2] = {7, 8};
    // With neither a value nor a default the array keeps its contents.
    ini >> INIGet("missing", unchanged, nullptr, 2);
    EXPECT_EQ(unchanged[0], 7);
    EXPECT_EQ(unchanged[1], 8);
}

TEST_F(INIStreamTest, MacroModeJoinsLinesAndExpandsReferences)
{
    SetINIDebugHook(CaptureDebug);
    // The Path value spans three lines: blanks after its backslash do not stop the joining, while
    // the leading blanks of the last line are kept. The '$' before a key is not part of its name.
    Write("; comment\n"
          "[S]\n"
          "x=1\n"
          "; inside\n"
          "$Path=C:\\a\\  \n"
          "B\\\n"
          "  c\n"
          "$plain=p\n"
          "self=@[.]\n"
          "mail=a@b@\n"
          "own=@[]\n"
          "fwd=@[T].late\n"
          "[T]\n"
          "y=@[S].x!\n"
          "x=@[S]\n"
          "late=L@[.]\n"
          "bad1=@[S\n"
          "bad2=@[Nope].x\n"
          "bad3=@[S].zz and @[.]\n"
          "bad4=@[S].\n");
    INIStream ini(path.c_str(), 1);
    struct Case {
        const char* section;
        const char* key;
        // "@[.]" gives the name of the section, "@[S].x" an item of another section, and "@[S]"
        // alone the item with the same key there. Text fetched through a reference is not expanded
        // again, so fwd yields "L@[.]". A reference that fails stays as written, along with what
        // follows it, as in bad3.
        const char* value;
    } cases[] = {
        {"S", "Path", "C:\\aB  c"},
        {"S", "plain", "p"},
        {"S", "self", "S"},
        {"S", "mail", "a@b@"},
        {"S", "own", "@[]"},
        {"S", "fwd", "L@[.]"},
        {"T", "y", "1!"},
        {"T", "x", "1"},
        {"T", "late", "LT"},
        {"T", "bad1", "@[S"},
        {"T", "bad2", "@[Nope].x"},
        {"T", "bad3", "@[S].zz and @[.]"},
        {"T", "bad4", "@[S]."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Value(ini, c.section, c.key), c.value) << c.section << "." << c.key;
    ini.section = "S";
    // The seven are x, Path, plain, self, mail, own and fwd; the comment line between them is not
    // kept as in normal mode.
    EXPECT_EQ(ini.Sections().front()->Items().size(), 7u) << "raw lines are dropped";
    std::string p = ini.fileName;
    std::vector<std::string> expected = {
        "File '" + p + "', section '[T]', item 'bad1': cannot find ']'\n",
        "File '" + p + "', section '[T]', item 'bad2': cannot find section 'Nope' in file\n",
        "File '" + p + "', section '[T]', item 'bad3': cannot find item 'zz' in section 'S'\n",
        "File '" + p + "', section '[T]', item 'bad4': cannot find item '' in section 'S'\n",
    };
    // One line per failed reference, in file order. The '@' signs in mail and own are plain text
    // and report nothing.
    EXPECT_EQ(g_debugLines, expected);
}

TEST_F(INIStreamTest, MacroModeNeverWrites)
{
    std::string text = "; keep me\n[S]\n$a=1\n";
    Write(text);
    {
        INIStream ini(path.c_str(), 1);
        ini.section = "S";
        ini.SetString("b", "2");
        // The edit is visible in memory, though the file keeps its old text, including the comment
        // and the '$' that reading dropped.
        EXPECT_EQ(Value(ini, "S", "b"), "2");
    }
    EXPECT_EQ(Read(), text);
}

TEST_F(INIStreamTest, LookupsFindTheFirstMatchAfterRemovals)
{
    for (uint8_t macro : {0, 1}) {
        Write("[S]\na=1\na=2\n[S]\na=3\n[T]\nb=@[S].a\n");
        INIStream ini(path.c_str(), macro);
        // References are expanded in macro mode; otherwise the value is the text as it stands in
        // the file.
        EXPECT_EQ(Value(ini, "T", "b"), macro ? "1" : "@[S].a");
        ini.section = "S";
        // Takes away a=1, the first of the two, so the lookup moves on to a=2 in the same section.
        ini.RemoveItem("a");
        EXPECT_EQ(Value(ini, "S", "a"), "2") << int(macro);
        ini.RemoveItem("a");
        // The first "S" has no "a" left, but the new item goes into it and not into the second
        // "S".
        ini.SetString("a", "new");
        EXPECT_EQ(Value(ini, "S", "a"), "new") << int(macro);
        ini.RemoveSection("S");
        // With the first "S" gone, the lookup reaches the second one and its a=3.
        EXPECT_EQ(Value(ini, "S", "a"), "3") << int(macro);
        ini.RemoveSection("S");
        EXPECT_FALSE(ini.FindSection("S"));
        // The empty prefix matches any name, so the remaining section "T" is removed as well.
        ini.RemoveSectionsPrefixed("");
        EXPECT_TRUE(ini.Sections().empty());
    }
}

// Sections long enough to find their keys through the index behave as short ones: the first of
// a key is found after removals and additions, whether the section grew long while it was read
// or later; values keep their place while others change; iteration and writing keep file order.
TEST_F(INIStreamTest, LongSectionsFindTheFirstOfEachKeyAfterChanges)
{
    for (size_t length : {3u, 9u, 40u}) {
        for (uint8_t macro : {0, 1}) {
            SCOPED_TRACE(std::to_string(length) + (macro ? " macro" : ""));
            std::string text = "[L]\n";
            // Five key names repeat, so with nine lines k0 to k3 occur twice: k0 has v0 first and
            // v5 next. With three lines each key occurs once.
            for (size_t k = 0; k < length; ++k)
                text += "k" + std::to_string(k % 5) + "=v" + std::to_string(k) + "\n";
            Write(text + "[M]\nx=1\n");
            INIStream ini(path.c_str(), macro);
            const SectionItem section = ini.FindSection("L");
            ASSERT_TRUE(section);
            // A plain pointer to the stored text, held across all the changes below; it must stay
            // valid and unchanged while other items are removed, lengthened and added.
            const char* kept = section->FindItem("k1")->GetValue();
            EXPECT_STREQ(kept, "v1");
            ini.section = "L";
            // Removing the first of a key finds the next one of it.
            ini.RemoveItem("k0");
            EXPECT_EQ(Value(ini, "L", "k0"), length > 5 ? "v5" : "<missing>");
            // A longer value of one key leaves the others where they are.
            for (int round = 0; round < 200; ++round) {
                ini.section = "L";
                ini.SetString("k2", std::string(round, 'x').c_str());
                ini.SetString(("new" + std::to_string(round)).c_str(), "n");
            }
            EXPECT_STREQ(kept, "v1");
            EXPECT_EQ(Value(ini, "L", "k2"), std::string(199, 'x'));
            EXPECT_EQ(Value(ini, "L", "new199"), "n");
            EXPECT_EQ(Value(ini, "L", "k4"), length > 4 ? "v4" : "<missing>");
            EXPECT_EQ(Value(ini, "M", "x"), "1");
            std::vector<std::string> keys;
            for (const INIItem item : ini.FindSection("L")->Items())
                keys.emplace_back(item->Key());
            // One item was removed and 200 were added; rewriting k2 must not add any.
            ASSERT_EQ(keys.size(), length - 1 + 200);
            EXPECT_EQ(keys.front(), length > 1 ? "k1" : "new0");
            EXPECT_EQ(keys.back(), "new199");
            // Puts the stream in macro mode before it goes out of scope; streams opened in that
            // mode do not write their file.
            if (!macro)
                ini.macro = 1;
        }
    }
}

TEST_F(INIStreamTest, IteratorsWalkPrefixesInFileOrder)
{
    Write("[Win_1]\na=1\n[Other]\nItem1=x\n; raw\nItem2=y\nthing=z\n[Win_2]\nb=2\n");
    INIStream ini(path.c_str());
    std::vector<std::string> names;
    // Current returns null once no further name matches, which ends the loop.
    for (SectionIterator it(ini, "Win_"); it.Current(); it.Next())
        names.push_back(it.Current());
    EXPECT_EQ(names, (std::vector<std::string>{"Win_1", "Win_2"}));

    std::vector<std::string> keys;
    for (ItemIterator it(ini, "Other", "Item"); it.Current(); it.Next())
        keys.push_back(it.Current());
    EXPECT_EQ(keys, (std::vector<std::string>{"Item1", "Item2"}));
    // Creating an ItemIterator selects its section in the stream, and the selection stays after
    // the loop.
    EXPECT_EQ(ini.section, "Other");

    size_t all = 0;
    for (ItemIterator it(ini, "Other", ""); it.Current(); it.Next())
        ++all;
    EXPECT_EQ(all, 4u) << "the empty prefix matches raw lines too";

    // For a section that does not exist the iterator is at its end from the start, and the
    // stream's section is left alone.
    ItemIterator none(ini, "Missing", "");
    EXPECT_EQ(none.Current(), nullptr);
    EXPECT_EQ(ini.section, "Other");

    ini.PushSection();
    ini.section = "Win_2";
    // Two names are now saved, "Other" below "Win_2", so the pops give them back in reverse order.
    ini.PushSection();
    ini.section = "X";
    ini.PopSection();
    EXPECT_EQ(ini.section, "Win_2");
    ini.PopSection();
    EXPECT_EQ(ini.section, "Other");
    ini.PopSection();
    EXPECT_EQ(ini.section, "Other") << "an unbalanced pop changes nothing";
}

TEST_F(INIStreamTest, AbsentFileIsCreatedOnlyWhenSomethingIsWritten)
{
    {
        INIStream ini(path.c_str());
        EXPECT_EQ(ini.opened, 0);
        ini.section = "S";
        uint32_t v = 7;
        // A get is no change, not even when it falls back to the default, so closing this stream
        // creates no file.
        ini >> INIGet("k", v);
        EXPECT_EQ(v, 7u);
    }
    EXPECT_FALSE(fs::exists(path));
    {
        INIStream ini(path.c_str());
        ini.section = "S";
        ini << INIPut("k", uint32_t(5));
    }
    EXPECT_EQ(Read(), "[S]\nk=5\n");
    // An existing file whose every item was removed is rewritten empty.
    {
        INIStream ini(path.c_str());
        ini.RemoveSection("S");
    }
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(Read(), "");
    // The entry left is test.ini itself, so saving has left no temporary file.
    EXPECT_EQ(FilesInDir(), 1u);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(INIStreamTest, FailedWriteKeepsTheOldFileAndReports)
{
    std::string old = "[S]\nk=old\n";
    Write(old);
    // A file-size limit makes the write fail for root as well.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the code under test can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    // Lowers just the soft limit, which can be raised again later. 4096 is below the 10000
    // characters to be saved.
    tight.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    {
        INIStream ini(path.c_str());
        ini.section = "S";
        ini.SetString("k", std::string(10000, 'n').c_str());
        // Flushed explicitly, so that the failure happens while the limit is in force and its
        // result can be checked.
        bool flushed = ini.Flush();
        // Limit and signal handler go back before the checks and before the stream closes, since
        // closing has to be able to write.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(flushed);
        EXPECT_EQ(Read(), old);
        EXPECT_EQ(FilesInDir(), 1u) << "no temporary file is left behind";
    }
    // The failed flush kept the change pending, so closing the stream wrote it after all.
    EXPECT_EQ(Read(), "[S]\nk=" + std::string(10000, 'n') + "\n");
    ASSERT_FALSE(g_messages.empty());
    EXPECT_EQ(g_messages[0], "me|5230|" + path);
}

// Run as an unprivileged user: root writes into read-only directories. The file itself is
// writable, so it is saved in place; a write that fails there still keeps the old file.
TEST_F(INIStreamTest, UnwritableDirectoryKeepsTheOldFile)
{
    std::string old = "[S]\nk=old\n";
    Write(old);
    ASSERT_TRUE(unprivileged::GiveTo(dir, 0555));
    ASSERT_TRUE(unprivileged::GiveTo(path, 0644));
    auto save = [this](const char* value) {
        // The result is boiled down to a number: 0 for no message, 1 for exactly the expected one,
        // 2 for anything else.
        return unprivileged::Run([&] {
            {
                // In a scope of its own, so the stream has closed and tried to save before the
                // messages are looked at.
                INIStream ini(path.c_str());
                ini.section = "S";
                ini.SetString("k", value);
            }
            if (g_messages.empty())
                return 0;
            return g_messages.size() == 1 && g_messages[0] == "me|5230|" + path ? 1 : 2;
        });
    };
    // Makes the write itself fail with "no space left", the case in which saving in place must
    // still leave the old content.
    SetSaveWriteFault([](const std::string&, uint64_t, size_t) { return ENOSPC; });
    EXPECT_EQ(save("new"), 1);
    SetSaveWriteFault(nullptr);
    EXPECT_EQ(Read(), old);
    EXPECT_EQ(save("new"), 0);
    // Gives the owner full access to the directory again, which a user without root's rights needs
    // to delete what is in it.
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(Read(), "[S]\nk=new\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(INIStreamTest, UnreadableFileIsNeverReplaced)
{
    // A directory at the path exists but cannot be read as a file, which differs from an absent
    // file that may be created.
    fs::create_directory(path);
    {
        INIStream ini(path.c_str());
        EXPECT_EQ(ini.opened, 0);
        ini.section = "S";
        ini.SetString("k", "v");
    }
    EXPECT_TRUE(fs::is_directory(path));
    // Exactly one message is expected, even though both opening and closing met the directory.
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "me|5230|" + path);
}

TEST_F(INIStreamTest, RewriteThroughALinkKeepsTheLinkAndTheMode)
{
    std::string real = dir + "/real.ini";
    Write("[S]\nk=1\n", real);
    // Mode 0640, so that a file newly created with usual default rights would be noticed by the
    // last check.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, path);
    {
        INIStream ini(path.c_str());
        ini.section = "S";
        ini.SetString("k", "2");
    }
    // Renaming a new file onto the path would replace the link, so the save has to reach the file
    // it points to.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(Read(real), "[S]\nk=2\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

} // namespace
