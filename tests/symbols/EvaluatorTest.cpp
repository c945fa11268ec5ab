// The evaluator on a table of expressions: literals, operators per type, casts, memory and errors.
#include "symbols/Evaluator.h"

#include "SymbolTestSupport.h"
#include "resources/StringTable.h"
#include "symbols/BaseTypes.h"
#include "symbols/EvalMessages.h"
#include "symbols/SymbolTable.h"
#include "symbols/TypeRecords.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// The bits of a single, widened to 64, as the evaluator hands out float results: 1.5f becomes
// 0x3FC00000. Comparing bits also tells -0.0 from 0.0.
uint64_t F(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// Builds the same small target for each test: symbols, type records and three memory spaces. The
// tables and the case rule are global, so SetUp resets them before filling them, and a test may
// change symbols and memory freely.
class EvaluatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied first, so that records left by an earlier test cannot be found by name or
        // reused.
        TypeTable().clear();
        ResetSymbolTable(GlobalSymbols(), true);
        SDBCaseSensitive = 1;
        // Each space has 256 bytes. Space 0 holds the variables, space 1 the register P1, and
        // space 2 is the one that the letter D names in texts such as "0x10:DW" or
        // "(D:char*)0x10".
        mem.AddSpace(0, 1, 256);
        mem.AddSpace(1, 1, 256);
        mem.AddSpace(2, 1, 256, 'D');

        auto point = std::make_unique<TIStruct>(TagStruct, 4, "point");
        // Two bytes for a, then one each for b and c, which fills the four bytes of the record
        // without a gap.
        point->members = {{"a", 0, TypeInt}, {"b", 2, TypeUChar}, {"c", 3, TypeUChar}};
        pointType = AppendTypeRecord(std::move(point));
        auto outer = std::make_unique<TIStruct>(TagStruct, 8, "outer");
        // Needs the number of the point record, so that one has to be appended first. The members
        // end at offset 6 but the record says 8, which is what "sizeof s" answers.
        outer->members = {{"inner", 0, pointType}, {"v", 4, TypeInt}};
        outerType = AppendTypeRecord(std::move(outer));
        arrayType = AppendTypeRecord(std::make_unique<TIArray>(TypeInt, 4, 8));

        AddSymbol("P1", KindSfr, TypeUChar, 0x90, 1);
        AddSymbol("x", KindVariable, TypeInt, 0x10, 0);
        AddSymbol("u", KindVariable, TypeUInt, 0x12, 0);
        AddSymbol("f", KindVariable, TypeFloat, 0x14, 0);
        AddSymbol("a", KindVariable, TypeUInt, 0x30, 0);
        AddSymbol("b", KindVariable, TypeUInt, 0x32, 0);
        AddSymbol("arr", KindVariable, arrayType, 0x20, 0);
        AddSymbol("s", KindVariable, outerType, 0x40, 0);
        // A constant keeps its value in the address field, here 7.
        AddSymbol("K", KindConstant, TypeInt, 7, 0);
        // Sorted after the last symbol is added; a test that adds one of its own sorts again.
        GlobalSymbols().SortSymbols();

        // This is -2 in 16 bits. Results are zero-extended, so the tests expect 0xFFFE and not a
        // negative number.
        Put16(0, 0x10, 0xFFFE);
        Put16(0, 0x12, 1);
        Put32(0, 0x14, std::bit_cast<uint32_t>(2.5f));
        // Fills arr with 10, 20, 30 and 40 at 0x20, 0x22, 0x24 and 0x26.
        for (int i = 0; i < 4; ++i)
            Put16(0, 0x20 + 2 * i, static_cast<uint16_t>(10 * (i + 1)));
        Put16(0, 0x30, 1);
        Put16(0, 0x32, 2);
        // Start of s: inner.a at 0x40, then inner.b and inner.c one byte each, and v at 0x44. All
        // values differ, so a wrong offset shows in the result.
        Put16(0, 0x40, 0x1111);
        *mem.At(0, 0x42) = 0x22;
        *mem.At(0, 0x43) = 0x33;
        Put16(0, 0x44, 0x4444);
        *mem.At(1, 0x90) = 3;
        // Same address as x but in another space, so a read from the wrong space gives 0xFFFE
        // instead of 0x1234.
        Put16(2, 0x10, 0x1234);
    }

    // Passes true as the last argument for special function registers and false for all other
    // kinds.
    void AddSymbol(const char* name, uint32_t kind, uint16_t type, uint32_t address, uint16_t space)
    {
        AddGlobalSymbol(name, kind, type, address, space, kind == KindSfr);
    }
    // Stores the low byte first: 0x1234 becomes 34 12, which is why "0x10:DB" reads 0x34.
    void Put16(uint16_t space, uint32_t at, uint16_t v)
    {
        mem.At(space, at)[0] = static_cast<uint8_t>(v);
        mem.At(space, at)[1] = static_cast<uint8_t>(v >> 8);
    }
    // Low half first, in keeping with Put16: 2.5f, or 0x40200000, is stored as 00 00 20 40.
    void Put32(uint16_t space, uint32_t at, uint32_t v)
    {
        Put16(space, at, static_cast<uint16_t>(v));
        Put16(space, at + 2, static_cast<uint16_t>(v >> 16));
    }
    // Reads the bytes directly, so that a write by the evaluator is checked without using the
    // evaluator's own reads.
    uint16_t Get16(uint16_t space, uint32_t at) { return mem.At(space, at)[0] | (mem.At(space, at)[1] << 8); }

    MemoryDouble mem;
    // Record numbers are given out by AppendTypeRecord, so they are kept here for symbols and
    // expectations instead of being written as constants.
    uint16_t pointType = 0, outerType = 0, arrayType = 0;
};

// One text and its outcome. With a nonzero error the value and type are placeholders and are not
// compared.
struct ValueCase {
    const char* text;
    uint16_t error;
    // The result's bits, zero-extended from the width of its type: "-5" is an int and gives
    // 0xFFFB. Floating results are the bits of a single, also for double.
    uint64_t value;
    uint16_t type;
};

// Plain values (kind 0): literals in every form, operators per type, casts, and the
// places where this evaluator differs from C on purpose.
const ValueCase kValueCases[] = {
    // literals
    {"58", 0, 58, TypeUInt},
    {"03AH", 0, 0x3A, TypeUInt},
    {"00111010B", 0, 0x3A, TypeUInt},
    {"'A'", 0, 65, TypeUntyped},
    {"0x3A", 0, 0x3A, TypeUInt},
    {"0X3a", 0, 0x3A, TypeUInt},
    {"65535", 0, 0xFFFF, TypeUInt},
    {"65536", 0, 0x10000, TypeULong},
    {"0x10000", 0, 0x10000, TypeULong},
    {"12L", 0, 12, TypeULong},
    {"0FFH", 0, 0xFF, TypeUInt},
    {"0E5H", 0, 0xE5, TypeUInt},
    {"100B", 0, 4, TypeUInt},
    {"100H", 0, 256, TypeUInt},
    {"1BH", 0, 27, TypeUInt},
    {"0x", 0, 0, TypeUInt},
    {"0xFFFFFFFF", 0, 0xFFFFFFFF, TypeULong},
    {"4294967296", 0, 0xFFFFFFFF, TypeULong},
    {"1.5", 0, F(1.5f), TypeFloat},
    {".5", 0, F(0.5f), TypeFloat},
    {"1E3", 0, F(1000.0f), TypeFloat},
    {"1E5", 0, F(100000.0f), TypeFloat},
    {"2e-1", 0, F(0.2f), TypeFloat},
    {"1e60", 0, F(INFINITY), TypeFloat},
    {"'AB'", 0, 0x4142, TypeUInt},
    {"'ABCD'", 0, 0x41424344, TypeULong},
    {"'\\n'", 0, 10, TypeUntyped},
    {"'\\''", 0, 0x27, TypeUntyped},
    {"'\\x41'", 0, 0x41, TypeUntyped},
    {"'\\101'", 0, 0x41, TypeUntyped},
    {"'a'+1", 0, 98, TypeUInt},
    {"'a", 0, 97, TypeUntyped},
    {"'ABC'", ErrInvalidNumber, 0, 0},
    {"''", ErrInvalidNumber, 0, 0},
    // precedence and associativity
    {"2+3*4", 0, 14, TypeUInt},
    {"(2+3)*4", 0, 20, TypeUInt},
    {"10-4-3", 0, 3, TypeUInt},
    {"1<<2+1", 0, 8, TypeUInt},
    {"1+2==3", 0, 1, TypeUInt},
    {"1|2^3&1", 0, 3, TypeUInt},
    {"1 || 0 && 0", 0, 1, TypeUInt},
    // unary minus: literals below 0x8000 become int, above unsigned long
    {"-5", 0, 0xFFFB, TypeInt},
    {"-40000", 0, 0xFFFF63C0, TypeULong},
    {"-1L", 0, 0xFFFFFFFF, TypeULong},
    {"-1.5", 0, F(-1.5f), TypeFloat},
    {"+7", 0, 7, TypeUInt},
    {"~-1", 0, 0, TypeInt},
    {"~0", 0, 0xFFFF, TypeUInt},
    {"~0L", 0, 0xFFFFFFFF, TypeULong},
    {"!0", 0, 1, TypeUInt},
    {"!0.0", 0, 1, TypeUInt},
    {"!5", 0, 0, TypeUInt},
    {"~'A'", 0, 0xBE, TypeUntyped},
    // conversions: the literal 1 is unsigned, so -1<1 is an unsigned comparison
    {"-1<1", 0, 0, TypeUInt},
    {"(int)-1<(int)1", 0, 1, TypeUInt},
    {"(char)-1", 0, 0xFF, TypeChar},
    {"(unsigned char)0x1234", 0, 0x34, TypeUChar},
    {"(long)(char)-1", ErrMissingOperand, 0, 0},
    {"(long)-1", 0, 0xFFFFFFFF, TypeLong},
    {"(unsigned long)(int)-1", ErrMissingOperand, 0, 0},
    {"(unsigned long)-1", 0, 0xFFFF, TypeULong},
    {"(char)255+1L", 0, 0x10000, TypeULong},
    {"(float)3", 0, F(3.0f), TypeFloat},
    {"(int)2.7", 0, 2, TypeInt},
    {"(int)-2.7", 0, 0xFFFE, TypeInt},
    {"(unsigned int)1e10", 0, 0xE400, TypeUInt},
    {"(double)0xFFFFFFFF", 0, 0x4F800000, TypeDouble},
    {"(ushort)70000", 0, 70000 & 0xFFFF, TypeUShort},
    {"(signed long)0x10000", 0, 0x10000, TypeLong},
    {"'A'+(int)1", 0, 66, TypeInt},
    // division
    {"7/2", 0, 3, TypeUInt},
    {"(int)-7/(int)2", 0, 0xFFFD, TypeInt},
    {"(int)-7/2", 0, 32764, TypeUInt},
    {"(int)0x8000/(int)-1", 0, 0x8000, TypeInt},
    {"(long)0x80000000/(long)-1", 0, 0x80000000, TypeLong},
    {"1.0/0", ErrDivideByZero, 0, 0},
    {"1/0", ErrDivideByZero, 0, 0},
    {"1/0L", ErrDivideByZero, 0, 0},
    {"1.0/-0.0", 0, F(-INFINITY), TypeFloat},
    {"3/2.0", 0, F(1.5f), TypeFloat},
    {"1.5*2", 0, F(3.0f), TypeFloat},
    {"2.5-0.5", 0, F(2.0f), TypeFloat},
    // shifts: the count is the low byte modulo 32
    {"0x8000>>1", 0, 0x4000, TypeUInt},
    {"(int)0x8000>>(int)1", 0, 0xC000, TypeInt},
    {"(int)-1>>(int)20", 0, 0xFFFF, TypeInt},
    {"0x1234<<16", 0, 0, TypeUInt},
    {"1<<33", 0, 2, TypeUInt},
    {"1L<<31", 0, 0x80000000, TypeULong},
    {"(long)0x80000000>>31", 0, 0xFFFFFFFF, TypeLong},
    {"1.0<<1", ErrIncompatibleOperands, 0, 0},
    {"~1.5", ErrIncompatibleOperands, 0, 0},
    {"1.5&1", ErrIncompatibleOperands, 0, 0},
    // comparisons and logic: results are unsigned int, both sides always evaluated
    {"5>3", 0, 1, TypeUInt},
    {"5<=3", 0, 0, TypeUInt},
    {"0x10000==0", 0, 0, TypeUInt},
    {"1.5>=1.5", 0, 1, TypeUInt},
    {"2&&1.5", 0, 1, TypeUInt},
    {"0||0", 0, 0, TypeUInt},
    {"0&&1/0", ErrDivideByZero, 0, 0},
    {"-'A'", ErrScalarExpected, 0, 0},
    // registers and constants
    {"P1*2", 0, 6, TypeUInt},
    {"(P1*2)", 0, 6, TypeUInt},
    {"(P1)", 0, 3, TypeUChar},
    {"K+1", 0, 8, TypeUInt},
    {"sizeof x", 0, 2, TypeUInt},
    {"sizeof s", 0, 8, TypeUInt},
    {"sizeof arr", 0, 8, TypeUInt},
    {"sizeof(x)", 0, 2, TypeUInt},
    {"sizeof &x", 0, 1, TypeUInt},
    {"sizeofx", ErrUndefinedSymbol, 0, 0},
    {"sizeof 1", ErrIncompatibleOperands, 0, 0},
    {"(int*)0x104 - (int*)0x100", 0, 2, TypeUInt},
    {"(char*)0x100 < (char*)0x101", 0, 1, TypeUInt},
    {"-u", 0, 0xFFFF, TypeUInt},
    {"-x", 0, 2, TypeInt},
    {"u+f", 0, F(3.5f), TypeFloat},
    {"arr[1]+arr[2]", 0, 50, TypeInt},
    {"s.inner.b+s.inner.c", 0, 0x55, TypeUInt},
    // syntax errors
    {"", ErrEmptyExpression, 0, 0},
    {"    ", ErrEmptyExpression, 0, 0},
    {"()", ErrMissingOperand, 0, 0},
    {"1 2", ErrOperationMissing, 0, 0},
    {"x y", ErrOperationMissing, 0, 0},
    {"1 % 2", ErrOperationMissing, 0, 0},
    {"%", ErrUndefinedSymbol, 0, 0},
    {"1+", ErrMissingOperand, 0, 0},
    {"!!1", ErrMissingOperand, 0, 0},
    {"- -1", ErrMissingOperand, 0, 0},
    {"**(int**)0", ErrMissingOperand, 0, 0},
    {"(int)(char)1", ErrMissingOperand, 0, 0},
    {"sizeof sizeof x", ErrMissingOperand, 0, 0},
    {"(1", ErrParenExpected, 0, 0},
    {"[1", ErrParenExpected, 0, 0},
    {"1)", ErrUnmatchedClose, 0, 0},
    {"(1]", ErrUnmatchedClose, 0, 0},
    {"1]", ErrUnmatchedClose, 0, 0},
    {"(integer)", ErrImproperConversion, 0, 0},
    {"(int*5)", ErrImproperConversion, 0, 0},
    {"(struct nosuch*)0", ErrImproperConversion, 0, 0},
    {"(Q:char*)x", ErrInvalidMnemonic, 0, 0},
    {"nosuch", ErrUndefinedSymbol, 0, 0},
    {"x[1]", ErrArrayRequired, 0, 0},
    {"arr[4]", ErrIndexRange, 0, 0},
    {"arr[1.0]", ErrIntegerIndex, 0, 0},
    {"arr[s]", ErrScalarExpected, 0, 0},
    {"s.nosuch", ErrUndefinedMember, 0, 0},
    {"x.a", ErrUndefinedMember, 0, 0},
    {"s.inner.a.b", ErrUndefinedMember, 0, 0},
    {"((struct point*)0x40)->a->b", ErrMissingOperand, 0, 0},
    {"((char*)0x40)->a", ErrUndefinedMember, 0, 0},
    {"*5", ErrPointerRequired, 0, 0},
    {"(int*)0x104 - (char*)0x100", ErrIncompatiblePointers, 0, 0},
    {"(int*)0x100 == 0x100", ErrScalarExpected, 0, 0},
    {"(int*)0x100 + (int*)0x100", ErrIncompatibleOperands, 0, 0},
    {"(int*)0x100 + 1.0", ErrIncompatibleOperands, 0, 0},
    {"1 - (int*)0x100", ErrScalarExpected, 0, 0},
    {"&5", ErrIncompatibleOperands, 0, 0},
    {"P1*2=5", ErrIncompatibleOperands, 0, 0},
    {"5=1", ErrIncompatibleOperands, 0, 0},
    {"x=s", ErrIncompatibleOperands, 0, 0},
    {"0x10:DQ", ErrMemorySpecifier, 0, 0},
    {"0x10:XW", ErrMemorySpecifier, 0, 0},
    {"0x10:D", ErrMemorySpecifier, 0, 0},
    {"s:DW", ErrIncompatibleOperands, 0, 0},
    {"s.inner.a", 0, 0x1111, TypeInt},
};

// Some rows need several conversions. In "(char)255+1L" the char is -1 and promotes to the int
// 0xFFFF, which is zero-extended to unsigned long, so the sum is 0x10000. In "(int)-7/2" the
// literal 2 is unsigned, so 0xFFF9 = 65529 is divided and 32764 comes out.
TEST_F(EvaluatorTest, ValuesTypesAndErrors)
{
    for (const ValueCase& c : kValueCases) {
        // Names the failing row, since the checks below are the same for all rows.
        SCOPED_TRACE(c.text);
        const ExprValue* r = EvaluateExpression(c.text, '\0');
        // A wrong error code ends the test here, so the rows after it are not run.
        ASSERT_EQ(r->error, c.error);
        if (c.error)
            continue;
        EXPECT_EQ(r->value, c.value);
        EXPECT_EQ(r->type, c.type);
    }
}

// An object in memory answers with its contents plus the place it was read from. A pointer answers
// with the address as its value and kNoObject as its place, because the pointer itself is computed
// and stored nowhere.
TEST_F(EvaluatorTest, ObjectsInMemoryKeepTheirAddressAndSpace)
{
    struct Case {
        const char* text;
        uint8_t kind;
        // For pointers this is the address after scaling: "(int*)0x100 + 2" steps over two ints of
        // two bytes and gives 0x104. Arrays and structs have no single value and give 0.
        uint64_t value;
        // 0 leaves the type unchecked, as for pointer records, whose numbers are given out during
        // evaluation.
        uint16_t type;
        // Where the object lies: "arr[2]" is 0x20 + 2 * 2 = 0x24. In "0x10:DW:DB" the word 0x1234
        // read first becomes the address of the second read, which lies beyond the 256 bytes and
        // so gives 0.
        uint32_t address;
        // For a pointer, the space it points into, taken from the object or from the letter in the
        // cast.
        uint8_t space;
    };
    const Case cases[] = {
        {"x", OperandMemory, 0xFFFE, TypeInt, 0x10, 0},
        {"arr[2]", OperandMemory, 30, TypeInt, 0x24, 0},
        {"*(int*)0x10", OperandMemory, 0xFFFE, TypeInt, 0x10, 0},
        {"*&u", OperandMemory, 1, TypeUInt, 0x12, 0},
        {"s.v", OperandMemory, 0x4444, TypeInt, 0x44, 0},
        {"((struct point*)0x40)->b", OperandMemory, 0x22, TypeUChar, 0x42, 0},
        {"((point*)0x40)->c", OperandMemory, 0x33, TypeUChar, 0x43, 0},
        {"0x10:DW", OperandMemory, 0x1234, TypeUInt, 0x10, 2},
        {"0x10:dw", OperandMemory, 0x1234, TypeUInt, 0x10, 2},
        {"0x10:DB", OperandMemory, 0x34, TypeUntyped, 0x10, 2},
        {"0x10:DD", OperandMemory, 0x1234, TypeULong, 0x10, 2},
        {"0x10:DW:DB", OperandMemory, 0, TypeUntyped, 0x1234, 2},
        {"arr", OperandArray, 0, 0, 0x20, 0},
        {"s", OperandStruct, 0, 0, 0x40, 0},
        {"s.inner", OperandStruct, 0, 0, 0x40, 0},
        {"&x", OperandPointer, 0x10, 0, kNoObject, 0},
        {"&arr", OperandPointer, 0x20, 0, kNoObject, 0},
        {"&P1", OperandPointer, 0x90, 0, kNoObject, 1},
        {"(D:char*)0x10", OperandPointer, 0x10, 0, kNoObject, 2},
        {"(char*)0x100 + 2", OperandPointer, 0x102, 0, kNoObject, 0},
        {"(int*)0x100 + 2", OperandPointer, 0x104, 0, kNoObject, 0},
        {"2 + (int*)0x100", OperandPointer, 0x104, 0, kNoObject, 0},
        {"(int*)0x104 - 1", OperandPointer, 0x102, 0, kNoObject, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ExprValue* r = EvaluateExpression(c.text, '\0');
        ASSERT_EQ(r->error, 0);
        EXPECT_EQ(r->kind, c.kind);
        EXPECT_EQ(r->value, c.value);
        if (c.type) {
            EXPECT_EQ(r->type, c.type);
        }
        EXPECT_EQ(r->address, c.address);
        EXPECT_EQ(r->space, c.space);
    }
    const ExprValue* r = EvaluateExpression("arr", '\0');
    // Checked apart from the table, whose row for arr leaves the type open.
    EXPECT_EQ(r->type, arrayType);
    r = EvaluateExpression("&x", '\0');
    // The record's number is not known beforehand, so the record is looked up and its target
    // compared.
    auto* ptr = dynamic_cast<TIPointer*>(TypeRecordAt(r->type));
    ASSERT_NE(ptr, nullptr);
    EXPECT_EQ(ptr->target, TypeInt);
}

// A register yields a plain value, not a memory object, yet keeps its address and space, which
// "&P1" and assignments depend on.
TEST_F(EvaluatorTest, RegisterIsAValueWithAddressAndSpace)
{
    const ExprValue* r = EvaluateExpression("P1", '\0');
    ASSERT_EQ(r->error, 0);
    EXPECT_EQ(r->kind, OperandValue);
    EXPECT_EQ(r->value, 3u);
    EXPECT_EQ(r->isRegister, 1);
    EXPECT_EQ(r->address, 0x90u);
    EXPECT_EQ(r->space, 1);

    // Taking the address does not read the register.
    int before = mem.reads;
    r = EvaluateExpression("&P1", '\0');
    ASSERT_EQ(r->error, 0);
    // On real hardware a read can have side effects, so the count of reads must stay the same.
    EXPECT_EQ(mem.reads, before);

    r = EvaluateExpression("K", '\0');
    // A constant is no register although it also reports an address; that address is just its
    // value again.
    EXPECT_EQ(r->isRegister, 0);
    EXPECT_EQ(r->value, 7u);
    EXPECT_EQ(r->address, 7u);
}

// A register's address points into the register's own space: P0 lies in space 0, as the
// register lists of this edition place registers, P1 in space 1.
TEST_F(EvaluatorTest, AddressOfARegisterPointsIntoItsOwnSpace)
{
    AddSymbol("P0", KindSfr, TypeUChar, 0x80, 0);
    // The table was sorted in SetUp, before P0 was added.
    GlobalSymbols().SortSymbols();
    *mem.At(0, 0x80) = 0x5A;
    *mem.At(1, 0x80) = 0x00; // what the register's address reads in another space

    const ExprValue* r = EvaluateExpression("&P0", '\0');
    ASSERT_EQ(r->error, 0);
    EXPECT_EQ(r->value, 0x80u);
    EXPECT_EQ(r->space, 0);

    // The byte put into the register beforehand differs between the cases and from the 0 at
    // 1:0x80, so a read from the wrong place is noticed.
    struct Case {
        const char* text;
        uint16_t space;
        uint32_t address;
        uint8_t before;
    };
    for (const Case& c : {Case{"P0", 0, 0x80, 0x5A}, Case{"P1", 1, 0x90, 3}}) {
        SCOPED_TRACE(c.text);
        *mem.At(c.space, c.address) = c.before;
        // Going through the address and back must reach the same byte. If the pointer lost its
        // space, P0 would read the 0 in space 1 instead of 0x5A.
        r = EvaluateExpression((std::string("*&") + c.text).c_str(), '\0');
        ASSERT_EQ(r->error, 0);
        EXPECT_EQ(r->value, c.before);
        EXPECT_EQ(r->space, c.space);

        // The write through the pointer has to land in the same space as the read did.
        r = EvaluateExpression((std::string("*&") + c.text + " = 0x11").c_str(), '\0');
        ASSERT_EQ(r->error, 0);
        EXPECT_EQ(*mem.At(c.space, c.address), 0x11);
        // The register read by name sees the byte written through its address.
        EXPECT_EQ(EvaluateExpression(c.text, '\0')->value, 0x11u);
    }
    // Still zero although 0x80 was written, because that write went to space 0.
    EXPECT_EQ(*mem.At(1, 0x80), 0x00);
}

TEST_F(EvaluatorTest, AssignmentWritesAndAnswersTheOldValue)
{
    const ExprValue* r = EvaluateExpression("x=5", '\0');
    ASSERT_EQ(r->error, 0);
    // The answer is what x held before, -2 as 16 bits, while memory already has the 5.
    EXPECT_EQ(r->value, 0xFFFEu);
    EXPECT_EQ(Get16(0, 0x10), 5);

    // A float is converted to the type of the target first and loses its fraction, so 3 is stored.
    EXPECT_EQ(EvaluateExpression("x=3.7", '\0')->error, 0);
    EXPECT_EQ(Get16(0, 0x10), 3);

    // "-1L" is the unsigned long 0xFFFFFFFF; the int takes its low 16 bits.
    EXPECT_EQ(EvaluateExpression("x=-1L", '\0')->error, 0);
    EXPECT_EQ(Get16(0, 0x10), 0xFFFF);

    // Right to left: b takes 3 first, then a takes the value of "b=3", b's old value.
    EXPECT_EQ(EvaluateExpression("a=b=3", '\0')->error, 0);
    EXPECT_EQ(Get16(0, 0x32), 3);
    EXPECT_EQ(Get16(0, 0x30), 2);

    // The register is one byte wide, so 0x155 is cut to 0x55.
    EXPECT_EQ(EvaluateExpression("P1=0x155", '\0')->error, 0);
    EXPECT_EQ(*mem.At(1, 0x90), 0x55);

    // Reads arr[0], which is 10, and writes 11 to 0x20 + 3 * 2 = 0x26.
    EXPECT_EQ(EvaluateExpression("arr[3]=arr[0]+1", '\0')->error, 0);
    EXPECT_EQ(Get16(0, 0x26), 11);

    // A place named by a memory specifier can be assigned like a variable, here two bytes in space
    // 2.
    EXPECT_EQ(EvaluateExpression("0x20:DW=0xBEEF", '\0')->error, 0);
    EXPECT_EQ(Get16(2, 0x20), 0xBEEF);

    // Member b lies at offset 2, so the byte goes to 0x42.
    EXPECT_EQ(EvaluateExpression("((point*)0x40)->b=7", '\0')->error, 0);
    EXPECT_EQ(*mem.At(0, 0x42), 7);
}

TEST_F(EvaluatorTest, FailedReadsGiveZeroAndWritesOutsideAreDropped)
{
    // The failed read counts as 0 and sets no error, so "x+1" is 1; with x read properly it would
    // be 0xFFFF.
    mem.failReads = true;
    const ExprValue* r = EvaluateExpression("x+1", '\0');
    ASSERT_EQ(r->error, 0);
    EXPECT_EQ(r->value, 1u);
    mem.failReads = false;

    // Beyond the space: no host access past the memory, and nothing is written.
    int writes = mem.writes;
    EXPECT_EQ(EvaluateExpression("*(int*)0xFFFF=1", '\0')->error, 0);
    // The first byte would still fit, but an int at 0xFF ends one past the space. The whole write
    // is dropped, not just its second byte.
    EXPECT_EQ(EvaluateExpression("*(int*)0xFF=1", '\0')->error, 0);
    EXPECT_EQ(mem.writes, writes);
    EXPECT_EQ(EvaluateExpression("*(int*)0xFFFF", '\0')->value, 0u);

    // No device at all.
    SetTargetMemory(nullptr);
    r = EvaluateExpression("x", '\0');
    EXPECT_EQ(r->error, 0);
    EXPECT_EQ(r->value, 0u);
    EXPECT_EQ(EvaluateExpression("x=1", '\0')->error, 0);
    // The letter D belongs to a space of the device, so without a device the specifier cannot be
    // resolved. Plain variables above merely read as 0.
    EXPECT_EQ(EvaluateExpression("0x10:DW", '\0')->error, ErrMemorySpecifier);
    // Connects the double again, undoing the removal above.
    SetTargetMemory(&mem);
}

TEST_F(EvaluatorTest, TerminatorQuotesAndTextLimit)
{
    const char* text = "1+2,3";
    const ExprValue* r = EvaluateExpression(text, ',');
    ASSERT_EQ(r->error, 0);
    EXPECT_EQ(r->value, 3u);
    // The end points at the comma, three characters in, and not behind it.
    EXPECT_EQ(r->end, text + 3);

    // A terminator inside quotes or after a backslash does not count.
    text = "',a'+0,9";
    r = EvaluateExpression(text, ',');
    ASSERT_EQ(r->error, 0);
    // The quoted pair is one number with the first character high: 0x2C for the comma and 0x61 for
    // the a.
    EXPECT_EQ(r->value, 0x2C61u);
    // The comma in quotes is skipped; the one that ends the expression comes after six characters.
    EXPECT_EQ(r->end, text + 6);

    // The escaped quote does not close the constant. The quote after it does, so the comma behind
    // it ends the expression.
    r = EvaluateExpression("'\\'',1", ',');
    EXPECT_EQ(r->error, 0);
    EXPECT_EQ(r->value, 0x27u);
    // Here the escaped quote leaves the constant open, so the comma belongs to it and no valid
    // number results.
    EXPECT_EQ(EvaluateExpression("'\\',1", ',')->error, ErrInvalidNumber);

    // Only the first 256 characters count.
    std::string longText = "11";
    for (int i = 0; i < 200; ++i)
        longText += "+1";
    r = EvaluateExpression(longText.c_str(), '\0');
    ASSERT_EQ(r->error, 0);
    // "11" and 127 pairs of "+1" make exactly 256 characters, so the sum is 138. Starting with two
    // digits matters: with one, the cut would fall after a plus sign and leave an operand missing.
    EXPECT_EQ(r->value, 11u + 127u);
    // Reports where reading stopped, not the end of the 402-character string.
    EXPECT_EQ(r->end, longText.c_str() + 256);
}

// Pins the exact limits: the deepest text that still works and the first one that is refused with
// an error.
TEST_F(EvaluatorTest, StackLimitsAreErrorsNotOverflows)
{
    std::string ok = std::string(15, '(') + "1" + std::string(15, ')');
    EXPECT_EQ(EvaluateExpression(ok.c_str(), '\0')->error, 0);
    // One parenthesis more than the 15 that fit.
    std::string deep = std::string(16, '(') + "1" + std::string(16, ')');
    EXPECT_EQ(EvaluateExpression(deep.c_str(), '\0')->error, ErrInternal);

    // 16 operands pending at once, then 17.
    std::string wide = "1";
    for (int i = 0; i < 15; ++i)
        wide += "+(1";
    // Sixteen operands alone are accepted, as the next case shows. Here 15 plus signs and 15 open
    // parentheses wait along with them, and that is too many.
    EXPECT_EQ(EvaluateExpression((wide + std::string(15, ')')).c_str(), '\0')->error, ErrInternal);
    std::string operands16;
    for (int i = 0; i < 16; ++i)
        operands16 += "1 ";
    // All 16 operands are taken in before the lack of an operator between them is reported.
    EXPECT_EQ(EvaluateExpression(operands16.c_str(), '\0')->error, ErrOperationMissing);
    // The 17th operand finds no room, and this error comes before the missing operators are
    // noticed.
    EXPECT_EQ(EvaluateExpression((operands16 + "1").c_str(), '\0')->error, ErrInternal);
}

TEST_F(EvaluatorTest, NamesFollowTheCaseRule)
{
    EXPECT_EQ(EvaluateExpression("p1", '\0')->error, ErrUndefinedSymbol);
    SDBCaseSensitive = 0;
    EXPECT_EQ(EvaluateExpression("p1", '\0')->value, 3u);
    // The rule holds for member names as well as for symbols, at each level of the path.
    EXPECT_EQ(EvaluateExpression("s.INNER.A", '\0')->value, 0x1111u);
    // The flag is global and would otherwise stay changed for tests that do not use this fixture.
    SDBCaseSensitive = 1;
}

// No values are checked, since the pieces include assignments that change memory as the loop runs.
TEST_F(EvaluatorTest, ArbitraryTextGivesAResultOrAKnownError)
{
    // Pieces of the grammar thrown together: every text must end in a result or one of the
    // evaluator's own errors, with no access outside its buffers.
    const char* const pieces[] = {"(", ")", "[", "]", "-", "+", "*", "&", "!", "~", ".", "->", ":", ":DW", "=",
                                  "<<", ">>", "==", "&&", "||", "/", "%", "'", "'A", "\\", "#", " ", "1", "0x",
                                  "1.5", "1E", "0FFH", "101B", "x", "arr", "s", "P1", "sizeof", "(int)", "(char*)",
                                  "(struct point*)", "(D:int*)", "(Q:", "inner", "a", "?", "\xC0", "\xFF"};
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // From 0 to 11 pieces; 0 makes the empty text, which must be handled too.
        int n = static_cast<int>(rng() % 12);
        for (int k = 0; k < n; ++k)
            text += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
        SCOPED_TRACE(text);
        const ExprValue* r = EvaluateExpression(text.c_str(), '\0');
        if (r->error) {
            // An error number without a message text would not be one of the evaluator's own.
            ASSERT_NE(EvalMessageText(r->error), nullptr);
        }
        ASSERT_GE(r->end, text.c_str());
        // The end may be the closing null character but nothing past it, also when the text was
        // refused.
        ASSERT_LE(r->end, text.c_str() + text.size());
    }
}

// The numbers are written out instead of the Err names, so a changed constant or text is noticed.
TEST(EvalMessagesTest, EveryErrorIdHasItsText)
{
    const std::pair<uint16_t, const char*> texts[] = {
        {5002, "Integer value expected"},
        {5042, "Invalid address expression"},
        {5043, "Address out of range"},
        {5088, "Empty expression string"},
        {5089, "Invalid number"},
        {5090, "Missing operand"},
        {5091, "Result is a structure/union member"},
        {5092, "Internal error"},
        {5093, "')' expected"},
        {5094, "Unmatched ')' or ']'"},
        {5095, "Invalid memory mnemonic"},
        {5096, "Improper conversion"},
        {5097, "Operation missing"},
        {5098, "Undefined symbol"},
        {5099, "Array required"},
        {5100, "Scalar type expected"},
        {5101, "Integer index required"},
        {5102, "Array index out of range"},
        {5103, "Pointer to structure required on left side of \"->\""},
        {5104, "Invalid memory type or size specifier"},
        {5105, "Pointer required"},
        {5106, "Incompatible pointers"},
        {5107, "Incompatible operand type(s) in expression"},
        {5108, "Divide by zero"},
        {6408, "Undefined struct/union member name"},
    };
    for (const auto& [id, text] : texts) {
        // Stops before the comparison, which needs a real string.
        ASSERT_NE(EvalMessageText(id), nullptr) << id;
        EXPECT_STREQ(EvalMessageText(id), text);
    }
    // An unknown number must give null; the test with arbitrary text relies on this to recognise a
    // foreign error.
    EXPECT_EQ(EvalMessageText(1), nullptr);
    // The texts are the program's own string table entries.
    for (const auto& [id, text] : texts) {
        // Looks the same number up in the string table, so the two sources cannot drift apart
        // unnoticed.
        const char* program = FindProgramString(id);
        ASSERT_NE(program, nullptr) << id;
        EXPECT_STREQ(program, text);
    }
}

} // namespace
