// The operator codes and the value handlers of APPLY, shared by the operator dispatch and the
// plain steps of the step loop.
#pragma once

#include "script/CommandFile.h"
#include "script/pcode/Pcode.h"
#include "script/pcode/ProFormat.h"
#include "symbols/ArithTables.h"

#include <cstring>

namespace script_ops {

using namespace pro;

inline float AsFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}
inline bool Is16(uint16_t type)
{
    return type >= BT_USHORT && type <= BT_INT;
}
inline uint32_t Low16(uint32_t high, uint32_t low)
{
    return (high & 0xFFFF0000u) | (low & 0xFFFFu);
}

// A truth value of 1 or 0 is an int: kept as a float's bit pattern it would read as a
// denormal near 0 wherever it is converted (an assignment, an argument).
inline void FloatTruthIsInt(OperandInStack& l)
{
    if (l.type == BT_FLOAT)
        l.type = BT_INT;
}

// ConvertScalar for the conversions to a type of the same width, to a char type, or from a 16- or
// 32-bit type to a 16-bit one, which keep the value's low bits; every other through ConvertScalar.
inline uint32_t ConvertToType(uint16_t to, uint16_t from, uint32_t value)
{
    if (to == from || ((to == BT_UCHAR || to == BT_CHAR) && from <= BT_LONG) ||
        (Is16(to) && from >= BT_USHORT && from <= BT_LONG) ||
        ((to == BT_ULONG || to == BT_LONG) && (from == BT_ULONG || from == BT_LONG)))
        return to <= BT_CHAR ? value & 0xFF : to <= BT_INT ? value & 0xFFFF : value;
    return ConvertScalar(to, from, value);
}

// What a variable of an integer type keeps of a result: a char its low 8 bits, a 16-bit type its
// low 16, as an assignment of the value would store it. Other types keep the whole value.
inline uint32_t NarrowToType(uint16_t type, uint32_t value)
{
    if (type == BT_UCHAR || type == BT_CHAR)
        return value & 0xFF;
    if (Is16(type))
        return value & 0xFFFF;
    return value;
}

// A scalar's store in place: a symbol known to be plain that may be written takes the value.
// False where the symbol's own Set has to store it (and report what it refuses).
[[gnu::always_inline]] inline bool StoreInPlace(CFSymbol& symbol, uint32_t value)
{
    if (!KnownPlain(symbol) || symbol.readOnly || symbol.cls == SC_ARRAY)
        return false;
    symbol.value = value;
    return true;
}
// A scalar's or an element's store through the symbol.
inline void StoreValue(CFSymbol& symbol, uint16_t index, uint32_t value)
{
    IsPlainSymbol(symbol); // found out once, for StoreInPlace
    if (!StoreInPlace(symbol, value))
        symbol.Set(index, value);
}

// An element's load, read from a plain symbol's storage as CFSymbol::GetElement does.
[[gnu::always_inline]] inline uint32_t ElementOf(CFSymbol& symbol, uint16_t index)
{
    if (!IsPlainSymbol(symbol))
        return symbol.GetElement(index);
    uint32_t size = GetBaseTypeSize(symbol.type);
    uint64_t offset = uint64_t(size) * index;
    uint32_t result = 0;
    if (symbol.data && offset + size <= symbol.dataBytes && size <= 4)
        result = LoadElement(symbol.data + offset, size);
    return result;
}

// An element's store in place: an element inside the storage of an array known to be plain takes
// the value, as CFSymbol::SetElement stores it. False where SetElement has to (and report what it
// refuses).
[[gnu::always_inline]] inline bool StoreElementInPlace(CFSymbol& symbol, uint16_t index, uint32_t value)
{
    if (!KnownPlain(symbol))
        return false;
    const uint32_t size = GetBaseTypeSize(symbol.type);
    if (!symbol.data || uint64_t(size) * index + size > symbol.dataBytes)
        return false;
    CopyElement(symbol.data + size * index, &value, size);
    return true;
}

// The value of an indexed element in place: an index inside an array known to be plain reads
// the element. False where the complete load has to (a bounds test that reports, a symbol of
// its own class, or the index that stands for the whole array).
[[gnu::always_inline]] inline bool LoadElementInPlace(OperandInStack& o)
{
    CFSymbol& symbol = *o.symbol;
    if (!KnownPlain(symbol) || o.index == pro::kNoIndex || symbol.count == 0 || o.index > symbol.count - 1)
        return false;
    o.value = ElementOf(symbol, o.index);
    o.type = symbol.type;
    return true;
}

// An assignment in place: a plain scalar that may be written, or an element of a plain array
// inside its storage, takes the right value, and so does the left operand. False where the
// complete assignment (AssignOperand) has to.
[[gnu::always_inline]] inline bool AssignInPlace(OperandInStack& l, const OperandInStack& r)
{
    if (!l.symbol)
        return false;
    if (l.kind == SC_SCALAR) {
        if (!StoreInPlace(*l.symbol, r.value))
            return false;
    } else if (l.kind != SC_ARRAY || r.kind == pro::kOperandLiteral || !StoreElementInPlace(*l.symbol, l.index, r.value)) {
        return false;
    }
    l.value = r.value;
    return true;
}

// == of two values of one type: a 16-bit type compares its low 16 bits (what lies above them is
// whatever the last operation left there), a float as a float, any other type all 32 bits.
inline bool EqualIn(uint16_t type, uint32_t a, uint32_t b)
{
    if (Is16(type))
        return (a & 0xFFFF) == (b & 0xFFFF);
    if (type == BT_FLOAT)
        return AsFloat(a) == AsFloat(b);
    return a == b;
}

// The binary handlers: the left operand takes the result.
[[gnu::always_inline]] inline void Binary(uint8_t code, OperandInStack& l, const OperandInStack& r)
{
    const uint16_t t = l.type;
    const uint32_t a = l.value, b = r.value;
    switch (code) {
    case OPR_MUL:
        l.value = t == BT_FLOAT ? FloatBits(AsFloat(a) * AsFloat(b)) : a * b;
        break;
    case OPR_DIV:
    case OPR_MOD: {
        const bool div = code == OPR_DIV;
        if (b == 0)
            break;
        if (t == BT_USHORT || t == BT_UINT) {
            if ((b & 0xFFFF) == 0) // a divisor that is zero in the 16 bits used
                break;
            uint32_t x = a & 0xFFFF, y = b & 0xFFFF;
            l.value = Low16(a, div ? x / y : x % y);
        } else if (t == BT_SHORT || t == BT_INT) {
            int32_t x = int16_t(a & 0xFFFF), y = int16_t(b & 0xFFFF);
            if (y == 0)
                break;
            l.value = Low16(a, uint32_t(div ? x / y : x % y));
        } else if (t == BT_ULONG) {
            l.value = div ? a / b : a % b;
        } else if (t == BT_LONG) {
            int32_t x = int32_t(a), y = int32_t(b);
            if (x == INT32_MIN && y == -1)
                l.value = div ? a : 0; // the one quotient that does not fit wraps
            else
                l.value = uint32_t(div ? x / y : x % y);
        } else if (t == BT_FLOAT && div) {
            if (AsFloat(a) != 0.0f)
                l.value = FloatBits(AsFloat(a) / AsFloat(b));
        }
        break;
    }
    case OPR_ADD:
        l.value = t == BT_FLOAT ? FloatBits(AsFloat(a) + AsFloat(b)) : a + b;
        break;
    case OPR_SUB:
        if (Is16(t))
            l.value = Low16(a, a - b);
        else if (t == BT_ULONG || t == BT_LONG)
            l.value = a - b;
        else if (t == BT_FLOAT)
            l.value = FloatBits(AsFloat(a) - AsFloat(b));
        break;
    case OPR_SHL:
        l.value = a << (b & 31);
        break;
    case OPR_SHR:
        l.value = a >> (b & 31);
        break;
    case OPR_LESS:
    case OPR_LESS_EQ:
    case OPR_GREATER:
    case OPR_GREATER_EQ: {
        int c; // -1, 0, 1
        if (t == BT_USHORT || t == BT_UINT) {
            uint32_t x = a & 0xFFFF, y = b & 0xFFFF;
            c = x < y ? -1 : x > y;
        } else if (t == BT_SHORT || t == BT_INT) {
            int32_t x = int16_t(a & 0xFFFF), y = int16_t(b & 0xFFFF);
            c = x < y ? -1 : x > y;
        } else if (t == BT_ULONG) {
            c = a < b ? -1 : a > b;
        } else if (t == BT_LONG) {
            c = int32_t(a) < int32_t(b) ? -1 : int32_t(a) > int32_t(b);
        } else if (t == BT_FLOAT) {
            float x = AsFloat(a), y = AsFloat(b);
            if (x != x || y != y) { // unordered: every comparison is false
                l.value = 0;
                break;
            }
            c = x < y ? -1 : x > y;
        } else {
            break;
        }
        bool result = code == OPR_LESS ? c < 0 : code == OPR_LESS_EQ ? c <= 0 : code == OPR_GREATER ? c > 0 : c >= 0;
        l.value = result;
        FloatTruthIsInt(l);
        break;
    }
    case OPR_EQUAL:
    case OPR_NOT_EQUAL: {
        l.value = (code == OPR_EQUAL) == EqualIn(t, a, b);
        FloatTruthIsInt(l);
        break;
    }
    case OPR_BIT_AND: l.value = a & b; break;
    case OPR_BIT_XOR: l.value = a ^ b; break;
    case OPR_BIT_OR: l.value = a | b; break;
    case OPR_LOGICAL_AND:
        l.value = t == BT_FLOAT ? (AsFloat(a) != 0.0f && AsFloat(b) != 0.0f) : (a != 0 && b != 0);
        FloatTruthIsInt(l);
        break;
    case OPR_LOGICAL_OR:
        l.value = t == BT_FLOAT ? !(AsFloat(a) == 0.0f && AsFloat(b) == 0.0f) : !(a == 0 && b == 0);
        FloatTruthIsInt(l);
        break;
    default:
        break;
    }
}

// The binary operator of a compound assignment (rows MUL_ASSIGN to OR_ASSIGN, in their order).
constexpr uint8_t kCompoundOf[10] = {OPR_MUL, OPR_DIV, OPR_MOD, OPR_ADD, OPR_SUB,
                                     OPR_SHL, OPR_SHR, OPR_BIT_AND, OPR_BIT_XOR, OPR_BIT_OR};
static_assert(OPR_OR_ASSIGN - OPR_MUL_ASSIGN + 1 == sizeof kCompoundOf);

// Mode 2 for the common cases: two operands of one type (other than the char types) need no
// conversion, and two of the integer types meet as ConvertOperandPair makes them. False where
// the table's complete conversion is needed.
[[gnu::always_inline]] inline bool ConvertPairQuick(OperandInStack& l, OperandInStack& r)
{
    if (l.type == r.type && l.type >= BT_USHORT)
        return true;
    if (uint16_t(l.type - BT_UCHAR) > BT_LONG - BT_UCHAR || uint16_t(r.type - BT_UCHAR) > BT_LONG - BT_UCHAR)
        return false;
    ConvertIntegerPair(l.type, l.value, r.type, r.value);
    return true;
}

// Mode 3: the right value in the left operand's type.
[[gnu::always_inline]] inline void ConvertToLeft(const OperandInStack& l, OperandInStack& r)
{
    r.value = ConvertToType(l.type, r.type, r.value);
    r.type = l.type;
}

// What a compound assignment stores: left op right in the left's type (the right converted
// already), kept as the variable's type holds it.
[[gnu::always_inline]] inline uint32_t CompoundResult(uint8_t code, const OperandInStack& l, const OperandInStack& r)
{
    OperandInStack result = l;
    Binary(kCompoundOf[code - OPR_MUL_ASSIGN], result, r);
    return NarrowToType(l.type, result.value);
}

// A cast: the right operand, its value converted to the left operand's type, takes the left's
// place with that type.
[[gnu::always_inline]] inline void CastOperands(OperandInStack& l, const OperandInStack& r)
{
    const uint16_t type = l.type;
    const uint32_t converted = ConvertToType(type, r.type, r.value);
    l = r;
    l.type = type;
    l.value = converted;
}

// ++ and --: the value after the step, from the (narrowed) old value.
[[gnu::always_inline]] inline uint32_t Stepped(uint8_t code, uint16_t type, uint32_t old)
{
    const bool up = code == OPR_PRE_INC || code == OPR_POST_INC;
    return type == BT_FLOAT ? FloatBits(AsFloat(old) + (up ? 1.0f : -1.0f))
                            : NarrowToType(type, old + (up ? 1u : 0xFFFFFFFFu));
}
// The operand of ++ and -- before it takes the new value, after it keeps the old.
constexpr bool GivesNewValue(uint8_t code)
{
    return code == OPR_PRE_INC || code == OPR_PRE_DEC;
}

// Whether a value is other than 0 in its type's width (NormalizeValue(type, value) != 0): the
// test of a conditional jump.
[[gnu::always_inline]] inline bool NonZeroIn(uint16_t type, uint32_t value)
{
    const uint32_t width = type == BT_UCHAR || type == BT_CHAR ? 0xFFu : Is16(type) ? 0xFFFFu : 0xFFFFFFFFu;
    return (value & width) != 0;
}

// Mask of the bits that ! and ~ work on.
inline uint32_t TestMask(uint16_t type)
{
    if (type <= BT_CHAR)
        return 0xFF;
    if (Is16(type))
        return 0xFFFF;
    return 0xFFFFFFFFu;
}

// The unary operators that change the value alone: !, ~, unary - and +, and the empty operation.
[[gnu::always_inline]] inline void Unary(uint8_t code, OperandInStack& o)
{
    const uint32_t v = o.value;
    switch (code) {
    case OPR_NOT: {
        const uint32_t mask = TestMask(o.type);
        o.value = (v & ~mask) | ((v & mask) == 0 ? 1u : 0u);
        break;
    }
    case OPR_COMPLEMENT:
        o.value = v ^ TestMask(o.type);
        break;
    case OPR_NEGATE:
        switch (o.type) {
        case BT_UCHAR:
        case BT_CHAR:
            o.value = (v & 0xFFFFFF00u) | ((0u - v) & 0xFF);
            o.type = BT_CHAR;
            break;
        case BT_USHORT:
        case BT_SHORT:
        case BT_UINT:
        case BT_INT:
            o.value = Low16(v, 0u - v);
            if (o.type == BT_USHORT || o.type == BT_UINT)
                o.type = BT_INT;
            break;
        case BT_ULONG:
        case BT_LONG:
            o.value = 0u - v;
            o.type = BT_LONG;
            break;
        case BT_FLOAT:
            o.value = v ^ 0x80000000u;
            break;
        default:
            break;
        }
        break;
    default: // + and the empty operation
        break;
    }
}

// sizeof: an array's bytes, a literal's, or the size of the operand's type; an int value.
inline void SizeOf(OperandInStack& o)
{
    uint32_t size;
    if (o.kind == SC_ARRAY && o.symbol)
        size = uint32_t(o.symbol->GetCount()) * GetBaseTypeSize(o.symbol->type);
    else if (o.kind == pro::kOperandLiteral && o.literalOwner && o.type < o.literalOwner->initData.size())
        size = uint32_t(o.literalOwner->initData[o.type].count) * GetBaseTypeSize(o.literalOwner->initData[o.type].type);
    else
        size = GetBaseTypeSize(o.type);
    o = OperandInStack{};
    o.kind = pro::kOperandValue;
    o.type = BT_INT;
    o.value = size;
}

// Mode 2 through the conversion table.
[[gnu::cold, gnu::noinline]] inline void ConvertPairThroughTable(OperandInStack& l, OperandInStack& r)
{
    OperandPair pair;
    pair.leftType = l.type;
    pair.left = l.value;
    pair.rightType = r.type;
    pair.right = r.value;
    ConvertOperandPair(pair);
    l.type = pair.leftType;
    l.value = uint32_t(pair.left);
    r.type = pair.rightType;
    r.value = uint32_t(pair.right);
}

// Mode 2 for every pair: the common cases at once, the rest through the conversion table.
[[gnu::always_inline]] inline void ConvertPair(OperandInStack& l, OperandInStack& r)
{
    if (!ConvertPairQuick(l, r))
        ConvertPairThroughTable(l, r);
}

// What the operator's mode (the table's column) makes of its operands before its handler runs.
template <uint8_t mode>
[[gnu::always_inline]] inline void PrepareOperands(OperandInStack* l, OperandInStack& r)
{
    if constexpr (mode == 1)
        r.value = NormalizeValue(r.type, r.value);
    else if constexpr (mode == 2)
        ConvertPair(*l, r);
    else if constexpr (mode == 3) {
        if (r.kind != pro::kOperandLiteral)
            ConvertToLeft(*l, r);
    }
}

} // namespace script_ops
