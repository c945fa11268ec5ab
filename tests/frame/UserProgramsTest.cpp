#include "frame/main/UserPrograms.h"

#include "FrameTestSupport.h"

#include "common/INIStream.h"
#include "common/Message.h"
#include "platform/Directories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class UserProgramsTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = frametest::MakeTempDir("/tmp/zenta-proginiXXXXXX");
        SetProgramDir(dir.string() + "/");
        previous = frametest::RecordShownIds();
        frametest::ShownIds().clear();
        std::ofstream(dir / "PROG.INI") << "[Tools]\nHotkey=2\n\n"
                                           "[Prog A]\nHotkey=3\n\n"
                                           "[ProgNoKey]\nName=x\n\n"
                                           "[Prog B]\nHotkey=0x2\n\n"
                                           "[Prog C]\nHotkey=2\n";
    }
    void TearDown() override
    {
        SetMessageHandler(previous);
        fs::remove_all(dir);
    }
    fs::path dir;
    MessageHandler previous = nullptr;
};

} // namespace

TEST_F(UserProgramsTest, FirstProgSectionWithTheHotkeyIsTaken)
{
    INIStream file((dir / "PROG.INI").string(), 1);
    file.section = "Before";
    // Only "Prog" sections count, in file order; the key is read as a number of any base.
    ASSERT_TRUE(FindUserProgram(file, 2));
    EXPECT_EQ(file.section, "Prog B");
    ASSERT_TRUE(FindUserProgram(file, 3));
    EXPECT_EQ(file.section, "Prog A");
    // No section has hot key 0 written: a missing key is no match for the first command.
    file.section = "Before";
    EXPECT_FALSE(FindUserProgram(file, 1));
    EXPECT_FALSE(FindUserProgram(file, 10));
    EXPECT_EQ(file.section, "Before");
}

TEST_F(UserProgramsTest, CommandsLookUpTheFileAndKeepIt)
{
    const std::string before = frametest::ReadText(dir / "PROG.INI");
    for (uint32_t id = FirstUserProgramCommand; id <= LastUserProgramCommand; ++id)
        RunUserProgramCommand(id);
    EXPECT_EQ(frametest::ReadText(dir / "PROG.INI"), before);
    EXPECT_TRUE(frametest::ShownIds().empty());

    // Without the file nothing is found, and no empty file is left behind.
    fs::remove(dir / "PROG.INI");
    RunUserProgramCommand(FirstUserProgramCommand + 1);
    EXPECT_FALSE(fs::exists(dir / "PROG.INI"));
    EXPECT_TRUE(frametest::ShownIds().empty());
}
