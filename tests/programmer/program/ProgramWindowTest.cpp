// The Program window and its pages driven on the offscreen platform, and the commands F6-F12.
#include "ProgramWindowFixture.h"

#include "common/Format.h"
#include "common/INIStream.h"
#include "common/LangText.h"
#include "frame/dialog/BButton.h"
#include "frame/main/ApWindow.h"
#include "frame/main/Application.h"
#include "frame/window/BaseWindow32.h"
#include "frame/options/ColorSet.h"
#include "frame/options/InputHistory.h"
#include "frame/options/SessionFiles.h"
#include "frame/window/WindowKinds.h"
#include "programmer/KernelData.h"
#include "frame/window/WindowList.h"
#include "programmer/program/BufferSetup.h"
#include "programmer/program/DlgBuffers.h"
#include "programmer/program/DlgMiscTab.h"
#include "programmer/program/DlgProgram.h"
#include "programmer/program/DlgModesTab.h"
#include "programmer/program/DlgProgramTab.h"
#include "programmer/program/MessageWindow.h"
#include "programmer/program/PODListBox.h"
#include "programmer/program/ProgramCommands.h"
#include "programmer/program/ProgramWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <climits>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

namespace {


// Base of the tests that need no main window: Open() selects a device and shows the Program window
// on it, and the helpers here read the window's pane and pages. PaneRows() needs an open window,
// since it goes through TheProgramWindow() without a check.
class Window : public ProgramWindowFixture {
protected:
    std::vector<std::string> PaneRows()
    {
        // Empty rows at the end are dropped, so back() is the last line with text: {"Ready", "",
        // ""} becomes {"Ready"}. Empty rows between texts stay, and a pane without any text gives
        // an empty vector.
        std::vector<std::string> rows = TheProgramWindow()->Pane()->RowTexts();
        while (!rows.empty() && rows.back().empty())
            rows.pop_back();
        return rows;
    }
    QTreeWidgetItem* Node(ProgramWindow& w, const char* text)
    {
        // The search covers the nodes inside groups too and takes the first match, so it suits
        // names that occur once. A device with two areas can have two nodes called "Program"; a
        // test for those has to look through the right group itself.
        auto found = w.ProgramTab()->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // The option row whose name starts with prefix.
    int OptionRow(ProgramWindow& w, const std::string& prefix)
    {
        auto& rows = w.ModesTab()->Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name.rfind(prefix, 0) == 0)
                return static_cast<int>(i);
        // No row has this index, so a caller must check for it before it casts the result to
        // size_t.
        return -1;
    }
};

TEST_F(Window, OpensOnTheProgramPageWithTheDevicesFunctions)
{
    ProgramWindow& w = Open("Atmel^AT89C51");
    EXPECT_EQ(w.Sheet()->PageCount(), 3);
    EXPECT_EQ(w.Sheet()->Tabs()->currentIndex(), 0);
    // An ASSERT and not an EXPECT, because front() on an empty vector is undefined.
    ASSERT_FALSE(PaneRows().empty()) << "the power-on tests opened no window";
    EXPECT_EQ(PaneRows().front(), "Ready");
    QTreeWidget* tree = w.ProgramTab()->Tree();
    EXPECT_EQ(tree->topLevelItemCount(), 8) << "six functions, a group and Auto Programming";
    EXPECT_EQ(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0), "Auto Programming");
    EXPECT_EQ(OpenProgramWindow(), &w) << "one Program window";

    // The group is found by its children and not by its name; with several groups the loop would
    // keep the last one.
    QTreeWidgetItem* group = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->childCount() > 0)
            group = tree->topLevelItem(i);
    ASSERT_NE(group, nullptr);
    // Selecting the node is enough to update the Run button and the description, so the test needs
    // no click.
    tree->setCurrentItem(group);
    EXPECT_FALSE(w.ProgramTab()->RunButton()->isEnabled()) << "a group does not run";
    tree->setCurrentItem(tree->topLevelItem(tree->topLevelItemCount() - 1));
    EXPECT_TRUE(w.ProgramTab()->RunButton()->isEnabled());
    EXPECT_EQ(w.ProgramTab()->Description()->text(), " Automatically take all necessary actions for chip programming");
}

TEST_F(Window, ThePagesStandOnTheirTemplatesInASheetWithoutButtons)
{
    for (uint8_t language : {0, 1}) {
        // Set before the window opens, because the pages pick their templates when they are made.
        // For page 2 in language 1 the template is 22226 + 2 + 10000 = 32228, while resId stays
        // 22228.
        Language = language;
        ProgramWindow& w = Open("AMD^AM27C256");
        for (int i = 0; i < 3; ++i) {
            ProgramWindowTab* page = w.Page(i);
            EXPECT_EQ(page->resId, 22226u + i);
            EXPECT_EQ(page->templateId, 22226u + i + language * 10000u) << "language " << int(language);
            EXPECT_TRUE(page->IsSetUp()) << "every page is made when the window is";
            EXPECT_NE(Control<QPushButton>(page, kIdHelp), nullptr);
        }
        EXPECT_EQ(w.Sheet()->Tabs()->currentIndex(), 0) << "Program in front";
        // In a tab's text a single ampersand marks a shortcut letter, so the doubled one is what
        // shows as one ampersand.
        EXPECT_EQ(w.Sheet()->Tabs()->tabText(2), "Addresses && split");
        EXPECT_EQ(Control<QPushButton>(w.Sheet(), kIdOk), nullptr);
        EXPECT_EQ(Control<QPushButton>(w.Sheet(), kIdCancel), nullptr);
        int helpButtons = 0;
        // The search goes through the whole sheet, pages included, and each comparison adds 0 or
        // 1. Three pages with one Help button each give 3; a fourth would have to be the sheet's
        // own.
        for (QPushButton* b : w.Sheet()->findChildren<QPushButton*>())
            helpButtons += ControlId(b) == kIdHelp;
        EXPECT_EQ(helpButtons, 3) << "the pages' own, not the sheet's";
        // The window is opened once and reused while it exists, so it must go before the next
        // language can build its pages.
        delete TheProgramWindow();
    }
    Language = 0;
}

TEST_F(Window, RunShowsTheProgressAndRestoresTheRepetitionField)
{
    ProgramWindow& w = Open("AMD^AM27C256");
    DlgProgramTab& tab = *w.ProgramTab();
    ASSERT_TRUE(tab.SelectFunction(First(FunVerify)));
    // Two repetitions give two progress lines after "Ready", which is where the minimum of three
    // rows below comes from.
    tab.Repetitions()->setEditText("2");
    QTest::mouseClick(tab.RunButton(), Qt::LeftButton);
    // The rows are read straight after the click: the run is over when the click returns.
    std::vector<std::string> rows = PaneRows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[rows.size() - 2].rfind("Verifying", 0), 0u);
    EXPECT_NE(rows.back().find("  Ok "), std::string::npos) << rows.back();
    // The field must hold the typed count again after the run, and the sheet and the Stop button
    // must be back in their idle state.
    EXPECT_EQ(tab.Repetitions()->currentText(), "2");
    EXPECT_TRUE(w.Sheet()->isEnabled());
    EXPECT_FALSE(w.StopButton()->isVisible());
}

// A function that the driver fails ends its progress line with "Failed!", and the driver's
// detail stands whole on the row below it.
TEST_F(Window, AFailedFunctionEndsItsProgressLineAndShowsTheWholeDetail)
{
    // One run that has to fail, with the texts expected in the last two rows of the pane.
    struct Case {
        const char* what;
        FunType before; // run first; FunNone: nothing
        FunType kind;
        const char* caption;
        const char* detail;
    };
    const Case cases[] = {
        {"verify against a blank chip", FunNone, FunVerify, "Verifying",
         "Verify error at address 0x00000000: device FF, buffer 5A."},
        {"blank check of a programmed chip", FunProgram, FunBlankCheck, "Blank",
         "Device is not blank at address 0x00000000."},
    };
    // The order of the cases matters, because both work on the same simulated chip. The verify
    // needs it blank and writes nothing to it; the second case programs it first and then finds it
    // not blank.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramWindow& w = Open("AMD^AM27C256");
        // Any value other than FF differs from a blank chip at the very first byte, so the error
        // is reported at address 0 with device FF and buffer 5A.
        std::vector<uint8_t> image(Level().size, 0x5A);
        Level().memory->Write(image.data(), static_cast<uint32_t>(image.size()), 0);
        DlgProgramTab& tab = *w.ProgramTab();
        // The preparing run uses the same button and leaves its own rows in the pane; that is why
        // the checks below look at the last two rows and not at fixed positions.
        if (c.before != FunNone) {
            ASSERT_TRUE(tab.SelectFunction(First(c.before)));
            QTest::mouseClick(tab.RunButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(tab.SelectFunction(First(c.kind)));
        QTest::mouseClick(tab.RunButton(), Qt::LeftButton);
        std::vector<std::string> rows = PaneRows();
        ASSERT_GE(rows.size(), 2u);
        const std::string& line = rows[rows.size() - 2];
        EXPECT_EQ(line.rfind(c.caption, 0), 0u) << line;
        EXPECT_NE(line.find("  Failed!  ["), std::string::npos) << line;
        // The whole row is compared, not its beginning, so a detail that is cut short or has
        // something appended fails here.
        EXPECT_EQ(rows.back(), c.detail);
        // The next case starts with a new window and an empty pane.
        delete TheProgramWindow();
    }
}

TEST_F(Window, TheRepetitionFieldKeepsItsHistory)
{
    // The history is shared by the whole process, so it is emptied before the test and again at
    // its end; otherwise the counts would depend on the tests that ran earlier.
    TheInputHistory().Clear();
    ProgramWindow& w = Open("AMD^AM27C256");
    DlgProgramTab& tab = *w.ProgramTab();
    ASSERT_TRUE(tab.SelectFunction(First(FunVerify)));
    // The leading zero tells the two apart: the history keeps the text as typed, "02", while the
    // field shows the number read from it, "2".
    tab.Repetitions()->setEditText("02");
    QTest::mouseClick(tab.RunButton(), Qt::LeftButton);
    EXPECT_STREQ(TheInputHistory().GetText(DlgProgramTab::IdRepetitions, 0), "02");
    EXPECT_EQ(TheInputHistory().Count(DlgProgramTab::IdRepetitions), 1u);

    // The device change refills the drop-down list from the history, which is how the entry
    // reaches the field's items.
    w.DeviceChanged();
    ASSERT_EQ(tab.Repetitions()->count(), 1);
    EXPECT_EQ(tab.Repetitions()->itemText(0), "02");
    EXPECT_EQ(tab.Repetitions()->currentText(), "2") << "the field shows the count itself";
    TheInputHistory().Clear();
}

TEST_F(Window, EnterRunsAndAGroupNodeOnlyFolds)
{
    ProgramWindow& w = Open("AMD^AM27C256");
    DlgProgramTab& tab = *w.ProgramTab();
    ASSERT_TRUE(tab.SelectFunction(First(FunVerify)));
    // The key goes to the tree and not to the button: Enter there runs the selected function.
    QTest::keyClick(tab.Tree(), Qt::Key_Return);
    EXPECT_NE(PaneRows().back().find("  Ok "), std::string::npos);
    QTest::keyClick(tab.Tree(), Qt::Key_Escape);
    EXPECT_TRUE(w.Sheet()->isVisible()) << "Esc does not close the window's sheet";
}

TEST_F(Window, ADoubleClickFoldsAGroupAndRunsALeaf)
{
    ProgramWindow& w = Open("Atmel^AT89C51");
    DlgProgramTab& tab = *w.ProgramTab();
    QTreeWidget* tree = tab.Tree();
    // Selecting the function is the way to get at its node, which is kept for the double-click at
    // the end.
    ASSERT_TRUE(tab.SelectFunction(First(FunVerify)));
    QTreeWidgetItem* leaf = tree->currentItem();
    QTreeWidgetItem* group = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->childCount() > 0)
            group = tree->topLevelItem(i);
    ASSERT_NE(group, nullptr);
    // As the mouse does it: press and release, then the double-click and its release.
    auto doubleClick = [tree](QTreeWidgetItem* item) {
        // The position is worked out anew for each call, because folding or unfolding the group
        // moves the rows below it.
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    };
    // The rows before any double-click; the group must leave them unchanged and the leaf must add
    // to them.
    const std::vector<std::string> before = PaneRows();
    // The two double-clicks below are read as fold and unfold, which holds only if the group
    // starts open.
    ASSERT_TRUE(group->isExpanded());
    doubleClick(group);
    EXPECT_EQ(tree->currentItem(), group);
    EXPECT_FALSE(group->isExpanded());
    doubleClick(group);
    EXPECT_TRUE(group->isExpanded());
    EXPECT_EQ(PaneRows(), before) << "a group does not run";

    doubleClick(leaf);
    EXPECT_EQ(tree->currentItem(), leaf);
    const std::vector<std::string> rows = PaneRows();
    // Exactly one more row. The double-click also contains a plain click, so a leaf that ran on
    // both would add two rows and fail here.
    ASSERT_EQ(rows.size(), before.size() + 1) << "one run: " << testing::PrintToString(rows);
    EXPECT_EQ(rows.back().rfind("Verifying", 0), 0u) << rows.back();
    EXPECT_NE(rows.back().find("  Ok "), std::string::npos) << rows.back();
}

// The blank check and the verify that the Programming Modes page adds to a program are those of
// the area programmed: programming the data EEPROM of a device whose code is programmed passes.
TEST_F(Window, TheChecksAddedToAProgramAreThoseOfTheAreaProgrammed)
{
    ProgramWindow& w = Open("Atmel^AT89S8252");
    DlgProgramTab& tab = *w.ProgramTab();
    QTreeWidget* tree = tab.Tree();
    // Sub-level 0 is the code area and 1 is the data EEPROM.
    for (size_t area : {0u, 1u}) {
        std::vector<uint8_t> image(Level(area).size);
        // The two areas differ by one at equal addresses: code starts 03, 0A, 11 and data starts
        // 04, 0B, 12. A verify that compared one area of the chip with the other's buffer would
        // therefore fail.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<uint8_t>(i * 7 + 3 + area);
        Level(area).memory->Write(image.data(), static_cast<uint32_t>(image.size()), 0);
    }
    // The operator's clicks on the page's two check boxes.
    auto setChecks = [&](bool on) {
        // The page must be in front for its boxes to be visible and take a click; the function
        // page comes back at the end, since the runs start from its tree.
        w.ShowPage(1);
        for (uint32_t id : {DlgModesTab::IdBlankCheck, DlgModesTab::IdVerifyAfterProgram}) {
            auto* box = Control<QCheckBox>(w.ModesTab(), id);
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isVisible());
            // A click toggles the box, so it is made only when the state differs from the wanted
            // one. It goes near the left edge, at the box's mark, and the state is checked again
            // afterwards.
            if (box->isChecked() != on)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            ASSERT_EQ(box->isChecked(), on);
        }
        w.ShowPage(0);
    };
    // Both areas have a node called "Program", so the place in the tree decides: without a group
    // only the top level is searched, with one only that group's children. Null means there is no
    // such node.
    auto node = [&](const char* group) -> QTreeWidgetItem* {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = tree->topLevelItem(i);
            if (!group && top->text(0) == "Program")
                return top;
            if (group && top->text(0) == group)
                for (int j = 0; j < top->childCount(); ++j)
                    if (top->child(j)->text(0) == "Program")
                        return top->child(j);
        }
        return nullptr;
    };
    // Each step starts from the chip as the step before left it, so they cannot be reordered. The
    // last one fails its blank check because the first step programmed the code area, and with
    // stop at 1 neither the program nor the verify follows.
    struct Step {
        const char* what;
        const char* group; // null: the code area's program at the top
        bool checks;
        std::vector<std::string> ran;
        uint8_t stop;
    } steps[] = {
        {"code, checks on, a blank chip", nullptr, true, {"Blank checking Code", "Programming Code", "Verifying Code"}, 0},
        {"data, checks on, the code programmed", "Data EEPROM", true, {"Programming Data", "Verifying Data"}, 0},
        {"data, checks off", "Data EEPROM", false, {"Programming Data"}, 0},
        {"code, checks on, programmed already", nullptr, true, {"Blank checking Code"}, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        setChecks(s.checks);
        QTreeWidgetItem* item = node(s.group);
        ASSERT_NE(item, nullptr);
        // The click below uses viewport coordinates, so a node scrolled out of sight has to be
        // brought into view first.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        ASSERT_EQ(tree->currentItem(), item);
        // The pane keeps the rows of the earlier steps; only those from this index on belong to
        // this run.
        const size_t before = PaneRows().size();
        QTest::mouseClick(tab.RunButton(), Qt::LeftButton);
        const std::vector<std::string> rows = PaneRows();
        std::vector<std::string> ran;
        // Only rows with a result count as functions that ran, which leaves out the detail row
        // under a failure. The name is the part before the colon; a row without a colon would be
        // taken whole.
        for (size_t i = before; i < rows.size(); ++i)
            if (rows[i].find("  Ok ") != std::string::npos || rows[i].find("Failed!") != std::string::npos)
                ran.push_back(rows[i].substr(0, rows[i].find(':')));
        EXPECT_EQ(ran, s.ran) << testing::PrintToString(rows);
        EXPECT_EQ(tab.engine.stop, s.stop);
        // A failed function is told in the pane alone, so even the last step shows no box.
        EXPECT_EQ(Boxes(), "");
    }
}

TEST_F(Window, AFunctionWithoutANameShowsAnEmptyNodeAndCountsAnError)
{
    ProgramWindow& w = Open("AMD^AM27C256");
    FunItem* f = First(FunVerify);
    // The name id belongs to the selected device's own data, so the real value is kept to be put
    // back.
    const uint32_t kept = f->nameId.value;
    const uint32_t missing = 65000;
    // The test depends on this id having no string; should one be added under it, this line fails
    // and not the checks further down.
    ASSERT_STREQ(LoadResDllString(missing), "");
    // Static, so that the handler below can write to it without a capture; it then outlives the
    // test body and has to be emptied for a repeated run.
    static std::vector<std::string> said;
    said.clear();
    const MessageHandler previous = GetMessageHandler();
    SetMessageHandler([](const char* flags, FmtArgs args) {
        // The first argument is the format string and the others are its values. The flags are put
        // in front, so the comparison below covers them too.
        said.push_back(std::string(flags) + " " + FormatChecked(args[0].s, args.subspan(1)));
        return 1;
    });
    // The error counter is global: it is set to zero here so that the count of 1 belongs to this
    // test, and again at the end so that no later test inherits it.
    DriverTestErrors() = 0;
    f->nameId.value = missing;
    // Rebuilds the tree while the id is wrong. The id and the message handler are put back right
    // after, before any check can end the test early.
    w.ProgramTab()->DeviceChanged();
    f->nameId.value = kept;
    SetMessageHandler(previous);

    EXPECT_EQ(said, std::vector<std::string>{"nsl *** Error ***: Could not find FunItem name string resource with id "
                                             "65000 for chip 'AMD AM27C256'"});
    EXPECT_EQ(DriverTestErrors(), 1u);
    // The function can still be selected by its item although its node has no text.
    ASSERT_TRUE(w.ProgramTab()->SelectFunction(f));
    EXPECT_EQ(w.ProgramTab()->Tree()->currentItem()->text(0), "");
    DriverTestErrors() = 0;
}

TEST_F(Window, F9PutsTheNarrowedRangeBackBeforeProgramming)
{
    ProgramWindow& w = Open("AMD^AM27C256");
    DlgProgramTab& tab = *w.ProgramTab();
    ASSERT_TRUE(tab.SelectFunction(First(FunProgram)));
    w.ShowPage(2);
    DlgMiscTab& misc = *w.MiscTab();
    // The fields are read as hexadecimal, while the options file holds decimal numbers: "100" is
    // 0x100 and is stored as "256".
    misc.Field(AddressField::ChipStart)->setEditText("100");
    misc.Field(AddressField::ChipEnd)->setEditText("1FF");
    // Validate() does more than check: on success it writes the range to the sub-level and to the
    // options file, as the next two lines show.
    ASSERT_TRUE(misc.Validate());
    ASSERT_EQ(Level().chipStart, 0x100u);
    ASSERT_EQ(Stored("__ChipSA__"), "256");

    // The command is given while the Addresses page is in front and holds the narrowed range. It
    // has to bring the Program page forward, put the range back to 0...7FFF in the sub-level, the
    // field and the file, and then run.
    EXPECT_TRUE(ProgramCommand(CM_PROGRAM));
    EXPECT_EQ(w.Sheet()->Tabs()->currentIndex(), 0);
    EXPECT_EQ(Level().chipStart, 0u);
    EXPECT_EQ(Level().chipEnd, 0x7FFFu);
    EXPECT_EQ(misc.Field(AddressField::ChipStart)->currentText(), "0") << "the page shows the reset";
    EXPECT_EQ(Stored("__ChipSA__"), "<none>") << "the whole area is stored as the default";
    EXPECT_EQ(tab.engine.stop, 0);
    // The run itself went through as well, so the reset did not stop the command halfway.
    EXPECT_NE(PaneRows().back().find("  Ok "), std::string::npos);
}

TEST_F(Window, F9WithoutAProgramFunctionOnlyOpensTheWindow)
{
    // No device at all: the search finds nothing.
    EXPECT_TRUE(ProgramCommand(CM_PROGRAM)) << "greyed: swallowed";
    // The command was taken as handled, yet it did not open the window.
    EXPECT_EQ(TheProgramWindow(), nullptr);
    // Called directly, past the greyed command: it opens the window and then finds nothing to run,
    // which leaves "Ready" as the only row.
    ExecFunType(FunProgram);
    ASSERT_NE(TheProgramWindow(), nullptr);
    EXPECT_EQ(TheProgramWindow()->Sheet()->Tabs()->currentIndex(), 0);
    EXPECT_EQ(PaneRows(), std::vector<std::string>{"Ready"});

    // A device whose functions hold no program.
    Select("AMD^AM27C256");
    // The items changed below are remembered, because their types are part of the device's data
    // and have to be restored at the end.
    std::vector<FunItem*> retyped;
    // Follows the next links from the first item; children of groups are not visited.
    for (FunItem* f = FirstFunItem(); f; f = KernelDataPtr<FunItem>::UGetValue(&f->next))
        if (f->type.value == FunProgram) {
            f->type.value = FunNone;
            retyped.push_back(f);
        }
    // Starts as true, so the false below must come from the enabler. Its return value is a
    // separate answer and is true here although the command is greyed.
    bool enabled = true;
    ASSERT_TRUE(ProgramCommandEnabler(CM_PROGRAM, enabled));
    EXPECT_FALSE(enabled);
    // Another page is put in front first, so that the return to page 0 can be seen.
    TheProgramWindow()->ShowPage(1);
    ExecFunType(FunProgram);
    EXPECT_EQ(TheProgramWindow()->Sheet()->Tabs()->currentIndex(), 0);
    // Neither the fixture's recorder nor the window's own pane shows a run.
    EXPECT_TRUE(pane_.events.empty());
    EXPECT_EQ(PaneRows(), std::vector<std::string>{"Ready"});
    for (FunItem* f : retyped)
        f->type.value = FunProgram;
}

TEST_F(Window, AutoProgrammingAnswersWhetherItSucceeded)
{
    Open("AMD^AM27C256");
    // The bytes must differ from FF: only then does programming leave the chip not blank, which
    // the third run below needs in order to fail.
    std::vector<uint8_t> image(Level().size, 0x5A);
    Level().memory->Write(image.data(), static_cast<uint32_t>(image.size()), 0);
    EXPECT_TRUE(RunAutoProgramming());
    // With zero repetitions the run is refused with a box before anything starts; the field is set
    // back to 1 so that the next failure has the chip as its cause.
    TheProgramWindow()->ProgramTab()->Repetitions()->setEditText("0");
    EXPECT_FALSE(RunAutoProgramming()) << "a run that never started is no success";
    EXPECT_NE(Boxes().find("Number of repetitions cannot be zero"), std::string::npos);
    TheProgramWindow()->ProgramTab()->Repetitions()->setEditText("1");
    EXPECT_FALSE(RunAutoProgramming()) << "the chip is no longer blank";

    TheProgramWindow()->ShowPage(2);
    EXPECT_TRUE(ProgramCommand(CM_VIEWPROGRAM));
    EXPECT_EQ(TheProgramWindow()->Sheet()->Tabs()->currentIndex(), 2) << "F6 brings the window up as it is";
    bool enabled = false;
    // The list ends at its first FunNone, so putting one in front empties it.
    Selection().defaultAutoList[0] = FunNone;
    ProgramCommandEnabler(CM_AUTOPROGRAMMING, enabled);
    EXPECT_FALSE(enabled) << "an empty driver list greys F12";
    // The tree is built anew from the changed list. It keeps the device's functions and loses only
    // the Auto Programming node.
    TheProgramWindow()->ProgramTab()->DeviceChanged();
    EXPECT_GT(TheProgramWindow()->ProgramTab()->Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(Node(*TheProgramWindow(), "Auto Programming"), nullptr) << "and the tree has no node for it";
}

TEST_F(Window, IntegerOptionsAreAskedUntilTheyAreInRange)
{
    ProgramWindow& w = Open("Atmel^AT89S8252");
    DlgModesTab& modes = *w.ModesTab();
    // The scripted prompter takes the place of the input boxes; without it EditOption() would wait
    // for an operator.
    ScriptedPrompter prompter;
    modes.SetPrompter(&prompter);
    int row = -1;
    // Takes the last integer option of the device; the assertion below keeps the -1 from being
    // used as an index.
    for (size_t i = 0; i < modes.Rows().size(); ++i)
        if (KindOf(modes.Rows()[i].option) == OptInt)
            row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    auto* option = static_cast<IntOption*>(modes.Rows()[static_cast<size_t>(row)].option);
    modes.List()->setCurrentRow(row);
    std::string key = ProgOptionKey(option);

    // 17 lies outside 1...16 and is refused, then 0x10 is read as 16 and accepted. The third
    // answer stays in the queue: exactly two titles show that the prompt stops at the first good
    // value.
    prompter.answers = {"17", "0x10", "2.5"};
    modes.EditOption();
    ASSERT_EQ(prompter.titles.size(), 2u);
    EXPECT_EQ(prompter.titles[0].find(OptionName(option) + "  (1...16) "), 0u) << prompter.titles[0];
    EXPECT_NE(Boxes().find("Value 17 is out of range of 1...16"), std::string::npos) << Boxes();
    // The upper limit itself is allowed, and the hexadecimal input is stored as a decimal number.
    EXPECT_EQ(option->value.value, 16);
    EXPECT_EQ(Stored(key.c_str()), "16");
    EXPECT_EQ(modes.List()->currentRow(), row) << "the edited row stays selected";

    // No expression evaluator is installed here: the field takes one plain number, so a fraction
    // and an expression both are invalid numbers, and the prompt comes again.
    for (const char* typed : {"2.5", "0x10+1"}) {
        SCOPED_TRACE(typed);
        prompter.titles.clear();
        // Replaces the whole script, including an answer left over from before. Two prompts and
        // the value 5 show that the bad text changed nothing and the next answer was taken.
        prompter.answers = {typed, "5"};
        presenter_.Clear();
        modes.EditOption();
        EXPECT_EQ(prompter.titles.size(), 2u);
        EXPECT_NE(Boxes().find("Invalid number"), std::string::npos) << Boxes();
        EXPECT_EQ(option->value.value, 5);
    }

    // A negative minimum is a negative number, not a large one.
    option->min.value = -5;
    // The range is now -5...16, so -3 is accepted at the first prompt and no box appears.
    prompter.answers = {"-3"};
    presenter_.Clear();
    modes.EditOption();
    EXPECT_EQ(option->value.value, -3);
    EXPECT_EQ(Boxes(), "");

    // With hex set, the limits in the title are written as hexadecimal with a leading zero: 1
    // becomes 01h and 16 becomes 010h. The minimum goes back to 1 first, so the title shows the
    // device's own range.
    option->hex.value = 1;
    option->min.value = 1;
    EXPECT_EQ(IntPromptTitle(option).find(OptionName(option) + "  (01h...010h) "), 0u) << IntPromptTitle(option);
    option->hex.value = 0;

    // The value left by the edits above is -3; the defaults bring it back to 1 and take its key
    // out of the options file.
    modes.CmDefaults();
    EXPECT_EQ(option->value.value, 1);
    EXPECT_EQ(Stored(key.c_str()), "<none>") << "defaults remove the stored keys";
}

TEST_F(Window, TheOptionListDrawsNamesValuesAndSeparators)
{
    ProgramWindow& w = Open("AMD^AM27C256");
    // The page has to be the one in front, since the test examines what the list really draws.
    w.ShowPage(1);
    DlgModesTab& modes = *w.ModesTab();
    const int pulse = OptionRow(w, "Programming pulse");
    ASSERT_GE(pulse, 0);
    modes.List()->setCurrentRow(pulse);
    // Moves the option to its minimum, which is not its default, so that at least one row has to
    // show a changed value.
    modes.CmMin();
    ASSERT_FALSE(modes.Rows()[static_cast<size_t>(pulse)].isDefault);
    // A selected row is drawn in highlight colours, which would upset the count of blue, green and
    // red pixels below.
    modes.List()->setCurrentRow(-1);
    modes.List()->clearSelection();
    // The viewport is pictured and not the whole list, because the rectangles of the rows are
    // given in viewport coordinates.
    const QImage picture = modes.List()->viewport()->grab().toImage();
    const int column = modes.Drawer()->ValueColumn(modes.List()->font());

    // What one row shows. The first value column starts at INT_MAX so that std::min takes the
    // first pixel found, and nameRows collects the heights at which blue occurs.
    struct Pixels {
        int name = 0, value = 0, firstValueX = INT_MAX;
        std::set<int> nameRows;
    };
    // Antialiased text mixes its colour with the background: a pixel counts by the colour that
    // dominates it (blue names, green or red values), whatever font draws it.
    enum class Ink { None, Blue, Green, Red };
    // A colour counts when its channel leads both others by a margin. Grey, black and white lead
    // by 0 and give None; (100,100,255) leads by 155 and is blue. Green has the smaller margin of
    // 48, so that (127,191,127), which leads by 64, still counts.
    const auto inkOf = [](QColor c) {
        const int r = c.red(), g = c.green(), b = c.blue();
        if (b - std::max(r, g) >= 96)
            return Ink::Blue;
        if (g - std::max(r, b) >= 48)
            return Ink::Green;
        if (r - std::max(g, b) >= 96)
            return Ink::Red;
        return Ink::None;
    };
    std::vector<int> valueStarts;
    bool sawSeparator = false;
    for (int i = 0; i < modes.List()->count(); ++i) {
        const QRect r = modes.List()->visualItemRect(modes.List()->item(i));
        const ProgOptionDescr& row = modes.Rows()[static_cast<size_t>(i)];
        // The colour expected for the whole value of this row.
        const Ink valueInk = row.isDefault ? Ink::Green : Ink::Red;
        Pixels seen;
        // Rows can be wider than the visible part of the list, so x also stops at the picture's
        // width.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right() && x < picture.width(); ++x) {
                const Ink ink = inkOf(picture.pixelColor(x, y));
                if (ink == Ink::Blue) {
                    ++seen.name;
                    seen.nameRows.insert(y);
                } else if (ink != Ink::None) {
                    ++seen.value;
                    seen.firstValueX = std::min(seen.firstValueX, x);
                    EXPECT_TRUE(ink == valueInk) << row.name << ": green at the default, red when changed";
                }
            }
        // A separator has no value and no name: its blue pixels all lie at one height, and the
        // checks for text below do not apply to it.
        if (KindOf(row.option) == OptNoValue) {
            sawSeparator = true;
            EXPECT_EQ(seen.nameRows.size(), 1u) << "a separator is one line";
            EXPECT_EQ(seen.value, 0) << "and no text";
            continue;
        }
        EXPECT_GT(seen.name, 0) << row.name;
        // An ASSERT, because without a value pixel firstValueX would still be INT_MAX and spoil
        // the comparison of the columns.
        ASSERT_GT(seen.value, 0) << row.name;
        EXPECT_GE(seen.firstValueX, column) << row.name;
        valueStarts.push_back(seen.firstValueX);
    }
    EXPECT_TRUE(sawSeparator);
    ASSERT_FALSE(valueStarts.empty());
    // Each start is at or right of the column by the check above, so limiting the largest one puts
    // all of them within 4 pixels. The small room is for glyphs that begin with some empty space.
    EXPECT_LE(*std::max_element(valueStarts.begin(), valueStarts.end()) - column, 4) << "the values stand in one column";

    // Half the width of the name column cannot hold any value, so the list must offer to scroll;
    // the events are processed first so that the scroll range is up to date.
    modes.List()->setFixedWidth(column / 2);
    QApplication::processEvents();
    EXPECT_GT(modes.List()->horizontalScrollBar()->maximum(), 0) << "a narrow list scrolls to the widest row";
}

TEST_F(Window, ShownOnlyOptionsCannotBeEdited)
{
    ProgramWindow& w = Open("Atmel^AT89S8252");
    DlgModesTab& modes = *w.ModesTab();
    ScriptedPrompter prompter;
    modes.SetPrompter(&prompter);
    EXPECT_EQ(modes.List()->currentRow(), 0) << "a device change selects the first row";
    w.ShowPage(1);
    bool sawShownOnly = false;
    // Keeps the row of an integer option, which serves at the end as the counterpart that does
    // ask.
    int integer = -1;
    for (size_t i = 0; i < modes.Rows().size(); ++i) {
        SCOPED_TRACE(modes.Rows()[i].name);
        ProgOption* o = modes.Rows()[i].option;
        modes.List()->setCurrentRow(static_cast<int>(i));
        // Kinds that show a value without letting it be changed. Only integers and floats that can
        // be edited have limits, so Min and Max are open for those two kinds alone.
        bool shownOnly = KindOf(o) == OptFloatShown || KindOf(o) == OptIntShown || KindOf(o) == OptStringShown;
        bool limits = KindOf(o) == OptInt || KindOf(o) == OptFloat;
        if (KindOf(o) == OptInt)
            integer = static_cast<int>(i);
        EXPECT_EQ(Control<QPushButton>(&modes, DlgModesTab::IdEdit)->isEnabled(), !shownOnly);
        EXPECT_EQ(Control<QPushButton>(&modes, DlgModesTab::IdMin)->isEnabled(), limits);
        EXPECT_EQ(Control<QPushButton>(&modes, DlgModesTab::IdMax)->isEnabled(), limits);
        if (shownOnly) {
            sawShownOnly = true;
            // Both ways to an edit are tried, the key and the direct call, and neither may reach
            // the prompter.
            QTest::keyClick(modes.List(), Qt::Key_Return);
            modes.EditOption();
        }
    }
    // Without a single row of this kind the empty list of titles below would prove nothing.
    EXPECT_TRUE(sawShownOnly);
    EXPECT_TRUE(prompter.titles.empty());
    // The same Enter on an option that can be edited asks for its value.
    ASSERT_GE(integer, 0);
    modes.List()->setCurrentRow(integer);
    QTest::keyClick(modes.List(), Qt::Key_Return);
    // The script has no answers, so the prompt gives no value and the edit ends after asking once.
    EXPECT_EQ(prompter.titles.size(), 1u);
}

TEST_F(Window, TheAddressFieldsAreCheckedInOrder)
{
    ProgramWindow& w = Open("AMD^AM27C256");
    // The Addresses page works on the area of the selected function, so one that has an area must
    // be chosen first.
    ASSERT_TRUE(w.ProgramTab()->SelectFunction(First(FunProgram)));
    w.ShowPage(2);
    DlgMiscTab& misc = *w.MiscTab();
    // The window in front, so that the focus is the keyboard's.
    QApplication::setActiveWindow(w.window());
    ASSERT_TRUE(misc.isActiveWindow());
    // One set of field texts with the field that must get the focus and the box expected; a null
    // box means the input is valid. Each bad row passes the checks before the one it is meant for:
    // 10...F has two good addresses and fails on their order, and 0...7FFF from buffer address 1
    // would end at 8000.
    struct Case {
        const char* start;
        const char* end;
        const char* buffer;
        AddressField focus;
        const char* box;
    } cases[] = {
        {"1G", "7FFF", "0", AddressField::ChipStart, "Invalid number: '1G'"},
        {"8000", "7FFF", "0", AddressField::ChipStart, "Chip start address (8000) is too large.\nMax. address is 7FFF."},
        {"10", "8000", "0", AddressField::ChipEnd, "Chip end address (8000) is too large.\nMax. address is 7FFF."},
        {"10", "F", "0", AddressField::ChipEnd, "End address should be greater than start address"},
        {"0", "7FFF", "1", AddressField::BufferStart, "Buffer end address (8000) is too large."},
        {"0", "7FFF", "0", AddressField::None, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        presenter_.Clear();
        // All three fields are written each time, so nothing of the case before is left in them.
        misc.Field(AddressField::ChipStart)->setEditText(c.start);
        misc.Field(AddressField::ChipEnd)->setEditText(c.end);
        misc.Field(AddressField::BufferStart)->setEditText(c.buffer);
        EXPECT_EQ(misc.Validate(), c.box == nullptr);
        if (c.box) {
            EXPECT_NE(Boxes().find(c.box), std::string::npos) << Boxes();
            // The field at fault gets the keyboard, so that the operator can correct it at once.
            EXPECT_TRUE(misc.Field(c.focus)->hasFocus());
        }
    }
    EXPECT_EQ(Stored("__ChipEA__"), "<none>") << "the last address is the default";
    // The last case was the valid one with the full range, so that range is what the sub-level
    // holds now.
    EXPECT_EQ(Level().chipStart, 0u);

    // Odd bytes of 16 K fill the 32 K buffer; one more unit does not fit.
    misc.SplitButton(2)->setChecked(true);
    misc.Field(AddressField::ChipEnd)->setEditText("3FFF");
    EXPECT_TRUE(misc.Validate());
    EXPECT_EQ(misc.bufferEndValue, 0x7FFFu);
    // One chip byte more makes 4001h, which needs 8002h buffer bytes and is past the 8000h there
    // are.
    misc.Field(AddressField::ChipEnd)->setEditText("4000");
    presenter_.Clear();
    EXPECT_FALSE(misc.Validate());
    EXPECT_NE(Boxes().find("Buffer size is too small for selected split data option"), std::string::npos);
}

TEST_F(Window, TheAddressFieldsKeepTheirHistories)
{
    // Emptied here and at the end, because the history is shared by all tests of the process and
    // the counts below are exact.
    TheInputHistory().Clear();
    ProgramWindow& w = Open("AMD^AM27C256");
    ASSERT_TRUE(w.ProgramTab()->SelectFunction(First(FunProgram)));
    w.ShowPage(2);
    DlgMiscTab& misc = *w.MiscTab();
    QComboBox* start = misc.Field(AddressField::ChipStart);
    QComboBox* end = misc.Field(AddressField::ChipEnd);
    QComboBox* buffer = misc.Field(AddressField::BufferStart);
    EXPECT_EQ(start->lineEdit()->maxLength(), 128);
    EXPECT_EQ(end->lineEdit()->maxLength(), 128);
    EXPECT_EQ(buffer->lineEdit()->maxLength(), 128);

    start->setEditText("100");
    end->setEditText("1FF");
    buffer->setEditText("0");
    ASSERT_TRUE(misc.Validate());
    // Entry 0 is the newest one, and each field has a history under its own id.
    EXPECT_STREQ(TheInputHistory().GetText(DlgMiscTab::IdChipStart, 0), "100");
    EXPECT_STREQ(TheInputHistory().GetText(DlgMiscTab::IdChipEnd, 0), "1FF");
    EXPECT_STREQ(TheInputHistory().GetText(DlgMiscTab::IdBufferStart, 0), "0");

    // A text that fails still reaches its history; the check itself is unchanged.
    start->setEditText("1G");
    presenter_.Clear();
    EXPECT_FALSE(misc.Validate());
    EXPECT_NE(Boxes().find("Invalid number: '1G'"), std::string::npos) << Boxes();
    EXPECT_STREQ(TheInputHistory().GetText(DlgMiscTab::IdChipStart, 0), "1G");
    EXPECT_EQ(TheInputHistory().Count(DlgMiscTab::IdChipStart), 2u);
    EXPECT_EQ(TheInputHistory().Count(DlgMiscTab::IdChipEnd), 1u) << "an equal entry only moves to the front";
    // The failed check wrote nothing: the sub-level keeps the start address from the valid input
    // before.
    EXPECT_EQ(Level().chipStart, 0x100u);

    // The fields are filled again. Their lists come from the histories, newest first, but the text
    // comes from the sub-level, so the refused "1G" is in the list and not in the field.
    w.DeviceChanged();
    ASSERT_EQ(start->count(), 2);
    EXPECT_EQ(start->itemText(0), "1G");
    EXPECT_EQ(start->itemText(1), "100");
    EXPECT_EQ(start->currentText(), "100") << "the field shows the sub-level's address";
    ASSERT_EQ(end->count(), 1);
    EXPECT_EQ(end->itemText(0), "1FF");
    EXPECT_EQ(end->currentText(), "1FF");
    ASSERT_EQ(buffer->count(), 1);
    EXPECT_EQ(buffer->itemText(0), "0");
    TheInputHistory().Clear();
}

TEST_F(Window, AFunctionWithoutAnAreaHasNoAddresses)
{
    ProgramWindow& w = Open("Atmel^AT89C51");
    DlgMiscTab& misc = *w.MiscTab();
    // Erasing works on the whole device and has no address range, so the page has nothing to offer
    // for it.
    ASSERT_TRUE(w.ProgramTab()->SelectFunction(First(FunErase)));
    EXPECT_EQ(misc.AreaLine()->text(), "Area:  Not applicable");
    EXPECT_EQ(misc.BufferEndLine()->text(), "Buffer end:  Not applicable");
    EXPECT_FALSE(misc.Field(AddressField::ChipStart)->isEnabled());
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_FALSE(misc.SplitButton(i)->isEnabled());
    // With no range to check the page must pass, or the erase could not be run.
    EXPECT_TRUE(misc.Validate());

    // The lock bits: a bit area splits nothing, and its addresses are fixed.
    FunItem* group = nullptr;
    // A group is an item with a child list; its first child is the function selected below.
    for (FunItem* f = FirstFunItem(); f; f = KernelDataPtr<FunItem>::UGetValue(&f->next))
        if (f->child.value)
            group = f;
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(w.ProgramTab()->SelectFunction(group->child.value));
    // The first split choice stays open and the other six are closed.
    EXPECT_TRUE(misc.SplitButton(0)->isEnabled());
    for (uint32_t i = 1; i < 7; ++i)
        EXPECT_FALSE(misc.SplitButton(i)->isEnabled());
    EXPECT_FALSE(misc.Field(AddressField::ChipStart)->isEnabled());
}

TEST_F(Window, StopAndTheMenuGuardDuringARun)
{
    Open("AMD^AM27C256");
    // Each field starts with the opposite of what is expected during a run, so the checks below
    // also fail if the driver never asked for the pane and nothing was recorded.
    struct Seen {
        bool commands = true, menu = true, caption = false, stopShown = false;
    } seen;
    ProgramWindow& w = *TheProgramWindow();
    // Esc and Enter both stop a run.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Esc" : "Enter");
        seen = Seen{};
        // Look from inside the run: the driver's first progress line.
        TheChipDriverHost().pane = [&seen, key]() -> DriverPane* {
            // One enabled command is enough to make this true; enabled is set to false before each
            // question, so an answer cannot carry over to the next id.
            bool any = false;
            for (uint32_t id : {CM_ERASE, CM_BLANKCHECK, CM_PROGRAM, CM_VERIFY, CM_READ, CM_AUTOPROGRAMMING,
                                CM_VIEWPROGRAM, CM_BUFFERS, CM_PREFERENCES, CM_SELECTDEVICE, CM_SAVEBUFFER}) {
                bool enabled = false;
                ProgramCommandEnabler(id, enabled);
                any = any || enabled;
            }
            seen.commands = any;
            seen.menu = MenuBarClickAllowed(5);
            seen.caption = MenuBarClickAllowed(2);
            seen.stopShown = TheProgramWindow()->StopButton()->isVisible();
            // The key arrives in the middle of the run, as it would from the operator, and asks it
            // to stop.
            QTest::keyClick(TheProgramWindow()->StopButton(), key);
            // The window's own pane is handed on, so that the progress line and its ending appear
            // in the rows read below.
            return TheProgramWindow()->Pane();
        };
        EXPECT_TRUE(w.ProgramTab()->SelectFunction(First(FunVerify)));
        // More than one repetition, so the run still has work ahead of it when the key is pressed.
        w.ProgramTab()->Repetitions()->setEditText("3");
        w.ProgramTab()->CmRun();
        EXPECT_FALSE(seen.commands) << "every command greys while a function runs";
        EXPECT_FALSE(seen.menu);
        EXPECT_TRUE(seen.caption);
        EXPECT_TRUE(seen.stopShown);
        EXPECT_EQ(w.ProgramTab()->engine.stop, 1);
        // Equal positions mean that the first "Terminated" in the row is the one followed by "by
        // user". Two failed searches would be equal as well, which the next check rules out.
        EXPECT_EQ(PaneRows().back().find("  Terminated by user"), PaneRows().back().find("  Terminated"));
        EXPECT_NE(PaneRows().back().find("Terminated by user"), std::string::npos) << PaneRows().back();
        // The guard must be lifted again once the run is over, for the next round too.
        EXPECT_TRUE(MenuBarClickAllowed(5));
    }
}

TEST_F(Window, DeletingTheShownBufferLeavesTheWindowNothingFreed)
{
    ProgramWindow& w = Open("AMD^AM27C256");
    DlgProgramTab& tab = *w.ProgramTab();
    // Connects the change of the buffer list to the listed windows; the fixture does not set this
    // hook, and without it the page would not hear of the deletion.
    DeviceSelectionHooks().notifyBuffersChanged = [] { SendCommandToListedWindows(CM_BUFFERS_CHANGED); };
    BufferList().push_back(std::make_unique<Buffer>("Second"));
    // The buffer was added behind the window's back, so the page has to be filled again before row
    // 1 exists.
    w.DeviceChanged();
    ASSERT_TRUE(tab.SelectFunction(First(FunProgram)));
    // Selecting the row makes the second buffer the current one, both in LastBufferNum and for the
    // Addresses page shown next.
    tab.Buffers()->setCurrentRow(1);
    ASSERT_EQ(LastBufferNum, 1u);
    w.ShowPage(2);

    // Buffers -> Delete of the buffer the Program page shows.
    {
        // The dialog lives in a block of its own and is gone before the Program window is
        // examined.
        DlgBuffers d;
        d.show();
        d.List()->setCurrentRow(1);
        QTest::mouseClick(d.Button(DlgBuffers::IdDelete), Qt::LeftButton);
        ASSERT_EQ(BufferList().size(), 1u);
    }
    EXPECT_EQ(LastBufferNum, 0u);
    EXPECT_EQ(tab.Buffers()->count(), 1) << "the page lists the buffers left";
    // The engine must point to the sub-level of the remaining buffer, since the one it used before
    // was destroyed with its buffer.
    EXPECT_EQ(tab.engine.SelectedSubLevel(), &Level());
    // F9 narrows nothing of a freed buffer and programs the one left.
    EXPECT_TRUE(ProgramCommand(CM_PROGRAM));
    EXPECT_EQ(Boxes(), "");
    EXPECT_NE(PaneRows().back().find("  Ok "), std::string::npos) << PaneRows().back();

    // An options file replaces every buffer: the page lists the new ones.
    std::ofstream(temp_ / "new.opt") << "[Chip]\nChipFileName=AMD^AM27C256\n[Buffer_0]\nName=X\n[Buffer_1]\nName=Y\n";
    // The file is complete at this point: the temporary stream that wrote it was closed at the end
    // of its statement.
    INIStream options((temp_ / "new.opt").string(), 1);
    chip_->LoadConfig(options);
    // Both old and new lists have to be told apart: one buffer was left, the file brings two. The
    // second line begins with the name from [Buffer_1].
    ASSERT_EQ(tab.Buffers()->count(), 2);
    EXPECT_EQ(tab.Buffers()->item(1)->text().toStdString().rfind("Y:", 0), 0u);
}

TEST_F(Window, RunUsesTheBufferLineWhoseRangeThePageChecked)
{
    ProgramWindow& w = Open("AMD^AM27C256");
    DlgProgramTab& tab = *w.ProgramTab();
    BufferList().push_back(std::make_unique<Buffer>("Second"));
    // The reference stays good when the list grows, because the list holds pointers to its
    // buffers.
    SubLevel& second = *BufferList()[1]->subLevels[0];
    // A value that differs from the blank FF, so that the chip's contents show which bytes were
    // written.
    second.Fill(0x55);
    w.DeviceChanged();
    ASSERT_TRUE(tab.SelectFunction(First(FunProgram)));
    // The page starts on the first buffer, so the choice of the second one below is a real change.
    ASSERT_EQ(tab.Buffers()->currentRow(), 0);

    // The operator picks the second buffer, then narrows the range on the Addresses page.
    tab.Buffers()->setCurrentRow(1);
    w.ShowPage(2);
    DlgMiscTab& misc = *w.MiscTab();
    misc.Field(AddressField::ChipStart)->setEditText("100");
    misc.Field(AddressField::ChipEnd)->setEditText("1FF");
    // Going back to the Program page with the new range typed but without a call of Validate();
    // the range must be taken over on the way to the run.
    w.ShowPage(0);
    tab.CmRun();
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(second.chipStart, 0x100u) << "the page stored the range of the buffer that ran";
    EXPECT_EQ(second.chipEnd, 0x1FFu);
    EXPECT_EQ(Level().chipStart, 0u) << "the first buffer keeps its range";
    EXPECT_EQ(Level().chipEnd, 0x7FFFu);
    // The chip holds the second buffer's bytes in the typed range only.
    std::ifstream in(temp_ / "SIM" / "AMD_AM27C256_Code.bin", std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    std::vector<uint8_t> chip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(chip.size(), 0x8000u);
    // The bytes just outside and just inside both ends: FF and 200 must still be blank, 100 and
    // 1FF must be written, so a range off by one at either end is caught.
    EXPECT_EQ(chip[0xFF], 0xFF);
    EXPECT_EQ(chip[0x100], 0x55);
    EXPECT_EQ(chip[0x1FF], 0x55);
    EXPECT_EQ(chip[0x200], 0xFF);
}

// The Program window in the main window, as the desktop file sees it.
class ProgramDesktop : public ProgramWindowFixture {
protected:
    void SetUp() override
    {
        // The chip and the window's hooks come first, the main window after them; TearDown() goes
        // the other way, so the main window takes its windows along while the chip still exists.
        ProgramWindowFixture::SetUp();
        desktop_.Show(1000, 800);
    }
    void TearDown() override
    {
        desktop_.Close();
        ProgramWindowFixture::TearDown();
    }
    // The kind is registered when the fixture is constructed, before SetUp() shows the main
    // window.
    TestDesktop desktop_{&RegisterProgramWindow};
};

TEST_F(ProgramDesktop, TheFrameComesBackWhereItWasSaved)
{
    Select("AMD^AM27C256");
    ProgramWindow* w = OpenProgramWindow();
    ASSERT_NE(w->Frame32(), nullptr) << "the window is the pane of a frame of the desktop";
    EXPECT_EQ(w->Frame32()->kind, static_cast<uint32_t>(ProgramWindowKind));
    EXPECT_FALSE(w->Frame32()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->Frame32()->windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_FALSE(w->Frame32()->windowIcon().isNull());
    // Equal smallest and largest sizes leave the frame only one size.
    EXPECT_EQ(w->Frame32()->minimumSize(), w->Frame32()->maximumSize()) << "no sizing border";
    EXPECT_GE(w->viewport()->width(), w->Sheet()->sizeHint().width()) << "the sheet fits the frame";
    EXPECT_GE(w->viewport()->height(), w->Sheet()->sizeHint().height());
    w->Frame32()->move(37, 23);
    const QSize size = w->Frame32()->size();
    const std::string desk = (temp_ / "desk.dsk").string();
    {
        // The stream lives in this block so that it is finished with the file before another one
        // reads it.
        INIStream ini(desk);
        ini.section = "Window0";
        ASSERT_TRUE(w->Frame32()->SaveState(ini));
    }
    w->Frame32()->close();
    // A closed window is deleted by a posted event. Sending these events by hand carries out the
    // deletion now, without returning to an event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(TheProgramWindow(), nullptr);

    // The desktop file's reader makes the window by its kind, then gives the frame its state.
    const WindowKindDescr* kind = GetWindowKindDescr(ProgramWindowKind);
    ASSERT_NE(kind, nullptr);
    kind->create();
    w = TheProgramWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->Frame32(), nullptr);
    // If the new frame happened to start at the saved position, the check after LoadState() would
    // pass without anything being restored.
    EXPECT_NE(w->Frame32()->pos(), QPoint(37, 23)) << "a new frame takes a place of its own";
    {
        INIStream ini(desk);
        ini.section = "Window0";
        ASSERT_TRUE(w->Frame32()->LoadState(ini, false));
    }
    EXPECT_EQ(w->Frame32()->pos(), QPoint(37, 23));
    EXPECT_EQ(w->Frame32()->size(), size);
    EXPECT_EQ(w->Sheet()->PageCount(), 3);
    EXPECT_GT(w->ProgramTab()->Tree()->topLevelItemCount(), 0) << "the pages show the device";
    EXPECT_FALSE(w->DeviceChanged()) << "a device change keeps the window open";
    // The window does not keep the focus for itself but hands it to a control of the page in
    // front.
    w->EvSetFocus();
    ASSERT_NE(w->focusWidget(), nullptr);
    EXPECT_TRUE(w->ProgramTab()->isAncestorOf(w->focusWidget())) << "the focus goes on to the Program page";
}

// Opened beside another window, the frame grows to its sheet and is then kept inside the main
// window's client area, its client area exactly the sheet's.
TEST_F(ProgramDesktop, TheGrownFrameStaysInsideTheMainWindow)
{
    Select("AMD^AM27C256");
    QMdiArea* area = desktop_.MainWindow()->Client();
    // A window in the top left corner: the new frame is placed beside it at its first, small size.
    QMdiSubWindow* other = area->addSubWindow(new QWidget);
    // Takes the place where a first window would go, so the new frame starts further right, where
    // growing to the sheet's size could push it over the edge.
    other->setGeometry(0, 0, 420, 320);
    other->show();
    ProgramWindow* w = OpenProgramWindow();
    ASSERT_NE(w->Frame32(), nullptr);
    const QRect client = area->viewport()->rect();
    // A frame larger than the client area could not lie inside it at all, so both sizes are
    // checked before the position is judged.
    ASSERT_GE(client.width(), w->Frame32()->width()) << "the main window holds the frame";
    ASSERT_GE(client.height(), w->Frame32()->height());
    EXPECT_TRUE(client.contains(w->Frame32()->geometry()))
        << w->Frame32()->geometry().x() << "," << w->Frame32()->geometry().y() << " " << w->Frame32()->width() << "x"
        << w->Frame32()->height() << " in " << client.width() << "x" << client.height();
    EXPECT_EQ(w->viewport()->size(), w->Sheet()->sizeHint()) << "the client area is the sheet's";
}

// At start-up the desktop is read before the main window shows: the frame comes back where it
// was, with its client area the sheet's and nothing of the pages cut.
TEST_F(ProgramDesktop, AFrameReadBeforeTheMainWindowShowsTakesTheSheetsSize)
{
    Select("AMD^AM27C256");
    ProgramWindow* w = OpenProgramWindow();
    ASSERT_NE(w->Frame32(), nullptr);
    // Taken from the first window, which is gone by the time the restored one is compared with it.
    const QSize sheet = w->Sheet()->sizeHint();
    w->Frame32()->move(37, 23);
    const std::string desk = (temp_ / "desk.dsk").string();
    {
        INIStream ini(desk);
        ini.section = "Window0";
        ASSERT_TRUE(w->Frame32()->SaveState(ini));
    }
    // Only one main window at a time: the old one goes with its windows before the new one is
    // made.
    desktop_.Close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(TheProgramWindow(), nullptr);

    // A new main window, not shown yet, reads the desktop.
    ResetFrameStateForTests();
    // Built by hand and not with desktop_.Show(), which would show the main window at once; here
    // the frame has to be read before that.
    auto app = std::make_unique<Application>();
    app->InitMainWindow();
    app->MainWindow()->resize(1000, 800);
    // Set around making and loading the window, as this is the state in which a start reads the
    // desktop, and cleared before the main window shows.
    DesktopLoading = true;
    GetWindowKindDescr(ProgramWindowKind)->create();
    w = TheProgramWindow();
    ASSERT_NE(w, nullptr);
    {
        INIStream ini(desk);
        ini.section = "Window0";
        ASSERT_TRUE(w->Frame32()->LoadState(ini, false));
    }
    DesktopLoading = false;
    app->MainWindow()->show();
    // The sizes settle when the window is really on the screen, so the test waits for that and
    // then handles the events still pending.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->MainWindow()));
    QApplication::processEvents();
    EXPECT_EQ(w->Frame32()->pos(), QPoint(37, 23));
    EXPECT_EQ(w->viewport()->size(), sheet) << w->viewport()->width() << "x" << w->viewport()->height();
    // This main window does not belong to desktop_, so it has to go here, before TearDown()
    // destroys the chip.
    app.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A restart reads the desktop before the main window shows: the Program window comes back where
// it was saved, the right edge of the client area included, with no toolbar strip of its own
// above the pages and the function tree's first row whole.
TEST_F(ProgramDesktop, TheDesktopReadAtStartUpPutsTheFrameBackWhereItWas)
{
    Select("AMD^AM27C256");
    // A position to save. The right edge depends on the sizes of the window and the frame, so it
    // is marked by -1 and worked out in each round.
    struct Place {
        const char* name;
        int x;  // -1: flush with the client area's right edge
        int y;
    };
    const Place places[] = {{"top left", 0, 0}, {"inside", 40, 23}, {"right edge", -1, 0}, {"right edge lower", -1, 90}};
    // Each round goes through a whole session: open and save, close everything, then start again
    // and compare.
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        desktop_.Close();
        ResetFrameStateForTests();
        // A main window the screen holds whole comes back at its size.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        desktop_.Show(screen.width(), screen.height());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(desktop_.MainWindow()));
        ProgramWindow* w = OpenProgramWindow();
        ASSERT_NE(w->Frame32(), nullptr);
        QApplication::processEvents();
        const QRect client = desktop_.MainWindow()->Client()->viewport()->rect();
        // QRect::right() is the last column inside, hence the + 1. In a client area 1000 wide,
        // right() is 999 and a frame 400 wide goes to 600, covering columns 600...999.
        const QPoint saved(place.x < 0 ? client.right() + 1 - w->Frame32()->width() : place.x, place.y);
        w->Frame32()->move(saved);
        const std::string desk = (temp_ / "start.dsk").string();
        // All rounds use the same name, so the file of the round before is removed first.
        std::filesystem::remove(desk);
        {
            INIStream ini(desk);
            WriteDesktop(*desktop_.MainWindow(), ini);
            // The file must be written completely, and without an error, before the second session
            // reads it.
            ASSERT_TRUE(ini.Flush());
        }
        desktop_.Close();
        ASSERT_EQ(TheProgramWindow(), nullptr);

        // The next start: a main window not shown yet reads the desktop, then shows.
        ResetFrameStateForTests();
        auto app = std::make_unique<Application>();
        app->InitMainWindow();
        {
            INIStream ini(desk);
            // The desktop file is read as a whole here, so the reader itself makes the window by
            // its kind; the test makes none.
            LoadDesktopContent(*app->MainWindow(), ini);
        }
        app->MainWindow()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->MainWindow()));
        QApplication::processEvents();
        w = TheProgramWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->Frame32(), nullptr);
        EXPECT_EQ(w->Frame32()->pos(), saved);
        EXPECT_EQ(GetWindowKindDescr(ProgramWindowKind)->toolbarLocation, 0) << "the kind has no toolbar";
        EXPECT_EQ(w->localToolbar, nullptr);
        // Both tops are put in the frame's coordinates, since the sheet and the viewport have
        // different parents. Equal values leave no room for a strip between them.
        EXPECT_EQ(w->Sheet()->mapTo(w->Frame32(), QPoint(0, 0)).y(), w->viewport()->mapTo(w->Frame32(), QPoint(0, 0)).y())
            << "the pages start at the top of the window";
        EXPECT_EQ(w->geometry().top(), 0) << "nothing stands between the title bar and the pages";
        QTreeWidget* tree = w->ProgramTab()->Tree();
        ASSERT_GT(tree->topLevelItemCount(), 0);
        const QRect first = tree->visualItemRect(tree->topLevelItem(0));
        // A negative top would mean that the first row is partly scrolled out above the tree.
        EXPECT_GE(first.top(), 0);
        EXPECT_TRUE(tree->viewport()->rect().contains(first.topLeft()));
        // The main window and its windows go before the next round makes its own.
        app.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// How many dark pixels each column holds, from column from on, inside a border of that width,
// without the empty columns on either side: the outline of a caption.
std::vector<int> InkProfile(const QImage& image, int from, int border)
{
    std::vector<int> columns;
    // Starts at the larger of the two limits, so a start inside the border does not count the
    // border's pixels.
    for (int x = std::max(from, border); x < image.width() - border; ++x) {
        int ink = 0;
        for (int y = border; y < image.height() - border; ++y)
            ink += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
        columns.push_back(ink);
    }
    // Only the outer empty columns go: 0 0 3 5 0 2 0 becomes 3 5 0 2. The gaps between glyphs
    // stay, so two pictures can be compared column by column wherever the text stands in them. A
    // picture without ink gives an empty result.
    while (!columns.empty() && columns.back() == 0)
        columns.pop_back();
    columns.erase(columns.begin(), std::find_if(columns.begin(), columns.end(), [](int n) { return n != 0; }));
    return columns;
}

// The caption drawn alone in that font as a button draws it (its mnemonic underlined), black on
// white, with room all round.
QImage CaptionPicture(const QString& caption, const QFont& font)
{
    // The width is that of the raw caption, with a mnemonic's ampersand included, so together with
    // the margin there is room for all that is drawn.
    const QFontMetrics fm(font);
    QImage image(fm.horizontalAdvance(caption) + 20, fm.height() + 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect().adjusted(10, 5, 0, 0), Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignTop, caption);
    return image;
}

// The pages take the font of the window's kind when the window is set up, after their buttons
// were first fitted: a bitmap button still shows its bitmap and its whole caption.
TEST_F(ProgramDesktop, TheBitmapButtonsOfThePagesShowTheirWholeCaptionInTheKindsFont)
{
    WindowKindDescr* kind = GetWindowKindDescr(ProgramWindowKind);
    ASSERT_NE(kind, nullptr);
    // The kind's entry is shared, so its font is kept and put back after the loop.
    const auto kept = kind->font;
    for (const FontSpec& font : {FontSpec{"DejaVu Sans", 14, 400, false, false}, FontSpec{"DejaVu Sans Mono", 10, 400, false, true}}) {
        SCOPED_TRACE(font.face);
        // The entry gets a new font object; the old one is not changed, since kept still refers to
        // it.
        kind->font = std::make_shared<FontSpec>(font);
        Select("AMD^AM27C256");
        ProgramWindow* w = OpenProgramWindow();
        QApplication::processEvents();
        size_t buttons = 0;
        for (int page = 0; page < w->Sheet()->PageCount(); ++page)
            for (const auto& bitmap : w->Page(page)->bitmapButtons) {
                ++buttons;
                ASSERT_NE(bitmap->Button(), nullptr);
                // The width is compared with what the button needs in its present font, so one
                // still sized for the font before fails here.
                EXPECT_GE(bitmap->Button()->width(), bitmap->NeededSize().width()) << bitmap->Caption();
                // Every character of the caption is drawn: as many glyphs as the caption alone shows.
                w->ShowPage(page);
                QApplication::processEvents();
                const QImage shown = bitmap->Button()->grab().toImage();
                // The caption is examined from 2 pixels right of the bitmap on, so the dark pixels
                // of the bitmap are not taken for text. The border of 3 given below leaves out the
                // button's own edge.
                const int from = bitmap->BitmapRect(bitmap->Button()->size(), false).right() + 2;
                const std::vector<int> drawn = InkProfile(shown, from, 3);
                const std::vector<int> alone =
                    InkProfile(CaptionPicture(QString::fromStdString(bitmap->Caption()), bitmap->PaintFont()), 0, 0);
                // Edge pixels smoothed against another background may differ, glyphs may not.
                int differ = 0, ink = 0;
                // Goes to the end of the longer outline and takes missing columns as 0, so a
                // caption that is cut off counts with all the ink it lacks.
                for (size_t x = 0; x < std::max(drawn.size(), alone.size()); ++x) {
                    differ += std::abs((x < drawn.size() ? drawn[x] : 0) - (x < alone.size() ? alone[x] : 0));
                    ink += x < alone.size() ? alone[x] : 0;
                }
                // The room allowed is a sixteenth of the caption's ink but at least 4 pixels: 20
                // for 320 dark pixels, 4 for 40.
                EXPECT_LE(differ, std::max(4, ink / 16)) << ::testing::PrintToString(drawn) << " "
                                                         << ::testing::PrintToString(alone)
                    << bitmap->Caption();
            }
        EXPECT_GT(buttons, 0u);
        // The next font needs a new window, because the pages take the font when the window is set
        // up.
        delete w->Frame32();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    kind->font = kept;
}

// During a run the Stop button stands where Run stood, and the buttons beside Run stay where
// they were: Stop covers none of them.
TEST_F(ProgramDesktop, DuringARunStopTakesRunsPlaceAndCoversNoOtherButton)
{
    Select("AMD^AM27C256");
    ProgramWindow* w = OpenProgramWindow();
    DlgProgramTab* tab = w->ProgramTab();
    auto* view = qobject_cast<QPushButton*>(tab->Item(DlgProgramTab::IdView));
    ASSERT_NE(view, nullptr);
    // The button's position is relative to its page, so it is mapped to the window; the positions
    // taken during the run are mapped the same way and can be compared.
    const QRect viewBefore(view->mapTo(w, QPoint(0, 0)), view->size());
    QRect stop, run, viewDuring;
    bool shown = false;
    // Called from inside the run, when the driver asks where to show its progress, so everything
    // measured here is the state during a run.
    TheChipDriverHost().pane = [&]() -> DriverPane* {
        // What the operator sees once the page has laid itself out for the run.
        QApplication::processEvents();
        // Pending layout requests are carried out now, or the positions could still be those from
        // before the run.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        shown = w->StopButton()->isVisible();
        stop = w->StopButton()->geometry();
        run = QRect(tab->RunButton()->mapTo(w, QPoint(0, 0)), tab->RunButton()->size());
        viewDuring = QRect(view->mapTo(w, QPoint(0, 0)), view->size());
        // The measurements are done, so the run is asked to stop.
        w->CmStop();
        return w->Pane();
    };
    ASSERT_TRUE(tab->SelectFunction(First(FunVerify)));
    tab->CmRun();
    // The hook refers to this test's local variables and must not stay installed after they are
    // gone.
    TheChipDriverHost().pane = nullptr;
    EXPECT_TRUE(shown);
    // The corner is compared and not the size, so Stop may be wider than Run; the last check makes
    // sure that the extra width does not reach View.
    EXPECT_EQ(stop.topLeft(), run.topLeft());
    EXPECT_EQ(viewDuring, viewBefore) << "View stays where it was";
    EXPECT_FALSE(stop.intersects(viewDuring)) << "Stop covers View";
}

} // namespace
