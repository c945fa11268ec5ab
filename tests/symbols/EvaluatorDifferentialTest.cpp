// Random expressions against the same arithmetic done in C with 8-, 16-, 32-bit and float types.
#include "symbols/Evaluator.h"

#include "symbols/BaseTypes.h"
#include "symbols/EvalMessages.h"
#include "symbols/TypeRecords.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// A typed value as C holds it; the type is the evaluator's base-type code.
struct Ref {
    uint16_t type = TypeUInt;
    uint32_t bits = 0; // the value as the evaluator holds it: zero-extended, or a single's bits
    bool divZero = false;

    int8_t I8() const { return static_cast<int8_t>(bits); }
    int16_t I16() const { return static_cast<int16_t>(bits); }
    uint16_t U16() const { return static_cast<uint16_t>(bits); }
    int32_t I32() const { return static_cast<int32_t>(bits); }
    uint32_t U32() const { return bits; }
    float Fl() const { return std::bit_cast<float>(bits); }
};

Ref Make(uint16_t type, int64_t v)
{
    Ref r;
    r.type = type;
    switch (type) {
    case TypeUChar:
    case TypeChar:
        r.bits = static_cast<uint8_t>(v);
        break;
    case TypeUInt:
    case TypeInt:
        r.bits = static_cast<uint16_t>(v);
        break;
    default:
        r.bits = static_cast<uint32_t>(v);
    }
    return r;
}

Ref MakeF(float f)
{
    Ref r;
    r.type = TypeFloat;
    r.bits = std::bit_cast<uint32_t>(f);
    return r;
}

// The value as a C number of its own type.
int64_t Num(const Ref& r)
{
    switch (r.type) {
    case TypeUChar: return static_cast<uint8_t>(r.bits);
    case TypeChar: return r.I8();
    case TypeUInt: return r.U16();
    case TypeInt: return r.I16();
    case TypeULong: return r.U32();
    default: return r.I32();
    }
}

Ref Promote(const Ref& r)
{
    if (r.type == TypeUChar)
        return Make(TypeUInt, static_cast<uint8_t>(r.bits));
    if (r.type == TypeChar)
        return Make(TypeInt, r.I8());
    return r;
}

// Conversions between the types this test uses. Different from C on purpose: char and int
// zero-extend to unsigned long.
Ref Convert(const Ref& r, uint16_t to)
{
    if (r.type == to)
        return r;
    if (to == TypeFloat)
        return r.type == TypeULong ? MakeF(static_cast<float>(r.U32())) : MakeF(static_cast<float>(Num(r)));
    if (to == TypeULong && (r.type == TypeChar || r.type == TypeInt))
        return Make(to, r.type == TypeChar ? static_cast<uint8_t>(r.bits) : r.U16());
    return Make(to, Num(r));
}

uint16_t CommonType(uint16_t a, uint16_t b)
{
    for (uint16_t t : {TypeFloat, TypeULong, TypeLong, TypeUInt})
        if (a == t || b == t)
            return t;
    return TypeInt;
}

int Width(uint16_t t)
{
    return t == TypeUInt || t == TypeInt ? 16 : 32;
}

enum Bin { Mul, Div, Add, Sub, Shl, Shr, Lt, Le, Gt, Ge, Eq, Ne, And, Xor, Or, LAnd, LOr, BinCount };
const char* const kBinText[] = {"*", "/", "+", "-", "<<", ">>", "<", "<=", ">", ">=", "==", "!=", "&", "^", "|", "&&", "||"};

// Comparisons and logic answer an unsigned int 0 or 1, whatever the operands' type.
template <typename T>
bool Compare(Bin op, T a, T b, Ref& out)
{
    switch (op) {
    case Lt: out = Make(TypeUInt, a < b); return true;
    case Le: out = Make(TypeUInt, a <= b); return true;
    case Gt: out = Make(TypeUInt, a > b); return true;
    case Ge: out = Make(TypeUInt, a >= b); return true;
    case Eq: out = Make(TypeUInt, a == b); return true;
    case Ne: out = Make(TypeUInt, a != b); return true;
    case LAnd: out = Make(TypeUInt, a != T{} && b != T{}); return true; // both sides already computed
    case LOr: out = Make(TypeUInt, a != T{} || b != T{}); return true;
    default: return false;
    }
}

template <class T>
Ref IntOp(Bin op, T a, T b, uint16_t t, bool& refused)
{
    using W = std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>;
    W x = a, y = b;
    if (Ref r; Compare(op, a, b, r))
        return r;
    switch (op) {
    case Mul: return Make(t, static_cast<int64_t>(static_cast<T>(static_cast<uint64_t>(x) * static_cast<uint64_t>(y))));
    case Div: return Make(t, static_cast<int64_t>(static_cast<T>(x / y)));
    case Add: return Make(t, static_cast<int64_t>(static_cast<T>(static_cast<uint64_t>(x) + static_cast<uint64_t>(y))));
    case Sub: return Make(t, static_cast<int64_t>(static_cast<T>(static_cast<uint64_t>(x) - static_cast<uint64_t>(y))));
    case Shl: return Make(t, static_cast<int64_t>(static_cast<T>(static_cast<uint64_t>(x) << b)));
    case Shr: return Make(t, static_cast<int64_t>(static_cast<T>(a >> b)));
    case And: return Make(t, static_cast<int64_t>(static_cast<T>(a & b)));
    case Xor: return Make(t, static_cast<int64_t>(static_cast<T>(a ^ b)));
    case Or: return Make(t, static_cast<int64_t>(static_cast<T>(a | b)));
    default: refused = true; return {};
    }
}

Ref FloatOp(Bin op, float a, float b, bool& refused)
{
    if (Ref r; Compare(op, a, b, r))
        return r;
    switch (op) {
    case Mul: return MakeF(a * b);
    case Div: return MakeF(a / b);
    case Add: return MakeF(a + b);
    case Sub: return MakeF(a - b);
    default: refused = true; return {};
    }
}

// Applies a binary operator; false when the operator is left out for these operands.
bool Binary(Bin op, const Ref& l, const Ref& r, Ref& out)
{
    Ref a = Promote(l), b = Promote(r);
    uint16_t t = CommonType(a.type, b.type);
    a = Convert(a, t);
    b = Convert(b, t);
    bool refused = false;
    if (op == Shl || op == Shr) {
        if (t == TypeFloat || b.U32() >= static_cast<uint32_t>(Width(t)))
            return false; // shifts by the width or more differ from C on purpose
    }
    out.divZero = l.divZero || r.divZero;
    if (op == Div && (t == TypeFloat ? b.bits == 0 : b.bits == 0)) {
        out = Make(TypeUInt, 0);
        out.divZero = true;
        return true;
    }
    bool dz = out.divZero;
    switch (t) {
    case TypeFloat: out = FloatOp(op, a.Fl(), b.Fl(), refused); break;
    case TypeULong: out = IntOp<uint32_t>(op, a.U32(), b.U32(), t, refused); break;
    case TypeLong: out = IntOp<int32_t>(op, a.I32(), b.I32(), t, refused); break;
    case TypeUInt: out = IntOp<uint16_t>(op, a.U16(), b.U16(), t, refused); break;
    default: out = IntOp<int16_t>(op, a.I16(), b.I16(), t, refused); break;
    }
    out.divZero = dz;
    return !refused;
}

class Generator {
public:
    explicit Generator(uint32_t seed) : rng_(seed) {}

    uint32_t Next(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

    // expr -> literal | "(" expr op expr ")" | unary "(" expr ")" | cast "(" expr ")"
    std::string Expr(int depth, Ref& value)
    {
        std::string text;
        if (depth == 0 || Next(4) == 0)
            text = Literal(value);
        else {
            for (;;) {
                Ref l, r, out;
                std::string lt = Expr(depth - 1, l);
                std::string rt = Expr(depth - 1, r);
                Bin op = static_cast<Bin>(Next(BinCount));
                if (Binary(op, l, r, out)) {
                    text = "(" + lt + kBinText[op] + rt + ")";
                    value = out;
                    break;
                }
            }
        }
        if (Next(3) == 0)
            text = Decorate(text, value);
        return text;
    }

private:
    std::string Literal(Ref& value)
    {
        char buf[48];
        if (Next(6) == 0) {
            // Quarters are exact in a single; a few get an exponent form.
            float f = static_cast<float>(Next(4000)) / 4.0f;
            value = MakeF(f);
            if (Next(3) == 0)
                std::snprintf(buf, sizeof buf, "%u.%02uE0", static_cast<unsigned>(f), static_cast<unsigned>((f - static_cast<unsigned>(f)) * 100));
            else
                std::snprintf(buf, sizeof buf, "%u.%02u", static_cast<unsigned>(f), static_cast<unsigned>((f - static_cast<unsigned>(f)) * 100));
            return buf;
        }
        uint32_t v;
        switch (Next(4)) {
        case 0: v = Next(16); break;
        case 1: v = Next(0x100); break;
        case 2: v = Next(0x10000); break;
        default: v = static_cast<uint32_t>(rng_()); break;
        }
        bool suffixL = Next(8) == 0;
        value = Make(suffixL || v > 0xFFFF ? TypeULong : TypeUInt, v);
        switch (Next(4)) {
        case 0: std::snprintf(buf, sizeof buf, "0x%X", v); break;
        case 1: std::snprintf(buf, sizeof buf, "0%XH", v); break;
        case 2:
            if (v < 0x100) {
                std::string bin;
                for (int i = 7; i >= 0; --i)
                    bin += (v >> i) & 1 ? '1' : '0';
                std::snprintf(buf, sizeof buf, "%sB", bin.c_str());
                break;
            }
            [[fallthrough]];
        default: std::snprintf(buf, sizeof buf, "%u", v); break;
        }
        return std::string(buf) + (suffixL ? "L" : "");
    }

    std::string Decorate(const std::string& inner, Ref& value)
    {
        Ref p = Promote(value);
        switch (Next(4)) {
        case 0: { // unary minus: a value below 0x8000 of unsigned int becomes int
            Ref out;
            switch (p.type) {
            case TypeUInt: out = p.U16() < 0x8000 ? Make(TypeInt, -static_cast<int32_t>(p.U16()))
                                                  : Make(TypeULong, 0u - static_cast<uint32_t>(p.U16())); break;
            case TypeInt: out = Make(TypeInt, -static_cast<int32_t>(p.I16())); break;
            case TypeULong: out = Make(TypeULong, 0u - p.U32()); break;
            case TypeLong: out = Make(TypeLong, static_cast<int32_t>(0u - p.U32())); break;
            default: out = MakeF(-p.Fl()); break;
            }
            out.divZero = value.divZero;
            value = out;
            return "-(" + inner + ")";
        }
        case 1: {
            bool zero = p.type == TypeFloat ? p.bits == 0 : p.bits == 0;
            bool dz = value.divZero;
            value = Make(TypeUInt, zero);
            value.divZero = dz;
            return "!(" + inner + ")";
        }
        case 2:
            if (p.type != TypeFloat) {
                bool dz = value.divZero;
                value = Make(p.type, ~static_cast<int64_t>(p.bits));
                value.divZero = dz;
                return "~(" + inner + ")";
            }
            [[fallthrough]];
        default: {
            static const std::pair<uint16_t, const char*> casts[] = {
                {TypeChar, "char"}, {TypeUChar, "unsigned char"}, {TypeInt, "int"}, {TypeUInt, "uint"},
                {TypeLong, "long"}, {TypeULong, "unsigned long"}, {TypeFloat, "float"}};
            auto [to, name] = casts[Next(7)];
            if (value.type == TypeFloat && to != TypeFloat)
                return inner; // out-of-range float to integer is no C to compare with
            bool dz = value.divZero;
            Ref out = to == TypeFloat || to == TypeULong ? Convert(value, to) : Make(to, Num(value));
            out.divZero = dz;
            value = out;
            return std::string("(") + name + ")(" + inner + ")";
        }
        }
    }

    std::mt19937 rng_;
};

TEST(EvaluatorDifferentialTest, RandomExpressionsMatchCArithmetic)
{
    TypeTable().clear();
    Generator gen(20240611);
    int compared = 0;
    for (int i = 0; i < 4000; ++i) {
        Ref expected;
        std::string text = gen.Expr(3, expected);
        if (text.size() > 256)
            continue;
        SCOPED_TRACE(text);
        const ExprValue* r = EvaluateExpression(text.c_str(), '\0');
        if (expected.divZero) {
            EXPECT_EQ(r->error, ErrDivideByZero);
            continue;
        }
        ASSERT_EQ(r->error, 0);
        EXPECT_EQ(r->type, expected.type);
        if (expected.type == TypeFloat && std::isnan(expected.Fl()))
            EXPECT_TRUE(std::isnan(std::bit_cast<float>(static_cast<uint32_t>(r->value))));
        else
            EXPECT_EQ(r->value, expected.bits);
        ++compared;
    }
    EXPECT_GT(compared, 3000);
}

} // namespace
