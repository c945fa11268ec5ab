/*
 * Drives the dialog that edits the list of attached help files, from reading attach.cnt in the
 * program directory to writing it back. The fixture points that directory at a fresh temporary
 * one, so a test writes the file before it creates the dialog and reads it after OK. Clicks go to
 * the dialog by control id, while the recording presenter supplies the files chosen and keeps the
 * boxes shown. Help calls are not carried out visibly but checked through the recorded requests.
 * HCInitDir, the directory where the next choice starts, is global and set anew for each test.
 */
#include "frame/options/HelpControl.h"

#include "FrameTestSupport.h"

#include "common/Message.h"
#include "tests/frame/dialog/ModalAnswers.h"
#include "frame/dialog/BButton.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DialogServices.h"
#include "platform/Directories.h"
#include "platform/RecordingPresenter.h"
#include "platform/help/HelpService.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using frametest::ReadText;

// Gives each test an empty program directory, a known start directory and no recorded help
// requests. The former program directory is restored before the temporary one is removed.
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
    // Must come before scope_, which holds its address and so has to be destroyed first.
    RecordingPresenter presenter_;
    ScopedPresenter scope_{&presenter_};
};

TEST_F(HelpControlTest, AttachDetachAndOkRewriteTheList)
{
    // Written before the dialog is created, because the list is filled from it.
    std::ofstream(dir_ / "attach.cnt") << ":Index T=/h/one.hlp\n:Index T=/h/two.hlp\n";
    DlgHelpCtrl dialog;
    dialog.show();
    QListWidget* list = dialog.ListBox();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0);
    // The name is padded with blanks, here 7 characters and 6 blanks, and a tab separates it from
    // its directory.
    EXPECT_EQ(list->item(1)->text().toStdString(), "two.hlp      \t/h/");

    list->setCurrentRow(1);
    Click(&dialog, DlgHelpCtrl::IdDetach);
    ASSERT_EQ(list->count(), 1);
    // Detaching the last row moves the selection to the row before it, so Detach and View still
    // have a target.
    EXPECT_EQ(list->currentRow(), 0);

    // The reply is set before the click, because the click itself asks for the file.
    presenter_.AnswerFile("/kit/docs/C51.HLP");
    Click(&dialog, DlgHelpCtrl::IdAttach);
    ASSERT_EQ(presenter_.Boxes().size(), 1u);
    EXPECT_EQ(presenter_.Boxes()[0].caption, "Attach help file(s)");
    EXPECT_TRUE(presenter_.Boxes()[0].multiSelect);
    // The directory of the chosen file replaces "/start/", with its trailing slash kept.
    EXPECT_EQ(HCInitDir, "/kit/docs/");
    EXPECT_EQ(list->count(), 2);

    Click(&dialog, kIdOk);
    EXPECT_EQ(dialog.result(), IDOK);
    // The path is written on both sides of the equals sign, so the title "T" read from the file is
    // not kept.
    EXPECT_EQ(ReadText(dir_ / "attach.cnt"), ":Index /h/one.hlp=/h/one.hlp\n:Index /kit/docs/C51.HLP=/kit/docs/C51.HLP\n");
}

// Several files chosen at once are appended in the dialog's order, and their directory is where
// the next choice starts.
TEST_F(HelpControlTest, SeveralFilesChosenAtOnceAreAllAttached)
{
    DlgHelpCtrl dialog;
    dialog.show();
    presenter_.AnswerFiles({"/kit/справка/A.hlp", "/kit/справка/b.HLP", "/kit/справка/c d.hlp"});
    Click(&dialog, DlgHelpCtrl::IdAttach);
    EXPECT_EQ(dialog.List().Paths(),
              (std::vector<std::string>{"/kit/справка/A.hlp", "/kit/справка/b.HLP", "/kit/справка/c d.hlp"}));
    // With several files the directory has no trailing slash; after the single file below it has
    // one. Code that joins a name to HCInitDir must cope with both forms.
    EXPECT_EQ(HCInitDir, "/kit/справка");
    EXPECT_EQ(dialog.ListBox()->count(), 3);
    // The same files again: a file can be attached twice.
    presenter_.AnswerFiles({"/kit/справка/A.hlp"});
    Click(&dialog, DlgHelpCtrl::IdAttach);
    EXPECT_EQ(dialog.List().Paths().size(), 4u);
    EXPECT_EQ(HCInitDir, "/kit/справка/");
    dialog.reject();
}

// Detach and View need a selected row, so an empty list disables them and the first attached file
// enables View.
TEST_F(HelpControlTest, EmptyListDisablesDetachAndViewAndCancelWritesNothing)
{
    DlgHelpCtrl dialog;
    dialog.show();
    EXPECT_EQ(dialog.ListBox()->count(), 0);
    EXPECT_FALSE(dialog.Item(DlgHelpCtrl::IdDetach)->isEnabled());
    EXPECT_FALSE(dialog.Item(DlgHelpCtrl::IdView)->isEnabled());

    presenter_.AnswerFile("/kit/a.hlp");
    Click(&dialog, DlgHelpCtrl::IdAttach);
    EXPECT_TRUE(dialog.Item(DlgHelpCtrl::IdView)->isEnabled());
    Click(&dialog, kIdCancel);
    EXPECT_FALSE(fs::exists(dir_ / "attach.cnt"));
    // Cancel drops the list but not the start directory, which has already moved to that of the
    // chosen file.
    EXPECT_EQ(HCInitDir, "/kit/");
}

TEST_F(HelpControlTest, ViewAndADoubleClickOpenTheSelectedFilesContents)
{
    std::ofstream(dir_ / "attach.cnt") << ":Index T=" << (dir_ / "x.hlp").string() << "\n";
    std::ofstream(dir_ / "x.hlp") << "help";
    DlgHelpCtrl dialog;
    dialog.show();
    // The double click below goes to pixel positions, so the window must be on screen and laid out
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Click(&dialog, DlgHelpCtrl::IdView);
    QListWidget* list = dialog.ListBox();
    // A double click is a click and a second press that the view sees as a double click.
    const QPoint row = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
    // One request comes from View and one from the double click; the plain click only selects and
    // must not add a third.
    ASSERT_EQ(HelpRequests().size(), 2u);
    for (const HelpRequestRecord& request : HelpRequests()) {
        EXPECT_EQ(request.file, (dir_ / "x.hlp").string());
        EXPECT_EQ(request.command, HELP_CONTENTS);
    }
    EXPECT_TRUE(presenter_.Boxes().empty());
    dialog.reject();
}

// The dialog is one of the program's own: F1 opens its help topic, Detach carries its bitmap,
// the explanation is blue and the list draws its two columns in the dialogs' list colours.
TEST_F(HelpControlTest, HelpKeyBitmapButtonsAndColumnsAreTheDialogBases)
{
    std::ofstream(dir_ / "attach.cnt") << ":Index T=/help/compiler/C51.HLP\n";
    DlgHelpCtrl dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The key event needs an active window, and the events are processed so that the activation
    // takes effect.
    dialog.activateWindow();
    QApplication::processEvents();
    QTest::keyClick(dialog.ListBox(), Qt::Key_F1);
    ASSERT_EQ(HelpRequests().size(), 1u);
    EXPECT_EQ(HelpRequests()[0].command, HELP_CONTEXT);
    // The topic number is the id of the dialog's template, so changing the template id changes the
    // help topic too.
    EXPECT_EQ(HelpRequests()[0].context, uint32_t(DlgHelpCtrl::Template));

    BButton* detach = dialog.FindBitmapButton(DlgHelpCtrl::IdDetach);
    ASSERT_NE(detach, nullptr);
    EXPECT_EQ(detach->bitmapId, DlgHelpCtrl::DetachBitmap);
    EXPECT_FALSE(detach->bitmap.isNull());
    EXPECT_EQ(detach->Caption(), "&Detach");
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.Item(DlgHelpCtrl::IdExplanation))->palette().color(QPalette::WindowText),
              QColor(0, 0, 255));

    QListWidget* list = dialog.ListBox();
    // A selected row may be drawn in highlight colours, which would hide the two column colours
    // looked for below.
    list->clearSelection();
    list->setCurrentRow(-1);
    const QImage shown = list->viewport()->grab().toImage();
    // Looks for one pixel of exactly this colour; blended edges of the letters do not count, but
    // one solid pixel is enough.
    auto has = [&shown](QColor color) {
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixelColor(x, y) == color)
                    return true;
        return false;
    };
    EXPECT_TRUE(has(QColor(0, 0, 255))) << "the name column";
    EXPECT_TRUE(has(QColor(0, 128, 0))) << "the directory column";
    dialog.reject();
}

TEST_F(HelpControlTest, AFailedWriteKeepsTheDialogOpen)
{
    // A directory with an entry in it takes the place of the file, so it cannot be opened for
    // writing.
    fs::create_directories(dir_ / "attach.cnt" / "x");
    // Static so that the handler below can count without a capture, as a lambda with captures does
    // not convert to a function pointer. It is set to 0 again because a repeated run would keep
    // the old count.
    static int messages = 0;
    messages = 0;
    SetMessageHandler([](const char*, FmtArgs) { return ++messages; });
    DlgHelpCtrl dialog;
    // open() returns at once, where exec() would block the test before the click.
    dialog.open();
    Click(&dialog, kIdOk);
    SetMessageHandler(nullptr);
    EXPECT_EQ(messages, 1);
    // The failure gives one message, and the dialog stays open with the list, so the user's
    // changes are not lost.
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
}

} // namespace
