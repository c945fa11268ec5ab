// The line source (CR, Ctrl-Z, long lines, refills) and the sink's temporary file and rename.
#include "buffers/formats/Binary.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/IntelHex.h"
#include "buffers/formats/MemoryStore.h"
#include "buffers/formats/MotorolaS.h"
#include "buffers/formats/TextRecords.h"
#include "FormatTestSupport.h"
#include "tests/common/Unprivileged.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace formattest;

namespace {

// Drives the line source and the record sink through real files in a scratch directory. Content
// written to a file comes back as pieces with line numbers, which are compared together. A sink is
// opened, filled with Put and closed with Finish; a replaced file must show its old content until
// Finish, and a failed save must leave it alone. The last suite runs the writers under a lowered
// file-size limit, which is process-wide and therefore put back before the checks.
struct Piece {
    std::string text;
    uint64_t line;
    bool operator==(const Piece&) const = default;
};

void PrintTo(const Piece& p, std::ostream* os) { *os << p.line << ":" << p.text.size() << ":" << p.text.substr(0, 20); }

std::vector<Piece> Pieces(const std::string& content, uint64_t* endLine = nullptr)
{
    ScratchDir dir;
    WriteFile(dir.File("lines"), content);
    LineSource source(OpenRead(dir.File("lines")));
    std::vector<Piece> pieces;
    std::string_view piece;
    while (source.Next(piece))
        pieces.push_back({std::string(piece), source.Line()});
    if (endLine)
        *endLine = source.Line();
    return pieces;
}

struct LineCase {
    const char* name;
    std::string content;
    std::vector<Piece> pieces;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// A piece holds up to 719 characters, so 1500 come as 719 + 719 + 62. When the first piece takes
// all 719 characters of a line, the line end follows as an empty piece with the same line number.
// The literals are split after the Ctrl-Z escape because b and c are hex digits and would
// otherwise join it.
const LineCase kLineCases[] = {
    {"CrLfAndLf", "a\r\nb\n", {{"a", 1}, {"b", 2}}},
    {"LastLineWithoutLineEnd", "a\nb", {{"a", 1}, {"b", 2}}},
    {"CtrlZEnds", "a\n\x1A" "b\n", {{"a", 1}}},
    {"CtrlZInsideALine", "ab\x1A" "cd\n", {{"ab", 1}}},
    {"LineOf718FitsOnePiece", std::string(718, 'x') + "\n", {{std::string(718, 'x'), 1}}},
    {"LineOf719LeavesItsLineEnd", std::string(719, 'x') + "\nz\n", {{std::string(719, 'x'), 1}, {"", 1}, {"z", 2}}},
    {"LongLineInPieces", std::string(1500, 'y') + "\n",
     {{std::string(719, 'y'), 1}, {std::string(719, 'y'), 1}, {std::string(62, 'y'), 1}}},
    {"EmptyFile", "", {}},
};

class LineSourceCases : public testing::TestWithParam<LineCase> {};

TEST_P(LineSourceCases, GivesPiecesWithTheirLines)
{
    uint64_t endLine = 0;
    EXPECT_EQ(Pieces(GetParam().content, &endLine), GetParam().pieces);
    uint64_t lines = GetParam().pieces.empty() ? 0 : GetParam().pieces.back().line;
    EXPECT_EQ(endLine, lines + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineSourceCases, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineSource, LinesAcrossBufferRefills)
{
    std::string content;
    const int count = 300000; // several megabytes: lines straddle every refill
    for (int i = 0; i < count; ++i)
        content += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    auto pieces = Pieces(content);
    ASSERT_EQ(pieces.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(pieces[i], (Piece{"line " + std::to_string(i), static_cast<uint64_t>(i + 1)}));
}

TEST(RecordSink, ReplacesTheFileAndKeepsItsMode)
{
    ScratchDir dir;
    std::string path = dir.File("out.txt");
    WriteFile(path, "old content");
    ::chmod(path.c_str(), 0640);
    FormatReport report(path);
    {
        RecordSink sink(path, report);
        ASSERT_TRUE(sink.IsOpen());
        sink.Put("new");
        EXPECT_EQ(ReadFile(path), "old content"); // nothing shows before the rename
        EXPECT_TRUE(sink.Finish());
    }
    EXPECT_EQ(ReadFile(path), "new");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // st_mode also carries the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.txt"});
}

TEST(RecordSink, SavingThroughALinkKeepsTheLink)
{
    ScratchDir dir;
    WriteFile(dir.File("real.hex"), "old");
    ASSERT_EQ(::symlink(dir.File("real.hex").c_str(), dir.File("link.hex").c_str()), 0);
    FormatReport report;
    RecordSink sink(dir.File("link.hex"), report);
    sink.Put("new");
    ASSERT_TRUE(sink.Finish());
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it to real.hex. A rename onto the
    // link's own path would have left a regular file here.
    ASSERT_EQ(::lstat(dir.File("link.hex").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadFile(dir.File("real.hex")), "new");
}

// As an unprivileged user: a write-protected data file is refused as creating it would be, and a
// writable one in a read-only directory is saved in place.
TEST(RecordSink, PermissionsOfTheFileDecide)
{
    ScratchDir dir;
    const std::string folder = dir.File("");
    const std::string locked = dir.File("locked.hex");
    const std::string open = dir.File("open.hex");
    WriteFile(locked, "locked");
    WriteFile(open, "open");
    ASSERT_TRUE(unprivileged::GiveTo(locked, 0444));
    ASSERT_TRUE(unprivileged::GiveTo(open, 0644));
    // Comes after both files are in place: 0555 takes away the right to create entries in the
    // directory, so a save there can't go through a temporary file beside the target.
    ASSERT_TRUE(unprivileged::GiveTo(folder, 0555));
    auto save = [](const std::string& path) {
        // The outcome is folded into one number: 1 saved without a message, 2 refused with
        // kMsgCannotCreate alone, 3 saved but with a message, 4 refused with any other set of
        // messages.
        return unprivileged::Run([&] {
            MessageCapture capture;
            FormatReport report(path);
            RecordSink sink(path, report);
            sink.Put("new");
            bool saved = sink.Finish();
            if (saved)
                return capture.ids().empty() ? 1 : 3;
            return capture.ids() == std::vector<unsigned>{kMsgCannotCreate} ? 2 : 4;
        });
    };
    EXPECT_EQ(save(locked), 2);
    EXPECT_EQ(save(open), 1);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadFile(locked), "locked");
    EXPECT_EQ(ReadFile(open), "new");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"locked.hex", "open.hex"}));
}

TEST(RecordSink, UncreatableFileReports5230)
{
    ScratchDir dir;
    MessageCapture capture;
    FormatReport report(dir.File("missing/out.hex"));
    RecordSink sink(dir.File("missing/out.hex"), report);
    EXPECT_FALSE(sink.IsOpen());
    // Neither Put nor Finish may add a second message after the one for the failed open.
    sink.Put("text");
    EXPECT_FALSE(sink.Finish());
    EXPECT_EQ(capture.ids(), std::vector<unsigned>{kMsgCannotCreate});
}

// Every writer: a write that fails (here: the file-size limit) shows 5007 once, answers false,
// keeps the old file as it was and leaves no temporary file.
using Writer = bool (*)(const std::string&, FormatStore&, uint32_t, uint32_t, FormatReport&);

struct WriterCase {
    const char* name;
    Writer write;
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

const WriterCase kWriters[] = {
    {"IntelHex", [](const std::string& p, FormatStore& s, uint32_t f, uint32_t l, FormatReport& r) {
         // WriteIntelHexFile takes a mode that Writer has no place for, so a lambda fills it in;
         // having no captures, it converts to a plain function pointer.
         return WriteIntelHexFile(p, s, f, l, {}, r);
     }},
    {"IntelHexExtended", [](const std::string& p, FormatStore& s, uint32_t f, uint32_t l, FormatReport& r) {
         return WriteIntelHexFile(p, s, f, l, {.extended = true}, r);
     }},
    {"MotorolaS", &WriteMotorolaSFile},
    {"Binary", &WriteBinaryFile},
};

class WriterFailure : public testing::TestWithParam<WriterCase> {};

TEST_P(WriterFailure, KeepsTheOldFile)
{
    ScratchDir dir;
    std::string path = dir.File("out.dat");
    WriteFile(path, "previous save");
    // 4 MB of data against the 64 KB limit set below, so even the raw binary form runs into it.
    MemoryStore store(0x400000);
    MessageCapture capture;
    FormatReport report(path);

    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Passing the limit raises SIGXFSZ, whose default action ends the process; with the signal
    // ignored, the write fails with EFBIG instead and the writer can report it.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowers the soft limit alone. With the hard limit unchanged, an unprivileged process may
    // raise it again after the call.
    small.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool ok = GetParam().write(path, store, 0, 0x3FFFFF, report);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(capture.ids(), std::vector<unsigned>{kMsgWriteError});
    EXPECT_EQ(ReadFile(path), "previous save");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.dat"});
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterFailure, testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
