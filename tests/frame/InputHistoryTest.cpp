/*
 * Holds the store of typed texts to its contract: lists kept per numeric id with the newest entry
 * first, the cap of 64, the text file they are saved to, and the factories that build derived
 * entries. The tests fill the store through Add or Load and compare what Save writes as exact
 * text, so section names, quoting and blank lines are fixed here too. Failed saves must report and
 * leave the disk as it was. The factory registry is shared by the process, so the fixture resets
 * it around each test.
 */
#include "frame/options/InputHistory.h"

#include "FrameTestSupport.h"

#include "common/FileSave.h"
#include "common/INIStream.h"
#include "tests/common/Unprivileged.h"
#include "frame/dialog/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using frametest::ReadText;

class InputHistoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = frametest::FreshDir("zenta_hst_");
        file_ = (dir_ / "ZENTA.HST").string();
        ResetHistoryItemFactories();
    }
    void TearDown() override
    {
        // Registered factories outlive the store, so clearing them here keeps them out of other
        // fixtures in the same process.
        ResetHistoryItemFactories();
        fs::remove_all(dir_);
    }
    void Write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }

    fs::path dir_;
    std::string file_;
    InputHistory store_;
};

TEST_F(InputHistoryTest, ReenteredTextMovesToNewestAndTheListKeeps64)
{
    // Adding a, b, a leaves two entries: the second "a" replaces the first and takes index 0,
    // which moves "b" to index 1. An index past the end and a list that was never filled both give
    // null.
    store_.Add(new HistoryItem("a"), 7);
    store_.Add(new HistoryItem("b"), 7);
    store_.Add(new HistoryItem("a"), 7);
    ASSERT_EQ(store_.Count(7), 2u);
    EXPECT_STREQ(store_.GetText(7, 0), "a");
    EXPECT_STREQ(store_.GetText(7, 1), "b");
    EXPECT_EQ(store_.GetText(7, 2), nullptr);
    EXPECT_EQ(store_.GetText(8, 0), nullptr);

    // The loop fills the list with t0 to t63. The 65th entry below takes index 0 and pushes out
    // only the oldest, t0.
    for (int i = 0; i < 64; ++i)
        store_.Add(new HistoryItem(("t" + std::to_string(i)).c_str()), 9);
    store_.Add(new HistoryItem(""), 9); // empty texts count like others
    EXPECT_EQ(store_.Count(9), 64u);
    EXPECT_EQ(store_.FindItem(9, "t0"), nullptr);
    EXPECT_NE(store_.FindItem(9, "t1"), nullptr);
    EXPECT_STREQ(store_.GetText(9, 0), "");
}

TEST_F(InputHistoryTest, FileOrderDecidesAndRoundTripKeepsTheSections)
{
    // Sections are added in file order, so the last one read is the newest. The names "bad" and
    // "0303_" lack an id or an index and create no list.
    Write("[0101_0]\nT=\"a\"\n\n[0101_1]\nT=\"b\"\n\n[bad]\nT=\"x\"\n\n[0202_5]\nT=abc\n\n[0202_6]\nT=\"abc\"\n\n"
          "[0303_]\nT=\"y\"\n");
    store_.Load(file_);
    ASSERT_EQ(store_.lists.size(), 2u);
    EXPECT_STREQ(store_.GetText(0x0101, 0), "b");
    EXPECT_STREQ(store_.GetText(0x0101, 1), "a");
    // An unquoted value loads as it stands; the same text twice collapses into one entry.
    EXPECT_EQ(store_.Count(0x0202), 1u);
    EXPECT_STREQ(store_.GetText(0x0202, 0), "abc");

    // Saving writes the oldest entry first, so loading the file again restores the same order.
    // Indexes restart at 0 for each list: what came from 0202_5 and 0202_6 goes out as 0202_0, now
    // quoted.
    ASSERT_TRUE(store_.Save(file_));
    EXPECT_EQ(ReadText(file_), "[0101_0]\nT=\"a\"\n\n[0101_1]\nT=\"b\"\n\n[0202_0]\nT=\"abc\"\n");
    EXPECT_FALSE(fs::exists(file_ + ".tmp"));
}

TEST_F(InputHistoryTest, MissingFileLoadsNothingAndAnEmptyStoreLeavesNoFile)
{
    store_.Load(file_);
    EXPECT_TRUE(store_.lists.empty());
    Write("[0001_0]\nT=\"old\"\n");
    InputHistory empty;
    // Saving an empty store removes the existing file; left in place, its old text would come back
    // with the next load.
    ASSERT_TRUE(empty.Save(file_));
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(InputHistoryTest, AFileThatCannotBeWrittenIsReported)
{
    MessageRecorder messages;
    store_.Add(new HistoryItem("text"), 1);
    EXPECT_FALSE(store_.Save((dir_ / "missing" / "ZENTA.HST").string()));
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// Run as an unprivileged user, for whom permissions apply: a write-protected file is refused,
// and a failing write into a writable one (in place: the directory is read-only) is undone.
TEST_F(InputHistoryTest, AFailedWriteKeepsTheOldFile)
{
    Write("[0001_0]\nT=\"old\"\n");
    store_.Add(new HistoryItem("new"), 1);
    ASSERT_TRUE(unprivileged::GiveTo(dir_.string(), 0555));
    for (bool writable : {false, true}) {
        SCOPED_TRACE(writable ? "failing write" : "write-protected");
        ASSERT_TRUE(unprivileged::GiveTo(file_, writable ? 0644 : 0444));
        // The fault is set only for the writable file, because the write-protected one must be
        // refused by its mode alone.
        if (writable)
            SetSaveWriteFault([](const std::string&, uint64_t, size_t) { return EIO; });
        int saved = unprivileged::Run([&] { return store_.Save(file_) ? 1 : 0; });
        SetSaveWriteFault(nullptr);
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(ReadText(file_), "[0001_0]\nT=\"old\"\n");
    }
    // Deleting entries needs write permission on their directory, so this must come before
    // TearDown removes it.
    fs::permissions(dir_, fs::perms::owner_all);
}

struct DatedItem : HistoryItem {
    explicit DatedItem(const char* text) : HistoryItem(text) {}
    // A missing F key would give "0" while new items start with "3", so a lost value shows after
    // loading.
    explicit DatedItem(INIStream& stream) : HistoryItem(stream) { stream.GetString("F", "0", format); }
    void Save(INIStream& stream) override
    {
        // The base writes T first, which fixes the order of the keys in the section.
        HistoryItem::Save(stream);
        stream.SetString("F", format.c_str());
    }
    std::string format = "3";
};

TEST_F(InputHistoryTest, RegisteredFactoriesBuildTheirOwnEntries)
{
    // The registry hands back the address of the caller's record, so the record has to outlive its
    // registration; hence static.
    static HistoryItemFactory record;
    ASSERT_TRUE(RegisterHistoryItemFactory(
        record, 0x5077, [](INIStream& s) -> HistoryItem* { return new DatedItem(s); },
        [](const char* t) -> HistoryItem* { return new DatedItem(t); }));
    HistoryItem* typed = CreateHistoryItem(0x5077, "file.hex");
    ASSERT_NE(dynamic_cast<DatedItem*>(typed), nullptr);
    store_.Add(typed, 0x5077);
    store_.Add(CreateHistoryItem(1, "plain"), 1);
    ASSERT_TRUE(store_.Save(file_));
    EXPECT_EQ(ReadText(file_), "[5077_0]\nT=\"file.hex\"\nF=3\n\n[0001_0]\nT=\"plain\"\n");

    InputHistory loaded;
    loaded.Load(file_);
    auto* item = dynamic_cast<DatedItem*>(loaded.GetItem(0x5077, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->format, "3");
}

TEST_F(InputHistoryTest, TheFactoryTableHolds63Records)
{
    static HistoryItemFactory records[64];
    // Ids 1 to 63 fill the table. The 64th record is refused and cannot be found afterwards, while
    // id 63 still leads to records[62].
    for (int i = 0; i < 63; ++i)
        EXPECT_TRUE(RegisterHistoryItemFactory(records[i], static_cast<uint16_t>(i + 1), nullptr, nullptr));
    EXPECT_FALSE(RegisterHistoryItemFactory(records[63], 64, nullptr, nullptr));
    EXPECT_EQ(FindHistoryItemFactory(64), nullptr);
    EXPECT_EQ(FindHistoryItemFactory(63), &records[62]);
}

} // namespace
