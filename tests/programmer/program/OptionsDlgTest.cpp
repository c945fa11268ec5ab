// The programming option keys and the Preferences dialog.
#include "programmer/program/OptionsDlg.h"

#include "common/INIStream.h"
#include "common/OptionKeys.h"
#include "frame/dialog/ControlIds.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/SubLevel.h"
#include "programmer/program/ProgramOptions.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Checks the option keys, the values a start without an options file gives, and the Preferences
// boxes. The options are global variables listed in a global registry, so each test keeps its
// changes to itself: the first swaps the registry out, the second works in a child process, and
// the third saves the variables and puts them back.
TEST(ProgramOptionKeys, AreRegisteredInTheOptionsFilesOrder)
{
    INIEntryRegistry saved;
    // Registration now goes into an empty registry, so the collected keys are exactly those this
    // one call adds, in its order.
    std::swap(saved.entries, OptionKeys().entries);
    RegisterProgramOptionKeys();
    std::vector<std::string> keys;
    for (auto& e : OptionKeys().entries)
        keys.push_back(e->key);
    // Swapped back before the comparison, so the real entries are in place whatever its outcome;
    // the temporary ones go away with the local registry.
    std::swap(saved.entries, OptionKeys().entries);
    EXPECT_EQ(keys, (std::vector<std::string>{"InsertTest", "ReverseBytes", "BlankCheck", "VerifyAfterProgram",
                                              "VerifyAfterRead", "LastBufferNum", "BeepOnOpError", "BeepOnOpComplete",
                                              "ReloadFile"}));
}

// A fresh start is a new process of this program: nothing has touched the options yet. It
// registers the keys, reads an options file that does not exist and reports what it holds.
TEST(ProgramOptionKeys, AFreshStartWithoutAnOptionsFileHasTheDefaults)
{
    // This style runs the test program again for the child, so its variables hold their initial
    // values. The fast style would fork this process with whatever earlier tests had set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through stderr, which is what the macro matches against the expected text.
    // It flushes before _Exit, because _Exit need not write out buffered streams. The options file
    // is named inside a newly made temporary directory, so it cannot exist and opened must be 0.
    EXPECT_EXIT(
        {
            RegisterProgrammerOptionKeys();
            RegisterProgramOptionKeys();
            QTemporaryDir dir;
            INIStream absent(dir.filePath("OPTIONS.INI").toStdString(), 1);
            ReadINIEntries(OptionKeys(), absent);
            std::fprintf(stderr,
                         "opened=%u InsertTest=%u ReverseBytes=%u BlankCheck=%u VerifyAfterProgram=%u "
                         "VerifyAfterRead=%u LastBufferNum=%u BeepOnOpError=%u BeepOnOpComplete=%u ReloadFile=%u "
                         "FillOnLoad=%u FillOnSelect=%u\n",
                         unsigned(absent.opened), unsigned(InsertTest), unsigned(ReverseBytes), unsigned(BlankCheck),
                         unsigned(VerifyAfterProgram), unsigned(VerifyAfterRead), unsigned(LastBufferNum),
                         unsigned(BeepOnOpError), unsigned(BeepOnOpComplete), unsigned(ReloadFile),
                         unsigned(FillOnLoad), unsigned(FillOnSelect));
            std::fflush(stderr);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0),
        "opened=0 InsertTest=0 ReverseBytes=0 BlankCheck=0 VerifyAfterProgram=0 VerifyAfterRead=0 LastBufferNum=0 "
        "BeepOnOpError=1 BeepOnOpComplete=0 ReloadFile=0 FillOnLoad=1 FillOnSelect=1");
}

TEST(Preferences, TheBoxesShowTheOptionsOkStoresThemAndCancelKeepsThem)
{
    // The arrays run in parallel: box ids[i] belongs to variables[i] and begins at start[i].
    const uint32_t ids[] = {20683, 21324, 21326, 20504, 21841};
    uint8_t* variables[] = {&ReloadFile, &BeepOnOpError, &BeepOnOpComplete, &FillOnLoad, &FillOnSelect};
    uint8_t kept[5];
    for (int i = 0; i < 5; ++i)
        kept[i] = *variables[i];
    const uint8_t start[5] = {0, 1, 0, 1, 0};
    for (uint32_t button : {kIdCancel, kIdOk}) {
        // Set before the dialog is built, because the boxes take their state from the variables.
        // It also undoes what the previous round stored.
        for (int i = 0; i < 5; ++i)
            *variables[i] = start[i];
        OptionsDlg dialog;
        dialog.show();
        for (int i = 0; i < 5; ++i) {
            QCheckBox* box = dialog.Box(ids[i]);
            ASSERT_NE(box, nullptr) << ids[i];
            EXPECT_EQ(box->isChecked(), start[i] != 0) << ids[i];
            // Every box is toggled, so a box wired to the wrong variable or never stored shows up
            // after OK.
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_EQ(box->isChecked(), start[i] == 0) << ids[i];
        }
        auto* press = qobject_cast<QPushButton*>(dialog.Item(button));
        ASSERT_NE(press, nullptr);
        QTest::mouseClick(press, Qt::LeftButton);
        EXPECT_TRUE(dialog.isHidden());
        EXPECT_EQ(dialog.result(), button == kIdOk ? IDOK : IDCANCEL);
        // From 0 1 0 1 0, Cancel must leave 0 1 0 1 0 and OK must store 1 0 1 0 1.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(*variables[i], button == kIdOk ? !start[i] : start[i]) << ids[i] << " after " << button;
    }
    for (int i = 0; i < 5; ++i)
        *variables[i] = kept[i];
}

} // namespace
