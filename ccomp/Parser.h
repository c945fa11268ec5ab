// The parser: declarations, statements and expressions of the script language into typed trees
// (Ast.h), with the symbol lists, scopes and init data of the pseudo-code file filled as it goes.
#pragma once

#include "ccomp/Ast.h"
#include "ccomp/Preprocessor.h"
#include "ccomp/ProImage.h"

#include <deque>
#include <optional>
#include <unordered_map>

namespace ccomp {

// A constant the compiler computes itself: array sizes, case labels, enumerators, const objects
// and init data.
struct ConstValue {
    bool isFloat = false;
    long long i = 0;
    double f = 0;
    uint16_t type = pro::BT_INT;
};

class Parser {
public:
    Parser(Preprocessor& pp, Diagnostics& diag, ProImage& image);

    Program Parse();

    // The value of a constant expression, none when it is not constant.
    static std::optional<ConstValue> EvalConst(const Node& n);

private:
    struct DeclSpecifiers {
        bool isStatic = false, isExtern = false, isPublic = false, isShell = false, isTypedef = false;
        bool any = false;
        CType type;
    };
    struct FunctionState {
        int scope = -1;
        Symbol* sym = nullptr;
        std::unordered_map<std::string, Node*> labels;
        std::vector<Node*> gotos;
        int loops = 0;
        std::vector<Node*> switches;
    };

    // tokens
    Token& Peek(size_t ahead = 0);
    Token Take();
    bool At(const char* punct, size_t ahead = 0) { return Peek(ahead).Is(punct); }
    bool Accept(const char* punct);
    void Expect(const char* punct);
    [[noreturn]] void Unexpected();
    std::string Ident();
    SourcePos Pos() { return Peek().pos; }

    // declarations
    bool StartsDeclaration();
    bool ParseSpecifiers(DeclSpecifiers& specifiers, bool allowStorage);
    void ParseEnum();
    void ExternalDeclaration();
    void ParseParams(Symbol& fn, bool definition);
    void FunctionDefinition(Symbol* fn, std::vector<Param> params, SourcePos pos);
    void Declarators(const DeclSpecifiers& specifiers, bool local, std::vector<NodeP>* out);
    uint16_t ArraySize();
    NodeP Initializer(Symbol* var, SourcePos pos);
    int InitDataOf(const CType& arrayType, std::vector<NodeP>& elements, SourcePos pos);
    int StringData(const std::string& bytes, uint16_t type, uint16_t count, SourcePos pos);

    // symbols
    Symbol* NewSymbol(Symbol::Kind kind, const std::string& name, SourcePos pos);
    Symbol* Lookup(const std::string& name);
    void DeclareGlobal(Symbol* sym);
    void DeclareLocal(Symbol* sym);
    void List(Symbol* sym);
    void AddLocalRecord(Symbol* sym, uint16_t storage, int scope);
    void DeclareBuiltins();

    // statements
    NodeP Statement();
    NodeP Block(bool functionBody);
    void OpenRecordScope(Node& block);

    // expressions
    NodeP Expression();
    NodeP Assignment();
    NodeP Conditional();
    NodeP Binary(int minPrec);
    NodeP Unary();
    NodeP Postfix();
    NodeP Primary();
    NodeP Call(Symbol* fn, SourcePos pos);
    NodeP Number(const Token& t);
    NodeP CharConst(const Token& t);
    NodeP StringLiteral();
    std::string Unescape(const Token& t);
    NodeP MakeNode(NK k, SourcePos pos, CType type);
    NodeP MakeNum(SourcePos pos, uint16_t type, uint32_t bits);
    void Adopt(Node& parent, NodeP kid);
    void CheckScalar(const Node& n, const char* what);
    void CheckLvalue(const Node& n, SourcePos pos);
    NodeP Convert(NodeP n, uint16_t type);
    Symbol* HiddenVariable(uint16_t type, SourcePos pos);
    NodeP VariableNode(Symbol* sym, SourcePos pos);
    NodeP LowerCompound(NodeP target, NodeP right, uint8_t op, SourcePos pos);
    long long ConstInt(NodeP n, SourcePos pos, const char* what);

    void Enter();
    void Leave() { --nesting_; }

    Preprocessor& pp_;
    Diagnostics& diag_;
    ProImage& image_;
    std::deque<Token> ahead_;
    std::deque<std::unique_ptr<Symbol>> symbols_;
    std::unordered_map<std::string, Symbol*> globals_;
    std::vector<std::unordered_map<std::string, Symbol*>> blocks_;
    std::vector<int> recordScopes_; // scope record of each open block, -1 where it has none
    FunctionState* fn_ = nullptr;
    Program program_;
    int nesting_ = 0;
    int hidden_ = 0;
};

} // namespace ccomp
