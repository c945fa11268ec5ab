/*
 * Exercises the colour options, mostly through ColorsDialogModel without opening the dialog:
 * editing, spreading, loading and removing schemes, and what closing keeps or undoes. The colour
 * sets are global arrays that the model changes in place, so the fixture refills and registers
 * them before each test. Schemes are .COL files in a temporary program directory, and tests write
 * them before constructing the model that lists them. Tests of the dialog itself close it from a
 * timer that fires inside its modal loop.
 */
#include "frame/options/DlgColors.h"

#include "FrameTestSupport.h"

#include "common/Message.h"
#include "frame/dialog/BButton.h"
#include "frame/dialog/SDialog.h"
#include "platform/Directories.h"
#include "platform/RecordingPresenter.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Refers to the list shared through frametest, which receives the ids of messages shown while the
// handler installed by SetUp is active.
std::vector<uint32_t>& g_messages = frametest::ShownIds();

// An empty entry ends the table and is not counted in the set. Background also occurs in the other
// set with a different value, which the spreading test needs; Text occurs only here.
ColorEntry g_a[] = {
    {"Background", 0x111111, 1, 0, COLOR_WINDOW, 0, 0, 1, 0, 0, 0},
    {"Text", 0x222222, 0, 0, 0, 1, 0, 2, 1, 0, 0},
    {},
};
ColorEntry g_b[] = {
    {"Background", 0x333333, 1, 1, COLOR_WINDOW, 0, 0, 1, 0, 1, 0},
    {},
};
ColorSet g_setA{"A", 2, g_a};
ColorSet g_setB{"B", 3, g_b};

class DlgColorsTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = frametest::MakeTempDir("/tmp/zenta-dlgcolorsXXXXXX");
        SetProgramDir(dir.string() + "/");
        previous = frametest::RecordShownIds();
        // Tests change these entries directly, so each one must start from the same values again.
        // The initial values above and these must stay alike.
        g_a[0] = {"Background", 0x111111, 1, 0, COLOR_WINDOW, 0, 0, 1, 0, 0, 0};
        g_a[1] = {"Text", 0x222222, 0, 0, 0, 1, 0, 2, 1, 0, 0};
        g_b[0] = {"Background", 0x333333, 1, 1, COLOR_WINDOW, 0, 0, 1, 0, 1, 0};
        ClearColorSets();
        RegisterColorSet(g_setA);
        RegisterColorSet(g_setB);
        CurrentSchemeName() = "Default";
        LastColorGroup = LastColorId = 0;
    }
    void TearDown() override
    {
        SetMessageHandler(previous);
        ClearColorSets();
        fs::remove_all(dir);
        CurrentSchemeName() = "Default";
    }
    fs::path dir;
    MessageHandler previous = nullptr;
};

} // namespace

// Without an entry the edit, spread and system controls are off. Text has no system colour to
// offer, so its system box is disabled but it can be edited; the Background of the second set uses
// its system colour, which blocks editing.
TEST_F(DlgColorsTest, ControlsFollowTheSelectedEntry)
{
    ColorControls none = ControlsFor(nullptr);
    EXPECT_FALSE(none.editEnabled || none.spreadEnabled || none.systemEnabled);
    ColorControls text = ControlsFor(&g_a[1]);
    EXPECT_FALSE(text.systemEnabled);
    EXPECT_TRUE(text.invertedEnabled);
    EXPECT_TRUE(text.styleEnabled);
    EXPECT_TRUE(text.editEnabled);
    ColorControls system = ControlsFor(&g_b[0]);
    EXPECT_TRUE(system.systemChecked);
    EXPECT_FALSE(system.editEnabled);
    EXPECT_FALSE(system.styleEnabled);
}

TEST_F(DlgColorsTest, SpreadCopiesColourButNotStyleToEntriesOfTheSameName)
{
    ColorsDialogModel model;
    int changes = 0;
    model.changed = [&] { ++changes; };
    // The source's value and its use of the system colour reach the first set's Background, but
    // its Bold does not. Text has another name and keeps 0x222222. The callback runs once for the
    // call.
    model.Spread(g_b[0]);
    EXPECT_EQ(g_a[0].value, 0x333333u);
    EXPECT_EQ(g_a[0].StdUsed, 1);
    EXPECT_EQ(g_a[0].Bold, 0);
    EXPECT_EQ(g_a[1].value, 0x222222u);
    EXPECT_EQ(changes, 1);
}

TEST_F(DlgColorsTest, CancelRestoresEveryEntryAfterSchemeLoadsAndEdits)
{
    // The section name joins set number 2 and entry id 1, four digits each, so the value 99 lands
    // in g_a[0].
    std::ofstream(dir / "0000.COL") << "[Colors]\nScheme name=Other\n[Color_00020001]\nValue=99\n";
    ColorsDialogModel model;
    ASSERT_EQ(model.schemes.size(), 1u);
    // No scheme file is named Default, the current scheme, so nothing is selected at first.
    EXPECT_EQ(model.selectedScheme, -1);
    ASSERT_TRUE(model.ChooseScheme(0));
    EXPECT_EQ(g_a[0].value, 99u);
    // Loading a scheme changes the colours at once but not the current scheme name.
    EXPECT_EQ(CurrentSchemeName(), "Default");
    model.SetChecks(g_a[1], false, true, true, true);
    // Closing without a successful Ok is what cancels: entries return to their values from when
    // the model was made. The first argument only says whether an entry is selected, and if so the
    // group and id that follow are remembered as the last place.
    model.Close(true, 2, 2);
    EXPECT_EQ(g_a[0].value, 0x111111u);
    EXPECT_EQ(g_a[1].InvUsed, 0);
    EXPECT_EQ(g_a[1].Italic, 0);
    EXPECT_EQ(LastColorGroup, 2u);
    EXPECT_EQ(LastColorId, 2u);
}

TEST_F(DlgColorsTest, OkKeepsTheColoursAndWritesANewScheme)
{
    std::ofstream(dir / "0000.COL") << "[Colors]\nScheme name=Zero\n";
    std::ofstream(dir / "0001.COL") << "[Colors]\nScheme name=One\n";
    ColorsDialogModel model;
    model.SetValue(g_a[0], 0x123456);
    // An empty scheme name is refused with message 5040, and the model stays usable for another
    // try.
    EXPECT_FALSE(model.Ok(""));
    EXPECT_EQ(g_messages, std::vector<uint32_t>{5040});
    ASSERT_TRUE(model.Ok("Mine"));
    // After a successful Ok, Close no longer restores the entries, so the edited value stays.
    model.Close(false, 0, 0);
    EXPECT_EQ(g_a[0].value, 0x123456u);
    EXPECT_EQ(CurrentSchemeName(), "Mine");
    // With 0000 and 0001 taken, the new scheme gets the next number. It is also added to the
    // model's list and selected.
    ASSERT_TRUE(fs::exists(dir / "0002.COL"));
    ASSERT_EQ(model.schemes.size(), 3u);
    EXPECT_EQ(model.schemes[2].file, "0002.COL");
    EXPECT_EQ(model.selectedScheme, 2);
    // Nothing selected at the close: the last place stays.
    EXPECT_EQ(LastColorGroup, 0u);
}

TEST_F(DlgColorsTest, RemoveDropsTheSchemeOfTheTypedNameNotTheSelectedOne)
{
    std::ofstream(dir / "0000.COL") << "[Colors]\nScheme name=Zero\n";
    std::ofstream(dir / "0001.COL") << "[Colors]\nScheme name=One\n";
    CurrentSchemeName() = "Zero";
    ColorsDialogModel model;
    ASSERT_EQ(model.selectedScheme, 0);
    // The selection is Zero, but the name passed in decides which file is deleted. Zero keeps
    // index 0 because the removed scheme came after it.
    EXPECT_TRUE(model.Remove("One"));
    EXPECT_FALSE(fs::exists(dir / "0001.COL"));
    EXPECT_TRUE(fs::exists(dir / "0000.COL"));
    ASSERT_EQ(model.schemes.size(), 1u);
    EXPECT_EQ(model.schemes[0].name, "Zero");
    EXPECT_EQ(model.selectedScheme, 0);
    EXPECT_FALSE(model.Remove("Nobody"));
    EXPECT_FALSE(model.Remove(""));
    // Both refused removals return false, yet only one message is recorded between them.
    EXPECT_EQ(g_messages, std::vector<uint32_t>{5040});
}

TEST_F(DlgColorsTest, DialogOpensAndCancelLeavesColoursAlone)
{
    RecordingPresenter presenter;
    ScopedPresenter scoped(&presenter);
    bool ran = false;
    // The timer must be set before RunDlgColors, which does not return until the dialog closes.
    // The ran flag proves that the callback was reached.
    QTimer::singleShot(0, [&] {
        ran = true;
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    EXPECT_EQ(RunDlgColors(nullptr), IDCANCEL);
    EXPECT_TRUE(ran);
    EXPECT_EQ(g_a[0].value, 0x111111u);
}

// Edit and Remove carry the shared bitmaps of those buttons but keep their own captions.
TEST_F(DlgColorsTest, EditAndRemoveShowTheirOwnCaptionsBesideTheirBitmaps)
{
    RecordingPresenter presenter;
    ScopedPresenter scoped(&presenter);
    std::vector<std::string> captions;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<SDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (uint32_t id : {505u, 508u})
            if (BButton* button = dialog->FindBitmapButton(id))
                captions.push_back(button->Caption());
        dialog->reject();
    });
    RunDlgColors(nullptr);
    // The ampersands marking the shortcut letters are part of the expected captions.
    EXPECT_EQ(captions, (std::vector<std::string>{"&Edit...", "&Remove"}));
}

TEST_F(DlgColorsTest, EditHandsTheCustomColoursToTheColourDialogAndTakesThemBackAfterOk)
{
    CustomColors().fill(0);
    CustomColors()[0] = 0x010203;
    CustomColors()[15] = 0x0A0B0C;
    // Taken as a copy, so later changes to the global colours cannot alter what the test compares
    // with.
    const std::array<uint32_t, 16> before = CustomColors();
    std::array<uint32_t, 16> chosen{};
    chosen[4] = 0x445566;
    RecordingPresenter presenter;
    ScopedPresenter scoped(&presenter);
    ScriptedAnswer cancel;
    cancel.ok = false;
    // The cancelled answer carries changed custom colours on purpose: they must be ignored because
    // ok is false. The answers are used in the order pushed, cancel first.
    cancel.customColors = chosen;
    presenter.Push(cancel);
    ScriptedAnswer ok;
    ok.color = 0x778899;
    ok.customColors = chosen;
    presenter.Push(ok);

    ColorsDialogModel model;
    // A cancelled dialog leaves the entry and the custom colours as they were.
    EXPECT_FALSE(model.Edit(g_a[1], nullptr));
    EXPECT_EQ(g_a[1].value, 0x222222u);
    EXPECT_EQ(CustomColors(), before);

    EXPECT_TRUE(model.Edit(g_a[1], nullptr));
    EXPECT_EQ(g_a[1].value, 0x778899u);
    EXPECT_EQ(CustomColors(), chosen);
    ASSERT_EQ(presenter.Boxes().size(), 2u);
    EXPECT_EQ(presenter.Boxes()[0].kind, PresentedBox::Color);
    // The second dialog was handed the original custom colours, which shows both that they are
    // passed in and that the cancelled run left no trace.
    EXPECT_EQ(presenter.Boxes()[1].customColors, before);

    // The custom colours are no entry's: closing with Cancel keeps them, the entry goes back.
    model.Close(false, 0, 0);
    EXPECT_EQ(g_a[1].value, 0x222222u);
    EXPECT_EQ(CustomColors(), chosen);
    CustomColors().fill(0);
}
