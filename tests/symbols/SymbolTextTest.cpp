// Symbols made from texts and values assigned by name.
#include "symbols/SymbolText.h"

#include "SymbolTestSupport.h"
#include "symbols/BaseTypes.h"
#include "symbols/EvalMessages.h"
#include "symbols/SymbolFormat.h"
#include "symbols/SymbolTable.h"
#include "symbols/TypeRecords.h"

#include <gtest/gtest.h>

namespace {

class SymbolTextTest : public SymbolFixture {
protected:
    void SetUp() override
    {
        SymbolFixture::SetUp();
        Add("P1", KindSfr, TypeUChar, 0x90, 1);
        Add("_x", KindVariable, TypeInt, 0x10, 0);
        Add("a?b", KindVariable, TypeUInt, 0x12, 0);
        Add("x#y", KindVariable, TypeUInt, 0x14, 0);
        Add("f", KindVariable, TypeFloat, 0x18, 0);
        auto st = std::make_unique<TIStruct>(TagStruct, 2, "pair");
        st->members = {{"lo", 0, TypeUChar}, {"hi", 1, TypeUChar}};
        Add("pr", KindVariable, AppendTypeRecord(std::move(st)), 0x20, 0);
        *mem.At(1, 0x90) = 0x41;
    }
};

TEST_F(SymbolTextTest, ExpressionsNamesAndScriptVariables)
{
    auto e = SymbolFromText("P1+1");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, KindConstant);
    EXPECT_EQ(e->address, 0x42u);
    EXPECT_EQ(e->resolvedType, TypeUInt);

    EXPECT_EQ(SymbolFromText("1abc"), nullptr); // evaluated: an error gives nothing

    // A register in parentheses is the register: its value is shown and written, not its address.
    auto reg = SymbolFromText("(P1)");
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->kind, KindSfr);
    EXPECT_EQ(reg->address, 0x90u);
    EXPECT_TRUE(reg->HasStorage());
    char out[64];
    FormatSymbolValue(sizeof out, FormatHex, kFmtValue, "((P1))", out);
    EXPECT_STREQ(out, "0x41");
    FormatSymbolValue(sizeof out, FormatHex, kFmtValue, "(P1)+0", out);
    EXPECT_STREQ(out, "0x41");

    auto mem1 = SymbolFromText("*(int*)0x10");
    ASSERT_NE(mem1, nullptr);
    EXPECT_EQ(mem1->kind, KindVariable);
    EXPECT_EQ(mem1->address, 0x10u);
    EXPECT_TRUE(mem1->HasStorage());

    // A computed pointer becomes a pointer constant holding its value.
    auto ptr = SymbolFromText("(char*)0x30");
    ASSERT_NE(ptr, nullptr);
    EXPECT_EQ(ptr->scope, kPointerConstScope);
    EXPECT_EQ(ptr->address, 0x30u);
    EXPECT_FALSE(ptr->HasStorage());

    for (const char* name : {"_x", "a?b", "x#y"}) {
        auto s = SymbolFromText(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->name, name);
        EXPECT_NE(s.get(), LookupSymbol(0, name)); // a clone, owned by the caller
    }
    EXPECT_EQ(SymbolFromText("nosuch"), nullptr);

    auto script = SymbolFromText("#MYSCRIPT#count");
    ASSERT_NE(script, nullptr);
    auto* sv = dynamic_cast<SSScriptFileSymbol*>(script.get());
    ASSERT_NE(sv, nullptr);
    EXPECT_EQ(sv->scriptName, "MYSCRIPT");
    EXPECT_EQ(sv->variableName, "count");
    EXPECT_EQ(sv->variable, nullptr);
    EXPECT_EQ(SymbolFromText("#count"), nullptr);
}

TEST_F(SymbolTextTest, AssignByCastOrByAssignment)
{
    // Base types: the value is cast to the symbol's type and written through the symbol.
    EXPECT_EQ(AssignSymbolValue("0x1234", "P1"), 0);
    EXPECT_EQ(*mem.At(1, 0x90), 0x34);
    // The cast takes the whole typed value, not its first operand.
    EXPECT_EQ(AssignSymbolValue("0x300>>8", "P1"), 0);
    EXPECT_EQ(*mem.At(1, 0x90), 3);
    EXPECT_EQ(AssignSymbolValue("0x1FF/2", "P1"), 0);
    EXPECT_EQ(*mem.At(1, 0x90), 0xFF);
    EXPECT_EQ(AssignSymbolValue("-2", "_x"), 0);
    EXPECT_EQ(*mem.At(0, 0x10), 0xFE);
    EXPECT_EQ(*mem.At(0, 0x11), 0xFF);
    EXPECT_EQ(AssignSymbolValue("2.5", "f"), 0);
    EXPECT_EQ(*mem.At(0, 0x1B), 0x40); // 2.5f is 0x40200000

    // Other names go through the evaluator's "=".
    EXPECT_EQ(AssignSymbolValue("7", "pr.hi"), 0);
    EXPECT_EQ(*mem.At(0, 0x21), 7);
    EXPECT_EQ(AssignSymbolValue("1", "pr"), ErrIncompatibleOperands);
    EXPECT_EQ(AssignSymbolValue("1", "nosuch"), ErrUndefinedSymbol);
    EXPECT_EQ(AssignSymbolValue("1+", "P1"), ErrMissingOperand);
}

} // namespace
