// Reading a file a piece at a time and saving through one buffer give exactly the bytes and lines
// that a plain character-by-character reading and writing give: around the piece boundaries, at
// the line length limit, for every kind of line break and for each encoding.
#include "common/CodePage.h"
#include "common/FileSave.h"
#include "editor/EditorFile.h"
#include "editor/TextEncoding.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the editor makes of a file, worked out the plain way: the whole file through the UTF-8
// edge a character at a time, then split at LF, tabs expanded a column at a time.
struct Expected {
    // The text in the editor's one-byte form, with line breaks removed, tabs expanded and overlong
    // lines cut.
    std::vector<std::string> lines;
    bool lfOnly = false;
    // Counts the lines that were too long, not the parts they were cut into: a line cut in three
    // adds 1.
    uint32_t splitLines = 0;
    TextEncoding encoding = TextEncoding::Bytes;
    bool byteOrderMark = false;
    // Set when at least one character had no usable byte in the code page and became a question
    // mark.
    bool lossy = false;
};

Expected PlainRead(const std::string& bytes, uint32_t tabSize)
{
    Expected e;
    std::string body = bytes;
    // The mark is taken off the copy alone. The untouched bytes are needed again if the file turns
    // out not to be UTF-8.
    e.byteOrderMark = body.starts_with("\xEF\xBB\xBF");
    if (e.byteOrderMark)
        body.erase(0, 3);
    std::string text;
    // Assumed until a sequence proves it wrong, so an empty or pure ASCII file counts as UTF-8.
    e.encoding = TextEncoding::Utf8;
    for (size_t i = 0; i < body.size();) {
        if (static_cast<unsigned char>(body[i]) < 0x80) {
            text += body[i++];
            continue;
        }
        char32_t cp = 0;
        const size_t length = Utf8SequenceAt(body, i, cp);
        // One bad sequence decides for the whole file, however much valid text came before it.
        if (length == 0) {
            e.encoding = TextEncoding::Bytes;
            break;
        }
        // A code point above 0xFFFF doesn't fit char16_t; the cast would cut it down to some
        // unrelated character, so it becomes a question mark directly.
        unsigned char c = cp <= 0xFFFF ? UnicodeToCp1251(static_cast<char16_t>(cp)) : '?';
        // A real question mark is ASCII and was copied above, so here it can only mean a missing
        // character. The escape byte counts as missing too, since in the editor's text it
        // introduces an escaped character.
        if (c == '?' || c == kNameEscape) {
            e.lossy = true;
            c = '?';
        }
        text += static_cast<char>(c);
        i += length;
    }
    // The text starts over from the raw bytes, dropping what was converted so far. A byte-order
    // mark then stays in the first line as three ordinary characters, and its flag is cleared.
    if (e.encoding == TextEncoding::Bytes) {
        text = bytes;
        e.byteOrderMark = e.lossy = false;
    }
    size_t lf = 0, crlf = 0;
    // The loop stops at the end of the text, so a final line break opens no further line: "a\n"
    // gives one line, "a\n\n" two, and an empty file none.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        const bool broken = end != std::string::npos;
        if (!broken)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // One CR is taken off, and just before an LF: "a\r\r\n" leaves "a\r". A CR elsewhere, or
        // at the end of a text without a final LF, stays in the line.
        if (broken && !line.empty() && line.back() == '\r') {
            line.pop_back();
            ++crlf;
        } else if (broken) {
            ++lf;
        }
        std::string expanded;
        for (char c : line) {
            // A tab gives at least one blank, even at a stop. At column 2 it gives six blanks with
            // tab size 8 and one with size 3. Columns count converted characters, so a Cyrillic
            // letter takes one, not two.
            if (c == '\t')
                do
                    expanded += ' ';
                while (expanded.size() % tabSize);
            else
                expanded += c;
        }
        // Measured after the tabs are expanded, so tabs can push a line past the limit. A line of
        // exactly MaxLineLength stays whole; one character more gives two lines.
        if (expanded.size() > MaxLineLength) {
            ++e.splitLines;
            for (size_t p = 0; p < expanded.size(); p += MaxLineLength)
                e.lines.push_back(expanded.substr(p, MaxLineLength));
        } else {
            e.lines.push_back(expanded);
        }
        // Without a final break this goes one past the end of the text, which also ends the loop.
        start = end + 1;
    }
    // Without a CR LF break (no break at all included) the text keeps the system's LF.
    e.lfOnly = crlf == 0;
    return e;
}

// The file form of lines, the plain way: trailing blanks, line breaks, then the UTF-8 form a
// character at a time (an escaped character as the bytes it stands for).
std::string PlainWrite(std::vector<std::string> lines, const EncodeOptions& o, TextEncoding encoding, bool mark)
{
    std::string text;
    const std::string end = o.lfOnly ? "\n" : "\r\n";
    for (std::string& line : lines) {
        // Blanks alone are trimmed, so a tab or CR at the end stops the trimming. The lines were
        // passed by value, so the caller's copy keeps its blanks.
        if (!o.keepTrailingBlanks)
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
        text += line + end;
    }
    // Looks at the last line after trimming, so one made of blanks counts as empty unless blanks
    // are kept.
    if (o.crLfAtEof && !lines.empty() && !lines.back().empty())
        text += end;
    // The mark argument plays no part here: in a file read as bytes, a mark is already in the text
    // of the first line.
    if (encoding == TextEncoding::Bytes)
        return text;
    std::string out = mark ? "\xEF\xBB\xBF" : "";
    for (size_t i = 0; i < text.size();) {
        // The escape byte is dropped and the bytes after it are copied as they are. An escape byte
        // that starts no valid escape gives length 0 and is converted like any other character.
        if (const size_t length = NameEscapeLength(text, i)) {
            out += text.substr(i + 1, length - 1);
            i += length;
            continue;
        }
        const char32_t u = Cp1251ToUnicode(static_cast<unsigned char>(text[i++]));
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            // U+0448 gives 0xC0 | 0x11 = 0xD1 and 0x80 | 0x08 = 0x88, the two bytes of kSha.
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // The euro sign, U+20AC, gives E2 82 AC. No longer form is needed, since the code page
            // has no character above U+FFFF.
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::vector<std::string> Texts(const EditorLines& lines)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < lines.Count(); ++i)
        out.emplace_back(lines[i].text.view());
    return out;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // test reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

const std::string kSha = "\xD1\x88";             // "ш" in UTF-8
const std::string kMir = "\xD0\xBC\xD0\xB8\xD1\x80"; // "мир"
// Sizes around which a reading in pieces would have its awkward places.
constexpr size_t kPiece = size_t{256} << 10;

// The contents are a std::string and not a C string because some cases hold NUL bytes.
struct FileCase {
    const char* name;
    std::string bytes;
};

// Lines of 0 to 40 characters, after a Cyrillic letter and without: the line breaks fall at
// every place of a block of bytes, before and after the text has moved down.
std::string BreaksAtEveryPlace()
{
    std::string out;
    // Lengths divisible by 3 end in CR LF, the others in LF. In the second round the two-byte
    // letter becomes one character, so the text lies one place further behind its bytes with every
    // line.
    for (int round = 0; round < 2; ++round)
        for (size_t k = 0; k <= 40; ++k)
            out += (round ? kSha : "") + std::string(k, 'x') + (k % 3 ? "\n" : "\r\n");
    return out;
}

// Files whose awkward places fall inside one piece, at the boundary between pieces, or beyond
// the first piece, where the reading has taken lines already.
std::vector<FileCase> AwkwardFiles()
{
    const std::string cyrillicLine = "    x = y; // " + kMir + " " + kSha + "\r\n";
    std::string manyLines;
    // A line is 25 bytes, and 262144 = 10485 * 25 + 19, so the first boundary at kPiece falls
    // after the 19th byte of a line, between the two bytes of the last letter of kMir.
    while (manyLines.size() < 2 * kPiece)
        manyLines += cyrillicLine;
    std::string tenMegabytes;
    tenMegabytes.reserve(size_t{10} << 20);
    // There is no line break in it, so all of it is one line: many parts of MaxLineLength, but a
    // single split line in the count.
    while (tenMegabytes.size() < (size_t{10} << 20))
        tenMegabytes += "abcdefghij " + kMir + " klmnopqrstuvwxyz\t";
    // The NUL case gives its length, 8, because a plain literal would end at the first NUL. Some
    // literals are split in two so that a hex escape doesn't swallow a following letter such as b.
    // With kPiece - 1 letters in front, the first byte of kSha is the last of one piece and its
    // second byte opens the next.
    return {
        {"empty file", ""},
        {"no final line break", "int a;\r\nint b;"},
        {"CR LF", "int a;\r\nint b;\r\n"},
        {"LF", "int a;\nint b;\n"},
        {"lone CR stays in the line", "a\rb\r\nc\r\n"},
        {"CR before CR LF", "a\r\r\n"},
        {"mixed breaks", "a\r\nb\nc"},
        {"only breaks", "\r\n\n\r\n"},
        {"NUL", std::string("a\0b\r\n\0\r\n", 8)},
        {"tabs", "\tx\r\nab\tc\td\t\r\n\t"},
        {"tab after a Cyrillic letter", kSha + "\tx\n"},
        {"byte-order mark", "\xEF\xBB\xBF" + kMir + "\r\n"},
        {"byte-order mark alone", "\xEF\xBB\xBF"},
        {"byte-order mark of a code-page file", "\xEF\xBB\xBF\xEC\xE8\xF0\r\n"},
        {"code page 1251", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n"},
        {"characters the code page lacks", "\xE4\xB8\xAD \xF0\x9F\x98\x80 " + kSha + "\n"},
        {"the unassigned byte's character", "a\xC2\x98" "b\n"},
        {"euro and numero sign", "\xE2\x82\xAC \xE2\x84\x96\n"},
        {"overlong form", "a\xC0\xAF\n"},
        {"surrogate", "\xED\xA0\x80\n"},
        {"cut at the end", "abc\n" + kSha.substr(0, 1)},
        {"line at the length limit", std::string(MaxLineLength, 'x') + "\r\n"},
        {"line one past the limit", std::string(MaxLineLength + 1, 'x') + "\r\ny"},
        {"tabs past the limit", std::string(MaxLineLength - 3, 'x') + "\t\t\n"},
        {"Cyrillic at the limit", std::string(MaxLineLength - 1, 'x') + kSha + "\n"},
        {"character across pieces", std::string(kPiece - 1, 'a') + kSha + "\r\nz\r\n"},
        {"CR LF across pieces", std::string(kPiece - 1, 'a') + "\r\nb"},
        {"LF last in a piece", std::string(kPiece - 1, 'a') + "\n" + kSha},
        {"byte-order mark and a full piece", "\xEF\xBB\xBF" + std::string(kPiece - 3, 'a') + "\nb"},
        {"line longer than a piece", std::string(kPiece + 100, 'b') + kMir + "\nshort\n"},
        {"invalid byte across pieces", std::string(kPiece - 1, 'a') + "\xD0" "a\n"},
        {"code page after two pieces of UTF-8", manyLines + "\xCF\xF0\xE8\r\n"},
        {"lost characters after two pieces", manyLines + "\xE4\xB8\xAD\r\n"},
        {"many Cyrillic lines", manyLines},
        {"ASCII blocks after characters", kMir + std::string(40, 'a') + kSha + "\n" + std::string(33, 'b') + "\r\n" + kSha},
        {"characters at block ends", std::string(15, 'c') + kSha + std::string(14, 'd') + kMir + "\t" + kSha + "\r\n"},
        {"LF only, no CR LF, last line without break", "x\ny\n" + kMir},
        {"tabs on both sides of a break in one block", "a\tb\ncd\tef\ngh\r\n\tij\n"},
        {"a break at every place of a block", BreaksAtEveryPlace()},
        {"10 MB in one line", tenMegabytes},
    };
}

class EditorFileReadWrite : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's
        // directory. A directory left by an earlier process with the same id is removed first.
        dir = fs::temp_directory_path() / ("zenta-editor-io-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // A hook left in place would refer to locals of a finished test and could make later saves
        // fail.
        SetSaveWriteFault(nullptr);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(EditorFileReadWrite, ReadingInPiecesGivesWhatAPlainReadingGives)
{
    const fs::path file = dir / "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.c"; // "файл.c"
    for (const FileCase& f : AwkwardFiles()) {
        WriteBytes(file, f.bytes);
        // Size 3 is no power of two, so a column calculation that works by masking bits would show
        // up here while passing with 8.
        for (const uint32_t tabSize : {8u, 3u}) {
            SCOPED_TRACE(std::string(f.name) + ", tab size " + std::to_string(tabSize));
            const Expected e = PlainRead(f.bytes, tabSize);
            DecodedFile loaded;
            uint64_t bytes = 0;
            ASSERT_TRUE(LoadEditorFile(file.string(), tabSize, loaded, bytes));
            // The size of the file itself, with the byte-order mark and the CRs that don't appear
            // in the lines.
            EXPECT_EQ(bytes, f.bytes.size());
            EXPECT_EQ(loaded.encoding, e.encoding);
            EXPECT_EQ(loaded.byteOrderMark, e.byteOrderMark);
            EXPECT_EQ(loaded.lossy, e.lossy);
            EXPECT_EQ(loaded.text.lfOnly, e.lfOnly);
            EXPECT_EQ(loaded.text.splitLines, e.splitLines);
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on a failure,
            // and some of them run to megabytes.
            EXPECT_TRUE(Texts(loaded.text.lines) == e.lines) << loaded.text.lines.Count() << " lines, " << e.lines.size() << " expected";
            // The whole file in one buffer gives the same.
            const DecodedFile whole = DecodeEditorFile(f.bytes, tabSize);
            EXPECT_EQ(whole.encoding, e.encoding);
            EXPECT_EQ(whole.lossy, e.lossy);
            EXPECT_TRUE(Texts(whole.text.lines) == e.lines);
        }
    }
}

TEST_F(EditorFileReadWrite, NothingIsReadFromWhatIsNoRegularFile)
{
    DecodedFile loaded;
    // Starts at a value other than 0, so that a failed load has to reset it to pass the check at
    // the end.
    uint64_t bytes = 7;
    EXPECT_FALSE(LoadEditorFile((dir / "missing").string(), 8, loaded, bytes));
    EXPECT_FALSE(LoadEditorFile(dir.string(), 8, loaded, bytes));
    EXPECT_EQ(loaded.text.lines.Count(), 0u);
    EXPECT_EQ(bytes, 0u);
}

TEST_F(EditorFileReadWrite, SavingWritesWhatAPlainWritingWrites)
{
    const fs::path file = dir / "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.c";
    for (const FileCase& f : AwkwardFiles()) {
        const DecodedFile loaded = DecodeEditorFile(f.bytes, 8);
        for (const bool keep : {false, true})
            for (const bool atEof : {false, true}) {
                SCOPED_TRACE(std::string(f.name) + (keep ? ", blanks kept" : "") + (atEof ? ", break at the end" : ""));
                const EncodeOptions options{loaded.text.lfOnly, keep, atEof};
                EditorLines lines;
                // Each round needs its own copy: saving without keeping blanks trims the lines it
                // is given, and the next combination must start from the loaded text.
                for (uint32_t i = 0; i < loaded.text.lines.Count(); ++i)
                    lines.Append(loaded.text.lines[i].text);
                // Has to be worked out before the save, which may trim these same lines.
                const std::string expected = PlainWrite(Texts(lines), options, loaded.encoding, loaded.byteOrderMark);
                // Starts at -1 so the check for 0 proves that a successful save sets it.
                int error = -1;
                ASSERT_TRUE(SaveEditorFile(file.string(), lines, options, loaded.encoding, loaded.byteOrderMark, error));
                EXPECT_EQ(error, 0);
                EXPECT_TRUE(ReadBytes(file) == expected);
                // The lines themselves lose their trailing blanks.
                if (!keep) {
                    for (uint32_t i = 0; i < lines.Count(); ++i)
                        EXPECT_TRUE(lines[i].text.empty() || lines[i].text.back() != ' ');
                }
            }
    }
}

TEST_F(EditorFileReadWrite, AnUnchangedFileSavesToItsOwnBytes)
{
    const fs::path file = dir / "round.c";
    const std::string bytes = "\xEF\xBB\xBF" "int " + kMir + ";\r\n\r\n\tx = 1;\r\n";
    WriteBytes(file, bytes);
    DecodedFile loaded;
    uint64_t size = 0;
    ASSERT_TRUE(LoadEditorFile(file.string(), 8, loaded, size));
    int error = 0;
    ASSERT_TRUE(SaveEditorFile(file.string(), loaded.text.lines, {loaded.text.lfOnly, false, false}, loaded.encoding,
                               loaded.byteOrderMark, error));
    // The mark, the Cyrillic text, the empty line and the CR LF breaks come back byte for byte.
    // The tab comes back as eight blanks, because reading expanded it.
    EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF" "int " + kMir + ";\r\n\r\n        x = 1;\r\n");
}

TEST_F(EditorFileReadWrite, AnEscapedCharacterIsSavedAsTheBytesItStandsFor)
{
    const fs::path file = dir / "escaped.c";
    EditorLines lines;
    // The first \x98 is followed by a whole three-byte character and is dropped on saving. The
    // second ends the line with nothing to escape, so it is saved as the character U+0098, bytes
    // C2 98.
    lines.Append("a\x98\xE4\xB8\xAD" "b\x98");
    int error = 0;
    ASSERT_TRUE(SaveEditorFile(file.string(), lines, {true, true, false}, TextEncoding::Utf8, false, error));
    EXPECT_EQ(ReadBytes(file), "a\xE4\xB8\xAD" "b\xC2\x98\n");
}

// A save that fails at any of its writes, the first or one after a full buffer, keeps the old
// file whole and says why.
TEST_F(EditorFileReadWrite, AFailedSaveKeepsTheOldFile)
{
    const fs::path file = dir / "kept.c";
    const std::string old = "old contents\r\n";
    EditorLines lines;
    // At 44 characters a line this makes 1.76 million before the line breaks, enough for the save
    // to need the second write that the second round makes fail.
    for (int i = 0; i < 40000; ++i)
        lines.Append("    value = table[index] + offset; // " + kMir);
    for (const int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        WriteBytes(file, old);
        int writes = 0;
        // Counts the writes and returns an error number for the chosen one; 0 lets a write go
        // ahead.
        SetSaveWriteFault([&](const std::string&, uint64_t, size_t) { return ++writes == failing ? ENOSPC : 0; });
        int error = 0;
        EXPECT_FALSE(SaveEditorFile(file.string(), lines, {}, TextEncoding::Utf8, false, error));
        SetSaveWriteFault(nullptr);
        EXPECT_EQ(error, ENOSPC);
        // Shows that the failing write was really reached, so the round didn't fail for some other
        // reason before it.
        EXPECT_GE(writes, failing);
        EXPECT_EQ(ReadBytes(file), old);
        // One entry in the directory means that the failed save left no partial file beside the
        // old one.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
}

} // namespace
