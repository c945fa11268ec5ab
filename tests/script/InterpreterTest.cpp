// The interpreter on hand-made pseudo-code: exact arithmetic per type, calls of built-ins with
// their arguments, error reports with their location, and the faults the engine catches.
#include "ScriptTestSupport.h"

#include "script/Interpreter.h"
#include "symbols/ArithTables.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

using namespace scripttest;

namespace {

// Gives the bit pattern of a float, since operands and constants in pseudo-code are plain 32-bit
// words. memcpy copies the bits without converting the value.
uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// globals: 0 printf (external), 1 x of the given type.
ProBuilder WithX(uint16_t xType)
{
    ProBuilder b;
    // The order matters: Global(1) and Call(0, ...) in the tests refer to these entries by
    // position.
    b.globals = {{"printf", 3, 12, 2, 0, 0xFFFF}, {"x", 1, xType, 0, 1, 0xFFFF}};
    return b;
}

// Ends the code through a jump placed ahead of main's return. Run then returns true and the script
// stays loaded, so a test can still read its variables. Reaching the return would end the script.
void EndQuietly(ProBuilder& b)
{
    b.Jump(pro::OP_JUMP_END, 0xFFFF);
    b.FinishMain();
}

// Operands are raw 32-bit words with a type code, so a case can hold bits beyond the width of its
// type. `xType` is the type of the variable that takes the result, and it may differ from the
// operands' type.
struct ArithCase {
    const char* what;
    uint8_t leftType;
    uint32_t left;
    uint8_t op;
    uint8_t rightType;
    uint32_t right;
    uint16_t xType;
    uint32_t expected;
};

class ArithTest : public ::testing::TestWithParam<ArithCase> {
protected:
    ScriptFixture fixture;
};

// Builds the single statement x = left op right, runs it and compares the stored 32-bit word.
TEST_P(ArithTest, StoresTheExactResult)
{
    const ArithCase& c = GetParam();
    ProBuilder b = WithX(c.xType);
    b.Mark(1);
    b.Global(1);
    b.Op(pro::OPR_ASSIGN);
    b.Const(c.leftType, c.left);
    b.Op(c.op);
    b.Const(c.rightType, c.right);
    // Operators wait until they are applied. The first Apply combines the two constants, and the
    // second carries out the assignment to x with that result.
    b.Apply();
    b.Apply();
    // Empties the operand stack at the end of the statement, as the value of the assignment would
    // otherwise stay on it.
    b.Clear();
    EndQuietly(b);
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr) << fixture.Errors();
    EXPECT_TRUE(CommandFile::Run(script, kRunQuiet, 0));
    EXPECT_EQ(script->FindFunction("x")->value, c.expected) << c.what << " " << fixture.Errors();
    // Division by zero and overflow have defined results here, so they must pass without a
    // message.
    EXPECT_EQ(fixture.Errors(), "");
}

// A zero divisor leaves the left operand, and 0x10000 counts as zero for an unsigned int because
// only 16 bits are looked at: 7 / 0x10000 stays 7. Shift counts use their low five bits, so 33
// shifts by 1. For -5 / 2 the result -2 is kept as 0xFFFE. Comparisons yield an int 0 or 1, so x
// is an int there whatever the operands are.
INSTANTIATE_TEST_SUITE_P(Types, ArithTest,
    ::testing::Values(
        ArithCase{"int 10 / 0 leaves 10", 6, 10, 17, 6, 0, 6, 10},
        ArithCase{"int 10 % 0 leaves 10", 6, 10, 18, 6, 0, 6, 10},
        ArithCase{"long -2 >> 1 fills with zero", 8, 0xFFFFFFFE, 22, 8, 1, 8, 0x7FFFFFFF},
        ArithCase{"int -5 / 2 is -2 (kept in 16 bits)", 6, 0xFFFFFFFB, 17, 6, 2, 6, 0xFFFE},
        ArithCase{"unsigned 0xFFFF + 1 wraps in 16 bits", 5, 0xFFFF, 19, 5, 1, 5, 0},
        ArithCase{"long 0xFFFF + 1 carries", 8, 0xFFFF, 19, 8, 1, 8, 0x10000},
        ArithCase{"float 0.0 / 0.0 stays 0.0", 9, 0, 17, 9, 0, 9, 0},
        ArithCase{"float 1.5 * 2.0", 9, Bits(1.5f), 16, 9, Bits(2.0f), 9, Bits(3.0f)},
        ArithCase{"smallest long / -1 does not trap", 8, 0x80000000, 17, 8, 0xFFFFFFFF, 8, 0x80000000},
        ArithCase{"unsigned int 0x10000 divisor is 0 in 16 bits", 5, 7, 17, 5, 0x10000, 7, 7},
        ArithCase{"unsigned 0xFFFF > 1", 5, 0xFFFF, 25, 5, 1, 6, 1},
        ArithCase{"int -1 < 1", 6, 0xFFFF, 23, 6, 1, 6, 1},
        ArithCase{"int 0x12345 == 0x2345 compares 16 bits", 6, 0x12345, 27, 6, 0x2345, 6, 1},
        ArithCase{"long 3 - 5", 8, 3, 20, 8, 5, 8, 0xFFFFFFFE},
        ArithCase{"1 << 33 shifts by 1", 7, 1, 21, 7, 33, 7, 2},
        ArithCase{"float && of 0.5 and 2", 9, Bits(0.5f), 32, 9, Bits(2.0f), 6, 1}));

// The interpreter's own conversion of two integer operands against the shared table's, for
// every pair of the integer types and values at the edges of their widths.
TEST(IntegerPairConversion, MatchesTheUsualArithmeticConversions)
{
    // Values on both sides of the 8, 16 and 32 bit limits, where sign extension and cutting off
    // make a difference. With 8 types and 14 values on each side, 64 * 196 = 12544 pairs are
    // compared.
    const uint32_t values[] = {0,          1,          0x7F,       0x80,       0xFF,       0x7FFF,     0x8000,
                               0xFFFF,     0x10000,    0x12345678, 0x7FFFFFFF, 0x80000000, 0xFFFF8000, 0xFFFFFFFF};
    // Type codes 1 to 8 are the integer types. Float is 9 and is left out, as the function under
    // test takes integers only.
    for (uint16_t lt = 1; lt <= 8; ++lt)
        for (uint16_t rt = 1; rt <= 8; ++rt)
            for (uint32_t lv : values)
                for (uint32_t rv : values) {
                    // The shared table's conversion works in place and gives the expected types
                    // and values.
                    OperandPair pair;
                    pair.leftType = lt;
                    pair.left = lv;
                    pair.rightType = rt;
                    pair.right = rv;
                    ConvertOperandPair(pair);
                    // The second conversion also changes its arguments, so it gets copies. The
                    // loop variables and the expected pair stay as they are.
                    uint16_t leftType = lt, rightType = rt;
                    uint32_t left = lv, right = rv;
                    ConvertIntegerPair(leftType, left, rightType, right);
                    SCOPED_TRACE(testing::Message() << lt << " " << std::hex << lv << " / " << rt << " " << rv);
                    EXPECT_EQ(leftType, pair.leftType);
                    EXPECT_EQ(rightType, pair.rightType);
                    EXPECT_EQ(left, uint32_t(pair.left));
                    EXPECT_EQ(right, uint32_t(pair.right));
                }
}

class Interpreter : public ::testing::Test {
protected:
    ScriptFixture fixture;
};

// x starts at 1, and 2.5 counts as 2 once converted to the type of x, so the sum stored is 3.
TEST_F(Interpreter, CompoundAdditionConvertsTheRightValueFirst)
{
    ProBuilder b = WithX(6);
    b.Mark(1);
    b.Global(1); b.Op(pro::OPR_ASSIGN); b.Const(pro::BT_INT, 1); b.Apply(); b.Clear();
    b.Global(1); b.Op(pro::OPR_ADD_ASSIGN); b.Const(pro::BT_FLOAT, Bits(2.5f)); b.Apply(); b.Clear();
    EndQuietly(b);
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr);
    CommandFile::Run(script, kRunQuiet, 0);
    EXPECT_EQ(script->FindFunction("x")->value, 3u);
}

// The type of the result shows only when it is widened. As an int, -1 extends its sign into the
// long and gives 0xFFFFFFFF. As an unsigned int it would arrive as 0x0000FFFF.
TEST_F(Interpreter, UnaryMinusOfAnUnsignedIntIsAnInt)
{
    ProBuilder b = WithX(8);
    b.Mark(1);
    b.Global(1); b.Op(pro::OPR_ASSIGN); b.Const(pro::BT_UINT, 1); b.Op(pro::OPR_NEGATE); b.Apply(); b.Apply(); b.Clear();
    EndQuietly(b);
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr);
    CommandFile::Run(script, kRunQuiet, 0);
    // -1 of type int, converted to long on the store.
    EXPECT_EQ(script->FindFunction("x")->value, 0xFFFFFFFFu);
}

TEST_F(Interpreter, JumpTrueTestsACharInItsOwnWidth)
{
    ProBuilder b = WithX(6);
    b.Mark(1);
    // The low byte of 0x100 is zero, so as a char the value is false, although the whole word is
    // not.
    b.Const(pro::BT_CHAR, 0x100);
    // Remembers where the jump starts. Its target is not known yet, so it is written as 0 and
    // filled in below.
    uint16_t jump = b.Here();
    b.Jump(pro::OP_JUMP_TRUE, 0);
    b.Global(1); b.Op(pro::OPR_ASSIGN); b.Const(pro::BT_INT, 7); b.Apply(); b.Clear();
    uint16_t end = b.Here();
    // The target follows the one-byte opcode as 16 bits with the low byte first. It points past
    // the assignment, so a jump taken by mistake would leave x without its 7.
    b.code[jump + 1] = uint8_t(end);
    b.code[jump + 2] = uint8_t(end >> 8);
    EndQuietly(b);
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr);
    CommandFile::Run(script, kRunQuiet, 0);
    EXPECT_EQ(script->FindFunction("x")->value, 7u); // the jump was not taken
}

// The char 0xFF is widened with its sign to the 16-bit int 0xFFFF, and %d prints that word as
// 65535. The last conversion, %u, has no argument left and prints nothing before the bar.
TEST_F(Interpreter, PrintfFormatsEveryKindOfArgument)
{
    ProBuilder b = WithX(2);
    uint16_t format = b.AddText("%d %s %.2f %u|");
    uint16_t text = b.AddText("ab");
    b.Mark(1);
    b.Global(1); b.Op(pro::OPR_ASSIGN); b.Const(pro::BT_INT, 0xFF); b.Apply(); b.Clear(); // char x = 0xFF
    // The count of 4 includes the format itself, which is pushed first, followed by the values in
    // the order of the conversions.
    b.Call(0, 4, [&] {
        b.Literal(format);
        b.Global(1);
        b.Literal(text);
        b.Const(pro::BT_FLOAT, Bits(1.5f));
    });
    b.Clear();
    // No quiet end here: main runs on into its return, because the test also checks that the
    // script goes away by itself.
    b.FinishMain();
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr) << fixture.Errors();
    // The main function's return ends the script.
    EXPECT_FALSE(CommandFile::Run(script, kRunQuiet, 0));
    EXPECT_EQ(ScriptList().size(), 1u);
    EXPECT_EQ(fixture.Output(), "65535 ab 1.50 |") << fixture.Errors();
}

// Statement 2 succeeds and statement 3 reads arr[10] from an array of ten. The report must name
// the second statement and not the one before it.
TEST_F(Interpreter, AnIndexPastTheEndIsReportedWithItsLocationAndElementZeroIsRead)
{
    ProBuilder b;
    b.globals = {{"printf", 3, 12, 2, 0, 0xFFFF}, {"arr", 2, 6, 0, 10, 0xFFFF}, {"x", 1, 6, 0, 1, 0xFFFF}};
    b.Mark(2);
    b.Global(2); b.Op(pro::OPR_ASSIGN); b.Const(pro::BT_INT, 1); b.Apply(); b.Clear();
    // Taken before the mark is written, so it is the position at which the whole failing statement
    // starts.
    uint16_t failing = b.Here();
    b.Mark(3);
    b.Global(2); b.Op(pro::OPR_ASSIGN); b.Global(1); b.Op(pro::OPR_INDEX); b.Const(pro::BT_INT, 10); b.Apply(); b.Apply(); b.Clear();
    EndQuietly(b);
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr);
    // Run returns true although the script was stopped by an error, because the script is still
    // loaded.
    EXPECT_TRUE(CommandFile::Run(script, kRunQuiet, 0));
    std::string errors = fixture.Errors();
    EXPECT_NE(errors.find("Array index (10) for 'arr' out of range (9)"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Script name: TEST\nFile name:   TEST.CMD\nLine number: 3\nPC:          000000"), std::string::npos) << errors;
    EXPECT_FALSE(script->active);
    EXPECT_EQ(script->pc, failing); // rests at the start of the failing statement
    EXPECT_EQ(ScriptList().size(), 2u); // stays loaded, stopped
}

// A piece of faulty code and a part of the message it must cause. `build` is a plain function
// pointer, so the lambdas below capture nothing and work only on the builder passed to them.
struct FaultCase {
    const char* what;
    void (*build)(ProBuilder& b);
    const char* message;
};

class CaughtFault : public ::testing::TestWithParam<FaultCase> {
protected:
    ScriptFixture fixture;
};

// Puts the faulty statement into a script that is otherwise in order. Each fault has to end in a
// message and a stopped script.
TEST_P(CaughtFault, IsReportedAndStopsTheScript)
{
    ProBuilder b;
    // The cases use these by position: 1 is a char array of 4, 2 an array of no elements, 3 a
    // plain int and 4 an external that no script provides.
    b.globals = {{"printf", 3, 12, 2, 0, 0xFFFF}, {"arr", 2, 2, 0, 4, 0xFFFF}, {"empty", 2, 6, 0, 0, 0xFFFF},
                 {"x", 1, 6, 0, 1, 0xFFFF}, {"nowhere", 3, 6, 2, 0, 0xFFFF}};
    b.Mark(5);
    GetParam().build(b);
    EndQuietly(b);
    CommandFile* script = fixture.Load(b);
    // Loading succeeds in each case, even with the unresolved external in the list. The fault must
    // come up only when the code is run.
    ASSERT_NE(script, nullptr) << fixture.Errors();
    CommandFile::Run(script, kRunQuiet, 0);
    EXPECT_NE(fixture.Errors().find(GetParam().message), std::string::npos) << fixture.Errors();
    EXPECT_FALSE(script->active);
}

INSTANTIATE_TEST_SUITE_P(Faults, CaughtFault,
    ::testing::Values(
        FaultCase{"a store to element 0xFFFF", [](ProBuilder& b) {
            // Assigning a number to the array without an index is treated as a store to element
            // 65535, far past the last index 3.
            b.Global(1); b.Op(pro::OPR_ASSIGN); b.Const(pro::BT_INT, 1); b.Apply(); b.Clear(); // whole-array store
        }, "Array index (65535) for 'arr' out of range (3)"},
        FaultCase{"a read of an array without elements", [](ProBuilder& b) {
            // Even index 0 is refused, since an empty array has no last element to compare with.
            b.Global(2); b.Op(pro::OPR_INDEX); b.Const(pro::BT_INT, 0); b.Apply(); b.Clear();
        }, "Array 'empty' has no elements"},
        FaultCase{"a call of a value", [](ProBuilder& b) {
            b.Global(3); b.Op(pro::OPR_CALL); b.Const(pro::BT_INT, 0); b.Apply(); b.Clear();
        }, "Operand of a call is not a function"},
        FaultCase{"an external nobody provides", [](ProBuilder& b) {
            b.Global(4); b.Clear();
        }, "External symbol 'nowhere' not found"},
        FaultCase{"an unknown operator", [](ProBuilder& b) {
            // The operator code appears in the message as two hexadecimal digits.
            b.Const(pro::BT_INT, 1); b.Op(pro::OPR_INVALID4); b.Apply(); b.Clear();
        }, "Invalid operation: 04"},
        FaultCase{"an unterminated printf format", [](ProBuilder& b) {
            uint16_t text = b.AddText("abcdef");
            // Four of the six letters fit into arr, so it holds "abcd" with no closing zero byte.
            // Used as a format, it must be refused at the end of the array and not read beyond it.
            b.Global(1); b.Op(pro::OPR_ASSIGN); b.Literal(text); b.Apply(); b.Clear();
            b.Call(0, 1, [&] { b.Global(1); });
            b.Clear();
        }, "printf():  String is not closed with zero byte"}));

// The cut happens without an error, in contrast to the compiler, which refuses such a literal in
// source text.
TEST_F(Interpreter, ALiteralLongerThanItsArrayIsCutToTheArray)
{
    ProBuilder b;
    b.globals = {{"printf", 3, 12, 2, 0, 0xFFFF}, {"arr", 2, 2, 0, 4, 0xFFFF}};
    uint16_t text = b.AddText("abcdefghijklmnop");
    b.Mark(1);
    b.Global(1); b.Op(pro::OPR_ASSIGN); b.Literal(text); b.Apply(); b.Clear();
    EndQuietly(b);
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr);
    CommandFile::Run(script, kRunQuiet, 0);
    CFSymbol* arr = script->FindFunction("arr");
    // The length is given explicitly because all four bytes are letters and no zero byte ends the
    // text.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(arr->data), 4), "abcd");
    EXPECT_EQ(arr->dataBytes, 4u);
}

// Code whose last instruction goes on (no return or jump at its end): a run and single steps
// alike reach the position just past the code and report it there.
TEST_F(Interpreter, CodeThatRunsOffItsEndIsReportedAtThePositionPastIt)
{
    // Runs and single steps are driven by separate calls, so the same code goes through both and
    // must give the same report.
    for (const bool stepped : {false, true}) {
        SCOPED_TRACE(stepped ? "single steps" : "a run");
        // The first pass leaves its stopped script loaded, which has to go before the same script
        // is loaded again. The messages are cleared so that the second pass cannot pass on the
        // first one's report.
        ScriptFixture::TerminateAllCommandFilesForTests();
        Messages().clear();
        ProBuilder b;
        b.globals = {{"x", 1, pro::BT_INT, 0, 1, 0xFFFF}};
        b.Mark(1);
        // Main begins with a jump over its own end to the code added after it. The target is
        // filled in once that position is known.
        const uint16_t jump = b.Here();
        b.Jump(pro::OP_JUMP, 0);
        b.FinishMain();
        const uint16_t last = b.Here();
        // These are the last instructions in the code, with no return or jump behind them, so
        // execution moves on to the position after them.
        b.Global(0);
        b.Clear();
        b.code[jump + 1] = uint8_t(last);
        b.code[jump + 2] = uint8_t(last >> 8);
        CommandFile* script = fixture.Load(b);
        ASSERT_NE(script, nullptr) << fixture.Errors();
        if (stepped) {
            // The limit of 10 steps keeps the test from hanging if the script never stops. The
            // check of `active` below then fails instead.
            for (int step = 0; step < 10 && script->active; ++step)
                CommandFile::Step(script);
        } else {
            CommandFile::Run(script, kRunQuiet, 0);
        }
        char expected[64];
        // The size of the code is also the first position past it, and the message shows it as
        // four hexadecimal digits in upper case.
        std::snprintf(expected, sizeof expected, "Code position %04X is outside", unsigned(b.code.size()));
        EXPECT_NE(fixture.Errors().find(expected), std::string::npos) << fixture.Errors();
        EXPECT_FALSE(script->active);
    }
}

} // namespace
