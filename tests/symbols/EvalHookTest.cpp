// The numeric-entry wrappers with the evaluator installed behind them.
#include "symbols/EvalHook.h"

#include "SymbolTestSupport.h"
#include "common/Message.h"
#include "symbols/BaseTypes.h"
#include "symbols/EvalMessages.h"
#include "symbols/SymbolTable.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// First argument of each message shown since SetUp. It is a global because the handler is a plain
// function, and it outlives a test, so SetUp must empty it.
std::vector<uint64_t> g_shown;

// Replaces the real message handler: records the first argument as an unsigned number, or 0 for a
// message without arguments.
int Capture(const char* /*flags*/, FmtArgs args)
{
    g_shown.push_back(args.empty() ? 0 : args[0].u);
    return 1;
}

class EvalHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before it is replaced, so that TearDown can put it back.
        old = GetMessageHandler();
        SetMessageHandler(&Capture);
        g_shown.clear();
        InstallExpressionEvaluator();
        ResetSymbolTable(GlobalSymbols(), true);
        mem.AddSpace(1, 1, 0x100);
        AddGlobalSymbol("P1", KindSfr, TypeUChar, 0x90, 1);
        *mem.At(1, 0x90) = 0x21;
    }
    void TearDown() override
    {
        // Takes out what SetUp installed, so that later tests do not find the evaluator behind the
        // wrappers.
        Neighbour::SetExpressionEvaluator(nullptr);
        SetMessageHandler(old);
        ResetSymbolTable(GlobalSymbols(), true);
    }
    MessageHandler old = nullptr;
    MemoryDouble mem;
};

TEST_F(EvalHookTest, WrappersSeeValuesRegistersAndErrors)
{
    EXPECT_EQ(Neighbour::EvalInteger("0x1000+2*4", 0), 0x1008u);
    EXPECT_EQ(Neighbour::EvalInteger("P1", 0), 0x21u);
    EXPECT_EQ(Neighbour::ExprErrorFlag, 0u);
    // A register stands for its address where an address is asked for.
    EXPECT_EQ(Neighbour::EvalAddress("P1", -1, 0), 0x90u);
    EXPECT_TRUE(g_shown.empty());

    const char* text = "1+,2";
    Neighbour::ExprValue r = Neighbour::EvalExpression(text, ',');
    EXPECT_EQ(r.error, ErrMissingOperand);
    // The end points at the terminator even after an error: "1+" is two characters long.
    EXPECT_EQ(r.end, text + 2);
    EXPECT_EQ(Neighbour::ExprErrorFlag, 1u);

    EXPECT_EQ(Neighbour::EvalAddress("nosuch", -1, 0), 0u);
    EXPECT_EQ(Neighbour::LastExprError, ErrUndefinedSymbol);
    // Exactly one entry: EvalAddress reported its error once, and the failed EvalExpression before
    // it showed nothing.
    EXPECT_EQ(g_shown, std::vector<uint64_t>{ErrUndefinedSymbol});
}

} // namespace
