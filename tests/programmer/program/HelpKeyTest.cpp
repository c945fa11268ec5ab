// Help on the Program window's pages and on the programming dialogs: the Help button and F1.
#include "ProgramFixture.h"

#include "platform/help/HelpService.h"
#include "programmer/program/DlgBuffers.h"
#include "programmer/program/DlgEditAuto.h"
#include "programmer/program/DlgMiscTab.h"
#include "programmer/program/DlgModesTab.h"
#include "programmer/program/DlgProgram.h"
#include "programmer/program/DlgProgramTab.h"
#include "programmer/program/OptionsDlg.h"
#include "programmer/program/ProgramCommands.h"
#include "programmer/program/ProgramWindow.h"
#include "programmer/program/ProgramWindowTab.h"
#include "programmer/program/SelectDeviceDlg.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Checks that the Help button and the F1 key ask for the topic of the page or dialog in use, where
// a topic number is the template number of that page or dialog. Requests land in a global log, and
// the page opener is replaced by one that does nothing, so no help page is opened. Asked reads the
// log and empties it, so each check sees just the requests made since the one before.
class Help : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        InstallProgramWindow();
        SetHelpPageOpener([](const std::string&) {});
        ClearHelpRequests();
    }
    void TearDown() override
    {
        // Tests that open no Program window leave a null pointer here, which delete accepts. The
        // window goes before its hooks are reset and before the base fixture takes down what lies
        // beneath.
        delete TheProgramWindow();
        ProgramWindowHooks() = ProgramWindowServices{};
        ClearHelpRequests();
        SetHelpPageOpener(nullptr);
        ProgramFixture::TearDown();
    }
    // The contexts asked for since the last call, each with HELP_CONTEXT.
    std::vector<uint32_t> Asked()
    {
        std::vector<uint32_t> contexts;
        for (const HelpRequestRecord& r : HelpRequests()) {
            EXPECT_EQ(r.command, static_cast<uint32_t>(HELP_CONTEXT));
            contexts.push_back(r.context);
        }
        // The contexts are copied out first; clearing then gives the next call a fresh start.
        ClearHelpRequests();
        return contexts;
    }
};

TEST_F(Help, EachPageOpensItsOwnTopic)
{
    Select("AMD^AM27C256");
    ProgramWindow* w = OpenProgramWindow();
    // The window builds its pages for the selected device here, before the test fetches them.
    w->DeviceChanged();
    // The order must match the page indexes: topics[i] belongs to page i.
    const uint32_t topics[] = {DlgProgramTab::Template, DlgModesTab::Template, DlgMiscTab::Template};
    for (int i = 0; i < 3; ++i) {
        w->ShowPage(i);
        auto* help = Control<QPushButton>(w->Page(i), kIdHelp);
        ASSERT_NE(help, nullptr) << "page " << i;
        QTest::mouseClick(help, Qt::LeftButton);
        // Comparing whole vectors also demands exactly one request for one click.
        EXPECT_EQ(Asked(), std::vector<uint32_t>{topics[i]}) << "page " << i;
    }
}

TEST_F(Help, F1AsksForTheActivePagesTopic)
{
    Select("AMD^AM27C256");
    ProgramWindow* w = OpenProgramWindow();
    w->DeviceChanged();
    w->ShowPage(0);
    QTest::keyClick(w->ProgramTab()->Tree(), Qt::Key_F1);
    EXPECT_EQ(Asked(), std::vector<uint32_t>{DlgProgramTab::Template}) << "F1 in the function tree";
    w->ShowPage(1);
    // The tab bar belongs to none of the pages, so the topic has to come from the page that is
    // active, now page 1.
    QTest::keyClick(w->Sheet()->Tabs()->tabBar(), Qt::Key_F1);
    EXPECT_EQ(Asked(), std::vector<uint32_t>{DlgModesTab::Template}) << "F1 on the tab bar";
    QTest::keyClick(w->ProgramTab()->Tree(), Qt::Key_A);
    EXPECT_TRUE(Asked().empty()) << "other keys ask for nothing";
}

TEST_F(Help, TheProgrammingDialogsOpenTheirTopics)
{
    Select("AMD^AM27C256");
    struct Case {
        uint32_t topic;
        // A factory instead of a ready dialog, so each dialog is built in its own turn of the loop
        // and destroyed at the end of it.
        std::function<std::unique_ptr<QDialog>()> make;
    } cases[] = {
        {SelectDeviceDlg::Template, [] { return std::make_unique<SelectDeviceDlg>(); }},
        {DlgBuffers::Template, [] { return std::make_unique<DlgBuffers>(); }},
        {DlgEditAuto::Template, [] { return std::make_unique<DlgEditAuto>(); }},
        {OptionsDlg::Template, [] { return std::make_unique<OptionsDlg>(); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QDialog> d = c.make();
        d->show(); // as Execute shows it: the dialog's keys reach it once it is set up
        auto* help = Control<QPushButton>(d.get(), kIdHelp);
        ASSERT_NE(help, nullptr) << c.topic;
        QTest::mouseClick(help, Qt::LeftButton);
        QTest::keyClick(d.get(), Qt::Key_F1);
        // Two requests are expected, one from the button and one from F1, both for the same topic.
        EXPECT_EQ(Asked(), (std::vector<uint32_t>{c.topic, c.topic})) << c.topic;
        EXPECT_TRUE(d->isHidden() || d->result() == 0) << "help leaves the dialog as it was";
    }
}

TEST_F(Help, F1InTheMaskBoxKeepsTheDialogOpen)
{
    Select("AMD^AM27C256");
    SelectDeviceDlg d;
    d.show();
    // The key goes to the edit box and not to the dialog itself, so F1 has to work from inside a
    // control that takes typed text.
    QTest::keyClick(d.Mask(), Qt::Key_F1);
    EXPECT_EQ(Asked(), std::vector<uint32_t>{SelectDeviceDlg::Template});
    EXPECT_EQ(d.result(), 0);
}

} // namespace
