// Conversions between base types, promotions, the usual conversions and the operator tables.
#include "symbols/ArithTables.h"

#include "symbols/BaseTypes.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Returns the raw IEEE bits of f, because the tables below keep operands of every type in integer
// slots. It copies bits and converts no value, so F(1.5f) is 0x3FC00000 and not 1, and -0.0f keeps
// its sign bit.
uint32_t F(float f)
{
    return std::bit_cast<uint32_t>(f);
}

TEST(ArithTablesTest, ConvertScalarFollowsTheTable)
{
    // The target type comes before the source type, in the argument order of ConvertScalar.
    struct Case {
        uint16_t to, from;
        uint32_t value, expected;
    };
    // The source type decides how a value is widened, with exceptions the rows pin down. Int
    // 0xFFFF becomes 0xFFFFFFFF as a long but stays 0xFFFF as a ulong, while short 0x8000 does
    // extend to 0xFFFF8000. An untyped 0x80 extends its sign for int, yet not for short or uint.
    // Floats are cut toward zero and then to the target width: -2.7 gives -2, which is 0xFFFE, and
    // 300.5 gives 300, or 0x12C, of which a char keeps 0x2C.
    const Case cases[] = {
        {TypeChar, TypeInt, 0xFFFF, 0xFF},
        {TypeLong, TypeChar, 0xFF, 0xFFFFFFFF},
        {TypeULong, TypeChar, 0xFF, 0xFF},
        {TypeULong, TypeInt, 0xFFFF, 0xFFFF},
        {TypeLong, TypeInt, 0xFFFF, 0xFFFFFFFF},
        {TypeULong, TypeShort, 0x8000, 0xFFFF8000},
        {TypeLong, TypeUInt, 0xFFFF, 0xFFFF},
        {TypeInt, TypeChar, 0x80, 0xFF80},
        {TypeUShort, TypeChar, 0x80, 0xFF80},
        {TypeUInt, TypeUChar, 0x80, 0x80},
        {TypeUInt, TypeUntyped, 0x80, 0x80},
        {TypeInt, TypeUntyped, 0x80, 0xFF80},
        {TypeShort, TypeUntyped, 0x80, 0x80},
        {TypeUntyped, TypeLong, 0x12345678, 0x78},
        {TypeUChar, TypeULong, 0x12345678, 0x78},
        {TypeInt, TypeULong, 0x12345678, 0x5678},
        {TypeLong, TypeULong, 0x89ABCDEF, 0x89ABCDEF},
        {TypeInt, TypeFloat, F(-2.7f), 0xFFFE},
        {TypeChar, TypeFloat, F(300.5f), 0x2C},
        {TypeULong, TypeFloat, F(-1.0f), 0xFFFFFFFF},
        {TypeLong, TypeFloat, F(1e20f), 0}, // beyond 64 bits
        {TypeLong, TypeFloat, F(NAN), 0},
        {TypeLong, TypeFloat, F(INFINITY), 0},
        {TypeFloat, TypeULong, 0xFFFFFFFF, 0x4F800000},
        {TypeFloat, TypeLong, 0xFFFFFFFF, F(-1.0f)},
        {TypeFloat, TypeChar, 0xFF, F(-1.0f)},
        {TypeFloat, TypeUntyped, 0xFF, F(-1.0f)},
        {TypeFloat, TypeUChar, 0xFF, F(255.0f)},
        {TypeFloat, TypeInt, 0x8000, F(-32768.0f)},
        {TypeDouble, TypeFloat, F(1.5f), F(1.5f)},
    };
    for (const Case& c : cases) {
        // Names the failing row by its type codes and hex value, since the assertion line is the
        // same for the whole table.
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " of " << std::hex << c.value);
        EXPECT_EQ(ConvertScalar(c.to, c.from, c.value), c.expected);
    }
}

TEST(ArithTablesTest, ScriptValuesWithBitsAboveTheirWidthConvertByTheirWidth)
{
    // A script int may carry garbage above 16 bits; the table reads only its own width.
    uint64_t slot = 0xABCD8000;
    // ConvertValue takes the source type first, the reverse of ConvertScalar, and rewrites the
    // slot in place. Only 0x8000 is read here, which is -32768, and the result leaves the upper
    // half of the 64-bit slot clear.
    ConvertValue(TypeInt, TypeLong, slot);
    EXPECT_EQ(slot, 0xFFFF8000u);
    slot = 0xAB80;
    // The char is the low byte 0x80, so the float is -128 and the 0xAB above it plays no part.
    ConvertValue(TypeChar, TypeFloat, slot);
    EXPECT_EQ(slot, F(-128.0f));
    // Codes outside 0-11 leave the slot alone.
    slot = 0x1234;
    // One call has the odd code as its source and the other as its target; the single check after
    // both shows that neither touched the slot.
    ConvertValue(TypeVoid, TypeInt, slot);
    ConvertValue(TypeInt, 120, slot);
    EXPECT_EQ(slot, 0x1234u);
}

TEST(ArithTablesTest, PromotionAndUsualConversions)
{
    // Promotion widens by sign and then stays within 16 bits, so char 0x80 gives 0xFF80 and not
    // 0xFFFFFF80.
    EXPECT_EQ(PromoteValue(TypeChar, 0x80).value, 0xFF80u);
    EXPECT_EQ(PromoteValue(TypeChar, 0x80).type, TypeInt);
    EXPECT_EQ(PromoteValue(TypeUChar, 0x80).type, TypeUInt);
    // Bits above the width of the source are dropped: 0x18000 as a ushort is 0x8000.
    EXPECT_EQ(PromoteValue(TypeUShort, 0x18000).value, 0x8000u);
    EXPECT_EQ(PromoteValue(TypeShort, 0x8000).type, TypeInt);
    EXPECT_EQ(PromoteValue(TypeLong, 5).type, TypeLong);
    EXPECT_EQ(PromoteValue(TypeUntyped, 5).type, TypeUntyped);

    struct Case {
        OperandPair in;
        OperandPair out;
    };
    // Each operand has to come out in the common type with its value converted. For char 0xFF with
    // uchar 0xFF, the left side is promoted to 0xFFFF and the right to 0xFF before both end as
    // uint. An untyped 0xFF follows its partner: 0xFF beside a uint, 0xFFFF beside an int. The
    // last row expects a short and int pair to stay as it is.
    const Case cases[] = {
        {{TypeUInt, TypeLong, 1, 0xFFFFFFFF}, {TypeLong, TypeLong, 1, 0xFFFFFFFF}},
        {{TypeInt, TypeUInt, 0xFFFF, 1}, {TypeUInt, TypeUInt, 0xFFFF, 1}},
        {{TypeFloat, TypeULong, F(1.5f), 3}, {TypeFloat, TypeFloat, F(1.5f), F(3.0f)}},
        {{TypeULong, TypeDouble, 3, F(0.5f)}, {TypeDouble, TypeDouble, F(3.0f), F(0.5f)}},
        {{TypeInt, TypeULong, 0xFFFF, 1}, {TypeULong, TypeULong, 0xFFFF, 1}},
        {{TypeLong, TypeInt, 2, 0xFFFF}, {TypeLong, TypeLong, 2, 0xFFFFFFFF}},
        {{TypeChar, TypeUChar, 0xFF, 0xFF}, {TypeUInt, TypeUInt, 0xFFFF, 0xFF}},
        {{TypeLongDouble, TypeInt, F(2.0f), 3}, {TypeLongDouble, TypeLongDouble, F(2.0f), F(3.0f)}},
        {{TypeUntyped, TypeUInt, 0xFF, 1}, {TypeUInt, TypeUInt, 0xFF, 1}},
        {{TypeUntyped, TypeInt, 0xFF, 1}, {TypeInt, TypeInt, 0xFFFF, 1}},
        {{TypeUntyped, TypeUntyped, 0xFF, 1}, {TypeUInt, TypeUInt, 0xFF, 1}},
        {{TypeShort, TypeInt, 1, 2}, {TypeShort, TypeInt, 1, 2}},
    };
    for (const Case& c : cases) {
        // The pair is converted in place, so a copy keeps the input types for the trace.
        OperandPair p = c.in;
        ConvertOperandPair(p);
        SCOPED_TRACE(testing::Message() << c.in.leftType << "," << c.in.rightType);
        EXPECT_EQ(p.leftType, c.out.leftType);
        EXPECT_EQ(p.rightType, c.out.rightType);
        EXPECT_EQ(p.left, c.out.left);
        EXPECT_EQ(p.right, c.out.right);
    }
}

TEST(ArithTablesTest, OperatorFunctionsPerCommonType)
{
    struct Case {
        ArithOp op;
        uint16_t type;
        uint64_t left, right, result;
        uint16_t error;
    };
    // Operands are cut to the common type first, so 0x1FFFF equals 0xFFFF as an int. Dividing
    // -32768 by -1 wraps back to 0x8000. A zero divisor returns 5108 and leaves the left operand,
    // but -0.0f still divides and gives minus infinity. A ulong shift uses its count modulo 32, so
    // 36 shifts by 4, while a uint shifted by 16 becomes 0.
    const Case cases[] = {
        {ArithOp::Mul, TypeInt, 0x100, 0x100, 0, 0},
        {ArithOp::Mul, TypeULong, 0x10000, 0x10000, 0, 0},
        {ArithOp::Div, TypeInt, 0x8000, 0xFFFF, 0x8000, 0},
        {ArithOp::Div, TypeLong, 0x80000000, 0xFFFFFFFF, 0x80000000, 0},
        {ArithOp::Div, TypeUInt, 0xFFFF, 2, 0x7FFF, 0},
        {ArithOp::Div, TypeUInt, 5, 0, 5, 5108},
        {ArithOp::Div, TypeFloat, F(1.0f), 0, F(1.0f), 5108},
        {ArithOp::Div, TypeFloat, F(1.0f), F(-0.0f), F(-INFINITY), 0},
        {ArithOp::Sub, TypeUInt, 0, 1, 0xFFFF, 0},
        {ArithOp::Add, TypeULong, 0xFFFFFFFF, 1, 0, 0},
        {ArithOp::Shl, TypeUInt, 1, 15, 0x8000, 0},
        {ArithOp::Shl, TypeUInt, 1, 16, 0, 0},
        {ArithOp::Shl, TypeULong, 1, 32 + 4, 16, 0},
        {ArithOp::Shl, TypeULong, 1, 0x100 + 1, 2, 0},
        {ArithOp::Shr, TypeInt, 0x8000, 20, 0xFFFF, 0},
        {ArithOp::Shr, TypeUInt, 0x8000, 20, 0, 0},
        {ArithOp::Shr, TypeLong, 0x80000000, 31, 0xFFFFFFFF, 0},
        {ArithOp::Lt, TypeInt, 0xFFFF, 1, 1, 0},
        {ArithOp::Lt, TypeUInt, 0xFFFF, 1, 0, 0},
        {ArithOp::Ge, TypeLong, 0xFFFFFFFF, 0, 0, 0},
        {ArithOp::Eq, TypeInt, 0x1FFFF, 0xFFFF, 1, 0},
        {ArithOp::Ne, TypeFloat, F(0.0f), F(-0.0f), 0, 0},
        {ArithOp::LAnd, TypeUInt, 0x10000, 1, 0, 0},
        {ArithOp::LAnd, TypeULong, 0x10000, 1, 1, 0},
        {ArithOp::LOr, TypeFloat, F(-0.0f), 0, 0, 0},
        {ArithOp::Xor, TypeUInt, 0xFF00, 0x0FF0, 0xF0F0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.op) << " type " << c.type);
        OperatorFunction fn = GetOperatorFunction(c.op, c.type);
        // Stops the test before a null function could be called.
        ASSERT_NE(fn, nullptr);
        // The functions expect both sides in one type already; the result replaces the left
        // operand and the return value is the error code.
        OperandPair p{c.type, c.type, c.left, c.right};
        EXPECT_EQ(fn(p), c.error);
        EXPECT_EQ(p.left, c.result);
    }
    // A null pointer is the answer for combinations without a function: shifts and bit operations
    // on floating types, and the types that are not common types here, untyped and short.
    EXPECT_EQ(GetOperatorFunction(ArithOp::Shl, TypeFloat), nullptr);
    EXPECT_EQ(GetOperatorFunction(ArithOp::And, TypeDouble), nullptr);
    EXPECT_EQ(GetOperatorFunction(ArithOp::Add, TypeUntyped), nullptr);
    EXPECT_EQ(GetOperatorFunction(ArithOp::Add, TypeShort), nullptr);
}

} // namespace
