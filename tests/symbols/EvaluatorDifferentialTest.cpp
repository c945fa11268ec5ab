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
#include <utility>
#include <vector>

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

private:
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

// C's binary precedence (multiplicative binds tightest, logical or least); every level is left
// associative. Written from the language's grammar, not from the evaluator's tables.
int CLevel(Bin op)
{
    switch (op) {
    case Mul: case Div: return 10;
    case Add: case Sub: return 9;
    case Shl: case Shr: return 8;
    case Lt: case Le: case Gt: case Ge: return 7;
    case Eq: case Ne: return 6;
    case And: return 5;
    case Xor: return 4;
    case Or: return 3;
    case LAnd: return 2;
    default: return 1; // LOr
    }
}

// A chain of operands and binary operators as written, without parentheses.
struct Chain {
    std::vector<Ref> operands;
    std::vector<Bin> ops; // ops[i] stands between operands[i] and operands[i + 1]
};

// Reference parse of a chain by precedence climbing: false when an operation in it is one this
// test leaves out.
bool Climb(const Chain& c, size_t& next, int minLevel, Ref& lhs)
{
    while (next < c.ops.size() && CLevel(c.ops[next]) >= minLevel) {
        Bin op = c.ops[next];
        Ref rhs = c.operands[next + 1];
        ++next;
        while (next < c.ops.size() && CLevel(c.ops[next]) > CLevel(op))
            if (!Climb(c, next, CLevel(op) + 1, rhs))
                return false;
        Ref out;
        if (!Binary(op, lhs, rhs, out))
            return false;
        lhs = out;
    }
    return true;
}

bool Reference(const Chain& c, Ref& value)
{
    size_t next = 0;
    value = c.operands.at(0);
    return Climb(c, next, 1, value) && next == c.ops.size();
}

// Expressions written as C would parse them, without the parentheses that would fix the order.
class FlatGenerator {
public:
    explicit FlatGenerator(uint32_t seed) : rng_(seed), literals_(seed ^ 0x5EED) {}

    // A chain of 2 to 7 operands (2 to 4 inside parentheses, so that the evaluator's stacks always
    // hold what is pending); an operand is a literal with up to two prefix operators, or (rarely,
    // and only at depth > 0) a parenthesised chain of its own. False when the reference refuses
    // the chain's arithmetic.
    bool Expr(int depth, std::string& text, Ref& value)
    {
        Chain chain;
        text.clear();
        uint32_t n = 2 + Next(depth > 0 ? 6 : 3);
        for (uint32_t i = 0; i < n; ++i) {
            if (i > 0) {
                Bin op = static_cast<Bin>(Next(BinCount));
                chain.ops.push_back(op);
                text += std::string(" ") + kBinText[op] + " ";
            }
            Ref operand;
            std::string operandText;
            if (depth > 0 && Next(6) == 0) {
                if (!Expr(depth - 1, operandText, operand))
                    return false;
                operandText = "(" + operandText + ")";
            } else {
                operandText = Operand(operand);
            }
            chain.operands.push_back(operand);
            text += operandText;
        }
        return Reference(chain, value);
    }

private:
    uint32_t Next(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

    std::string Operand(Ref& value)
    {
        std::string text = literals_.Literal(value);
        int last = -1;
        for (uint32_t k = Next(5) < 3 ? 0 : 1 + Next(2); k > 0; --k) {
            int code = static_cast<int>(Next(4));
            if (code == last)
                continue; // a prefix operator doubled is refused
            std::string prefix;
            if (!Prefix(code, value, prefix))
                continue;
            text = prefix + text;
            last = code;
        }
        return text;
    }

    // 0 unary minus, 1 "!", 2 "~", 3 a cast; the same rules as the parenthesised generator.
    bool Prefix(int code, Ref& value, std::string& text)
    {
        Ref p = Promote(value);
        bool dz = value.divZero;
        Ref out;
        switch (code) {
        case 0:
            switch (p.type) {
            case TypeUInt: out = p.U16() < 0x8000 ? Make(TypeInt, -static_cast<int32_t>(p.U16()))
                                                  : Make(TypeULong, 0u - static_cast<uint32_t>(p.U16())); break;
            case TypeInt: out = Make(TypeInt, -static_cast<int32_t>(p.I16())); break;
            case TypeULong: out = Make(TypeULong, 0u - p.U32()); break;
            case TypeLong: out = Make(TypeLong, static_cast<int32_t>(0u - p.U32())); break;
            default: out = MakeF(-p.Fl()); break;
            }
            text = "-";
            break;
        case 1:
            out = Make(TypeUInt, p.bits == 0);
            text = "!";
            break;
        case 2:
            if (p.type == TypeFloat)
                return false;
            out = Make(p.type, ~static_cast<int64_t>(p.bits));
            text = "~";
            break;
        default: {
            static const std::pair<uint16_t, const char*> casts[] = {
                {TypeChar, "char"}, {TypeUChar, "unsigned char"}, {TypeInt, "int"}, {TypeUInt, "uint"},
                {TypeLong, "long"}, {TypeULong, "unsigned long"}, {TypeFloat, "float"}};
            auto [to, name] = casts[Next(7)];
            if (value.type == TypeFloat && to != TypeFloat)
                return false;
            out = to == TypeFloat || to == TypeULong ? Convert(value, to) : Make(to, Num(value));
            text = std::string("(") + name + ")";
            break;
        }
        }
        out.divZero = dz;
        value = out;
        return true;
    }

    std::mt19937 rng_;
    Generator literals_;
};

// The evaluator against the reference on one text: a division by zero is an error, anything
// else the same type and bits (any NaN for a NaN). True when a value was compared.
bool EvaluatesAsReference(const std::string& text, const Ref& expected)
{
    const ExprValue* r = EvaluateExpression(text.c_str(), '\0');
    if (expected.divZero) {
        EXPECT_EQ(r->error, ErrDivideByZero);
        return false;
    }
    // A refused expression ends the test (the caller looks for the fatal failure).
    [&] { ASSERT_EQ(r->error, 0); }();
    if (r->error != 0)
        return false;
    EXPECT_EQ(r->type, expected.type);
    if (expected.type == TypeFloat && std::isnan(expected.Fl()))
        EXPECT_TRUE(std::isnan(std::bit_cast<float>(static_cast<uint32_t>(r->value))));
    else
        EXPECT_EQ(r->value, expected.bits);
    return true;
}

TEST(EvaluatorDifferentialTest, PrecedenceAndAssociativityMatchC)
{
    TypeTable().clear();
    FlatGenerator gen(20261217);
    int compared = 0, refused = 0;
    for (int i = 0; i < 6000; ++i) {
        std::string text;
        Ref expected;
        if (!gen.Expr(1, text, expected) || text.size() > 256) {
            ++refused;
            continue;
        }
        SCOPED_TRACE(text);
        if (EvaluatesAsReference(text, expected))
            ++compared;
        if (testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_GT(compared, 2000) << refused << " chains left out";
}

// The reference's levels against C's own parse: each text is compiled as C, and its value there
// is what the evaluator and the reference must both give. The operands keep every step between 0
// and 0x7FFF, where the evaluator's 16-bit arithmetic and C's agree; each line would change its
// value under a neighbouring level or the other associativity.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#pragma GCC diagnostic ignored "-Wint-in-bool-context"
#pragma GCC diagnostic ignored "-Wbool-compare"
#define C_PARSE(e) {#e, static_cast<uint32_t>(e)}
const std::pair<const char*, uint32_t> kCParsed[] = {
    C_PARSE(2 + 3 * 4), C_PARSE(2 * 3 + 4), C_PARSE(20 - 6 / 2), C_PARSE(100 / 10 / 5), C_PARSE(12 / 2 * 3),
    C_PARSE(10 - 4 - 3), C_PARSE(5 - 3 + 1), C_PARSE(1 << 2 + 1), C_PARSE(64 >> 1 + 1), C_PARSE(1 << 3 >> 1),
    C_PARSE(256 >> 2 >> 1), C_PARSE(1 < 2 << 3), C_PARSE(3 < 2 == 0), C_PARSE(5 > 4 > 3), C_PARSE(2 == 2 < 3),
    C_PARSE(3 != 2 != 1), C_PARSE(6 & 2 == 2), C_PARSE(1 ^ 3 & 2), C_PARSE(6 | 1 ^ 7), C_PARSE(0 && 1 | 1),
    C_PARSE(1 || 0 && 0), C_PARSE(5 - 3 & 6), C_PARSE(8 - 2 - 1 << 1), C_PARSE(1 + 2 == 3), C_PARSE(2 <= 1 >= 0),
    C_PARSE(7 ^ 1 ^ 2), C_PARSE(9 & 5 & 3), C_PARSE(4 | 2 | 1), C_PARSE(1 || 1 || 0), C_PARSE(6 / 3 >> 1),
    C_PARSE(3 + 4 * 2 - 6 / 3 << 1 < 30 == 1 & 7 ^ 2 | 8 && 5 || 0),
    C_PARSE(0 || 4 & 5 | 2 ^ 3 && 1 + 1 << 2 > 7 != 0), C_PARSE(!0 + 1), C_PARSE(~0 & 15), C_PARSE(!1 == 0),
};
#undef C_PARSE
#pragma GCC diagnostic pop

TEST(EvaluatorDifferentialTest, ReferenceLevelsAreCsOwn)
{
    TypeTable().clear();
    for (const auto& [text, value] : kCParsed) {
        SCOPED_TRACE(text);
        const ExprValue* r = EvaluateExpression(text, '\0');
        ASSERT_EQ(r->error, 0);
        EXPECT_EQ(r->value, value);

        // The same text through the reference (plain decimal operands and binary operators).
        std::string t = text;
        if (t.find_first_of("!~") != std::string::npos)
            continue;
        Chain chain;
        size_t at = 0;
        while (at < t.size()) {
            size_t end = t.find(' ', at);
            std::string word = t.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? t.size() : end + 1;
            if (chain.operands.size() == chain.ops.size()) {
                chain.operands.push_back(Make(TypeUInt, std::stoi(word)));
                continue;
            }
            int op = 0;
            while (op < BinCount && word != kBinText[op])
                ++op;
            ASSERT_LT(op, BinCount) << word;
            chain.ops.push_back(static_cast<Bin>(op));
        }
        Ref expected;
        ASSERT_TRUE(Reference(chain, expected));
        EXPECT_EQ(expected.bits, value);
    }
}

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
        if (EvaluatesAsReference(text, expected))
            ++compared;
        if (testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_GT(compared, 3000);
}

} // namespace
