// Symbols as operands, struct members, tags and pointer types as the evaluator looks them up.
#include "symbols/EvalLookups.h"

#include "SymbolTestSupport.h"
#include "symbols/BaseTypes.h"
#include "symbols/EvalMessages.h"
#include "symbols/Evaluator.h"
#include "symbols/SymbolTable.h"
#include "symbols/TypeRecords.h"

#include <gtest/gtest.h>

namespace {

// Adds to the shared symbol fixture the reset of the case rule, a global that one test here
// switches off and that would otherwise leak into later tests.
class EvalLookupsTest : public SymbolFixture {
protected:
    void TearDown() override
    {
        SymbolFixture::TearDown();
        SDBCaseSensitive = 1;
    }
};

// Covers both layers: GetSymbolOperand, which picks the operand kind from the symbol's kind and
// type record, and EvaluateExpression, which turns such operands into results.
TEST_F(EvalLookupsTest, SymbolsBecomeOperandsByWhatTheyAre)
{
    // Three elements of one byte each, so the total size is 3 as well.
    uint16_t arr = AppendTypeRecord(std::make_unique<TIArray>(TypeUChar, 3, 3));
    uint16_t st = AppendTypeRecord(std::make_unique<TIStruct>(TagUnion, 2, "u"));
    auto fnRec = std::make_unique<TIFunction>(TypeInt);
    uint16_t fn = AppendTypeRecord(std::move(fnRec));
    uint16_t ptr = AppendTypeRecord(std::make_unique<TIPointer>(TypeInt));
    Add("A", KindVariable, arr, 0x10, 0);
    Add("U", KindVariable, st, 0x20, 0);
    Add("main", KindLabel, fn, 0x400, 0);
    Add("P", KindVariable, ptr, 0x30, 0);
    Add("V", KindVariable, TypeUInt, 0x32, 0);
    Add("DR", KindDebugReg, TypeUInt, 0x40, 1);
    Add("BIT", KindSfrBit, TypeUChar, 0x91, 1);
    *mem.At(0, 0x32) = 9;
    *mem.At(1, 0x40) = 5;

    // The expected subType is what the type leads to: an array's element, a function's result or a
    // pointer's target. It is 0 where there is nothing to lead to.
    struct Case {
        const char* name;
        uint8_t kind;
        uint16_t type;
        uint16_t subType;
        uint32_t address;
    };
    const Case cases[] = {
        {"A", OperandArray, arr, TypeUChar, 0x10}, {"U", OperandStruct, st, 0, 0x20},
        {"main", OperandFunction, fn, TypeInt, 0x400}, {"P", OperandPointer, ptr, TypeInt, 0x30},
        {"V", OperandMemory, TypeUInt, 0, 0x32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExprOperand op;
        op.value = 1;
        ASSERT_TRUE(GetSymbolOperand(c.name, op));
        EXPECT_EQ(op.kind, c.kind);
        EXPECT_EQ(op.type, c.type);
        EXPECT_EQ(op.subType, c.subType);
        EXPECT_EQ(op.address, c.address);
    }
    ExprOperand op;
    EXPECT_FALSE(GetSymbolOperand("nosuch", op));

    // A function name evaluates to its address as an unsigned int.
    const ExprValue* r = EvaluateExpression("main", '\0');
    ASSERT_EQ(r->error, 0);
    EXPECT_EQ(r->kind, OperandValue);
    EXPECT_EQ(r->type, TypeUInt);
    EXPECT_EQ(r->value, 0x400u);

    // A virtual register can be assigned but has no register address.
    r = EvaluateExpression("DR", '\0');
    EXPECT_EQ(r->isRegister, 0);
    EXPECT_EQ(r->value, 0x40u); // it has no storage: its value is its address field
    // Assigning is accepted although the symbol has no storage, while the next line shows that
    // taking its address is refused.
    EXPECT_EQ(EvaluateExpression("DR=1", '\0')->error, 0);
    EXPECT_EQ(EvaluateExpression("&DR", '\0')->error, ErrIncompatibleOperands);
    // An SFR bit is a register.
    r = EvaluateExpression("BIT", '\0');
    EXPECT_EQ(r->isRegister, 1);
    EXPECT_EQ(r->address, 0x91u);
    // Element 2 of one-byte elements from 0x10 on lies at 0x10 + 2 * 1 = 0x12.
    EXPECT_EQ(EvaluateExpression("A[2]", '\0')->address, 0x12u);
    EXPECT_EQ(EvaluateExpression("&main", '\0')->value, 0x400u);
}

TEST_F(EvalLookupsTest, MembersAndTagsFollowTheCaseRule)
{
    auto rec = std::make_unique<TIStruct>(TagStruct, 4, "Frame");
    rec->members = {{"Lo", 0, TypeUInt}, {"Hi", 2, TypeUInt}};
    uint16_t type = AppendTypeRecord(std::move(rec));
    ExprOperand op;
    ASSERT_TRUE(FindStructMember("Hi", type, op));
    EXPECT_EQ(op.kind, OperandMember);
    // A member operand carries its offset within the struct, not a memory address: Hi follows the
    // two bytes of Lo.
    EXPECT_EQ(op.address, 2u);
    EXPECT_FALSE(FindStructMember("hi", type, op));
    // A type that is not a struct has no members to search; this and the unused number below must
    // answer false rather than fail.
    EXPECT_FALSE(FindStructMember("Hi", TypeInt, op));
    EXPECT_FALSE(FindStructMember("Hi", 250, op));
    EXPECT_EQ(FindTypeByName("Frame"), type);
    // 0 is the answer for a name that was not found.
    EXPECT_EQ(FindTypeByName("frame"), 0);
    // The rule is read at each lookup, so the record added earlier is now found under the other
    // spelling.
    SDBCaseSensitive = 0;
    EXPECT_TRUE(FindStructMember("hi", type, op));
    EXPECT_EQ(FindTypeByName("frame"), type);
}

TEST_F(EvalLookupsTest, PointerTypesAreReusedWithinTheLast64Records)
{
    uint16_t p = MakePointerType(TypeInt);
    // A second request for the same target finds the existing record instead of appending another.
    EXPECT_EQ(MakePointerType(TypeInt), p);
    EXPECT_NE(MakePointerType(TypeChar), p);
    // Fills the whole search window with arrays, which cannot match a pointer, so the record
    // behind p is out of reach.
    for (int i = 0; i < 64; ++i)
        AppendTypeRecord(std::make_unique<TIArray>(TypeInt, i, 2 * i));
    uint16_t again = MakePointerType(TypeInt);
    EXPECT_NE(again, p);
    // The new record is a full pointer to the same target; just its number differs from p.
    EXPECT_EQ(dynamic_cast<TIPointer*>(TypeRecordAt(again))->target, TypeInt);
    size_t before = TypeTable().size();
    PopTypeRecords(2);
    EXPECT_EQ(TypeTable().size(), before - 2);
    // Asking for more records than the table holds empties it instead of running below zero.
    PopTypeRecords(1000);
    EXPECT_TRUE(TypeTable().empty());
}

TEST(TypeRecordsTest, EqualityComparesTheFieldsOfEachKind)
{
    EXPECT_TRUE(TIPointer(5, 1).IsEqual(TIPointer(5, 1)));
    // The second constructor argument counts too, even when the target is the same.
    EXPECT_FALSE(TIPointer(5, 1).IsEqual(TIPointer(5, 2)));
    EXPECT_TRUE(TIArray(6, 3, 6).IsEqual(TIArray(6, 3, 99))); // the total size is not compared
    EXPECT_FALSE(TIArray(6, 3, 6).IsEqual(TIPointer(6)));
    TIFunction f1(6), f2(6);
    f1.attributes = 1;
    // Attributes are left out of the comparison; the argument list, changed next, is not.
    EXPECT_TRUE(f1.IsEqual(f2));
    f2.arguments.push_back(5);
    EXPECT_FALSE(f1.IsEqual(f2));
    TIStruct s1(TagStruct, 2, "s"), s2(TagStruct, 2, "s"), u(TagUnion, 2, "s");
    // All three get the same members, so s1 and u differ in nothing but the tag kind.
    s1.members = s2.members = u.members = {{"a", 0, TypeInt}};
    EXPECT_TRUE(s1.IsEqual(s2));
    EXPECT_FALSE(s1.IsEqual(u));
    // Member names are compared with case.
    s2.members[0].name = "A";
    EXPECT_FALSE(s1.IsEqual(s2));
    EXPECT_TRUE(TIBits(6, 3, 1).IsEqual(TIBits(6, 3, 1)));
    EXPECT_FALSE(TIAttrib(6, 1).IsEqual(TIAttrib(6, 2)));
}

} // namespace
