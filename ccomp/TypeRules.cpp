// The language's types beside the interpreter's: promotions, result types and the casts between.
#include "ccomp/TypeRules.h"

#include "script/pcode/Pcode.h"

#include <cmath>
#include <cstring>

namespace ccomp {

using namespace pro;

uint16_t Promoted(uint16_t type)
{
    switch (type) {
    case BT_UCHAR:
    case BT_CHAR:
    case BT_SHORT:
        return BT_INT;
    case BT_USHORT:
        return BT_UINT;
    default:
        return type;
    }
}

uint16_t CommonType(uint16_t a, uint16_t b)
{
    if (a == BT_FLOAT || b == BT_FLOAT)
        return BT_FLOAT;
    a = Promoted(a);
    b = Promoted(b);
    if (a == BT_ULONG || b == BT_ULONG)
        return BT_ULONG;
    // A long holds every unsigned int: the pair becomes long.
    if (a == BT_LONG || b == BT_LONG)
        return BT_LONG;
    if (a == BT_UINT || b == BT_UINT)
        return BT_UINT;
    return BT_INT;
}

bool IsSignedType(uint16_t type)
{
    return type == BT_CHAR || type == BT_SHORT || type == BT_INT || type == BT_LONG;
}

bool SameRunType(uint16_t a, uint16_t b)
{
    auto family = [](uint16_t t) -> uint16_t {
        return t == BT_SHORT ? uint16_t(BT_INT) : t == BT_USHORT ? uint16_t(BT_UINT) : t;
    };
    return family(a) == family(b);
}

uint16_t ShiftType(uint16_t promotedLeft, uint8_t op)
{
    return op == OPR_SHR && promotedLeft == BT_INT ? static_cast<uint16_t>(BT_LONG) : promotedLeft;
}

namespace {

// What negation leaves: the interpreter makes an unsigned operand signed.
uint16_t NegatedType(uint16_t type)
{
    switch (type) {
    case BT_UCHAR: return BT_CHAR;
    case BT_USHORT:
    case BT_UINT: return BT_INT;
    case BT_ULONG: return BT_LONG;
    default: return type;
    }
}

// The interpreter gives a truth value the type of an operand, but 1 and 0 convert alike from
// every integer type.
bool IsTruthValue(const Node& n)
{
    return n.k == NK::Compare || n.k == NK::Not || n.k == NK::And || n.k == NK::Or;
}

// The interpreter's conversion from one type to another is C's, except from char and int to
// unsigned long, which it zero-extends (int -1 becomes 0000FFFF): through long it sign-extends.
bool ConvertsAsC(uint16_t from, uint16_t to)
{
    return !(to == BT_ULONG && (from == BT_CHAR || from == BT_INT));
}

} // namespace

namespace {

uint16_t Widened(uint16_t type)
{
    return type == BT_UCHAR ? static_cast<uint16_t>(BT_UINT) : type == BT_CHAR ? static_cast<uint16_t>(BT_INT) : type;
}

} // namespace

uint16_t PairType(uint16_t left, uint16_t right)
{
    left = Widened(left);
    right = Widened(right);
    if (left == right)
        return left;
    if (left == BT_FLOAT || right == BT_FLOAT)
        return BT_FLOAT;
    if (left == BT_ULONG || right == BT_ULONG)
        return BT_ULONG;
    if (left == BT_LONG || right == BT_LONG)
        return BT_LONG;
    if (left == BT_USHORT || left == BT_UINT)
        return left;
    if (right == BT_USHORT || right == BT_UINT)
        return right;
    return left; // a short meeting an int: both stay, computed as the left's
}

bool PairConvertsAsC(uint16_t left, uint16_t right)
{
    const uint16_t common = PairType(left, right);
    return ConvertsAsC(Widened(left), common) && ConvertsAsC(Widened(right), common);
}

uint16_t ValueType(const Node& n)
{
    const uint16_t at = RunType(n);
    return SameRunType(at, n.type.base) || IsTruthValue(n) ? at : n.type.base;
}

uint16_t RunType(const Node& n)
{
    switch (n.k) {
    case NK::Unary:
        if (n.op == OPR_NEGATE)
            return NegatedType(n.type.base);
        return n.type.base;
    case NK::SizeofVar:
        return BT_INT;
    case NK::Not:
        return n.kids[0]->type.IsFloat() ? static_cast<uint16_t>(BT_INT) : RunType(*n.kids[0]);
    case NK::Binary:
        if (n.op == OPR_SHL || n.op == OPR_SHR)
            return ShiftType(Promoted(n.kids[0]->type.base), n.op);
        return n.type.base;
    case NK::Compare: {
        uint16_t common = CommonType(n.kids[0]->type.base, n.kids[1]->type.base);
        return common == BT_FLOAT ? static_cast<uint16_t>(BT_INT) : common; // a float's by jumps
    }
    case NK::And:
    case NK::Or:
        return BT_INT;
    case NK::Comma:
        return RunType(*n.kids[1]);
    default:
        return n.type.base;
    }
}

std::vector<uint16_t> CastsFor(const Node& n, uint16_t to, bool exact)
{
    std::vector<uint16_t> casts;
    uint16_t at = RunType(n);
    // First C's own value of the expression, where the interpreter computed it in another type.
    if (!SameRunType(at, n.type.base) && !IsTruthValue(n) && n.type.base != BT_VOID) {
        casts.push_back(n.type.base);
        at = n.type.base;
    }
    if (SameRunType(at, to))
        return casts;
    if (!ConvertsAsC(at, to)) {
        casts.push_back(BT_LONG);
        at = BT_LONG;
    }
    if (exact)
        casts.push_back(to);
    return casts;
}

bool KeepsOnlyItsBits(const Node& n)
{
    switch (n.k) {
    case NK::Binary:
        return false;
    case NK::Unary:
        return n.op != OPR_NEGATE && n.op != OPR_COMPLEMENT && (n.op != OPR_PLUS || KeepsOnlyItsBits(*n.kids[0]));
    case NK::Comma:
        return KeepsOnlyItsBits(*n.kids[1]);
    case NK::Cond:
        return KeepsOnlyItsBits(*n.kids[1]) && KeepsOnlyItsBits(*n.kids[2]);
    default:
        return true;
    }
}

uint32_t ConvertConstant(uint32_t bits, uint16_t from, uint16_t to)
{
    double real = 0;
    long long whole = 0;
    bool isFloat = from == BT_FLOAT || from == BT_DOUBLE || from == BT_LDOUBLE;
    if (isFloat) {
        float f;
        std::memcpy(&f, &bits, 4);
        real = f;
        whole = std::isfinite(real) && std::fabs(real) < 9.2e18 ? static_cast<long long>(real) : 0;
    } else {
        switch (from) {
        case BT_UCHAR: whole = static_cast<uint8_t>(bits); break;
        case BT_CHAR: whole = static_cast<int8_t>(bits); break;
        case BT_USHORT:
        case BT_UINT: whole = static_cast<uint16_t>(bits); break;
        case BT_SHORT:
        case BT_INT: whole = static_cast<int16_t>(bits); break;
        case BT_LONG: whole = static_cast<int32_t>(bits); break;
        default: whole = bits; break;
        }
        real = static_cast<double>(whole);
    }
    if (to == BT_FLOAT || to == BT_DOUBLE || to == BT_LDOUBLE) {
        float f = static_cast<float>(real);
        uint32_t out;
        std::memcpy(&out, &f, 4);
        return out;
    }
    switch (to) {
    case BT_UCHAR:
    case BT_CHAR: return static_cast<uint32_t>(whole) & 0xFF;
    case BT_USHORT:
    case BT_SHORT:
    case BT_UINT:
    case BT_INT: return static_cast<uint32_t>(whole) & 0xFFFF;
    default: return static_cast<uint32_t>(whole);
    }
}

uint8_t CompoundBinary(uint8_t op)
{
    static constexpr uint8_t kBinary[] = {OPR_MUL, OPR_DIV, OPR_MOD, OPR_ADD, OPR_SUB,
                                          OPR_SHL, OPR_SHR, OPR_BIT_AND, OPR_BIT_XOR, OPR_BIT_OR};
    static_assert(OPR_OR_ASSIGN - OPR_MUL_ASSIGN + 1 == sizeof kBinary);
    return op >= OPR_MUL_ASSIGN && op <= OPR_OR_ASSIGN ? kBinary[op - OPR_MUL_ASSIGN] : uint8_t(OPR_NOP);
}

bool CompoundInPlace(uint8_t op, uint16_t left, uint16_t right)
{
    const uint8_t binary = CompoundBinary(op);
    const bool integers = left != BT_FLOAT && right != BT_FLOAT;
    // The low bits of a sum, product, left shift or bitwise result depend only on the low bits
    // of the operands: any integer right operand, narrowed to the left's type first, gives them.
    if (integers && (binary == OPR_ADD || binary == OPR_MUL || binary == OPR_SHL || binary == OPR_BIT_AND ||
                     binary == OPR_BIT_XOR || binary == OPR_BIT_OR))
        return true;
    // Otherwise only where C computes in the left's own type; the interpreter has no -, / and %
    // of the char types and shifts right with zero bits.
    const uint16_t common = binary == OPR_SHR ? Promoted(left) : CommonType(left, right);
    if (!SameRunType(common, left) || left == BT_UCHAR || left == BT_CHAR)
        return false;
    // (A long shifts right with zero bits however it is computed: see the language's differences.)
    return !(binary == OPR_SHR && IsSignedType(left) && left != BT_LONG);
}

} // namespace ccomp
