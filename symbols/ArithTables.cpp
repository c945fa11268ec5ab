// The conversion table, promotions, usual arithmetic conversions and operator tables.
#include "symbols/ArithTables.h"

#include "symbols/BaseTypes.h"

#include <bit>
#include <cmath>
#include <utility>

// The upper 4 bytes of the slot are dropped and the rest is reinterpreted, not converted: slot
// 0x3F800000 reads as 1.0f.
float SlotToFloat(uint64_t slot)
{
    return std::bit_cast<float>(static_cast<uint32_t>(slot));
}

uint64_t FloatToSlot(float value)
{
    // The unsigned 32-bit pattern widens with zeros, so the slot's upper half stays clear: -1.0f
    // gives 0x00000000BF800000.
    return std::bit_cast<uint32_t>(value);
}

namespace {

// ConvertValue checks codes against this bound before indexing the table; raising it also
// instantiates ConvertCell for the added codes, so WidthOf and IsFloat must then answer correctly
// for them.
constexpr int kConvTypes = 12; // codes 0-11

constexpr int WidthOf(int t)
{
    // Relies on the order of the codes in BaseType: 0-2 are bytes, 3-6 are 16 bits wide, and
    // whatever follows, floating types included, counts as 32.
    return t <= TypeChar ? 8 : t <= TypeInt ? 16 : 32;
}

constexpr bool IsFloat(int t)
{
    return t >= TypeFloat && t <= TypeLongDouble;
}

constexpr uint64_t MaskOf(int width)
{
    return width == 8 ? 0xFFu : width == 16 ? 0xFFFFu : 0xFFFFFFFFu;
}

// The inner cast discards bits above the width, so stray high bits do no harm. The result is a
// full 64-bit number, which callers mask before storing it in a slot: 0x80 at width 8 gives -128,
// whose low 16 bits are 0xFF80.
int64_t SignExtend(uint64_t v, int width)
{
    switch (width) {
    case 8:
        return static_cast<int8_t>(static_cast<uint8_t>(v));
    case 16:
        return static_cast<int16_t>(static_cast<uint16_t>(v));
    default:
        return static_cast<int32_t>(static_cast<uint32_t>(v));
    }
}

// The source value of an integer type as a number, by its own signedness; untyped counts
// as signed here, as the table takes it towards floating types.
template <int F>
int64_t SourceNumber(uint64_t v)
{
    // The same bits give different numbers: 0xFFFF is -1 from int but 65535 from unsigned int.
    if constexpr (F == TypeUntyped || F == TypeChar || F == TypeShort || F == TypeInt || F == TypeLong)
        return SignExtend(v, WidthOf(F));
    else
        return static_cast<int64_t>(v & MaskOf(WidthOf(F)));
}

// Truncation toward zero; a value with no 64-bit integer (NaN, infinities, huge values)
// gives 0, the low bits of the integer-indefinite answer of the target's FPU.
uint64_t FloatToInteger(uint64_t slot)
{
    float f = SlotToFloat(slot);
    // Must come before the cast below, since casting a float outside the range of int64_t is
    // undefined.
    if (!std::isfinite(f) || std::fabs(f) >= 9.2233720368547758e18f)
        return 0;
    // The sign survives in the low bits, which ConvertCell then cuts to the target's width: -1.5
    // becomes -1 and ends as 0xFFFF in an int, while 70000.0 ends as 4464.
    return static_cast<uint64_t>(static_cast<int64_t>(std::trunc(f)));
}

// One cell of the table. The branches are chosen at compile time and in order, so each may rely on
// the earlier ones having failed; the 32-bit integer case at the end is simply what remains.
template <int F, int T>
void ConvertCell(uint64_t& v)
{
    // These pairs leave the slot untouched, including bits above the target's width, which is why
    // ConvertScalar narrows its result again.
    if constexpr (F == T || T == TypeUntyped || (F == TypeUntyped && T >= TypeUChar && T <= TypeShort)) {
        return;
    } else if constexpr (IsFloat(F) && IsFloat(T)) {
        return;
    } else if constexpr (IsFloat(F)) {
        v = FloatToInteger(v) & MaskOf(WidthOf(T));
    } else if constexpr (IsFloat(T)) {
        v = FloatToSlot(static_cast<float>(SourceNumber<F>(v)));
    } else if constexpr (WidthOf(T) == 8) {
        v &= 0xFF;
    } else if constexpr (WidthOf(T) == 16) {
        if constexpr (WidthOf(F) == 8) {
            // uchar zero-extends, char sign-extends; untyped zero-extends to unsigned int and
            // sign-extends to int.
            constexpr bool sign = F == TypeChar || (F == TypeUntyped && T == TypeInt);
            // The outer mask cuts the 64-bit extension back to the slot's 16 bits: 0x80 from char
            // becomes 0xFF80, from unsigned char 0x0080.
            v = (sign ? static_cast<uint64_t>(SignExtend(v, 8)) : v & 0xFF) & 0xFFFF;
        } else {
            v &= 0xFFFF;
        }
    } else { // to unsigned long or long
        // A short is sign-extended towards both 32-bit types, so 0xFFFE becomes 0xFFFFFFFE; the
        // mask keeps the upper half of the slot clear.
        if constexpr (F == TypeShort || (T == TypeLong && (F == TypeChar || F == TypeInt)))
            v = static_cast<uint64_t>(SignExtend(v, WidthOf(F))) & 0xFFFFFFFFu;
        else
            v &= MaskOf(WidthOf(F));
    }
}

using ConvertFn = void (*)(uint64_t&);

// F stays fixed while T runs over the target codes, so each function lands at the index equal to
// its target.
template <int F, int... T>
constexpr void FillRow(ConvertFn* row, std::integer_sequence<int, T...>)
{
    ((row[T] = &ConvertCell<F, T>), ...);
}

template <int... F>
constexpr auto MakeConvTable(std::integer_sequence<int, F...>)
{
    // The array is wrapped in a struct because a function cannot return a bare array. The first
    // index is the source code, the second the target.
    struct Table {
        ConvertFn cells[kConvTypes][kConvTypes];
    } table{};
    (FillRow<F>(table.cells[F], std::make_integer_sequence<int, kConvTypes>{}), ...);
    return table;
}

constexpr auto kConvTable = MakeConvTable(std::make_integer_sequence<int, kConvTypes>{});

// Integer operators for one common type.
template <int Width, bool Signed>
struct IntOps {
    static constexpr uint64_t kMask = MaskOf(Width);
    static uint64_t U(uint64_t v) { return v & kMask; }
    static int64_t S(uint64_t v) { return SignExtend(v, Width); }
    // Division, right shift and the ordering comparisons depend on signedness and go through N;
    // the other operators give the same low bits either way and use U.
    static int64_t N(uint64_t v) { return Signed ? S(v) : static_cast<int64_t>(U(v)); }
    // Just the low byte of the count matters, and it wraps at 32: 33 shifts by 1 and 0x100 by 0.
    // In a 16-bit type a left shift by 16 to 31 therefore leaves 0.
    static unsigned Count(uint64_t v) { return static_cast<unsigned>(v & 0xFF) % 32; }

    // Unsigned operands of up to 32 bits cannot overflow the 64-bit product, and its low bits also
    // serve signed types: 0xFFFF * 0xFFFF is 0xFFFE0001, masked to 1, which is -1 * -1.
    static uint16_t Mul(OperandPair& p) { p.left = (U(p.left) * U(p.right)) & kMask; return 0; }
    static uint16_t Div(OperandPair& p)
    {
        if (U(p.right) == 0)
            return 5108;
        // In 64 bits the most negative value divided by -1 has its quotient; stored, it wraps.
        p.left = static_cast<uint64_t>(N(p.left) / N(p.right)) & kMask;
        return 0;
    }
    static uint16_t Add(OperandPair& p) { p.left = (U(p.left) + U(p.right)) & kMask; return 0; }
    static uint16_t Sub(OperandPair& p) { p.left = (U(p.left) - U(p.right)) & kMask; return 0; }
    static uint16_t Shl(OperandPair& p) { p.left = (U(p.left) << Count(p.right)) & kMask; return 0; }
    static uint16_t Shr(OperandPair& p)
    {
        // For a signed type the sign bit is copied in: 0xFFF8 >> 1 is 0xFFFC as int, but 0x7FFC as
        // unsigned int.
        p.left = static_cast<uint64_t>(N(p.left) >> Count(p.right)) & kMask;
        return 0;
    }
    // Comparisons leave 0 or 1 in the left value and do not touch the type fields. 0xFFFF < 1
    // holds for int and fails for unsigned int.
    static uint16_t Lt(OperandPair& p) { p.left = N(p.left) < N(p.right); return 0; }
    static uint16_t Le(OperandPair& p) { p.left = N(p.left) <= N(p.right); return 0; }
    static uint16_t Gt(OperandPair& p) { p.left = N(p.left) > N(p.right); return 0; }
    static uint16_t Ge(OperandPair& p) { p.left = N(p.left) >= N(p.right); return 0; }
    static uint16_t Eq(OperandPair& p) { p.left = U(p.left) == U(p.right); return 0; }
    static uint16_t Ne(OperandPair& p) { p.left = U(p.left) != U(p.right); return 0; }
    static uint16_t And(OperandPair& p) { p.left = U(p.left) & U(p.right); return 0; }
    static uint16_t Xor(OperandPair& p) { p.left = U(p.left) ^ U(p.right); return 0; }
    static uint16_t Or(OperandPair& p) { p.left = U(p.left) | U(p.right); return 0; }
    static uint16_t LAnd(OperandPair& p) { p.left = U(p.left) != 0 && U(p.right) != 0; return 0; }
    static uint16_t LOr(OperandPair& p) { p.left = U(p.left) != 0 || U(p.right) != 0; return 0; }
};

// Works on the slots as singles, but comparisons and logical operators store the integer 0 or 1,
// not the bits of a float. With a NaN operand Ne gives 1 and the other comparisons 0; LAnd and LOr
// take NaN as true and -0.0 as false.
struct FloatOps {
    static float L(const OperandPair& p) { return SlotToFloat(p.left); }
    static float R(const OperandPair& p) { return SlotToFloat(p.right); }

    static uint16_t Mul(OperandPair& p) { p.left = FloatToSlot(L(p) * R(p)); return 0; }
    static uint16_t Div(OperandPair& p)
    {
        // Only +0.0 counts as zero: -0.0 divides to an infinity.
        if (static_cast<uint32_t>(p.right) == 0)
            return 5108;
        p.left = FloatToSlot(L(p) / R(p));
        return 0;
    }
    static uint16_t Add(OperandPair& p) { p.left = FloatToSlot(L(p) + R(p)); return 0; }
    static uint16_t Sub(OperandPair& p) { p.left = FloatToSlot(L(p) - R(p)); return 0; }
    static uint16_t Lt(OperandPair& p) { p.left = L(p) < R(p); return 0; }
    static uint16_t Le(OperandPair& p) { p.left = L(p) <= R(p); return 0; }
    static uint16_t Gt(OperandPair& p) { p.left = L(p) > R(p); return 0; }
    static uint16_t Ge(OperandPair& p) { p.left = L(p) >= R(p); return 0; }
    static uint16_t Eq(OperandPair& p) { p.left = L(p) == R(p); return 0; }
    static uint16_t Ne(OperandPair& p) { p.left = L(p) != R(p); return 0; }
    static uint16_t LAnd(OperandPair& p) { p.left = L(p) != 0.0f && R(p) != 0.0f; return 0; }
    static uint16_t LOr(OperandPair& p) { p.left = L(p) != 0.0f || R(p) != 0.0f; return 0; }
};

// The positions must follow ArithOp, whose value GetOperatorFunction uses as the index. Swapped
// entries would still compile, as the functions share one signature.
template <class I>
constexpr OperatorFunction kIntRow[] = {&I::Mul, &I::Div, &I::Add, &I::Sub, &I::Shl, &I::Shr,
                                        &I::Lt,  &I::Le,  &I::Gt,  &I::Ge,  &I::Eq,  &I::Ne,
                                        &I::And, &I::Xor, &I::Or,  &I::LAnd, &I::LOr};

// ORDER ARITH
constexpr OperatorFunction kFloatRow[] = {&FloatOps::Mul, &FloatOps::Div, &FloatOps::Add, &FloatOps::Sub,
                                          nullptr,        nullptr,        &FloatOps::Lt,  &FloatOps::Le,
                                          &FloatOps::Gt,  &FloatOps::Ge,  &FloatOps::Eq,  &FloatOps::Ne,
                                          nullptr,        nullptr,        nullptr,        &FloatOps::LAnd,
                                          &FloatOps::LOr};

// Checks the length alone; the order of the entries has to be kept by hand.
static_assert(sizeof kFloatRow / sizeof kFloatRow[0] == static_cast<size_t>(ArithOp::Count));

bool IsUnsignedShortOrInt(uint16_t t)
{
    return t == TypeUShort || t == TypeUInt;
}

} // namespace

void ConvertValue(uint16_t from, uint16_t to, uint64_t& slot)
{
    if (from < kConvTypes && to < kConvTypes)
        kConvTable.cells[from][to](slot);
}

// Short types need only the new code, since their width is that of int; char types are widened, so
// char 0xFE becomes int 0xFFFE.
PromotedValue PromoteValue(uint16_t type, uint64_t value)
{
    switch (type) {
    case TypeUChar:
        return {TypeUInt, value & 0xFF};
    case TypeChar:
        return {TypeInt, static_cast<uint64_t>(SignExtend(value, 8)) & 0xFFFF};
    case TypeUShort:
    case TypeUInt:
        return {TypeUInt, value & 0xFFFF};
    case TypeShort:
    case TypeInt:
        return {TypeInt, value & 0xFFFF};
    default:
        return {type, value};
    }
}

// Just the char types are widened here. Short operands keep their codes, for which
// GetOperatorFunction has no row, so they need PromoteValue beforehand.
void UsualArithmeticConversions(OperandPair& p)
{
    auto widenChar = [](uint16_t& t, uint64_t& v) {
        if (t == TypeUChar || t == TypeChar) {
            uint16_t to = t == TypeUChar ? TypeUInt : TypeInt;
            ConvertValue(t, to, v);
            t = to;
        }
    };
    widenChar(p.leftType, p.left);
    widenChar(p.rightType, p.right);

    auto toLeft = [&p] { ConvertValue(p.rightType, p.leftType, p.right); p.rightType = p.leftType; };
    auto toRight = [&p] { ConvertValue(p.leftType, p.rightType, p.left); p.leftType = p.rightType; };

    // The first matching rule decides, so the order is the precedence. For int 0xFFFF with
    // unsigned int 1 the right side wins, and -1 is then computed as 65535.
    if (p.leftType != p.rightType) {
        // long double is a single like float and double, so it takes the floating rule too.
        if (IsFloat(p.leftType))
            toLeft();
        else if (IsFloat(p.rightType))
            toRight();
        else if (p.leftType == TypeULong)
            toLeft();
        else if (p.rightType == TypeULong)
            toRight();
        else if (p.leftType == TypeLong)
            toLeft();
        else if (p.rightType == TypeLong)
            toRight();
        else if (IsUnsignedShortOrInt(p.leftType))
            toLeft();
        else if (IsUnsignedShortOrInt(p.rightType))
            toRight();
    }
    // An untyped byte left over meets an untyped, short or int operand: it takes the other
    // side's type, and two untyped bytes compute as unsigned int.
    if (p.leftType == TypeUntyped && p.rightType == TypeUntyped) {
        ConvertValue(TypeUntyped, TypeUInt, p.left);
        ConvertValue(TypeUntyped, TypeUInt, p.right);
        p.leftType = p.rightType = TypeUInt;
    } else if (p.leftType == TypeUntyped && p.rightType < kConvTypes) {
        // An untyped 0x80 beside an int is sign-extended to 0xFF80. The bound on the other code
        // keeps a pair from being relabelled when no conversion exists.
        toRight();
    } else if (p.rightType == TypeUntyped && p.leftType < kConvTypes) {
        toLeft();
    }
}

void ConvertOperandPair(OperandPair& pair)
{
    UsualArithmeticConversions(pair);
}

// The target comes first here, unlike in ConvertValue. The final masks matter for cells that do
// nothing: char to char with 0x1234 still returns 0x34.
uint32_t ConvertScalar(uint16_t to, uint16_t from, uint32_t value)
{
    uint64_t slot = value;
    ConvertValue(from, to, slot);
    if (to <= TypeChar)
        return static_cast<uint32_t>(slot & 0xFF);
    if (to <= TypeInt)
        return static_cast<uint32_t>(slot & 0xFFFF);
    return static_cast<uint32_t>(slot);
}

OperatorFunction GetOperatorFunction(ArithOp op, uint16_t commonType)
{
    auto index = static_cast<size_t>(op);
    if (index >= static_cast<size_t>(ArithOp::Count))
        return nullptr;
    switch (commonType) {
    case TypeUInt:
        return kIntRow<IntOps<16, false>>[index];
    case TypeInt:
        return kIntRow<IntOps<16, true>>[index];
    case TypeULong:
        return kIntRow<IntOps<32, false>>[index];
    case TypeLong:
        return kIntRow<IntOps<32, true>>[index];
    case TypeFloat:
    case TypeDouble:
    case TypeLongDouble:
        return kFloatRow[index];
    default:
        return nullptr;
    }
}
