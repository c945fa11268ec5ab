#include "frame/options/HelpControl.h"

#include "FrameTestSupport.h"

#include "common/Message.h"
#include "platform/Directories.h"
#include "platform/RecordingPresenter.h"
#include "platform/help/HelpService.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

QPushButton* ButtonById(QWidget* dialog, int id)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->property("controlId").toInt() == id)
            return b;
    return nullptr;
}

using frametest::ReadText;

class HelpControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = frametest::FreshDir("zenta_helpctl_");
        previousDir_ = ProgramDir();
        SetProgramDir(dir_.string() + "/");
        HCInitDir = "/start/";
        ClearHelpRequests();
    }
    void TearDown() override
    {
        SetProgramDir(previousDir_);
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::string previousDir_;
    RecordingPresenter presenter_;
    ScopedPresenter scope_{&presenter_};
};

TEST_F(HelpControlTest, AttachDetachAndOkRewriteTheList)
{
    std::ofstream(dir_ / "attach.cnt") << ":Index T=/h/one.hlp\n:Index T=/h/two.hlp\n";
    DlgHelpCtrl dialog;
    QListWidget* list = dialog.ListBox();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->item(1)->text().toStdString(), "two.hlp      \t/h/");

    list->setCurrentRow(1);
    ButtonById(&dialog, DlgHelpCtrl::IdDetach)->click();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentRow(), 0);

    presenter_.AnswerFile("/kit/docs/C51.HLP");
    ButtonById(&dialog, DlgHelpCtrl::IdAttach)->click();
    ASSERT_EQ(presenter_.Boxes().size(), 1u);
    EXPECT_EQ(presenter_.Boxes()[0].caption, "Attach help file(s)");
    EXPECT_EQ(HCInitDir, "/kit/docs/");
    EXPECT_EQ(list->count(), 2);

    dialog.CmOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ReadText(dir_ / "attach.cnt"), ":Index /h/one.hlp=/h/one.hlp\n:Index /kit/docs/C51.HLP=/kit/docs/C51.HLP\n");
}

TEST_F(HelpControlTest, EmptyListDisablesDetachAndViewAndCancelWritesNothing)
{
    DlgHelpCtrl dialog;
    EXPECT_EQ(dialog.ListBox()->count(), 0);
    EXPECT_FALSE(ButtonById(&dialog, DlgHelpCtrl::IdDetach)->isEnabled());
    EXPECT_FALSE(ButtonById(&dialog, DlgHelpCtrl::IdView)->isEnabled());

    presenter_.AnswerFile("/kit/a.hlp");
    ButtonById(&dialog, DlgHelpCtrl::IdAttach)->click();
    EXPECT_TRUE(ButtonById(&dialog, DlgHelpCtrl::IdView)->isEnabled());
    dialog.reject();
    EXPECT_FALSE(fs::exists(dir_ / "attach.cnt"));
    EXPECT_EQ(HCInitDir, "/kit/");
}

TEST_F(HelpControlTest, ViewOpensTheSelectedFilesContents)
{
    std::ofstream(dir_ / "attach.cnt") << ":Index T=" << (dir_ / "x.hlp").string() << "\n";
    std::ofstream(dir_ / "x.hlp") << "help";
    DlgHelpCtrl dialog;
    ButtonById(&dialog, DlgHelpCtrl::IdView)->click();
    ASSERT_EQ(HelpRequests().size(), 1u);
    EXPECT_EQ(HelpRequests()[0].file, (dir_ / "x.hlp").string());
    EXPECT_EQ(HelpRequests()[0].command, HELP_CONTENTS);
    EXPECT_TRUE(presenter_.Boxes().empty());
}

TEST_F(HelpControlTest, AFailedWriteKeepsTheDialogOpen)
{
    fs::create_directories(dir_ / "attach.cnt" / "x");
    static int messages = 0;
    messages = 0;
    SetMessageHandler([](const char*, FmtArgs) { return ++messages; });
    DlgHelpCtrl dialog;
    dialog.open();
    dialog.CmOk();
    SetMessageHandler(nullptr);
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
}

} // namespace
