/*
 * Checks a list of help files that is kept as ":Index title=path" lines in a text file, from
 * loading and attaching to detaching and saving. Each test gets a fresh directory from the
 * fixture, points a list at attach.cnt inside it and compares either the list or the rewritten
 * file. Messages go to a handler that appends them to a global vector, so a failed save can be
 * judged by what it reported. The paths handed to Attach need not exist on disk, since the list
 * treats them as text.
 */
#include "frame/options/AttachedHelpFiles.h"

#include "FrameTestSupport.h"

#include "common/Message.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_messages;

// Flattens a message to "flags number text", such as "em 5230 /tmp/attach.cnt". Adding the
// unsigned and signed members gives the number whichever of them carries it, as long as the other
// is zero. The first argument is read unchecked, so a message must carry at least one; the second
// is optional.
int Capture(const char* flags, FmtArgs args)
{
    g_messages.push_back(std::string(flags) + " " + std::to_string(args[0].u + static_cast<uint64_t>(args[0].i)) +
                         " " + std::string(args.size() > 1 ? args[1].s : ""));
    return 1;
}

using frametest::ReadText;

class AttachedHelpFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = frametest::FreshDir("zenta_attach_");
        cnt_ = (dir_ / "attach.cnt").string();
        // The vector is global and outlives a test, so messages from an earlier one would spoil
        // the comparison.
        g_messages.clear();
        SetMessageHandler(Capture);
    }
    void TearDown() override
    {
        SetMessageHandler(nullptr);
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::string cnt_;
};

TEST_F(AttachedHelpFilesTest, WithoutAFileTheListIsEmptyAndOkCreatesIt)
{
    AttachedHelpFiles list(cnt_);
    list.Load();
    EXPECT_FALSE(list.HasEntries());
    EXPECT_EQ(list.Selected(), -1);
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(ReadText(cnt_), "");
}

TEST_F(AttachedHelpFilesTest, KeepsOnlyIndexLinesAndRewritesThemWhole)
{
    // The line written below holds this path twice and so exceeds 1,200 characters, which a short
    // fixed line buffer would cut.
    const std::string longPath = "/help/" + std::string(600, 'x') + ".hlp";
    std::ofstream(cnt_, std::ios::binary) << ":Base ZENTA.HLP\r\n"
                                          << ":Index Title=C:\\HELP\\X.HLP\r\n"
                                          << ":index low=case.hlp\n"
                                          << ":Index no equals sign\n"
                                          << "1 Contents\n"
                                          << ":Index " << longPath << "=" << longPath << "\n"
                                          << ":Index A=B=C.HLP";
    // Three of the seven lines count: the tag is matched with its case, an "=" is required, and
    // the path starts after the first "=", so "A=B=C.HLP" yields "B=C.HLP". A carriage return is
    // dropped, and the last line needs no line end.
    AttachedHelpFiles list(cnt_);
    list.Load();
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"C:\\HELP\\X.HLP", longPath, "B=C.HLP"}));
    ASSERT_TRUE(list.Save());
    // Titles are not kept: each line is written back with the path on both sides and a bare line
    // feed.
    EXPECT_EQ(ReadText(cnt_), ":Index C:\\HELP\\X.HLP=C:\\HELP\\X.HLP\n:Index " + longPath + "=" + longPath +
                                 "\n:Index B=C.HLP=B=C.HLP\n");
}

// A path holding "=" comes back whole after every OK, however often the list is rewritten.
TEST_F(AttachedHelpFilesTest, APathWithAnEqualsSignSurvivesEveryRewrite)
{
    // Splitting the first line at its first "=" would give "b.hlp=/help/a=b.hlp". Its two halves
    // around the middle "=" are equal, and that has to mean one path. The second line has unequal
    // halves and still splits at the first "=".
    std::ofstream(cnt_, std::ios::binary) << ":Index /help/a=b.hlp=/help/a=b.hlp\n:Index x=/help/y=z.hlp\n";
    for (int round = 0; round < 3; ++round) {
        AttachedHelpFiles list(cnt_);
        list.Load();
        EXPECT_EQ(list.Paths(), (std::vector<std::string>{"/help/a=b.hlp", "/help/y=z.hlp"})) << round;
        ASSERT_TRUE(list.Save());
    }
    EXPECT_EQ(IndexLinePath(":Index T=C:\\HELP\\X.HLP"), "C:\\HELP\\X.HLP");
}

TEST_F(AttachedHelpFilesTest, EntriesShowNameThenDirectory)
{
    std::string initDir;
    AttachedHelpFiles list(cnt_);
    list.Attach({"C:\\HELP\\X.HLP"}, initDir);
    list.Attach({"/usr/share/help/c51.hlp"}, initDir);
    list.Attach({"BARE.HLP"}, initDir);
    // Name and directory are separated by six spaces and a tab. Both kinds of slash end a
    // directory, which keeps its final slash; a bare name leaves that part empty.
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"X.HLP      \tC:\\HELP\\", "c51.hlp      \t/usr/share/help/",
                                                        "BARE.HLP      \t"}));
}

TEST_F(AttachedHelpFilesTest, AttachSetsTheInitialDirectory)
{
    std::string initDir = "unchanged";
    AttachedHelpFiles list(cnt_);
    list.Attach({}, initDir);
    EXPECT_EQ(initDir, "unchanged");
    list.Attach({"C:\\HELP\\X.HLP"}, initDir);
    EXPECT_EQ(initDir, "C:\\HELP\\");
    // One file gives its directory with the final slash, several give the directory without it.
    // The root is the exception further down: without its slash nothing would be left.
    list.Attach({"/opt/kit/a.hlp", "/opt/kit/b.hlp", "/opt/kit/c.hlp"}, initDir);
    EXPECT_EQ(initDir, "/opt/kit");
    list.Attach({"C:\\HELP\\X.HLP"}, initDir); // the same file twice is allowed
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"C:\\HELP\\X.HLP", "/opt/kit/a.hlp", "/opt/kit/b.hlp",
                                                      "/opt/kit/c.hlp", "C:\\HELP\\X.HLP"}));
    list.Attach({"/a.hlp", "/b.hlp"}, initDir);
    EXPECT_EQ(initDir, "/");
}

TEST_F(AttachedHelpFilesTest, DetachKeepsThePositionOrTakesTheNewLast)
{
    std::string initDir;
    AttachedHelpFiles list(cnt_);
    list.Attach({"/h/a.hlp", "/h/b.hlp", "/h/c.hlp"}, initDir);
    list.Select(1);
    // Removing index 1 of a, b, c lets c slide into that position. Removing c leaves no index 1,
    // so the selection falls back to 0, and after the last entry it is -1, where a further Detach
    // does nothing.
    list.Detach();
    EXPECT_EQ(list.Selected(), 1);
    EXPECT_EQ(list.SelectedPath(), "/h/c.hlp");
    list.Detach();
    EXPECT_EQ(list.Selected(), 0);
    EXPECT_EQ(list.SelectedPath(), "/h/a.hlp");
    list.Detach();
    EXPECT_EQ(list.Selected(), -1);
    list.Detach();
    EXPECT_FALSE(list.HasEntries());
}

TEST_F(AttachedHelpFilesTest, OkMarksEveryContentsFileChanged)
{
    // The files are dated 400 days back, so a date within the last hour can only come from Save.
    // The extension is matched in either case, and notes.txt shows that other files keep their
    // date.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    for (const char* name : {"ZENTA.CNT", "other.cnt", "notes.txt"}) {
        std::ofstream(dir_ / name) << "x";
        fs::last_write_time(dir_ / name, old);
    }
    AttachedHelpFiles list(cnt_);
    ASSERT_TRUE(list.Save());
    const auto recent = fs::file_time_type::clock::now() - std::chrono::hours(1);
    EXPECT_GT(fs::last_write_time(dir_ / "ZENTA.CNT"), recent);
    EXPECT_GT(fs::last_write_time(dir_ / "other.cnt"), recent);
    EXPECT_GT(fs::last_write_time(cnt_), recent);
    EXPECT_EQ(fs::last_write_time(dir_ / "notes.txt"), old);
}

TEST_F(AttachedHelpFilesTest, AFailedWriteReportsAndLeavesNothingBehind)
{
    // The name is taken by a directory, so the finished list cannot be put in its place.
    fs::create_directories(dir_ / "attach.cnt" / "keep");
    std::string initDir;
    AttachedHelpFiles list(cnt_);
    list.Attach({"/h/a.hlp"}, initDir);
    EXPECT_FALSE(list.Save());
    EXPECT_EQ(g_messages, (std::vector<std::string>{"em 5230 " + cnt_}));
    EXPECT_TRUE(fs::exists(dir_ / "attach.cnt" / "keep"));
    // The blocking directory is the single entry left, so no half-finished temporary file remains
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // Here the parent directory does not exist; Save reports that too instead of creating it,
    // which brings the count to two.
    AttachedHelpFiles nowhere((dir_ / "missing" / "attach.cnt").string());
    EXPECT_FALSE(nowhere.Save());
    EXPECT_EQ(g_messages.size(), 2u);
}

} // namespace
