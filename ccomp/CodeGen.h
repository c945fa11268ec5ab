// The code generator: pseudo-code for the parsed functions and the initialisation code, with the
// statement marks and the line table, honouring the interpreter's step contract:
//  - every statement starts with MARK at its line-table position, followed by CLEAR when the
//    statement has code;
//  - the instruction before a MARK ends a step, and every jump to a statement start is a
//    step-ending jump (JUMP-END or a conditional jump);
//  - && and || short-circuit through jumps; a comparison or ! of a float, and && and || in a value
//    context, give the int 1 or 0 through jumps, as C does;
//  - the operands of every operator arrive in the type C computes it in, so that the interpreter's
//    own conversions of a pair leave them as they are (TypeRules.h);
//  - a return value is cast to the declared result type;
//  - the initialisation code ends with JUMP-END 0xFFFF; main's scope starts at the main entry.
#pragma once

#include "ccomp/Ast.h"
#include "ccomp/ProImage.h"

#include <unordered_map>

namespace ccomp {

class CodeGen {
public:
    CodeGen(ProImage& image, Diagnostics& diag) : image_(image), diag_(diag), code_(image.code) {}

    void Generate(Program& program);

private:
    struct Label {
        int pos = -1;
        std::vector<size_t> fixups; // positions of u16 targets to patch
    };
    struct Loop {
        int breakLabel;
        int continueLabel; // -1 in a switch
    };

    int NewLabel();
    void Bind(int label);
    void Resolve();
    void Check(SourcePos pos);

    void Byte(uint8_t b) { code_.push_back(b); }
    void Word(uint16_t w);
    void Op(uint8_t opcode);
    void Mark(SourcePos pos);
    void Jump(uint8_t opcode, int label);
    void PushSymbol(const Symbol& sym);
    void PushConst(uint16_t type, uint32_t bits);
    void PushLiteral(int index);
    void Operator(uint8_t op);

    void Statement(Node& n);
    void Value(Node& n);
    // The value converted to a type: exact leaves it of that type (an operand of a binary
    // operator), otherwise the interpreter converts it itself (assignments, arguments, casts).
    // clean also drops what a 16-bit value holds above its width.
    void Converted(Node& n, uint16_t to, bool exact, bool clean = false);
    void Operands(Node& n);
    void Condition(Node& n, bool jumpIf, int target, bool balanced);
    void ValueByJumps(Node& n);

    ProImage& image_;
    Diagnostics& diag_;
    std::vector<uint8_t>& code_;
    std::vector<Label> labels_;
    std::vector<int> pending_; // labels bound to the next instruction
    std::vector<size_t> marks_;
    std::vector<size_t> jumps_;  // positions of plain JUMPs
    std::vector<Loop> loops_;
    std::unordered_map<std::string, int> gotoLabels_;
    bool clearPending_ = false;
    int lastOp_ = -1;
    size_t lastOpPos_ = 0;
    Symbol* function_ = nullptr;
};

} // namespace ccomp
