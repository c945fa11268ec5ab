// What the parser hands to the code generator: typed expression and statement trees, the
// symbols they refer to, and the functions and initialisations of one script.
#pragma once

#include "ccomp/Diagnostics.h"
#include "script/pcode/ProFormat.h"

#include <memory>
#include <string>
#include <vector>

namespace ccomp {

struct CType {
    uint16_t base = pro::BT_INT;
    bool array = false;
    uint16_t count = 0; // arrays: the declared element count, 0 when unknown (parameters)
    bool isConst = false;

    bool IsFloat() const { return !array && base == pro::BT_FLOAT; }
    bool IsScalar() const { return !array && base != pro::BT_VOID; }
};

struct Param {
    std::string name;
    CType type;
    bool optional = false; // declared "= 0": a caller may leave it out
};

struct Symbol {
    enum class Kind { Variable, Function, Constant, Typedef };
    Kind kind = Kind::Variable;
    std::string name;
    CType type; // a function's result type
    SourcePos pos;
    // Variables and functions: the list the symbol lives in (pro::ListSelector, 0 while an
    // external or built-in has not been used yet) and its index there.
    uint8_t list = 0;
    int index = -1;
    uint16_t storage = pro::ST_STATIC;
    // Constants (enumerators and const objects with a constant initialiser).
    bool constFloat = false;
    long long ival = 0;
    double fval = 0;
    // Functions.
    std::vector<Param> params;
    bool variadic = false;
    bool defined = false;
    bool used = false;
    int scope = -1;
    bool builtin = false; // declared by the built-in header
};

enum class NK : uint8_t {
    // expressions
    Num, Str, Var, Index, Call, Unary, Not, Binary, Compare, And, Or, Assign, Cond, Cast, SizeofVar, Comma,
    // statements
    Block, ExprStmt, If, While, Do, For, Switch, Case, Default, Break, Continue, Return, Goto, Label,
};

struct Node;
using NodeP = std::unique_ptr<Node>;

struct Node {
    NK k;
    SourcePos pos;
    CType type;          // expressions: the static type of the value
    Symbol* sym = nullptr;
    uint8_t op = 0;      // the interpreter's operator code (Opcodes.inc)
    uint32_t bits = 0;   // Num: the constant's 32 bits; Case: the case value
    int lit = -1;        // Str: init-data index
    int scope = -1;      // Block: the scope record it opens, -1 for none
    int depth = 1;       // height of the tree below, to refuse runaway nesting
    std::string label;   // Goto, Label: its name; Case: the label as written
    std::vector<NodeP> kids;
    std::vector<Node*> cases; // Switch: its Case and Default nodes in order
    int target = -1;          // Case, Default, Label: the code generator's label

    Node(NK kind, SourcePos p) : k(kind), pos(p) {}
};

struct Function {
    Symbol* sym = nullptr;
    int scope = -1;
    NodeP body;
    SourcePos end; // the closing brace
};

struct Program {
    std::vector<Function> functions;
    std::vector<NodeP> init; // statements of the initialisation code
    Symbol* main = nullptr;
};

} // namespace ccomp
