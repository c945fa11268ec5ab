// Recursive-descent parser of the script language with its type checks.
#include "ccomp/Parser.h"

#include "ccomp/Builtins.h"
#include "ccomp/TypeRules.h"
#include "script/pcode/Pcode.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace ccomp {

using namespace pro;

namespace {

// Builds the typed tree of a script from the preprocessor's tokens and fills the image's symbol,
// scope and literal tables on the way. Parse enters the built-ins and then reads one file-level
// declaration at a time. Function bodies run through Block and Statement, expressions from
// Expression down to Primary, and each node gets its type as it is built. The current function,
// the stack of visible names and the stack of scope records are shared state that has to be pushed
// and popped in step. An error throws out of the parser, so no path tries to recover.
constexpr int kMaxNesting = 256;
// Separate from the nesting limit because a chain such as a + b + c is read in a loop: it nests no
// calls here, yet each operator makes the tree one level deeper for whatever walks it recursively,
// EvalConst among them.
constexpr int kMaxTreeDepth = 2000;

// Copies the bytes instead of casting a pointer, which the aliasing rules forbid. Number nodes
// carry floats in this form, in the same 32-bit field as integers.
uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float BitsFloat(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

bool IsSigned(uint16_t t)
{
    return t == BT_CHAR || t == BT_SHORT || t == BT_INT || t == BT_LONG;
}

// Wraps a value to the width and sign of a type, as storing it there would. Both int types are 16
// bits wide: 40000 becomes -25536 as BT_INT, and 300 becomes 44 as BT_UCHAR. Types without a case
// of their own are treated as 32-bit signed.
long long Narrow(long long v, uint16_t t)
{
    switch (t) {
    case BT_UCHAR: return static_cast<uint8_t>(v);
    case BT_CHAR: return static_cast<int8_t>(v);
    case BT_USHORT:
    case BT_UINT: return static_cast<uint16_t>(v);
    case BT_SHORT:
    case BT_INT: return static_cast<int16_t>(v);
    case BT_ULONG: return static_cast<uint32_t>(v);
    default: return static_cast<int32_t>(v);
    }
}

// Gives a constant as the 32 bits of the target type. Integers go through Narrow and come out
// sign-extended, so -1 as a char is 0xFFFFFFFF; a float loses its fraction on the way to an
// integer.
uint32_t ValueBits(const ConstValue& v, uint16_t type)
{
    if (type == BT_FLOAT)
        return FloatBits(static_cast<float>(v.isFloat ? v.f : static_cast<double>(v.i)));
    long long i = v.isFloat ? static_cast<long long>(v.f) : v.i;
    return static_cast<uint32_t>(Narrow(i, type));
}

// Writes the lowest byte first and stops at the storage size of the type: 0x1234 in a two-byte
// type becomes 34 12. The upper bits that ValueBits sign-extends are dropped here.
void PutBits(std::vector<uint8_t>& out, uint32_t bits, uint16_t type)
{
    for (uint16_t i = 0; i < StorageSize(type); ++i)
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// A warning for an integer constant that the target type cannot hold.
std::string Truncation(const Node& value, uint16_t target)
{
    // Number nodes alone are checked, so a literal or a named constant can give a warning, while a
    // sum such as 200 + 100 passes in silence.
    if (value.k != NK::Num || value.type.base == BT_FLOAT || target == BT_FLOAT)
        return {};
    // The node holds bare bits, and the type decides how they read: 0xFFFF is -1 as BT_INT and
    // 65535 as BT_UINT.
    long long v = IsSigned(value.type.base) ? Narrow(static_cast<int32_t>(value.bits), value.type.base)
                                            : Narrow(value.bits, value.type.base);
    // The value must survive the trip through the target type unchanged. 300 into an unsigned char
    // comes back as 44 and is reported; 65535 into an int comes back as -1, so a change of sign
    // counts as well.
    if (Narrow(v, target) == v)
        return {};
    // Indexed by the type code, so the order of the names has to follow the numbering of the BT_
    // constants.
    static const char* const names[] = {"", "unsigned char", "char", "unsigned short", "short", "unsigned int",
                                        "int", "unsigned long", "long"};
    return "Constant " + std::to_string(v) + " does not fit in " + (target < 9 ? names[target] : "its type") +
           " and is truncated";
}

// One row ties an operator's spelling to its precedence, the node kind that represents it and its
// opcode. A higher precedence binds tighter; the assignment rows carry 0, which Assignment does
// not look at.
struct OpInfo {
    const char* text;
    int prec;
    NK kind;
    uint8_t op;
};

// The order of the rows does not matter, since Binary compares whole token texts. Operators that
// share a precedence group from left to right.
const OpInfo kBinaryOps[] = {
    {"||", 1, NK::Or, OPR_LOGICAL_OR},       {"&&", 2, NK::And, OPR_LOGICAL_AND},        {"|", 3, NK::Binary, OPR_BIT_OR},
    {"^", 4, NK::Binary, OPR_BIT_XOR},    {"&", 5, NK::Binary, OPR_BIT_AND},      {"==", 6, NK::Compare, OPR_EQUAL},
    {"!=", 6, NK::Compare, OPR_NOT_EQUAL},  {"<", 7, NK::Compare, OPR_LESS},     {"<=", 7, NK::Compare, OPR_LESS_EQ},
    {">", 7, NK::Compare, OPR_GREATER},   {">=", 7, NK::Compare, OPR_GREATER_EQ},    {"<<", 8, NK::Binary, OPR_SHL},
    {">>", 8, NK::Binary, OPR_SHR},   {"+", 9, NK::Binary, OPR_ADD},      {"-", 9, NK::Binary, OPR_SUB},
    {"*", 10, NK::Binary, OPR_MUL},   {"/", 10, NK::Binary, OPR_DIV},     {"%", 10, NK::Binary, OPR_MOD},
};

const OpInfo kAssignOps[] = {
    {"=", 0, NK::Assign, OPR_ASSIGN},   {"*=", 0, NK::Assign, OPR_MUL_ASSIGN},  {"/=", 0, NK::Assign, OPR_DIV_ASSIGN},  {"%=", 0, NK::Assign, OPR_MOD_ASSIGN},
    {"+=", 0, NK::Assign, OPR_ADD_ASSIGN},  {"-=", 0, NK::Assign, OPR_SUB_ASSIGN},  {"<<=", 0, NK::Assign, OPR_SHL_ASSIGN}, {">>=", 0, NK::Assign, OPR_SHR_ASSIGN},
    {"&=", 0, NK::Assign, OPR_AND_ASSIGN},  {"^=", 0, NK::Assign, OPR_XOR_ASSIGN},  {"|=", 0, NK::Assign, OPR_OR_ASSIGN},
};

const char* const kKeywords[] = {"auto", "break", "case", "char", "const", "continue", "default", "do", "double",
                                 "else", "enum", "extern", "float", "for", "goto", "if", "int", "long", "public",
                                 "register", "return", "shell", "short", "signed", "sizeof", "static", "switch",
                                 "typedef", "unsigned", "void", "volatile", "while"};

// The lexer delivers keywords as ordinary identifiers, so each place that wants a name has to rule
// them out through this test. Words of the script language such as shell and public are reserved
// too.
bool IsKeyword(const std::string& s)
{
    for (const char* k : kKeywords)
        if (s == k)
            return true;
    return false;
}

} // namespace

Parser::Parser(Preprocessor& pp, Diagnostics& diag, ProImage& image) : pp_(pp), diag_(diag), image_(image) {}

// Counts the depth of recursion, so that deeply nested input ends in a message and not in an
// exhausted stack. Each return path after Enter needs its Leave, the early returns in Assignment
// and Unary included; an error path does not, because it throws.
void Parser::Enter()
{
    if (++nesting_ > kMaxNesting)
        diag_.Error(Pos(), "Nesting too deep");
}

// Fills the look-ahead queue as far as asked. A Bad token is turned into an error here, so the
// grammar code never meets one. The reference points into the queue and must not be used once that
// token has been taken.
Token& Parser::Peek(size_t ahead)
{
    while (ahead_.size() <= ahead) {
        ahead_.push_back(pp_.Next());
        const Token& t = ahead_.back();
        if (t.kind == Tok::Bad)
            diag_.Error(t.pos, t.text[0] == '"' ? "Unterminated string" : "Unterminated character constant");
    }
    return ahead_[ahead];
}

Token Parser::Take()
{
    Peek();
    Token t = std::move(ahead_.front());
    ahead_.pop_front();
    return t;
}

// Consumes the token on a match alone, so a failed attempt leaves the stream as it was and the
// caller can try something else.
bool Parser::Accept(const char* punct)
{
    if (!At(punct))
        return false;
    Take();
    return true;
}

// Reports the token at hand and does not return. The text is cut at 40 characters so that a long
// literal cannot swamp the message.
void Parser::Unexpected()
{
    const Token& t = Peek();
    if (t.kind == Tok::End)
        diag_.Error(t.pos, "Unexpected end of file");
    diag_.Error(t.pos, "Syntax error at '" + t.text.substr(0, 40) + "'");
}

void Parser::Expect(const char* punct)
{
    if (!Accept(punct)) {
        const Token& t = Peek();
        diag_.Error(t.pos, std::string("'") + punct + "' expected" +
                               (t.kind == Tok::End ? " before end of file" : " before '" + t.text.substr(0, 40) + "'"));
    }
}

// Takes a name that a script may declare. Keywords are refused, and an overlong name is an error
// rather than being cut, since two cut names could become equal.
std::string Parser::Ident()
{
    if (Peek().kind != Tok::Ident || IsKeyword(Peek().text))
        diag_.Error(Pos(), Peek().kind == Tok::End ? "Identifier expected before end of file"
                                                   : "Identifier expected before '" + Peek().text.substr(0, 40) + "'");
    std::string name = Take().text;
    if (name.size() > kMaxNameLength)
        diag_.Error(Pos(), "Name too long: '" + name.substr(0, 40) + "...'");
    return name;
}

// ---------------------------------------------------------------- symbols

Symbol* Parser::NewSymbol(Symbol::Kind kind, const std::string& name, SourcePos pos)
{
    // Symbols are owned here for the parser's whole life, each in its own allocation, so the plain
    // pointers in nodes and name tables survive the growth of this vector. The parser must
    // therefore outlive the program it returns.
    symbols_.push_back(std::make_unique<Symbol>());
    Symbol* s = symbols_.back().get();
    s->kind = kind;
    s->name = name;
    s->pos = pos;
    return s;
}

// Searches from the innermost block outwards and then the file level, so an inner declaration
// hides an outer one of the same name.
Symbol* Parser::Lookup(const std::string& name)
{
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
        auto found = it->find(name);
        if (found != it->end())
            return found->second;
    }
    auto found = globals_.find(name);
    return found == globals_.end() ? nullptr : found->second;
}

// A script may take the name of a built-in as long as nothing has used that built-in yet; the new
// symbol then replaces it. After a use, the tree already refers to the old symbol, so the same
// declaration is a redefinition.
void Parser::DeclareGlobal(Symbol* sym)
{
    auto [it, fresh] = globals_.emplace(sym->name, sym);
    if (fresh)
        return;
    Symbol* old = it->second;
    if (old->builtin && !old->used) {
        if (sym->storage == ST_PUBLIC)
            diag_.Error(sym->pos, "Public symbol '" + sym->name + "' has the name of a built-in");
        it->second = sym;
        return;
    }
    diag_.Error(sym->pos, "Redefinition of '" + sym->name + "'");
}

// Only the innermost block is checked, so a nested block may reuse a name. Parameters live in the
// same block as the function body's own locals, which makes a local with a parameter's name a
// redefinition.
void Parser::DeclareLocal(Symbol* sym)
{
    auto [it, fresh] = blocks_.back().emplace(sym->name, sym);
    if (!fresh)
        diag_.Error(sym->pos, "Redefinition of '" + sym->name + "'");
}

// Gives a global, file-static or external symbol its place in its list.
void Parser::List(Symbol* sym)
{
    // A list value of 0 means not placed yet. This makes the call repeatable, and callers can
    // invoke it at each use of a symbol without checking first.
    if (sym->list != 0)
        return;
    // The record is a snapshot. Whatever changes in the symbol afterwards must be written into the
    // record as well, as FunctionDefinition does for a function that was called before its
    // definition.
    ProSymbol rec;
    rec.name = sym->name;
    rec.type = sym->type.base;
    rec.storage = sym->storage;
    if (sym->kind == Symbol::Kind::Function) {
        rec.cls = SC_FUNCTION;
        rec.count = 0;
        // A function listed by a call ahead of its definition has no scope yet and gets the marker
        // value until the definition supplies one.
        rec.scope = sym->scope >= 0 ? static_cast<uint16_t>(sym->scope) : kNoScope;
    } else {
        rec.cls = sym->type.array ? SC_ARRAY : SC_SCALAR;
        rec.count = sym->type.array ? sym->type.count : 1;
    }
    std::vector<ProSymbol>* list = &image_.globals;
    sym->list = LS_GLOBAL;
    if (sym->storage == ST_SHELL) {
        list = &image_.shells;
        sym->list = LS_SHELL;
    } else if (sym->index == -2) { // declared static
        list = &image_.statics;
        sym->list = LS_FILE_STATIC;
    }
    if (list->size() >= 0xFFFF)
        diag_.Error(sym->pos, "Too many symbols");
    // Overwrites the -2 that marked a file-static symbol: from here on the index is the position
    // in the chosen list, and the list field tells which list that is.
    sym->index = static_cast<int>(list->size());
    list->push_back(rec);
}

// Locals from every block of a function share the one symbol list of the function's scope; the
// scope argument records which block a symbol belongs to. It must already be a real record number,
// not the -1 of a block without one.
void Parser::AddLocalRecord(Symbol* sym, uint16_t storage, int scope)
{
    std::vector<ProSymbol>& locals = image_.scopes[fn_->scope].symbols;
    if (locals.size() >= 0xFFFF)
        diag_.Error(sym->pos, "Too many local symbols");
    ProSymbol rec;
    rec.name = sym->name;
    rec.cls = sym->type.array ? SC_ARRAY : SC_SCALAR;
    rec.type = sym->type.base;
    rec.storage = storage;
    rec.count = sym->type.array ? sym->type.count : 1;
    rec.scope = static_cast<uint16_t>(scope);
    sym->list = LS_LOCAL;
    sym->index = static_cast<int>(locals.size());
    sym->storage = storage;
    locals.push_back(rec);
}

// Enters the built-ins in the name table without listing them. A record in the image appears only
// when a script uses one, through Primary or Call.
void Parser::DeclareBuiltins()
{
    for (const BuiltinVariable& v : BuiltinVariables()) {
        Symbol* s = NewSymbol(Symbol::Kind::Variable, v.name, {});
        s->type.base = v.type;
        s->type.array = v.cls == SC_ARRAY;
        s->type.count = v.count;
        // A built-in variable can be written only when it is a scalar whose access flags include
        // VA_SET; CheckLvalue later enforces this through the const flag.
        s->type.isConst = s->type.array || !(v.access & VA_SET);
        s->storage = ST_EXTERNAL;
        s->builtin = true;
        globals_[s->name] = s;
    }
    for (const BuiltinFunction& f : BuiltinFunctions()) {
        Symbol* s = NewSymbol(Symbol::Kind::Function, f.name, {});
        s->type.base = f.result;
        s->storage = ST_EXTERNAL;
        s->builtin = true;
        s->defined = true;
        for (const BuiltinParam& bp : f.params) {
            // The marker for variable arguments is not a parameter of its own: it sets the flag
            // and adds nothing to the list that Call checks arguments against.
            if (bp.type == BT_VARARGS) {
                s->variadic = true;
                continue;
            }
            Param p;
            p.type.base = bp.type;
            p.type.array = bp.kind == SC_ARRAY;
            p.type.count = bp.minimum;
            // An array the function does not write into counts as const, which lets Call accept
            // read-only arrays for it.
            p.type.isConst = bp.kind == SC_ARRAY && !bp.written;
            p.optional = bp.optional;
            s->params.push_back(p);
        }
        globals_[s->name] = s;
    }
}

// ---------------------------------------------------------------- declarations

bool Parser::StartsDeclaration()
{
    const Token& t = Peek();
    if (t.kind != Tok::Ident)
        return false;
    static const char* const starts[] = {"static", "extern", "public", "shell", "typedef", "const", "volatile",
                                         "register", "auto", "signed", "unsigned", "short", "long", "int",
                                         "char", "float", "double", "void", "enum"};
    for (const char* s : starts)
        if (t.text == s)
            return true;
    // The name goes through the normal lookup, so a variable in an inner block that hides a
    // typedef stops the name from starting a declaration.
    Symbol* sym = Lookup(t.text);
    return sym && sym->kind == Symbol::Kind::Typedef;
}

// Collects the specifier words in any order and judges their combination at the end. When the
// first token is no specifier it returns false with nothing consumed, so the caller can report the
// position or try another reading.
bool Parser::ParseSpecifiers(DeclSpecifiers& specifiers, bool allowStorage)
{
    int sign = 0, shorts = 0, longs = 0;
    enum { None, Void, Char, Int, Float, Double, Named } base = None;
    bool any = false;
    SourcePos pos = Pos();
    for (;;) {
        Token& t = Peek();
        if (t.kind != Tok::Ident)
            break;
        const std::string& w = t.text;
        if (w == "static" || w == "extern" || w == "public" || w == "shell" || w == "typedef") {
            if (!allowStorage)
                diag_.Error(t.pos, "'" + w + "' is not allowed here");
            (w == "static" ? specifiers.isStatic : w == "extern" ? specifiers.isExtern : w == "public" ? specifiers.isPublic
                             : w == "shell" ? specifiers.isShell : specifiers.isTypedef) = true;
        } else if (w == "const") {
            specifiers.type.isConst = true;
        } else if (w == "volatile" || w == "register" || w == "auto") {
        } else if (w == "signed" || w == "unsigned") {
            // A second sign word is refused at once, even when it repeats the first.
            if (sign)
                diag_.Error(t.pos, "Invalid type");
            sign = w == "signed" ? 1 : 2;
        } else if (w == "short") {
            ++shorts;
        } else if (w == "long") {
            ++longs;
        } else if (w == "int" || w == "char" || w == "float" || w == "double" || w == "void") {
            if (base != None)
                diag_.Error(t.pos, "Invalid type");
            base = w == "int" ? Int : w == "char" ? Char : w == "float" ? Float : w == "double" ? Double : Void;
        } else if (w == "enum") {
            if (base != None)
                diag_.Error(t.pos, "Invalid type");
            Take();
            ParseEnum();
            base = Int;
            any = true;
            // ParseEnum has already consumed its tokens, so the Take at the foot of the loop must
            // be skipped.
            continue;
        } else {
            // A typedef name is accepted only while no other type word has been seen. After
            // typedef int T, the declaration unsigned T; therefore declares a variable named T
            // instead of combining two types.
            Symbol* sym = base == None && !sign && !shorts && !longs ? Lookup(w) : nullptr;
            if (!sym || sym->kind != Symbol::Kind::Typedef)
                break;
            base = Named;
            // The typedef's type replaces the one gathered so far, so a const that stood before
            // the name is saved and merged back in.
            bool isConst = specifiers.type.isConst;
            specifiers.type = sym->type;
            specifiers.type.isConst = specifiers.type.isConst || isConst;
        }
        Take();
        any = true;
    }
    specifiers.any = any;
    if (!any)
        return false;
    // Short, long and a sign go with int or with no base word. Beyond that, only a sign with char
    // and a single long with double are allowed; long long, unsigned float and a modifier after a
    // typedef name end here.
    if ((shorts && longs) || shorts > 1 || longs > 1 ||
        ((shorts || longs || sign) && base != None && base != Int && !(base == Char && sign && !shorts && !longs) &&
         !(base == Double && longs == 1 && !sign)))
        diag_.Error(pos, "Invalid type");
    uint16_t t = BT_INT;
    switch (base) {
    case Void: t = BT_VOID; break;
    case Char: t = sign == 2 ? BT_UCHAR : BT_CHAR; break;
    case Float:
    case Double: t = BT_FLOAT; break; // double and long double are 4-byte singles: computed as float
    // The type, with its array size if it has one, was copied when the name was read, so the base
    // type below must not overwrite it.
    case Named: return true;
    default:
        if (shorts)
            t = sign == 2 ? BT_USHORT : BT_SHORT;
        else if (longs)
            t = sign == 2 ? BT_ULONG : BT_LONG;
        else
            t = sign == 2 ? BT_UINT : BT_INT;
    }
    specifiers.type.base = t;
    return true;
}

void Parser::ParseEnum()
{
    // The tag is read and dropped without being recorded, so enum Colour c; makes c a plain int
    // whether or not such an enumeration exists.
    if (Peek().kind == Tok::Ident && !At("{", 0) && !IsKeyword(Peek().text))
        Take(); // the tag: enumerations are ints
    if (!Accept("{"))
        return;
    long long next = 0;
    while (!At("}")) {
        SourcePos pos = Pos();
        std::string name = Ident();
        // The value is read by Conditional and not by Expression, because a comma ends the
        // enumerator.
        if (Accept("="))
            next = ConstInt(Conditional(), pos, "Enumerator value");
        Symbol* s = NewSymbol(Symbol::Kind::Constant, name, pos);
        s->type.base = BT_INT;
        // The constant is wrapped to 16 bits while the running counter is not: the enumerator
        // after 32767 gets 32768, which is stored as -32768.
        s->ival = Narrow(next, BT_INT);
        if (blocks_.empty())
            DeclareGlobal(s);
        else
            DeclareLocal(s);
        ++next;
        // The loop tests for the brace again after a comma, which permits a trailing comma.
        if (!Accept(","))
            break;
    }
    Expect("}");
}

uint16_t Parser::ArraySize()
{
    // Called with the opening bracket taken and leaves the closing one to the caller. Empty
    // brackets give 0, the mark for a size not known yet, so a written size of 0 has to be an
    // error.
    SourcePos pos = Pos();
    if (At("]"))
        return 0;
    long long n = ConstInt(Conditional(), pos, "Array size");
    if (n <= 0 || n > 0xFFFF)
        diag_.Error(pos, "Array size must be between 1 and 65535");
    return static_cast<uint16_t>(n);
}

// Handles one declaration at file level. A name followed by an opening parenthesis is a function
// prototype or definition; the rest goes to Declarators.
void Parser::ExternalDeclaration()
{
    if (Accept(";"))
        return;
    DeclSpecifiers specifiers;
    SourcePos pos = Pos();
    // With no type before it, name( gets a message of its own, since a missing result type would
    // otherwise show up as a bare syntax error.
    if (!ParseSpecifiers(specifiers, true)) {
        if (Peek().kind == Tok::Ident && At("(", 1))
            diag_.Error(pos, "Type expected before function '" + Peek().text + "'");
        Unexpected();
    }
    if (At(";")) { // enum declaration alone
        Take();
        return;
    }
    // A function declarator?
    if (Peek().kind == Tok::Ident && At("(", 1)) {
        SourcePos fpos = Pos();
        std::string name = Ident();
        Take(); // (
        if (specifiers.isShell || specifiers.isTypedef || (specifiers.isExtern && specifiers.isPublic))
            diag_.Error(fpos, "Invalid storage class for function '" + name + "'");
        // The parameters are read into a scratch symbol, so they can be compared with an earlier
        // declaration before the known symbol is touched.
        Symbol probe;
        ParseParams(probe, false);
        // Whether this is a definition shows only after the closing parenthesis, so missing names
        // are checked here and ParseParams is told to let them pass.
        if (At("{"))
            for (const Param& p : probe.params)
                if (p.name.empty())
                    diag_.Error(fpos, "Parameter name expected in the definition of '" + name + "'");
        Symbol* fn = nullptr;
        auto it = globals_.find(name);
        // A built-in that nothing has used counts as absent, which gives a script's own function
        // of that name a new symbol. A used one must match like an ordinary earlier declaration.
        if (it != globals_.end() && !(it->second->builtin && !it->second->used)) {
            fn = it->second;
            if (fn->kind != Symbol::Kind::Function || fn->type.base != specifiers.type.base ||
                fn->params.size() != probe.params.size() || fn->variadic != probe.variadic)
                diag_.Error(fpos, "Declaration of '" + name + "' does not match an earlier one");
            // Base type and arrayness must agree for each parameter. Names, const and array sizes
            // are not compared, so a prototype may differ from its definition in those.
            for (size_t i = 0; i < fn->params.size(); ++i)
                if (fn->params[i].type.array != probe.params[i].type.array ||
                    fn->params[i].type.base != probe.params[i].type.base)
                    diag_.Error(fpos, "Declaration of '" + name + "' does not match an earlier one");
            // Public can be added by a later declaration; leaving the word out again does not take
            // it away.
            if (specifiers.isPublic)
                fn->storage = ST_PUBLIC;
        } else {
            fn = NewSymbol(Symbol::Kind::Function, name, fpos);
            fn->type = specifiers.type;
            fn->type.isConst = false;
            fn->params = probe.params;
            fn->variadic = probe.variadic;
            fn->storage = specifiers.isPublic ? ST_PUBLIC : specifiers.isExtern ? ST_EXTERNAL : ST_STATIC;
            // Marks the function for the file-static list. Without the word static a function has
            // the same ST_STATIC storage but goes to the global list, so storage alone cannot tell
            // the two apart.
            if (specifiers.isStatic)
                fn->index = -2;
            DeclareGlobal(fn);
        }
        if (At("{")) {
            if (fn->defined)
                diag_.Error(fpos, "Function '" + name + "' is already defined");
            if (fn->storage == ST_EXTERNAL && !fn->builtin)
                diag_.Error(fpos, "External function '" + name + "' cannot be defined here");
            if (name == "main" && fn->storage == ST_PUBLIC)
                diag_.Error(fpos, "Function 'main' cannot be public");
            if (probe.variadic)
                diag_.Error(fpos, "A script function cannot take variable arguments");
            FunctionDefinition(fn, probe.params, fpos);
            return;
        }
        Expect(";");
        return;
    }
    Declarators(specifiers, false, nullptr);
}

// Starts after the opening parenthesis and consumes the closing one on each way out. Both () and
// (void) mean no parameters; the second token of look-ahead is needed because void can also begin
// an array parameter.
void Parser::ParseParams(Symbol& fn, bool definition)
{
    if (Peek().kind == Tok::Ident && Peek().text == "void" && At(")", 1)) {
        Take();
        Take();
        return;
    }
    if (Accept(")"))
        return;
    bool optionalSeen = false;
    for (;;) {
        SourcePos pos = Pos();
        if (Accept("...")) {
            fn.variadic = true;
            Expect(")");
            return;
        }
        DeclSpecifiers specifiers;
        if (!ParseSpecifiers(specifiers, false))
            diag_.Error(pos, "Parameter type expected");
        Param p;
        p.type = specifiers.type;
        if (Peek().kind == Tok::Ident && !IsKeyword(Peek().text))
            p.name = Ident();
        else if (definition)
            diag_.Error(pos, "Parameter name expected");
        if (Accept("[")) {
            if (p.type.array)
                diag_.Error(pos, "Arrays have one dimension");
            p.type.array = true;
            p.type.count = ArraySize();
            Expect("]");
        }
        // A scalar void is refused but an array of void is allowed: Call takes it as a parameter
        // that accepts an array of any element type.
        if (!p.type.array && p.type.base == BT_VOID)
            diag_.Error(pos, "Parameter of type void");
        if (Accept("=")) {
            // The expression has to be evaluated even though 0 is the one value allowed, so a
            // named constant equal to 0 works too.
            if (ConstInt(Conditional(), pos, "Default argument") != 0 || p.type.array)
                diag_.Error(pos, "A parameter can only default to 0");
            p.optional = true;
            optionalSeen = true;
        } else if (optionalSeen) {
            // Arguments are matched by position, so one can be left out only at the end of the
            // list.
            diag_.Error(pos, "Parameters after one that defaults to 0 must default too");
        }
        fn.params.push_back(p);
        if (Accept(")"))
            return;
        Expect(",");
    }
}

// Runs in a fixed order: scope record, function record, parameters, body. The function is placed
// in its list before its body is read, so a recursive call finds it defined and with an index.
void Parser::FunctionDefinition(Symbol* fn, std::vector<Param> params, SourcePos pos)
{
    // A parameter that an earlier prototype lets callers leave out stays optional.
    for (size_t i = 0; i < params.size() && i < fn->params.size(); ++i)
        params[i].optional = params[i].optional || fn->params[i].optional;
    fn->params = params;
    fn->defined = true;
    FunctionState state;
    state.sym = fn;
    // The number the new scope record is about to get, taken before the record is appended.
    state.scope = static_cast<int>(image_.scopes.size());
    if (image_.scopes.size() >= 0xFFFF)
        diag_.Error(pos, "Too many scopes");
    image_.scopes.push_back(ProScope{});
    fn->scope = state.scope;
    // Does nothing if an earlier call already placed the function. Its record then still has no
    // scope and perhaps an older storage class, which is why both are written into the record
    // directly below.
    List(fn);
    std::vector<ProSymbol>& list = fn->list == LS_FILE_STATIC ? image_.statics : image_.globals;
    list[fn->index].scope = static_cast<uint16_t>(state.scope);
    list[fn->index].storage = fn->storage;
    fn_ = &state;
    // Opened here and not in Block, so that parameters and the body's outermost declarations share
    // one set of names and one scope record.
    blocks_.emplace_back();
    recordScopes_.push_back(state.scope);
    for (const Param& p : params) {
        Symbol* s = NewSymbol(Symbol::Kind::Variable, p.name, pos);
        s->type = p.type;
        // An array parameter is marked as such because its size is the caller's affair; a scalar
        // one is recorded like any other local.
        AddLocalRecord(s, p.type.array ? ST_PARAMETER : ST_LOCAL, state.scope);
        DeclareLocal(s);
    }
    Function f;
    f.sym = fn;
    f.scope = state.scope;
    f.body = Block(true);
    // For a function body Block sets the node's position to the closing brace, and that is the end
    // kept here.
    f.end = f.body->pos;
    blocks_.pop_back();
    recordScopes_.pop_back();
    // Checked once the whole body has been read, because a goto may jump forward to a label that
    // comes after it. The node pointers are still good: the body owns the nodes.
    for (Node* g : state.gotos)
        if (!state.labels.count(g->label))
            diag_.Error(g->pos, "Label '" + g->label + "' is not defined");
    // The state is a local variable of this method, and HiddenVariable takes a non-null pointer to
    // mean that a function is being read, so it must be cleared before returning.
    fn_ = nullptr;
    if (fn->name == "main")
        program_.main = fn;
    program_.functions.push_back(std::move(f));
}

int Parser::StringData(const std::string& bytes, uint16_t type, uint16_t count, SourcePos pos)
{
    if (image_.initData.size() >= 0xFFFF)
        diag_.Error(pos, "Too many literals");
    ProInitData d;
    d.type = type;
    d.count = count;
    d.bytes.assign(bytes.begin(), bytes.end());
    // Brings the data to exactly count elements: shorter input is padded with zeros, longer input
    // is cut. Ten elements of a two-byte type give 20 bytes whatever was passed in.
    d.bytes.resize(static_cast<size_t>(StorageSize(type)) * count, 0);
    image_.initData.push_back(std::move(d));
    return static_cast<int>(image_.initData.size() - 1);
}

// Init data for a brace list of constants in an array of the given type; -1 when an element is
// not constant.
int Parser::InitDataOf(const CType& arrayType, std::vector<NodeP>& elements, SourcePos pos)
{
    std::vector<uint8_t> bytes;
    for (NodeP& e : elements) {
        // The elements are only read here, so after a -1 the caller still has them and can build
        // one assignment for each.
        std::optional<ConstValue> v = EvalConst(*e);
        if (!v)
            return -1;
        PutBits(bytes, ValueBits(*v, arrayType.base), arrayType.base);
    }
    // An array of open size takes the number of elements as its count; with a given size,
    // StringData fills the missing ones with zeros.
    uint16_t count = arrayType.count ? arrayType.count : static_cast<uint16_t>(elements.size());
    return StringData(std::string(bytes.begin(), bytes.end()), arrayType.base, count, pos);
}

// The assignment that initialises var (or a list of them for a brace list that is not constant).
NodeP Parser::Initializer(Symbol* var, SourcePos pos)
{
    // A reference, because an open array size is filled in through it. The caller must therefore
    // run this before it records the symbol, or the record would carry the count 0.
    CType& t = var->type;
    auto target = [&]() {
        NodeP v = MakeNode(NK::Var, pos, t);
        v->sym = var;
        return v;
    };
    if (t.array) {
        if (t.base == BT_VOID)
            diag_.Error(pos, "Array of void");
        std::vector<NodeP> elements;
        int lit = -1;
        if (Peek().kind == Tok::String) {
            if (t.base != BT_CHAR && t.base != BT_UCHAR)
                diag_.Error(pos, "A string can only initialise a char array");
            NodeP s = StringLiteral();
            const ProInitData& d = image_.initData[s->lit];
            // The count includes the terminating zero. As in C the zero may be dropped when the
            // text fills the array: char a[3] = "abc" has n = 4, and 4 - 1 is not above 3, so
            // three bytes are stored.
            uint16_t n = d.count;
            if (t.count == 0)
                t.count = n;
            else if (n - 1 > t.count)
                diag_.Error(pos, "String too long for array '" + var->name + "'");
            std::string bytes(d.bytes.begin(), d.bytes.end());
            // Removes the entry that StringLiteral has just appended, since one of the array's own
            // size and type replaces it. This works because that entry is the last one; the
            // reference d is dead afterwards, hence the copy of the bytes.
            image_.initData.pop_back();
            lit = StringData(bytes.substr(0, std::min<size_t>(bytes.size(), t.count)), t.base, t.count, pos);
        } else {
            Expect("{");
            while (!At("}")) {
                // Elements are read by Assignment, because Expression would swallow the separating
                // commas as operators.
                elements.push_back(Assignment());
                CheckScalar(*elements.back(), "Array element");
                if (!Accept(","))
                    break;
            }
            Expect("}");
            if (elements.empty())
                diag_.Error(pos, "Empty initialiser list");
            if (t.count == 0)
                t.count = static_cast<uint16_t>(std::min<size_t>(elements.size(), 0xFFFF));
            if (elements.size() > t.count)
                diag_.Error(pos, "Too many initialisers for array '" + var->name + "'");
            lit = InitDataOf(t, elements, pos);
        }
        // Constant data, from a string or a list, becomes one assignment of the whole array from
        // its literal entry.
        if (lit >= 0) {
            NodeP a = MakeNode(NK::Assign, pos, t);
            a->op = OPR_ASSIGN;
            Adopt(*a, target());
            NodeP l = MakeNode(NK::Str, pos, t);
            l->lit = lit;
            Adopt(*a, std::move(l));
            NodeP st = MakeNode(NK::ExprStmt, pos, {});
            Adopt(*st, std::move(a));
            return st;
        }
        // Element by element.
        NodeP block = MakeNode(NK::Block, pos, {});
        // The list holds a value known only at run time, so the result is a block with one indexed
        // assignment per element, in the order written. Assignment recognises this case by the
        // node kind.
        for (size_t i = 0; i < elements.size(); ++i) {
            CType et = t;
            et.array = false;
            et.isConst = false;
            NodeP idx = MakeNode(NK::Index, pos, et);
            Adopt(*idx, target());
            Adopt(*idx, MakeNum(pos, BT_INT, static_cast<uint32_t>(i)));
            NodeP a = MakeNode(NK::Assign, pos, et);
            a->op = OPR_ASSIGN;
            Adopt(*a, std::move(idx));
            Adopt(*a, std::move(elements[i]));
            NodeP st = MakeNode(NK::ExprStmt, pos, {});
            Adopt(*st, std::move(a));
            Adopt(*block, std::move(st));
        }
        return block;
    }
    NodeP value = Assignment();
    CheckScalar(*value, "Initialiser");
    if (std::string w = Truncation(*value, t.base); !w.empty())
        diag_.Warning(pos, w);
    NodeP a = MakeNode(NK::Assign, pos, t);
    a->op = OPR_ASSIGN;
    Adopt(*a, target());
    Adopt(*a, std::move(value));
    NodeP st = MakeNode(NK::ExprStmt, pos, {});
    Adopt(*st, std::move(a));
    return st;
}

// Reads the comma-separated names after the specifiers, up to and including the semicolon.
// Initialisers of plain locals are handed back through out, those of file-level and static
// variables go to the program's init list; out may be null at file level because that branch is
// never reached there.
void Parser::Declarators(const DeclSpecifiers& specifiers, bool local, std::vector<NodeP>* out)
{
    for (;;) {
        SourcePos pos = Pos();
        std::string name = Ident();
        // Copied afresh for each name, so that in int a[3], b; the brackets affect a alone.
        CType t = specifiers.type;
        if (Accept("[")) {
            // The type can be an array already through a typedef, and another pair of brackets
            // would add a second dimension.
            if (t.array)
                diag_.Error(pos, "Arrays have one dimension");
            t.array = true;
            t.count = ArraySize();
            Expect("]");
        }
        if (At("("))
            diag_.Error(pos, "A function cannot be declared here");
        if (t.base == BT_VOID && !specifiers.isTypedef)
            diag_.Error(pos, "Variable '" + name + "' of type void");
        bool hasInit = Accept("=");
        if (specifiers.isTypedef) {
            if (hasInit)
                diag_.Error(pos, "A typedef has no initialiser");
            Symbol* s = NewSymbol(Symbol::Kind::Typedef, name, pos);
            s->type = t;
            local ? DeclareLocal(s) : DeclareGlobal(s);
        } else if (specifiers.isShell) {
            if (local || t.array || hasInit || specifiers.isStatic || specifiers.isExtern || specifiers.isPublic)
                diag_.Error(pos, "A shell variable is a scalar declared at file level without initialiser");
            Symbol* s = NewSymbol(Symbol::Kind::Variable, name, pos);
            s->type = t;
            s->storage = ST_SHELL;
            DeclareGlobal(s);
            List(s);
        } else {
            if (specifiers.isExtern && (hasInit || specifiers.isPublic || specifiers.isStatic))
                diag_.Error(pos, "An external variable has no initialiser and no other storage class");
            if (specifiers.isPublic && (local || specifiers.isStatic))
                diag_.Error(pos, "Only file-level variables can be public");
            // A const scalar with a constant initialiser is a compile-time constant.
            if (hasInit && t.isConst && !t.array) {
                // The value has to be read before it is known whether the name becomes a constant
                // or a variable. In both cases the name is declared afterwards, so it is not
                // visible inside its own initialiser.
                NodeP value = Assignment();
                std::optional<ConstValue> v = EvalConst(*value);
                if (v) {
                    // Such a constant takes no storage and no record: Primary puts its number in
                    // place of the name. After const int n = 5; the declaration int a[n]; is
                    // therefore valid.
                    Symbol* s = NewSymbol(Symbol::Kind::Constant, name, pos);
                    s->type = t;
                    if (t.base == BT_FLOAT) {
                        s->constFloat = true;
                        s->fval = static_cast<float>(v->isFloat ? v->f : static_cast<double>(v->i));
                    } else {
                        s->ival = Narrow(v->isFloat ? static_cast<long long>(v->f) : v->i, t.base);
                    }
                    local ? DeclareLocal(s) : DeclareGlobal(s);
                    if (!Accept(","))
                        break;
                    continue;
                }
                // Not constant: an ordinary read-only variable initialised at run time.
                Symbol* s = NewSymbol(Symbol::Kind::Variable, name, pos);
                s->type = t;
                NodeP a = MakeNode(NK::Assign, pos, t);
                a->op = OPR_ASSIGN;
                NodeP target = MakeNode(NK::Var, pos, t);
                target->sym = s;
                if (local && !specifiers.isStatic) {
                    AddLocalRecord(s, ST_LOCAL, recordScopes_.back());
                    DeclareLocal(s);
                } else {
                    if (specifiers.isStatic)
                        s->index = -2;
                    s->storage = specifiers.isPublic ? ST_PUBLIC : ST_STATIC;
                    local ? DeclareLocal(s) : DeclareGlobal(s);
                    List(s);
                }
                CheckScalar(*value, "Initialiser");
                Adopt(*a, std::move(target));
                Adopt(*a, std::move(value));
                NodeP st = MakeNode(NK::ExprStmt, pos, {});
                Adopt(*st, std::move(a));
                // A static local is initialised with the file-level variables in the init list,
                // not each time its block is entered.
                if (local && !specifiers.isStatic)
                    out->push_back(std::move(st));
                else
                    program_.init.push_back(std::move(st));
                if (!Accept(","))
                    break;
                continue;
            }
            Symbol* s = NewSymbol(Symbol::Kind::Variable, name, pos);
            s->type = t;
            // Empty brackets need an initialiser to supply the count; an external array may leave
            // it open.
            if (t.array && t.count == 0 && !hasInit && !specifiers.isExtern)
                diag_.Error(pos, "Size of array '" + name + "' unknown");
            NodeP init;
            // The order matters here. The initialiser is read first, because it can fix the array
            // size that goes into the record and because the new name must not be visible in it:
            // int x = x; reads an outer x.
            if (local && !specifiers.isStatic && !specifiers.isExtern) {
                if (hasInit)
                    init = Initializer(s, pos);
                AddLocalRecord(s, ST_LOCAL, recordScopes_.back());
                DeclareLocal(s);
                if (init)
                    out->push_back(std::move(init));
            } else {
                s->storage = specifiers.isExtern ? ST_EXTERNAL : specifiers.isPublic ? ST_PUBLIC : ST_STATIC;
                if (specifiers.isStatic)
                    s->index = -2;
                if (hasInit)
                    init = Initializer(s, pos);
                if (local)
                    DeclareLocal(s);
                else
                    DeclareGlobal(s);
                // An external variable is not listed until Primary meets a use of it, so an unused
                // declaration leaves no trace in the image.
                if (!specifiers.isExtern)
                    List(s);
                // Appended as declarations are read, so the initialisation statements keep the
                // order of the source.
                if (init)
                    program_.init.push_back(std::move(init));
            }
        }
        if (!Accept(","))
            break;
    }
    Expect(";");
}

// ---------------------------------------------------------------- statements

// Gives the block its scope record when its first declaration appears.
void Parser::OpenRecordScope(Node& block)
{
    // An entry of -1 stands for a block without a record. Only blocks that declare something get
    // one, and further declarations in the same block return here.
    if (recordScopes_.back() >= 0)
        return;
    if (image_.scopes.size() >= 0xFFFF)
        diag_.Error(block.pos, "Too many scopes");
    // The parent is the nearest enclosing block that has a record. The search cannot come up
    // empty, because the function itself put a real scope number at the bottom of the stack.
    int parent = -1;
    for (auto it = recordScopes_.rbegin(); it != recordScopes_.rend() && parent < 0; ++it)
        parent = *it;
    ProScope scope;
    scope.parent = static_cast<uint16_t>(parent);
    image_.scopes.push_back(scope);
    recordScopes_.back() = static_cast<int>(image_.scopes.size() - 1);
    block.scope = recordScopes_.back();
}

NodeP Parser::Block(bool functionBody)
{
    SourcePos pos = Pos();
    Expect("{");
    Enter();
    NodeP block = MakeNode(NK::Block, pos, {});
    // A nested block opens its own names here and starts without a scope record. For a function
    // body FunctionDefinition has done both already, and it also closes them.
    if (!functionBody) {
        blocks_.emplace_back();
        recordScopes_.push_back(-1);
    }
    while (!At("}")) {
        if (Peek().kind == Tok::End)
            diag_.Error(pos, "'}' expected before end of file");
        // A typedef name followed by a colon is a label, not a declaration. Declarations may stand
        // anywhere among the statements.
        if (StartsDeclaration() && !(Peek(1).Is(":"))) {
            // Must come before Declarators, which reads the block's scope number for each local it
            // records.
            if (!functionBody)
                OpenRecordScope(*block);
            DeclSpecifiers specifiers;
            SourcePos dpos = Pos();
            ParseSpecifiers(specifiers, true);
            if (specifiers.isPublic || specifiers.isShell)
                diag_.Error(dpos, "Only file-level variables can be public or shell variables");
            // An enumeration declared on its own has no names after it.
            if (Accept(";"))
                continue;
            std::vector<NodeP> inits;
            Declarators(specifiers, true, &inits);
            // The initialising assignments become ordinary statements at the place of the
            // declaration, so they run in sequence with the statements around them.
            for (NodeP& n : inits)
                Adopt(*block, std::move(n));
            continue;
        }
        Adopt(*block, Statement());
    }
    SourcePos end = Pos();
    Take();
    if (!functionBody) {
        blocks_.pop_back();
        recordScopes_.pop_back();
    } else {
        block->pos = end;
    }
    Leave();
    return block;
}

// Reads one statement and returns its node. The order of the tests matters at the end: a label is
// tried after the keywords, and whatever is left is an expression.
NodeP Parser::Statement()
{
    Enter();
    SourcePos pos = Pos();
    NodeP s;
    const Token& t = Peek();
    // Copied, because the token that t refers to leaves the queue with the first Take.
    std::string w = t.kind == Tok::Ident ? t.text : std::string();
    if (At("{")) {
        s = Block(false);
    } else if (At(";")) {
        Take();
        s = MakeNode(NK::Block, pos, {});
    } else if (w == "if") {
        Take();
        s = MakeNode(NK::If, pos, {});
        Expect("(");
        Adopt(*s, Expression());
        CheckScalar(*s->kids[0], "Condition");
        Expect(")");
        Adopt(*s, Statement());
        // The innermost if is the first to look for an else, so an else belongs to the nearest if
        // before it.
        if (Peek().kind == Tok::Ident && Peek().text == "else") {
            Take();
            Adopt(*s, Statement());
        }
    } else if (w == "while") {
        Take();
        s = MakeNode(NK::While, pos, {});
        Expect("(");
        Adopt(*s, Expression());
        CheckScalar(*s->kids[0], "Condition");
        Expect(")");
        // The count is raised around the body alone; break and continue consult it to see whether
        // a loop encloses them.
        ++fn_->loops;
        Adopt(*s, Statement());
        --fn_->loops;
    } else if (w == "do") {
        Take();
        s = MakeNode(NK::Do, pos, {});
        ++fn_->loops;
        Adopt(*s, Statement());
        --fn_->loops;
        if (Peek().text != "while")
            diag_.Error(Pos(), "'while' expected after the body of 'do'");
        SourcePos wpos = Pos();
        Take();
        Expect("(");
        NodeP c = Expression();
        CheckScalar(*c, "Condition");
        // The condition takes the position of the closing while, so it is reported on that line
        // and not on the line where the expression itself starts.
        c->pos = wpos;
        Adopt(*s, std::move(c));
        Expect(")");
        Expect(";");
    } else if (w == "for") {
        Take();
        s = MakeNode(NK::For, pos, {});
        Expect("(");
        // "for (int i = 0; ...)": the declaration belongs to a block around the loop.
        NodeP outer;
        if (StartsDeclaration()) {
            outer = MakeNode(NK::Block, pos, {});
            blocks_.emplace_back();
            recordScopes_.push_back(-1);
            OpenRecordScope(*outer);
            DeclSpecifiers specifiers;
            ParseSpecifiers(specifiers, true);
            if (specifiers.isPublic || specifiers.isShell || specifiers.isExtern || specifiers.isTypedef || specifiers.isStatic)
                diag_.Error(pos, "Only plain variables can be declared in a for statement");
            std::vector<NodeP> inits;
            Declarators(specifiers, true, &inits);
            for (NodeP& n : inits)
                Adopt(*outer, std::move(n));
            // Fills the slot of the init part. A For node thus has four children in fixed places:
            // init, condition, step and body.
            Adopt(*s, MakeNode(NK::Block, pos, {}));
        }
        // After a declaration the first semicolon is already gone, consumed by Declarators, so
        // reading resumes with the condition.
        for (int part = outer ? 1 : 0; part < 3; ++part) {
            const char* end = part < 2 ? ";" : ")";
            if (At(end)) {
                // An omitted part becomes an empty block, which keeps the later parts at their
                // places; it skips the check below, so for (;;) is accepted.
                Adopt(*s, MakeNode(NK::Block, Pos(), {}));
            } else {
                Adopt(*s, Expression());
                if (part == 1)
                    CheckScalar(*s->kids[1], "Condition");
            }
            Expect(end);
        }
        ++fn_->loops;
        Adopt(*s, Statement());
        --fn_->loops;
        if (outer) {
            blocks_.pop_back();
            recordScopes_.pop_back();
            // The block around the loop holds the initialising statements first and the loop last,
            // and its names go out of sight with it.
            Adopt(*outer, std::move(s));
            s = std::move(outer);
        }
    } else if (w == "switch") {
        Take();
        s = MakeNode(NK::Switch, pos, {});
        Expect("(");
        Adopt(*s, Expression());
        CheckScalar(*s->kids[0], "Switch selector");
        if (s->kids[0]->type.IsFloat())
            diag_.Error(pos, "Switch selector must be an integer");
        Expect(")");
        // Labels in the body attach themselves to the innermost switch on this stack. The plain
        // pointer stays good while s is moved about, because only the ownership moves and not the
        // node.
        fn_->switches.push_back(s.get());
        Adopt(*s, Statement());
        fn_->switches.pop_back();
        // Checked after the body, once the labels are known; a default takes up an entry like a
        // case.
        if (s->cases.size() * kSwitchEntrySize > 0xFFF0)
            diag_.Error(pos, "Too many cases");
    } else if (w == "case" || w == "default") {
        Take();
        if (fn_->switches.empty())
            diag_.Error(pos, "'" + w + "' outside a switch");
        Node* sw = fn_->switches.back();
        s = MakeNode(w == "case" ? NK::Case : NK::Default, pos, {});
        if (w == "case") {
            NodeP v = Conditional();
            std::optional<ConstValue> c = EvalConst(*v);
            if (!c || c->isFloat)
                diag_.Error(pos, "Case label must be an integer constant");
            // The label in the promoted selector's type, as the selector is compared: two labels
            // that become one value there could never both be reached.
            const uint16_t selector = Promoted(sw->kids[0]->type.base);
            s->type.base = selector;
            s->bits = ConvertConstant(ValueBits(*c, c->type), c->type, selector);
            s->label = std::to_string(c->i); // the label as written, for the message
            for (Node* other : sw->cases)
                if (other->k == NK::Case && other->bits == s->bits)
                    diag_.Error(pos, other->label == s->label
                                         ? "Duplicate case value " + s->label
                                         : "Case labels " + other->label + " and " + s->label + " are one value (" +
                                               std::to_string(Narrow(s->bits, selector)) + ") as " +
                                               TypeName(selector));
        } else {
            for (Node* other : sw->cases)
                if (other->k == NK::Default)
                    diag_.Error(pos, "More than one default in a switch");
        }
        Expect(":");
        // The switch refers to its labels in source order while the statement tree owns them.
        // Registering comes after the comparison above, so a label is not compared with itself.
        sw->cases.push_back(s.get());
        if (At("}"))
            diag_.Error(Pos(), "Statement expected after the label");
        // The one statement after the label becomes its child; those that follow stay its siblings
        // in the block, so running on into the next case needs no special handling.
        Adopt(*s, Statement());
    } else if (w == "break" || w == "continue") {
        Take();
        // Break is valid in a loop or a switch, continue in a loop only.
        if (w == "break" ? (fn_->loops == 0 && fn_->switches.empty()) : fn_->loops == 0)
            diag_.Error(pos, "'" + w + "' outside a loop" + (w == "break" ? " or switch" : ""));
        s = MakeNode(w == "break" ? NK::Break : NK::Continue, pos, {});
        Expect(";");
    } else if (w == "return") {
        Take();
        s = MakeNode(NK::Return, pos, {});
        if (!At(";")) {
            NodeP v = Expression();
            if (fn_->sym->type.base == BT_VOID)
                diag_.Error(pos, "A void function returns no value");
            CheckScalar(*v, "Return value");
            Adopt(*s, std::move(v));
        }
        Expect(";");
    } else if (w == "goto") {
        Take();
        s = MakeNode(NK::Goto, pos, {});
        s->label = Ident();
        // Remembered for FunctionDefinition, which compares it with the labels at the end of the
        // body.
        fn_->gotos.push_back(s.get());
        Expect(";");
    } else if (t.kind == Tok::Ident && !IsKeyword(w) && At(":", 1)) {
        Take();
        Take();
        s = MakeNode(NK::Label, pos, {});
        s->label = w;
        // Labels are kept per function and not per block, so one name can be defined once in a
        // whole function.
        if (!fn_->labels.emplace(w, s.get()).second)
            diag_.Error(pos, "Label '" + w + "' is already defined");
        if (At("}"))
            diag_.Error(Pos(), "Statement expected after the label");
        Adopt(*s, Statement());
    } else if (w == "else") {
        diag_.Error(pos, "'else' without 'if'");
    } else {
        s = MakeNode(NK::ExprStmt, pos, {});
        Adopt(*s, Expression());
        Expect(";");
    }
    Leave();
    return s;
}

// ---------------------------------------------------------------- expressions

NodeP Parser::MakeNode(NK k, SourcePos pos, CType type)
{
    NodeP n = std::make_unique<Node>(k, pos);
    n->type = type;
    return n;
}

// The bits must already be in the form of the given type: a float's pattern for BT_FLOAT, the
// integer otherwise.
NodeP Parser::MakeNum(SourcePos pos, uint16_t type, uint32_t bits)
{
    CType t;
    t.base = type;
    NodeP n = MakeNode(NK::Num, pos, t);
    n->bits = bits;
    return n;
}

void Parser::Adopt(Node& parent, NodeP kid)
{
    // The depth is passed up at this moment only, so a node should have its own children before it
    // is adopted. Growth that comes later would escape the limit.
    parent.depth = std::max(parent.depth, kid->depth + 1);
    if (parent.depth > kMaxTreeDepth)
        diag_.Error(parent.pos, "Expression too complex");
    parent.kids.push_back(std::move(kid));
}

// Refuses arrays and void where a single value is needed. A string literal has an array type, so
// it is caught here as well.
void Parser::CheckScalar(const Node& n, const char* what)
{
    if (n.type.array)
        diag_.Error(n.pos, std::string(what) + ": an array cannot be used as a value");
    if (n.type.base == BT_VOID)
        diag_.Error(n.pos, std::string(what) + ": a void value cannot be used");
}

void Parser::CheckLvalue(const Node& n, SourcePos pos)
{
    // Only a variable or an indexed element can be written. The result of an assignment is
    // neither, so (a = b) = c is refused.
    if (n.k != NK::Var && n.k != NK::Index)
        diag_.Error(pos, "Lvalue required");
    if (n.type.isConst || (n.sym && n.sym->type.isConst))
        diag_.Error(pos, "Cannot modify read-only '" + (n.sym ? n.sym->name : std::string("value")) + "'");
    // An element's own type may have lost the const flag of its array, so the array's symbol is
    // asked too.
    if (n.k == NK::Index && n.kids[0]->sym && n.kids[0]->sym->type.isConst)
        diag_.Error(pos, "Cannot modify read-only '" + n.kids[0]->sym->name + "'");
}

// Takes over the expression and lets it go: only its value is needed, and no code comes from it.
// Floats are refused even when whole, so 2.0 is not an array size.
long long Parser::ConstInt(NodeP n, SourcePos pos, const char* what)
{
    std::optional<ConstValue> v = EvalConst(*n);
    if (!v || v->isFloat)
        diag_.Error(pos, std::string(what) + " must be an integer constant");
    return v->i;
}

// Comma operators group to the left, and the result has the type of the right operand, which must
// be read before that node is moved into its parent.
NodeP Parser::Expression()
{
    NodeP left = Assignment();
    while (At(",")) {
        SourcePos pos = Pos();
        Take();
        NodeP right = Assignment();
        NodeP c = MakeNode(NK::Comma, pos, right->type);
        Adopt(*c, std::move(left));
        Adopt(*c, std::move(right));
        left = std::move(c);
    }
    return left;
}

// Reads a conditional expression first and treats it as a target once an assignment operator
// follows. The right side calls this method again, so a = b = c assigns b first.
NodeP Parser::Assignment()
{
    Enter();
    NodeP left = Conditional();
    for (const OpInfo& op : kAssignOps) {
        if (!At(op.text))
            continue;
        SourcePos pos = Pos();
        Take();
        CheckLvalue(*left, pos);
        NodeP right;
        if (left->type.array) {
            if (op.op != OPR_ASSIGN)
                diag_.Error(pos, "Arrays can only be assigned as a whole");
            // The literal data is made to the array's exact size, and these arrays have none that
            // is known here.
            if (left->sym->storage == ST_PARAMETER || left->sym->storage == ST_EXTERNAL || left->type.count == 0)
                diag_.Error(pos, "Only an array of known size can be assigned as a whole");
            // A whole array takes a string or a brace list of constants.
            if (Peek().kind != Tok::String && !At("{"))
                diag_.Error(pos, "An array can only be assigned a string or a brace list");
            // Initializer works on a copy of the symbol and builds a full assignment statement
            // from it; only the literal is taken from that statement, and the real target is kept.
            Symbol probe = *left->sym;
            NodeP st = Initializer(&probe, pos);
            // A block comes back when an element is not constant, and several statements cannot
            // stand inside an expression.
            if (st->k != NK::ExprStmt)
                diag_.Error(pos, "Whole-array assignment takes constants only");
            right = std::move(st->kids[0]->kids[1]);
        } else {
            CheckScalar(*left, "Assignment");
            right = Assignment();
            CheckScalar(*right, "Assignment");
            if (std::string w = Truncation(*right, left->type.base); !w.empty() && op.op == OPR_ASSIGN)
                diag_.Warning(pos, w);
            // The comparison relies on the opcode order: from OPR_SHL_ASSIGN upwards there must be
            // shift and bitwise assignments only, none of which takes a float.
            if (right->type.IsFloat() && (op.op == OPR_MOD_ASSIGN || op.op >= OPR_SHL_ASSIGN))
                diag_.Error(pos, std::string("Operator ") + op.text + " needs integer operands");
            if (left->type.IsFloat() && (op.op == OPR_MOD_ASSIGN || op.op >= OPR_SHL_ASSIGN))
                diag_.Error(pos, std::string("Operator ") + op.text + " needs integer operands");
            // Some pairs of types cannot be computed in place with C's result; they are rewritten
            // as a plain assignment. Leave has to run before this early return too.
            if (op.op != OPR_ASSIGN && !CompoundInPlace(op.op, left->type.base, right->type.base)) {
                Leave();
                return LowerCompound(std::move(left), std::move(right), op.op, pos);
            }
        }
        CType t = left->type;
        t.isConst = false;
        NodeP a = MakeNode(NK::Assign, pos, t);
        a->op = op.op;
        Adopt(*a, std::move(left));
        Adopt(*a, std::move(right));
        Leave();
        return a;
    }
    Leave();
    return left;
}

// A variable of the compiler's own, which no script names: a local of the function, or a
// file-static outside functions.
Symbol* Parser::HiddenVariable(uint16_t type, SourcePos pos)
{
    // The parentheses and the blank keep the name apart from anything the lexer accepts as an
    // identifier, and the counter keeps hidden names apart from each other. The symbol is never
    // entered in a name table, so Lookup cannot find it.
    Symbol* s = NewSymbol(Symbol::Kind::Variable, "(temporary " + std::to_string(++hidden_) + ")", pos);
    s->type.base = type;
    if (fn_) {
        // Recorded in the function's own scope instead of the current block, which may have no
        // record.
        AddLocalRecord(s, ST_LOCAL, fn_->scope);
    } else {
        s->index = -2;
        List(s);
    }
    return s;
}

NodeP Parser::VariableNode(Symbol* sym, SourcePos pos)
{
    NodeP n = MakeNode(NK::Var, pos, sym->type);
    // The const flag is dropped on the node alone; the symbol keeps its own.
    n->type.isConst = false;
    n->sym = sym;
    return n;
}

// target op= right, which the interpreter cannot compute in place as C does, as
// target = (type of target)(target op right), naming the target's element once: an index with
// side effects is kept in a hidden variable.
NodeP Parser::LowerCompound(NodeP target, NodeP right, uint8_t op, SourcePos pos)
{
    // The tree owns its nodes, so the target cannot appear in two places: a second node is built
    // for reading the old value.
    NodeP reread;
    if (target->k == NK::Var) {
        reread = VariableNode(target->sym, pos);
    } else {
        Node& index = *target->kids[1];
        NodeP again;
        // A number or a plain variable can simply be named again, since reading it twice changes
        // nothing. Shell variables are left out and take the path below.
        if (index.k == NK::Num) {
            again = MakeNum(pos, index.type.base, index.bits);
        } else if (index.k == NK::Var && index.sym->storage != ST_SHELL) {
            again = VariableNode(index.sym, pos);
        } else {
            // For a[i++] += x the index is stored as it is used: the result is a[t = i++] = a[t] +
            // x, cast to the element type, with t the hidden variable. The increment thus happens
            // once.
            Symbol* kept = HiddenVariable(Promoted(index.type.base), pos);
            NodeP keep = MakeNode(NK::Assign, pos, kept->type);
            keep->op = OPR_ASSIGN;
            Adopt(*keep, VariableNode(kept, pos));
            Adopt(*keep, std::move(target->kids[1]));
            target->kids[1] = std::move(keep);
            again = VariableNode(kept, pos);
        }
        CType element = target->type;
        element.isConst = false;
        reread = MakeNode(NK::Index, pos, element);
        reread->op = OPR_INDEX;
        Adopt(*reread, VariableNode(target->kids[0]->sym, pos));
        Adopt(*reread, std::move(again));
    }
    const uint8_t binary = CompoundBinary(op);
    const uint16_t type = target->type.base;
    CType common;
    // A shift is computed in the promoted type of its left side, whatever the type of the count;
    // the other operators use the common type of both sides.
    common.base = binary == OPR_SHL || binary == OPR_SHR ? Promoted(type) : CommonType(type, right->type.base);
    NodeP value = MakeNode(NK::Binary, pos, common);
    value->op = binary;
    Adopt(*value, std::move(reread));
    Adopt(*value, std::move(right));
    CType result = target->type;
    result.isConst = false;
    NodeP assign = MakeNode(NK::Assign, pos, result);
    assign->op = OPR_ASSIGN;
    Adopt(*assign, std::move(target));
    // Brings the value back to the target's type, because the computation may have run in a wider
    // one.
    Adopt(*assign, Convert(std::move(value), type));
    return assign;
}

// The condition is whatever binds tighter than the question mark. The middle part may contain
// commas; the last part calls this method again, so a ? b : c ? d : e groups to the right.
NodeP Parser::Conditional()
{
    NodeP c = Binary(1);
    if (!At("?"))
        return c;
    SourcePos pos = Pos();
    Take();
    Enter();
    CheckScalar(*c, "Condition");
    NodeP a = Expression();
    Expect(":");
    NodeP b = Conditional();
    Leave();
    CheckScalar(*a, "Conditional operand");
    CheckScalar(*b, "Conditional operand");
    CType t;
    t.base = CommonType(a->type.base, b->type.base);
    NodeP n = MakeNode(NK::Cond, pos, t);
    Adopt(*n, std::move(c));
    // Both arms are cast to their common type, so the result has one type whichever arm is chosen.
    Adopt(*n, Convert(std::move(a), t.base));
    Adopt(*n, Convert(std::move(b), t.base));
    return n;
}

// A cast to type where the value's static type differs.
NodeP Parser::Convert(NodeP n, uint16_t type)
{
    if (n->type.base == type)
        return n;
    CType t;
    t.base = type;
    NodeP c = MakeNode(NK::Cast, n->pos, t);
    Adopt(*c, std::move(n));
    return c;
}

// Precedence climbing: takes operators of at least minPrec and leaves weaker ones to the caller.
// In a + b * c the right side of + is read with minimum 10, so it takes the * along; in a - b - c
// the second minus has 9, below 10, which leaves (a - b) - c.
NodeP Parser::Binary(int minPrec)
{
    NodeP left = Unary();
    for (;;) {
        const Token& t = Peek();
        if (t.kind != Tok::Punct)
            return left;
        const OpInfo* info = nullptr;
        for (const OpInfo& op : kBinaryOps)
            if (t.text == op.text)
                info = &op;
        if (!info || info->prec < minPrec)
            return left;
        // Kept before Take, which makes t invalid; info points into the constant table and stays
        // good.
        SourcePos pos = t.pos;
        Take();
        NodeP right = Binary(info->prec + 1);
        CheckScalar(*left, "Operand");
        CheckScalar(*right, "Operand");
        CType type;
        type.base = CommonType(left->type.base, right->type.base);
        if (info->kind == NK::Compare || info->kind == NK::And || info->kind == NK::Or) {
            type.base = BT_INT;
        } else if (info->op == OPR_MOD || info->op == OPR_SHL || info->op == OPR_SHR || (info->op >= OPR_BIT_AND && info->op <= OPR_BIT_OR)) {
            if (type.base == BT_FLOAT)
                diag_.Error(pos, std::string("Operator ") + info->text + " needs integer operands");
            // The count does not widen the result: an int shifted by a long is still an int.
            if (info->op == OPR_SHL || info->op == OPR_SHR)
                type.base = Promoted(left->type.base);
        }
        NodeP n = MakeNode(info->kind, pos, type);
        n->op = info->op;
        Adopt(*n, std::move(left));
        Adopt(*n, std::move(right));
        left = std::move(n);
    }
}

NodeP Parser::Unary()
{
    Enter();
    SourcePos pos = Pos();
    NodeP result;
    const Token& t = Peek();
    // Shared by the prefix operators. With lvalue set, for ++ and --, the operand must be writable
    // and the result keeps its type; otherwise the small integer types become int.
    auto unary = [&](uint8_t op, bool lvalue) {
        Take();
        NodeP e = Unary();
        if (lvalue)
            CheckLvalue(*e, pos);
        CheckScalar(*e, "Operand");
        if (op == OPR_COMPLEMENT && e->type.IsFloat())
            diag_.Error(pos, "Operator ~ needs an integer operand");
        CType type = e->type;
        type.isConst = false;
        if (!lvalue && (type.base == BT_CHAR || type.base == BT_UCHAR || type.base == BT_SHORT || type.base == BT_USHORT))
            type.base = BT_INT;
        NodeP n = MakeNode(NK::Unary, pos, type);
        n->op = op;
        Adopt(*n, std::move(e));
        return n;
    };
    if (t.Is("-")) {
        result = unary(OPR_NEGATE, false);
    } else if (t.Is("+")) {
        result = unary(OPR_PLUS, false);
    } else if (t.Is("~")) {
        result = unary(OPR_COMPLEMENT, false);
    } else if (t.Is("++")) {
        result = unary(OPR_PRE_INC, true);
    } else if (t.Is("--")) {
        result = unary(OPR_PRE_DEC, true);
    } else if (t.Is("!")) {
        Take();
        NodeP e = Unary();
        CheckScalar(*e, "Operand");
        result = MakeNode(NK::Not, pos, CType{});
        result->op = OPR_NOT;
        Adopt(*result, std::move(e));
    } else if (t.kind == Tok::Ident && t.text == "sizeof") {
        Take();
        bool paren = At("(");
        if (paren) {
            // sizeof(type) or sizeof(expression)
            Take();
            DeclSpecifiers specifiers;
            // The opening parenthesis is gone by now, so the type test sees the token behind it.
            // If that is no type, the rest is read as an expression.
            if (StartsDeclaration() && ParseSpecifiers(specifiers, false)) {
                CType ty = specifiers.type;
                if (Accept("[")) {
                    ty.array = true;
                    ty.count = ArraySize();
                    Expect("]");
                }
                Expect(")");
                uint32_t size = static_cast<uint32_t>(StorageSize(ty.base)) * (ty.array ? ty.count : 1);
                result = MakeNum(pos, BT_INT, size);
                // This return bypasses the one at the end of the method, so it needs its own
                // Leave.
                Leave();
                return result;
            }
        }
        NodeP e = paren ? Expression() : Unary();
        if (paren)
            Expect(")");
        if (e->k == NK::Var) {
            result = MakeNode(NK::SizeofVar, pos, CType{});
            result->op = OPR_SIZEOF;
            // The size of a parameter, an external or a shell variable is not settled here, so a
            // node stays in the tree to ask for it; for other variables the size becomes a number
            // at once.
            if (e->sym->storage != ST_PARAMETER && e->sym->storage != ST_EXTERNAL && e->sym->storage != ST_SHELL) {
                uint32_t size = static_cast<uint32_t>(StorageSize(e->type.base)) * (e->type.array ? e->type.count : 1);
                result = MakeNum(pos, BT_INT, size);
            } else {
                Adopt(*result, std::move(e));
            }
        } else if (e->k == NK::Str) {
            // Includes the terminating zero: sizeof "abc" is 4.
            result = MakeNum(pos, BT_INT, static_cast<uint32_t>(image_.initData[e->lit].count));
        } else {
            if (e->type.base == BT_VOID)
                diag_.Error(pos, "sizeof of a void value");
            // The operand is dropped and only its type counts, so sizeof(i++) does not change i.
            result = MakeNum(pos, BT_INT, StorageSize(e->type.base));
        }
    } else if (t.Is("(") && Peek(1).kind == Tok::Ident && [&] {
                   ahead_.erase(ahead_.begin()); // look past the "(" for a type name
                   bool isType = StartsDeclaration();
                   // The removed parenthesis is rebuilt with its old position and put back
                   // whatever the answer, since the code that follows still expects to read it.
                   // The Peek(1) before has made sure that both tokens are in the queue.
                   Token open;
                   open.kind = Tok::Punct;
                   open.text = "(";
                   open.pos = pos;
                   ahead_.push_front(open);
                   return isType;
               }()) {
        Take();
        DeclSpecifiers specifiers;
        ParseSpecifiers(specifiers, false);
        // A typedef can bring an array type in here, so the check is needed although no brackets
        // can be written in a cast.
        if (specifiers.type.array || specifiers.type.base == BT_VOID)
            diag_.Error(pos, "Invalid cast");
        Expect(")");
        NodeP e = Unary();
        CheckScalar(*e, "Cast operand");
        CType type = specifiers.type;
        type.isConst = false;
        result = MakeNode(NK::Cast, pos, type);
        Adopt(*result, std::move(e));
    } else {
        result = Postfix();
    }
    Leave();
    return result;
}

// Applies the suffixes in a loop, each one wrapping the expression so far.
NodeP Parser::Postfix()
{
    NodeP e = Primary();
    for (;;) {
        SourcePos pos = Pos();
        if (Accept("[")) {
            // Just the name of an array can be indexed. An element is no longer an array, so a
            // second pair of brackets fails here too.
            if (!e->type.array || e->k != NK::Var)
                diag_.Error(pos, "Only an array can be indexed");
            NodeP idx = Expression();
            CheckScalar(*idx, "Index");
            if (idx->type.IsFloat())
                diag_.Error(pos, "Index must be an integer");
            Expect("]");
            CType t = e->type;
            t.array = false;
            t.count = 0;
            NodeP n = MakeNode(NK::Index, pos, t);
            n->op = OPR_INDEX;
            Adopt(*n, std::move(e));
            Adopt(*n, std::move(idx));
            e = std::move(n);
        } else if (At("++") || At("--")) {
            bool inc = At("++");
            Take();
            CheckLvalue(*e, pos);
            CheckScalar(*e, "Operand");
            CType t = e->type;
            t.isConst = false;
            NodeP n = MakeNode(NK::Unary, pos, t);
            n->op = inc ? OPR_POST_INC : OPR_POST_DEC;
            Adopt(*n, std::move(e));
            e = std::move(n);
        } else {
            return e;
        }
    }
}

// Reads the innermost piece of an expression: a literal, a parenthesised expression, a call or a
// name. StringLiteral is given no token because it may take several.
NodeP Parser::Primary()
{
    SourcePos pos = Pos();
    const Token& t = Peek();
    if (t.kind == Tok::Number)
        return Number(Take());
    if (t.kind == Tok::Char)
        return CharConst(Take());
    if (t.kind == Tok::String)
        return StringLiteral();
    if (Accept("(")) {
        Enter();
        NodeP e = Expression();
        Expect(")");
        Leave();
        return e;
    }
    if (t.kind != Tok::Ident || IsKeyword(t.text))
        Unexpected();
    std::string name = Take().text;
    Symbol* sym = Lookup(name);
    if (!sym)
        diag_.Error(pos, "Undefined symbol '" + name + "'");
    // The kind decides what a name stands for. A constant turns into a number node, so nothing in
    // the tree shows that it had a name.
    switch (sym->kind) {
    case Symbol::Kind::Typedef:
        diag_.Error(pos, "Type '" + name + "' used as a value");
    case Symbol::Kind::Constant: {
        uint32_t bits = sym->constFloat ? FloatBits(static_cast<float>(sym->fval)) : static_cast<uint32_t>(sym->ival);
        return MakeNum(pos, sym->type.base, bits);
    }
    case Symbol::Kind::Function:
        if (!At("("))
            diag_.Error(pos, "Function '" + name + "' used as a value");
        return Call(sym, pos);
    case Symbol::Kind::Variable:
        break;
    }
    // The first use gives an external or built-in variable its record; those of the script were
    // listed when they were declared.
    if (sym->storage == ST_EXTERNAL)
        List(sym);
    // From now on DeclareGlobal refuses to replace the symbol if it is a built-in.
    sym->used = true;
    NodeP n = MakeNode(NK::Var, pos, sym->type);
    n->sym = sym;
    return n;
}

// Reads the arguments first and checks them against the parameters afterwards. Ones left out are
// not filled in: the node holds as many children as the script wrote.
NodeP Parser::Call(Symbol* fn, SourcePos pos)
{
    Take(); // (
    Enter();
    std::vector<NodeP> args;
    if (!At(")")) {
        for (;;) {
            args.push_back(Assignment());
            if (!Accept(","))
                break;
        }
    }
    Expect(")");
    // Optional parameters stand at the end, so the count of the others is the smallest number of
    // arguments allowed.
    size_t required = 0;
    for (const Param& p : fn->params)
        if (!p.optional)
            ++required;
    if (args.size() < required)
        diag_.Error(pos, "Too few arguments in call to '" + fn->name + "'");
    if (args.size() > fn->params.size() && !fn->variadic)
        diag_.Error(pos, "Too many arguments in call to '" + fn->name + "'");
    if (args.size() > 0xFFFF)
        diag_.Error(pos, "Too many arguments in call to '" + fn->name + "'");
    CType rt = fn->type;
    rt.isConst = false;
    NodeP call = MakeNode(NK::Call, pos, rt);
    call->sym = fn;
    call->op = OPR_CALL;
    for (size_t i = 0; i < args.size(); ++i) {
        NodeP& a = args[i];
        std::string which = "Argument " + std::to_string(i + 1) + " of '" + fn->name + "'";
        if (i < fn->params.size()) {
            const Param& p = fn->params[i];
            if (p.type.array) {
                bool literal = a->k == NK::Str;
                if (!literal && !(a->k == NK::Var && a->type.array))
                    diag_.Error(a->pos, which + " must be an array");
                // An array parameter of void takes any element type, and char and unsigned char
                // stand in for each other; other element types must be equal.
                uint16_t pb = p.type.base, ab = a->type.base;
                bool chars = (pb == BT_CHAR || pb == BT_UCHAR) && (ab == BT_CHAR || ab == BT_UCHAR);
                if (pb != BT_VOID && pb != ab && !chars)
                    diag_.Error(a->pos, which + " must be an array of " + TypeName(pb));
                if (!literal && !p.type.isConst && a->sym->type.isConst)
                    diag_.Error(a->pos, which + ": the function writes into the read-only array '" + a->sym->name + "'");
            } else {
                if (a->k == NK::Str || a->type.array)
                    diag_.Error(a->pos, which + " must be a value, not an array");
                CheckScalar(*a, which.c_str());
            }
        } else if (a->type.base == BT_VOID && !a->type.array) {
            diag_.Error(a->pos, which + ": a void value cannot be used");
        }
        Adopt(*call, std::move(a));
    }
    // Makes Parse insist on a definition by the end of the script, and bars a later declaration
    // from replacing a built-in.
    fn->used = true;
    // A call may come before the definition, so the function is given its place in the list here
    // if it has none yet.
    List(fn);
    Leave();
    return call;
}

NodeP Parser::Number(const Token& t)
{
    const std::string& s = t.text;
    bool hex = s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    // Hexadecimal is excluded first, because its digits include e: 0x1E is an integer, 1E3 a
    // float.
    bool isFloat = !hex && s.find_first_of(".eE") != std::string::npos;
    if (isFloat) {
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        while (*end == 'f' || *end == 'F' || *end == 'l' || *end == 'L')
            ++end;
        if (*end)
            diag_.Error(t.pos, "Invalid number '" + s.substr(0, 40) + "'");
        return MakeNum(t.pos, BT_FLOAT, FloatBits(static_cast<float>(v)));
    }
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix decide: 0x10 is 16 and 010 is 8. In 08 the conversion stops at the 8,
    // which then fails as a suffix.
    unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    bool u = false, l = false;
    // One u and one l are accepted, in either case and order; a second l is an error.
    for (; *end; ++end) {
        if ((*end == 'u' || *end == 'U') && !u)
            u = true;
        else if ((*end == 'l' || *end == 'L') && !l)
            l = true;
        else
            diag_.Error(t.pos, "Invalid number '" + s.substr(0, 40) + "'");
    }
    if (errno == ERANGE || v > 0xFFFFFFFFULL)
        diag_.Error(t.pos, "Constant too large: " + s.substr(0, 40));
    // The spelling influences the type, as in C with a 16-bit int: 40000 does not fit an int and
    // becomes a long, while 0x9C40, the same value, becomes an unsigned int. The suffixes u and l
    // rule out the smaller or signed types.
    bool decimal = s[0] != '0';
    uint16_t type;
    if (!l && v <= 0x7FFF && !u)
        type = BT_INT;
    else if (!l && v <= 0xFFFF && (u || !decimal))
        type = BT_UINT;
    else if (v <= 0x7FFFFFFF && !u)
        type = BT_LONG;
    else
        type = BT_ULONG;
    return MakeNum(t.pos, type, static_cast<uint32_t>(v));
}

std::string Parser::Unescape(const Token& t)
{
    const std::string& s = t.text;
    std::string out;
    // Runs between the quotes, which the token still carries at both ends.
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // There is a character to read, since the lexer marks a literal that breaks off after a
        // backslash as Bad and Peek refuses those.
        char e = s[++i];
        switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case 'x': {
            unsigned v = 0;
            int n = 0;
            // Takes at most two digits and stops before the closing quote: \x41B is the letter A
            // followed by B.
            while (i + 1 < s.size() - 1 && std::isxdigit(static_cast<unsigned char>(s[i + 1])) && n < 2) {
                char h = s[++i];
                v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (h | 0x20) - 'a' + 10);
                ++n;
            }
            if (n == 0)
                diag_.Error(t.pos, "Invalid escape sequence");
            out += static_cast<char>(v);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                unsigned v = static_cast<unsigned>(e - '0');
                // Up to three octal digits, the first of which is already in v: \101 gives 65. The
                // mask below keeps the low byte, so \777 gives 255.
                for (int n = 1; n < 3 && i + 1 < s.size() - 1 && s[i + 1] >= '0' && s[i + 1] <= '7'; ++n)
                    v = v * 8 + static_cast<unsigned>(s[++i] - '0');
                out += static_cast<char>(v & 0xFF);
            } else {
                // Any other character stands for itself, which covers the escaped quotes and the
                // backslash.
                out += e;
            }
        }
    }
    return out;
}

NodeP Parser::CharConst(const Token& t)
{
    std::string v = Unescape(t);
    if (v.size() != 1)
        diag_.Error(t.pos, "Invalid character constant");
    // The type is int but the byte is read as signed, so '\xFF' is -1 and not 255.
    return MakeNum(t.pos, BT_INT, static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(v[0]))));
}

NodeP Parser::StringLiteral()
{
    SourcePos pos = Pos();
    std::string bytes;
    // Neighbouring literals are joined into one. Each is unescaped on its own first, so an escape
    // cannot run on into the next literal.
    while (Peek().kind == Tok::String) {
        bytes += Unescape(Peek());
        Take();
        // Leaves room for the terminating zero: at most 65534 bytes pass, and with the zero the
        // count is 65535, the largest that 16 bits hold.
        if (bytes.size() >= 0xFFFF)
            diag_.Error(pos, "String too long");
    }
    bytes.push_back('\0');
    CType t;
    t.base = BT_CHAR;
    t.array = true;
    t.count = static_cast<uint16_t>(bytes.size());
    NodeP n = MakeNode(NK::Str, pos, t);
    n->lit = StringData(bytes, BT_CHAR, t.count, pos);
    return n;
}

// ---------------------------------------------------------------- constants

std::optional<ConstValue> Parser::EvalConst(const Node& n)
{
    // Works out a constant expression without changing the tree, or returns nothing when some
    // needed part is known only at run time. Integers are computed in 64 bits and wrapped to the
    // node's type at each step.
    ConstValue v;
    v.type = n.type.base;
    switch (n.k) {
    case NK::Num:
        if (n.type.base == BT_FLOAT) {
            v.isFloat = true;
            v.f = BitsFloat(n.bits);
        } else {
            v.i = IsSigned(n.type.base) ? Narrow(static_cast<int32_t>(n.bits), n.type.base) : Narrow(n.bits, n.type.base);
        }
        return v;
    case NK::Cast: {
        auto a = EvalConst(*n.kids[0]);
        if (!a)
            return {};
        if (n.type.base == BT_FLOAT) {
            v.isFloat = true;
            v.f = static_cast<float>(a->isFloat ? a->f : static_cast<double>(a->i));
        } else {
            v.i = Narrow(a->isFloat ? static_cast<long long>(a->f) : a->i, n.type.base);
        }
        return v;
    }
    case NK::Unary: {
        // The increments and decrements are Unary nodes too, but they change a variable and are
        // never constant.
        if (n.op != OPR_COMPLEMENT && n.op != OPR_NEGATE && n.op != OPR_PLUS)
            return {};
        auto a = EvalConst(*n.kids[0]);
        if (!a)
            return {};
        // Copies the operand's float flag along with its value; the type is then taken from the
        // node, because a small integer may have become an int.
        v = *a;
        v.type = n.type.base;
        if (a->isFloat) {
            v.f = n.op == OPR_NEGATE ? -a->f : a->f;
            return v;
        }
        v.i = Narrow(n.op == OPR_NEGATE ? -a->i : n.op == OPR_COMPLEMENT ? ~a->i : a->i, v.type);
        return v;
    }
    case NK::Not: {
        auto a = EvalConst(*n.kids[0]);
        if (!a)
            return {};
        v.type = BT_INT;
        v.i = a->isFloat ? a->f == 0 : a->i == 0;
        return v;
    }
    case NK::Binary:
    case NK::Compare:
    case NK::And:
    case NK::Or: {
        // Both sides are evaluated even for && and ||, so 0 && x is not a constant when x is a
        // variable.
        auto a = EvalConst(*n.kids[0]);
        auto b = EvalConst(*n.kids[1]);
        if (!a || !b)
            return {};
        bool fl = a->isFloat || b->isFloat;
        double af = a->isFloat ? a->f : static_cast<double>(a->i);
        double bf = b->isFloat ? b->f : static_cast<double>(b->i);
        long long ai = a->i, bi = b->i;
        uint16_t ct = CommonType(a->type, b->type);
        // With an unsigned common type both sides are wrapped before use: in -1 < 1u the -1
        // becomes 65535, so the result is 0, as in C.
        if (!fl && (ct == BT_UINT || ct == BT_ULONG)) {
            ai = Narrow(ai, ct);
            bi = Narrow(bi, ct);
        }
        v.type = n.type.base;
        if (n.k == NK::Compare || n.k == NK::And || n.k == NK::Or) {
            bool r = false;
            switch (n.op) {
            case OPR_LESS: r = fl ? af < bf : ai < bi; break;
            case OPR_LESS_EQ: r = fl ? af <= bf : ai <= bi; break;
            case OPR_GREATER: r = fl ? af > bf : ai > bi; break;
            case OPR_GREATER_EQ: r = fl ? af >= bf : ai >= bi; break;
            case OPR_EQUAL: r = fl ? af == bf : ai == bi; break;
            case OPR_NOT_EQUAL: r = fl ? af != bf : ai != bi; break;
            case OPR_LOGICAL_AND: r = (fl ? af != 0 : ai != 0) && (b->isFloat ? bf != 0 : bi != 0); break;
            case OPR_LOGICAL_OR: r = (a->isFloat ? af != 0 : ai != 0) || (b->isFloat ? bf != 0 : bi != 0); break;
            }
            v.i = r;
            return v;
        }
        if (fl) {
            v.isFloat = true;
            switch (n.op) {
            case OPR_MUL: v.f = static_cast<float>(af * bf); return v;
            // Division by a zero constant gives the left operand, so 1.5 / 0 folds to 1.5 and the
            // compiler itself never divides by zero. The integer quotient and remainder below
            // follow the same rule.
            case OPR_DIV: v.f = bf == 0 ? af : static_cast<float>(af / bf); return v;
            case OPR_ADD: v.f = static_cast<float>(af + bf); return v;
            case OPR_SUB: v.f = static_cast<float>(af - bf); return v;
            default: return {};
            }
        }
        long long r = 0;
        switch (n.op) {
        case OPR_MUL: r = ai * bi; break;
        case OPR_DIV: r = bi == 0 ? ai : ai / bi; break;
        case OPR_MOD: r = bi == 0 ? ai : ai % bi; break;
        case OPR_ADD: r = ai + bi; break;
        case OPR_SUB: r = ai - bi; break;
        // The mask keeps the count below 32, past which the shift would be undefined in C++: 1 <<
        // 33 shifts by one place and gives 2.
        case OPR_SHL: r = static_cast<long long>(static_cast<uint32_t>(ai) << (bi & 31)); break;
        // The shift runs on 32 unsigned bits, so zeros enter at the top. For -16 >> 2 the bits
        // 0xFFFFFFF0 become 0x3FFFFFFC; wrapped to an int that is -4, whereas a long keeps
        // 1073741820.
        case OPR_SHR: r = static_cast<long long>(static_cast<uint32_t>(Narrow(ai, v.type)) >> (bi & 31)); break;
        case OPR_BIT_AND: r = ai & bi; break;
        case OPR_BIT_XOR: r = ai ^ bi; break;
        case OPR_BIT_OR: r = ai | bi; break;
        }
        // Wraps the wide result to the node's type: 30000 + 10000 is 40000 and becomes -25536 as
        // an int.
        v.i = Narrow(r, v.type);
        return v;
    }
    case NK::Cond: {
        auto c = EvalConst(*n.kids[0]);
        if (!c)
            return {};
        bool t = c->isFloat ? c->f != 0 : c->i != 0;
        // Only the arm that is chosen has to be constant; the other one is not looked at.
        return EvalConst(*n.kids[t ? 1 : 2]);
    }
    default:
        return {};
    }
}

// ---------------------------------------------------------------- the script

Program Parser::Parse()
{
    // Has to run before the first token is read by a declaration, so that the script can use the
    // built-ins or replace them.
    DeclareBuiltins();
    while (Peek().kind != Tok::End)
        ExternalDeclaration();
    // Waits for the end of the script because a function may be called above its definition.
    // Built-ins count as defined, and external functions are expected to come from elsewhere.
    for (const auto& s : symbols_) {
        if (s->kind == Symbol::Kind::Function && s->used && !s->defined && s->storage != ST_EXTERNAL)
            diag_.Error(s->pos, "Function '" + s->name + "' is used but not defined");
    }
    // The program is moved out, so Parse can serve once per parser. Its nodes still point at
    // symbols that the parser owns.
    return std::move(program_);
}

} // namespace ccomp
