// The programming option keys and the Preferences dialog.
#include "programmer/program/OptionsDlg.h"

#include "common/INIStream.h"
#include "common/OptionKeys.h"
#include "programmer/SubLevel.h"
#include "programmer/program/ProgramOptions.h"

#include <QCheckBox>
#include <gtest/gtest.h>

namespace {

TEST(ProgramOptionKeys, AFreshStartHasTheDefaults)
{
    ResetProgramOptions();
    FillOnLoad = FillOnSelect = 1;
    INIEntryRegistry saved;
    std::swap(saved.entries, OptionKeys().entries);
    RegisterProgramOptionKeys();
    std::vector<std::string> keys;
    for (auto& e : OptionKeys().entries)
        keys.push_back(e->key);
    std::swap(saved.entries, OptionKeys().entries);
    EXPECT_EQ(keys, (std::vector<std::string>{"InsertTest", "ReverseBytes", "BlankCheck", "VerifyAfterProgram",
                                              "VerifyAfterRead", "LastBufferNum", "BeepOnOpError", "BeepOnOpComplete",
                                              "ReloadFile"}));
    EXPECT_EQ(BeepOnOpError, 1);
    EXPECT_EQ(BeepOnOpComplete, 0);
    EXPECT_EQ(BlankCheck + VerifyAfterProgram + VerifyAfterRead, 0);
    EXPECT_EQ(LastBufferNum, 0u);
}

TEST(Preferences, OkStoresTheBoxesAndCancelKeepsTheOptions)
{
    const uint32_t ids[] = {20683, 21324, 21326, 20504, 21841};
    uint8_t* variables[] = {&ReloadFile, &BeepOnOpError, &BeepOnOpComplete, &FillOnLoad, &FillOnSelect};
    for (bool ok : {false, true}) {
        ResetProgramOptions();
        FillOnLoad = FillOnSelect = 1;
        uint8_t before[5];
        for (int i = 0; i < 5; ++i)
            before[i] = *variables[i];
        OptionsDlg dialog;
        for (uint32_t id : ids) {
            ASSERT_NE(dialog.Box(id), nullptr);
            dialog.Box(id)->toggle();
        }
        if (ok)
            dialog.CmOk();
        else
            dialog.reject();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(*variables[i], ok ? !before[i] : before[i]) << ids[i];
    }
    ResetProgramOptions();
    FillOnLoad = FillOnSelect = 1;
}

} // namespace
