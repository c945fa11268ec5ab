// The operator-precedence parser of expressions: tokens, action table, casts, names, result.
#include "symbols/Evaluator.h"

#include "common/MemHelpers.h"
#include "symbols/BaseTypes.h"
#include "symbols/EvalLookups.h"
#include "symbols/EvalMessages.h"
#include "symbols/ExprOperators.h"
#include "symbols/NumberLiteral.h"
#include "symbols/TargetMemory.h"
#include "symbols/TypeRecords.h"

#include <array>
#include <cstring>

namespace {

// Parses and evaluates an expression in one pass with two stacks, operands and pending operators.
// Run copies the text into a buffer and takes tokens from it: numbers and names go onto the
// operand stack, operators go through Handle, which compares them with the top pending operator in
// a table of these actions. Values are computed during the parse, with no tree built. When the end
// of the text meets the end marker at the bottom of the operator stack, BuildResult turns the one
// remaining operand into the result. The first error stops the parse.
enum Action : uint8_t {
    ActFinish = 0,
    ActShift = 1,
    ActReduceShift = 2,
    ActCloseParen = 3,
    ActReduceRetry = 4,
    ActParenExpected = 5,
    ActUnmatched = 6,
    ActCloseBracket = 7,
};

constexpr bool IsPostfix(int op)
{
    return op == OpDot || op == OpArrow || op == OpSpace;
}

// This test and the one for binary operators compare enum values, so each group must stay
// contiguous in the operator enum; an operator inserted between the bounds joins the group.
constexpr bool IsPrefix(int op)
{
    return op >= OpNot && op <= OpSizeof;
}

constexpr bool IsBinary(int op)
{
    return op >= OpMul && op <= OpAssign;
}

// Binary precedence, higher binds tighter. ORDER OPERATOR
constexpr int Precedence(int op)
{
    switch (op) {
    case OpMul: case OpDiv: case OpRem: return 10;
    case OpAdd: case OpSub: return 9;
    case OpShl: case OpShr: return 8;
    case OpLt: case OpLe: case OpGt: case OpGe: return 7;
    case OpEq: case OpNe: return 6;
    case OpAnd: return 5;
    case OpXor: return 4;
    case OpOr: return 3;
    case OpLAnd: return 2;
    case OpLOr: return 1;
    default: return 0; // "="
    }
}

// action[top of operator stack][input]
constexpr auto MakeActionTable()
{
    std::array<std::array<uint8_t, OpCount>, OpCount> t{};
    for (int top = 0; top < OpCount; ++top) {
        for (int in = 0; in < OpCount; ++in) {
            uint8_t a = ActFinish;
            bool opener = in == OpLBracket || in == OpLParen || IsPostfix(in);
            if (top == OpEnd) {
                a = in == OpEnd ? ActFinish : (in == OpRBracket || in == OpRParen) ? ActUnmatched : ActShift;
            } else if (top == OpLBracket) {
                a = in == OpEnd ? ActParenExpected : in == OpRBracket ? ActCloseBracket : in == OpRParen ? ActUnmatched : ActShift;
            } else if (top == OpLParen) {
                a = in == OpEnd ? ActParenExpected : in == OpRBracket ? ActUnmatched : in == OpRParen ? ActCloseParen : ActShift;
            } else if (top == OpRBracket || top == OpRParen) {
                a = ActFinish;
            } else if (IsPostfix(top)) {
                // A postfix operator binds tightest, so a following "[" or postfix operator first
                // completes it: in "a.b[2]" the member is taken before the index is opened.
                if (top == OpArrow && in == OpArrow)
                    a = ActFinish; // "->" straight after a "->" member
                else if (in == OpLParen)
                    a = ActShift;
                else if (in == OpLBracket || IsPostfix(in))
                    a = ActReduceShift;
                else
                    a = ActReduceRetry;
            } else if (IsPrefix(top)) {
                // An opener after the operand is shifted above the prefix operator and so applies
                // first: "-a[1]" indexes before it negates, while "-a+1" negates before it adds.
                if (opener)
                    a = ActShift;
                else if (IsPrefix(in))
                    a = in == top ? ActFinish : ActShift;
                else
                    a = ActReduceRetry;
            } else { // binary
                if (opener || IsPrefix(in))
                    a = ActShift;
                else if (IsBinary(in)) {
                    // A tighter input operator waits on top: in "1+2*3" the "*" (10) is shifted
                    // over "+" (9) and gives 6 before the sum 7. Equal precedence reduces first,
                    // so "8-3-2" is (8-3)-2 = 3, while "=" is shifted and groups from the right.
                    // One reduction is enough for equal precedence, because the entry below binds
                    // looser, is an opening bracket or is the end marker.
                    int pt = Precedence(top), pi = Precedence(in);
                    if (pi > pt)
                        a = ActShift;
                    else if (pi == pt)
                        a = in == OpAssign ? ActShift : ActReduceShift;
                    else
                        a = ActReduceRetry;
                } else {
                    a = ActReduceRetry;
                }
            }
            t[top][in] = a;
        }
    }
    return t;
}

constexpr auto kActions = MakeActionTable();

struct OperatorToken {
    const char* text;
    uint8_t len;
    uint8_t code;
};

// Longer spellings before their prefixes.
const OperatorToken kOperatorTokens[] = {
    {"->", 2, OpArrow}, {"/", 1, OpDiv},  {"[", 1, OpLBracket}, {"]", 1, OpRBracket}, {"(", 1, OpLParen},
    {")", 1, OpRParen}, {".", 1, OpDot},  {"~", 1, OpCompl},    {"^", 1, OpXor},      {"<<", 2, OpShl},
    {">>", 2, OpShr},   {"<=", 2, OpLe},  {">=", 2, OpGe},      {"==", 2, OpEq},      {"!=", 2, OpNe},
    {"||", 2, OpLOr},   {"&&", 2, OpLAnd}, {"!", 1, OpNot},     {"<", 1, OpLt},       {">", 1, OpGt},
    {"|", 1, OpOr},     {"=", 1, OpAssign},
};

struct CastName {
    const char* text;
    uint8_t len;
    uint16_t type;
};

// Compared over their own length, in this order: "integer" is read as "int".
const CastName kCastNames[] = {
    {"char", 4, TypeChar},           {"short", 5, TypeShort},         {"int", 3, TypeInt},
    {"long", 4, TypeLong},           {"float", 5, TypeFloat},         {"double", 6, TypeDouble},
    {"unsigned char", 13, TypeUChar}, {"uchar", 5, TypeUChar},        {"unsigned short", 14, TypeUShort},
    {"ushort", 6, TypeUShort},       {"unsigned int", 12, TypeUInt},  {"uint", 4, TypeUInt},
    {"unsigned long", 13, TypeULong}, {"ulong", 5, TypeULong},        {"signed char", 11, TypeChar},
    {"signed short", 12, TypeShort}, {"signed int", 10, TypeInt},     {"signed long", 11, TypeLong},
};

// Holds the parser state of one evaluation; Run resets it at the start, so one object serves
// successive texts. operandExpected_ tells whether the next token should start an operand and so
// decides between unary and binary readings. lastOpToken_ is the last operator token, -1 before
// the first. ops_ has one place more than the pending limit, for the end marker.
class Evaluator {
public:
    const ExprValue* Run(const char* text, char terminator);

private:
    void SkipBlanks()
    {
        while (buf_[pos_] == ' ')
            ++pos_;
    }
    bool Fail(uint16_t error)
    {
        result_.error = error;
        return false;
    }
    bool PushOperand(const ExprOperand& op);
    bool PushOperator(const ExprOpEntry& entry);
    bool Reduce();
    // Hands an input operator to the action table; sets done_ when the result is built.
    bool Handle(const ExprOpEntry& entry);
    bool TryCast(bool& matched);
    bool ReadName();
    bool BuildResult();

    char buf_[kMaxExprText + 1];
    size_t pos_ = 0;
    OperandStack operands_;
    ExprOpEntry ops_[kMaxPendingOperators + 1];
    int opCount_ = 0;
    bool operandExpected_ = true;
    int lastOpToken_ = -1;
    bool done_ = false;
    ExprValue result_;
};

bool Evaluator::PushOperand(const ExprOperand& op)
{
    if (operands_.count >= kMaxOperands)
        return Fail(ErrInternal);
    operands_.items[operands_.count++] = op;
    return true;
}

bool Evaluator::PushOperator(const ExprOpEntry& entry)
{
    if (opCount_ >= kMaxPendingOperators + 1)
        return Fail(ErrInternal);
    ops_[opCount_++] = entry;
    return true;
}

bool Evaluator::Reduce()
{
    uint16_t err = ReduceOperator(ops_[opCount_ - 1], operands_);
    --opCount_;
    return err ? Fail(err) : true;
}

// For "2*(3+4)" the "*", "(" and "+" are shifted; ")" reduces "+" to 7 and, looked up again,
// removes the "("; the end of the text reduces "*" to 14, then meets the end marker and finishes.
// Returns false once an error is set.
bool Evaluator::Handle(const ExprOpEntry& entry)
{
    for (;;) {
        uint8_t top = ops_[opCount_ - 1].code;
        switch (kActions[top][entry.code]) {
        case ActFinish:
            // The finish action also fills the table cells of operators that may not follow each
            // other, so with operators still pending it is an error; the lone end marker leads to
            // the result.
            if (opCount_ > 1)
                return Fail(ErrMissingOperand);
            done_ = true;
            return BuildResult();
        case ActShift:
            return PushOperator(entry);
        case ActReduceShift:
            return Reduce() && PushOperator(entry);
        case ActCloseParen:
            // Run sets operandExpected_ before it calls Handle, so it must be cleared here: in
            // "(5)-1" the "-" would otherwise be taken as a negation.
            --opCount_;
            operandExpected_ = false;
            return true;
        case ActReduceRetry:
            // The loop ends because each round removes one operator and the end marker's row holds
            // no reduction.
            if (!Reduce())
                return false;
            continue;
        case ActParenExpected:
            return Fail(ErrParenExpected);
        case ActUnmatched:
            return Fail(ErrUnmatchedClose);
        case ActCloseBracket: {
            uint16_t err = IndexOperands(operands_);
            if (err)
                return Fail(err);
            --opCount_;
            operandExpected_ = false;
            return true;
        }
        default:
            return Fail(ErrInternal);
        }
    }
}

// cast -> "(" [letter ":"] typeName ["*"] ")" | "(" ["struct " | "union "] tag "*" ")"
bool Evaluator::TryCast(bool& matched)
{
    matched = false;
    // Scans with its own position and moves pos_ just when the cast is complete, so that text
    // which turns out to be no cast can be read again as a name.
    size_t p = pos_;
    uint8_t space = 0;
    if (buf_[p + 1] == ':' && buf_[p] != '\0') {
        space = TargetSpaceByLetter(buf_[p]);
        if (space == kNoSpace)
            return Fail(ErrInvalidMnemonic);
        p += 2;
        while (buf_[p] == ' ')
            ++p;
    }
    ExprOpEntry entry;
    entry.code = OpCast;
    entry.castSpace = space;
    // The rest of a pointer cast, from its '*': blanks, then the closing parenthesis.
    auto pointerTo = [&](uint16_t base) {
        // One level of pointer is accepted: after the '*' only blanks may come before ")", so
        // "(char**)" fails. castType gets the number of the pointer type, while castBase keeps the
        // type pointed to.
        ++p;
        while (buf_[p] == ' ')
            ++p;
        if (buf_[p] != ')')
            return Fail(ErrImproperConversion);
        ++p;
        entry.pointerCast = true;
        entry.castBase = base;
        entry.castType = MakePointerType(base);
        return true;
    };

    const CastName* name = nullptr;
    for (const CastName& c : kCastNames)
        if (std::strncmp(buf_ + p, c.text, c.len) == 0) {
            name = &c;
            break;
        }
    if (name) {
        p += name->len;
        while (buf_[p] == ' ')
            ++p;
        if (buf_[p] == ')') {
            entry.castType = name->type;
            entry.castBase = name->type;
            ++p;
        } else if (buf_[p] == '*') {
            if (!pointerTo(name->type))
                return false;
        } else {
            return Fail(ErrImproperConversion);
        }
    } else {
        bool keyword = false;
        if (std::strncmp(buf_ + p, "struct ", 7) == 0) {
            p += 7;
            keyword = true;
        } else if (std::strncmp(buf_ + p, "union ", 6) == 0) {
            p += 6;
            keyword = true;
        }
        size_t tagStart = p;
        while (IsIdentChar(static_cast<uint8_t>(buf_[p])))
            ++p;
        std::string tag(buf_ + tagStart, p - tagStart);
        while (buf_[p] == ' ')
            ++p;
        // Only a known tag makes a pointer cast, so that "(P1*2)" stays a product.
        uint16_t type = tag.empty() ? 0 : FindTypeByName(tag.c_str());
        if (type == 0 || buf_[p] != '*') {
            if (keyword)
                return Fail(ErrImproperConversion);
            return true; // not a cast: read as a name
        }
        if (!pointerTo(type))
            return false;
    }
    matched = true;
    pos_ = p;
    SkipBlanks();
    // The cast takes the place of its "(".
    --opCount_;
    // operandExpected_ is still true from the "(", so in "(char)-1" the "-" after the cast is read
    // as a negation.
    lastOpToken_ = OpCast;
    return Handle(entry);
}

// name -> ["#"] identChar*   (a member after "." or "->")
bool Evaluator::ReadName()
{
    if (!operandExpected_)
        return Fail(ErrOperationMissing);
    size_t start = pos_;
    if (buf_[pos_] == '#')
        ++pos_;
    while (IsIdentChar(static_cast<uint8_t>(buf_[pos_])) && pos_ - start < kMaxExprText)
        ++pos_;
    char name[kMaxExprText + 1];
    size_t len = pos_ - start;
    std::memcpy(name, buf_ + start, len);
    name[len] = '\0';
    SkipBlanks();

    ExprOperand op;
    if (lastOpToken_ == OpDot || lastOpToken_ == OpArrow) {
        if (operands_.count < 1)
            return Fail(ErrMissingOperand);
        // The object left of the operator is still on top of the operand stack; "." searches its
        // own type, "->" the type it points to. The member is pushed above it, and both wait there
        // for the operator's reduction.
        const ExprOperand& below = operands_.Top();
        bool ok = false;
        // An empty name (a character that starts no token) never matches, so the parse moves on.
        if (len > 0 && lastOpToken_ == OpDot && below.kind == OperandStruct)
            ok = FindStructMember(name, below.type, op);
        else if (len > 0 && lastOpToken_ == OpArrow && below.kind == OperandPointer)
            ok = FindStructMember(name, below.subType, op);
        if (!ok)
            return Fail(ErrUndefinedMember);
    } else {
        // A "&" directly before the name asks for no read; in "&(X)" the last operator is "(", so
        // a read is requested.
        op.value = lastOpToken_ == OpAddr ? 0 : 1; // read request
        if (len == 0 || !GetSymbolOperand(name, op))
            return Fail(ErrUndefinedSymbol);
    }
    operandExpected_ = false;
    return PushOperand(op);
}

bool Evaluator::BuildResult()
{
    if (operands_.count == 0)
        return Fail(ErrMissingOperand);
    // Numbers are pushed without a check of operandExpected_, so "5 6" gets this far with two
    // operands and is reported here.
    if (operands_.count > 1)
        return Fail(ErrOperationMissing);
    const ExprOperand& op = operands_.items[0];
    ExprValue& r = result_;
    switch (op.kind) {
    case OperandValue:
        r.value = op.value;
        r.type = op.type;
        // The write-back context is taken to be the symbol that SymbolToOperand stored there; a
        // context of another type in an operand with a memory space would break the cast below.
        if (op.writeBack.write && op.space != kNoSpace) {
            r.address = op.address;
            r.space = op.space;
            r.isRegister = 1;
            r.registerSymbol = static_cast<SSymbol*>(op.writeBack.context);
        } else {
            // A plain number doubles as an address: "100" gives value 100 and address 100. The
            // address keeps just the low 32 bits of the value.
            r.address = static_cast<uint32_t>(op.value);
            r.space = 0;
        }
        break;
    case OperandMemory:
        r.value = op.value;
        r.type = op.type;
        r.address = op.address;
        r.space = op.space;
        break;
    case OperandArray:
    case OperandStruct:
        r.value = 0;
        r.type = op.type;
        r.address = op.address;
        r.space = op.space;
        break;
    case OperandPointer:
        r.value = op.value & 0xFFFFFFFF;
        r.type = op.type;
        r.address = op.address;
        r.space = op.targetSpace;
        break;
    case OperandMember:
        return Fail(ErrResultIsMember);
    case OperandFunction:
        // A function gives its address as an unsigned integer; the early return keeps the kind set
        // here from being overwritten after the switch.
        r.value = op.address;
        r.type = TypeUInt;
        r.address = op.address;
        r.space = 0;
        r.kind = OperandValue;
        return true;
    default:
        return Fail(ErrInternal);
    }
    r.kind = op.kind;
    return true;
}

const ExprValue* Evaluator::Run(const char* text, char terminator)
{
    result_ = ExprValue{};
    operands_.count = 0;
    opCount_ = 0;
    // The end marker, a default entry, lies at the bottom of the operator stack for the whole
    // parse, so Handle has a top entry to compare even for the first operator.
    ops_[opCount_++] = ExprOpEntry{};
    operandExpected_ = true;
    lastOpToken_ = -1;
    done_ = false;
    pos_ = 0;

    // Copy step: up to the terminator outside quotes; a backslash keeps its next character.
    const char* src = text ? text : "";
    while (*src == ' ')
        ++src;
    size_t n = 0;
    bool inQuotes = false;
    const char* s = src;
    while (*s && n < kMaxExprText) {
        if (*s == terminator && !inQuotes)
            break;
        if (*s == '\'')
            inQuotes = !inQuotes;
        // The character after a backslash is copied along with it and so is not tested as a quote
        // or terminator: in '\'' the middle quote does not end the quoted part.
        if (*s == '\\' && s[1] && n + 1 < kMaxExprText) {
            buf_[n++] = *s++;
        }
        buf_[n++] = *s++;
    }
    buf_[n] = '\0';
    // Points into the source text, at the terminator if one was met, so a caller can go on from
    // there.
    result_.end = s;
    if (n == 0) {
        result_.error = ErrEmptyExpression;
        return &result_;
    }

    while (!done_) {
        SkipBlanks();
        const char* here = buf_ + pos_;
        if (*here == '\0') {
            ExprOpEntry end;
            if (Handle(end) && !done_)
                Fail(ErrInternal); // the end of text always finishes or fails
            break;
        }

        NumberLiteral lit;
        // Three outcomes: false stops the parse with an error, notANumber leaves the text to the
        // operator and name steps below, and otherwise lit.length characters are consumed as one
        // operand.
        if (!ParseNumber(here, lit)) {
            Fail(ErrInvalidNumber);
            break;
        }
        if (!lit.notANumber) {
            ExprOperand op;
            op.kind = OperandValue;
            op.type = lit.type;
            op.value = lit.value;
            pos_ += lit.length;
            operandExpected_ = false;
            if (!PushOperand(op))
                break;
            continue;
        }

        const OperatorToken* tok = nullptr;
        for (const OperatorToken& t : kOperatorTokens)
            if (t.text[0] == *here && std::strncmp(here, t.text, t.len) == 0) {
                tok = &t;
                break;
            }
        uint8_t code = OpCount;
        size_t len = 0;
        if (tok) {
            code = tok->code;
            len = tok->len;
        } else if (*here == '+' || *here == '-' || *here == '*' || *here == '&') {
            // These four characters have two readings, chosen by operandExpected_: in "3--2" the
            // first "-" follows an operand and subtracts, the second negates, giving 5. "&&" and
            // "->" have already been matched in the token table.
            len = 1;
            switch (*here) {
            case '+': code = operandExpected_ ? OpPlus : OpAdd; break;
            case '-': code = operandExpected_ ? OpNeg : OpSub; break;
            case '*': code = operandExpected_ ? OpDeref : OpMul; break;
            default: code = operandExpected_ ? OpAddr : OpAnd; break;
            }
        } else if (*here == 's' && std::strncmp(here, "sizeof", 6) == 0 && !IsIdentChar(static_cast<uint8_t>(here[6]))) {
            code = OpSizeof;
            len = 6;
        }
        if (code != OpCount) {
            pos_ += len;
            SkipBlanks();
            lastOpToken_ = code;
            operandExpected_ = true;
            ExprOpEntry entry;
            entry.code = code;
            if (!Handle(entry))
                break;
            continue;
        }

        if (*here == ':') {
            if (here[1] == '\0' || here[2] == '\0') {
                Fail(ErrMemorySpecifier);
                break;
            }
            ExprOpEntry entry;
            entry.code = OpSpace;
            entry.letters[0] = here[1];
            entry.letters[1] = here[2];
            pos_ += 3;
            lastOpToken_ = OpSpace;
            if (!Handle(entry))
                break;
            // The specifier follows its operand as a postfix, so that operand stays complete and a
            // binary operator may come next.
            operandExpected_ = false;
            continue;
        }

        // Tried before names, since "(int)x" would otherwise look up "int" as a symbol.
        if (ops_[opCount_ - 1].code == OpLParen && IsIdentChar(static_cast<uint8_t>(*here))) {
            bool matched = false;
            if (!TryCast(matched))
                break;
            if (matched)
                continue;
        }

        if (!ReadName())
            break;
    }
    return &result_;
}

// The single instance holds the result that EvaluateExpression points to, so a caller must read or
// copy it before the next evaluation.
Evaluator g_evaluator;

} // namespace

const ExprValue* EvaluateExpression(const char* text, char terminator)
{
    return g_evaluator.Run(text, terminator);
}
