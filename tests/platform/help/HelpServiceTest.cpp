/*
 * Sends help requests through ShowHelp and checks three traces of each: the request record, the
 * page handed to the opener, and the message box shown when the help file is missing. The fixture
 * builds a directory of small help files and pages, replaces the page opener with one that only
 * collects names, and puts a recording presenter in place of real boxes.
 */
#include "platform/help/HelpService.h"

#include "platform/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_opened;

class HelpServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("zenta_help_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "zenta");
        std::ofstream(dir_ / "Zenta.hlp") << "help\n";
        std::ofstream(dir_ / "zenta" / "index.html") << "<html/>";
        std::ofstream(dir_ / "zenta" / "22218.html") << "<html/>";
        std::ofstream(dir_ / "Bare.HLP") << "help\n";
        g_opened.clear();
        ClearHelpRequests();
        SetHelpPageOpener([](const std::string& page) { g_opened.push_back(page); });
    }
    void TearDown() override
    {
        SetHelpPageOpener(nullptr);
        fs::remove_all(dir_);
    }
    std::string In(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
    RecordingPresenter presenter_;
    // Declared after presenter_, so it is destroyed first and never outlives the presenter it
    // points to.
    ScopedPresenter scope_{&presenter_};
};

TEST_F(HelpServiceTest, RecordsEachRequestAndOpensThePageThatExists)
{
    // The file on disk is Zenta.hlp, so the lookup must ignore case, while the record keeps the
    // name as asked.
    const std::string file = In("ZENTA.HLP");
    const std::string pages = (dir_ / "zenta").string();
    ShowHelp(file, HELP_CONTEXT, 22218);
    ShowHelp(file, HELP_CONTEXTPOPUP, 5);
    ShowHelp(file, HELP_PARTIALKEY, 0, "mov");
    ShowHelp(In("BARE.HLP"), HELP_CONTENTS, 0);
    ShowHelp(file, HELP_QUIT, 0);
    // Context 22218 has a page of its own; 5 has none and falls back to index.html. Bare.HLP has
    // no page directory, and HELP_QUIT opens nothing, so both record an empty page and only three
    // pages are opened.
    EXPECT_EQ(HelpRequests(), (std::vector<HelpRequestRecord>{
                                  {file, HELP_CONTEXT, 22218, "", pages + "/22218.html"},
                                  {file, HELP_CONTEXTPOPUP, 5, "", pages + "/index.html"},
                                  {file, HELP_PARTIALKEY, 0, "mov", pages + "/index.html"},
                                  {In("BARE.HLP"), HELP_CONTENTS, 0, "", ""},
                                  {file, HELP_QUIT, 0, "", ""},
                              }));
    EXPECT_EQ(g_opened.size(), 3u);
    EXPECT_TRUE(presenter_.Boxes().empty());
}

TEST_F(HelpServiceTest, AMissingHelpFileGetsTheEngineMessage)
{
    const std::string missing = In("C.HLP");
    ShowHelp(missing, HELP_CONTENTS, 0);
    // Quitting help on the missing file is recorded too, but must not raise a second box.
    ShowHelp(missing, HELP_QUIT, 0);
    ASSERT_EQ(presenter_.Boxes().size(), 1u);
    EXPECT_TRUE(presenter_.Boxes()[0].system);
    EXPECT_EQ(presenter_.Lines()[0], "Help: Cannot find the " + missing + " file.");
    EXPECT_EQ(HelpRequests().size(), 2u);
    EXPECT_TRUE(g_opened.empty());
}

} // namespace
