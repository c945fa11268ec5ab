// The Program window's number fields with the program's own expression evaluator: a repetition
// count and an integer option given as expressions.
#include "programmer/program/ProgramWindowFixture.h"

#include "frame/main/NeighbourHooks.h"
#include "programmer/program/DlgModesTab.h"
#include "programmer/program/DlgProgramTab.h"
#include "programmer/program/MessageWindow.h"
#include "programmer/program/ProgramCommands.h"
#include "programmer/program/ProgramWindow.h"
#include "symbols/EvalHook.h"

#include <QComboBox>
#include <QListWidget>

#include <optional>

namespace {


// Runs the Program window's number fields against the program's expression evaluator, installed
// once the base fixture is up and removed before that fixture is torn down. Each test enters an
// expression, triggers the run or the edit, and checks the number that results.
class ProgramExpressions : public ProgramWindowFixture {
protected:
    void SetUp() override
    {
        ProgramWindowFixture::SetUp();
        InstallExpressionEvaluator();
    }
    void TearDown() override
    {
        // The evaluator is set through a free function and not held by the fixture, so without
        // this it could stay set for later tests.
        Neighbour::SetExpressionEvaluator(nullptr);
        ProgramWindowFixture::TearDown();
    }
};

TEST_F(ProgramExpressions, ARepetitionCountOfTwoTimesThreeRunsSixTimes)
{
    ProgramWindow& w = Open("AMD^AM27C256");
    DlgProgramTab& tab = *w.ProgramTab();
    ASSERT_TRUE(tab.SelectFunction(First(FunVerify)));
    tab.Repetitions()->setEditText("2*3");
    tab.CmRun();
    int verifications = 0;
    // Searching back from position 0 is a prefix test; each matching row adds 1, so 2*3 must leave
    // six.
    for (const std::string& row : w.Pane()->RowTexts())
        verifications += row.rfind("Verifying", 0) == 0;
    EXPECT_EQ(verifications, 6);
    EXPECT_EQ(tab.engine.count, 6u);
    EXPECT_EQ(tab.Repetitions()->currentText(), "2*3") << "the field gets its text back";
}

TEST_F(ProgramExpressions, AnIntegerOptionTakesAnExpression)
{
    ProgramWindow& w = Open("AMD^AM27C256");
    DlgModesTab& modes = *w.ModesTab();
    int row = -1;
    for (size_t i = 0; i < modes.Rows().size(); ++i)
        if (modes.Rows()[i].name.rfind("Programming pulse", 0) == 0)
            row = static_cast<int>(i);
    // Still -1 when no name matched: stop before the cast to size_t makes it a huge index.
    ASSERT_GE(row, 0);
    modes.List()->setCurrentRow(row);
    ScriptedPrompter prompter;
    prompter.answers = {"0x10+1"};
    modes.SetPrompter(&prompter);
    modes.EditOption();
    // 0x10+1 is 16 + 1 = 17; the trailing space rules out 170 or 17.5.
    EXPECT_EQ(modes.Rows()[static_cast<size_t>(row)].value.rfind("17 ", 0), 0u) << modes.Rows()[static_cast<size_t>(row)].value;
    EXPECT_EQ(prompter.titles.size(), 1u) << "taken at once";
}

} // namespace
