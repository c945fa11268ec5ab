// Pseudo-code generation from the parsed trees.
#include "ccomp/CodeGen.h"

#include "ccomp/TypeRules.h"
#include "script/pcode/Pcode.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace ccomp {

using namespace pro;


int CodeGen::NewLabel()
{
    labels_.emplace_back();
    return static_cast<int>(labels_.size() - 1);
}

void CodeGen::Bind(int label)
{
    pending_.push_back(label);
}

void CodeGen::Word(uint16_t w)
{
    Byte(static_cast<uint8_t>(w));
    Byte(static_cast<uint8_t>(w >> 8));
}

void CodeGen::Check(SourcePos pos)
{
    if (code_.size() > 0xFFF0)
        diag_.Error(pos, "Script code too large (more than 65,535 bytes)");
}

// Starts an instruction: binds the labels waiting for it and puts the statement's CLEAR first.
void CodeGen::Op(uint8_t opcode)
{
    if (clearPending_ && opcode != OP_MARK) {
        clearPending_ = false;
        Op(OP_CLEAR);
    }
    for (int l : pending_)
        labels_[l].pos = static_cast<int>(code_.size());
    pending_.clear();
    lastOp_ = opcode;
    lastOpPos_ = code_.size();
    Byte(opcode);
}

void CodeGen::Mark(SourcePos pos)
{
    Check(pos);
    clearPending_ = false;
    if (lastOp_ == OP_JUMP) {
        code_[lastOpPos_] = OP_JUMP_END;
        jumps_.erase(std::remove(jumps_.begin(), jumps_.end(), lastOpPos_), jumps_.end());
    } else if (lastOp_ >= 0 && !OpcodeEndsStep(static_cast<uint8_t>(lastOp_))) {
        Op(OP_OPERATOR); // a step-ending no-operation; CLEAR discards it
        Byte(OPR_NOP);
    }
    marks_.push_back(code_.size());
    if (pos.file != 0xFFFF)
        image_.lines.push_back(ProLine{pos.file, static_cast<uint16_t>(std::min<uint32_t>(pos.line, 0xFFFF)),
                                       static_cast<uint16_t>(code_.size())});
    Op(OP_MARK);
    clearPending_ = true;
}

void CodeGen::Jump(uint8_t opcode, int label)
{
    Op(opcode);
    if (opcode == OP_JUMP)
        jumps_.push_back(code_.size() - 1);
    labels_[label].fixups.push_back(code_.size());
    Word(0);
}

void CodeGen::PushSymbol(const Symbol& sym)
{
    Op(OP_PUSH);
    Byte(OK_SYMBOL);
    Byte(sym.list);
    Word(0);
    Word(static_cast<uint16_t>(sym.index));
}

void CodeGen::PushConst(uint16_t type, uint32_t bits)
{
    Op(OP_PUSH);
    Byte(OK_CONSTANT);
    Byte(static_cast<uint8_t>(type));
    Word(static_cast<uint16_t>(bits));
    Word(static_cast<uint16_t>(bits >> 16));
}

void CodeGen::PushLiteral(int index)
{
    Op(OP_PUSH);
    Byte(OK_LITERAL);
    Word(static_cast<uint16_t>(index));
    Byte(0);
    Word(0);
}

void CodeGen::Operator(uint8_t op)
{
    Op(OP_OPERATOR);
    Byte(op);
    Op(OP_APPLY);
}

void CodeGen::Converted(Node& n, uint16_t to, bool exact, bool clean)
{
    // A constant is converted here, as C converts it.
    if (n.k == NK::Num) {
        PushConst(to, ConvertConstant(n.bits, n.type.base, to));
        return;
    }
    std::vector<uint16_t> casts = CastsFor(n, to, exact);
    if (clean && casts.empty() && !KeepsOnlyItsBits(n))
        casts.push_back(to);
    for (auto type = casts.rbegin(); type != casts.rend(); ++type)
        PushConst(*type, 0);
    Value(n);
    for (size_t i = 0; i < casts.size(); ++i)
        Operator(OPR_CAST);
}

// Leaves the expression's value as one operand.
void CodeGen::Value(Node& n)
{
    switch (n.k) {
    case NK::Num:
        PushConst(n.type.base, n.bits);
        return;
    case NK::Str:
        PushLiteral(n.lit);
        return;
    case NK::Var:
        PushSymbol(*n.sym);
        return;
    case NK::Index:
        Value(*n.kids[0]);
        Converted(*n.kids[1], n.kids[1]->type.base, false);
        Operator(OPR_INDEX);
        return;
    case NK::Call:
        PushSymbol(*n.sym);
        for (size_t i = 0; i < n.kids.size(); ++i) {
            Node& a = *n.kids[i];
            // A scalar parameter takes the argument in its type, as C converts it; the variable
            // arguments of a built-in keep their own type.
            if (i < n.sym->params.size() && !n.sym->params[i].type.array && !a.type.array)
                Converted(a, n.sym->params[i].type.base, false);
            else
                Value(a);
        }
        PushConst(BT_INT, static_cast<uint32_t>(n.kids.size()));
        Operator(OPR_CALL);
        return;
    case NK::Unary:
        if (n.op == OPR_NEGATE || n.op == OPR_COMPLEMENT || n.op == OPR_PLUS)
            Converted(*n.kids[0], n.type.base, true);
        else
            Value(*n.kids[0]);
        Operator(n.op);
        return;
    case NK::SizeofVar:
        Value(*n.kids[0]);
        Operator(n.op);
        return;
    case NK::Not:
        if (n.kids[0]->type.IsFloat()) {
            ValueByJumps(n);
            return;
        }
        Value(*n.kids[0]);
        Operator(OPR_NOT);
        return;
    case NK::Compare:
        if (n.kids[0]->type.IsFloat() || n.kids[1]->type.IsFloat()) {
            ValueByJumps(n);
            return;
        }
        Operands(n);
        Operator(n.op);
        return;
    case NK::Binary:
        Operands(n);
        Operator(n.op);
        return;
    case NK::Assign:
        Value(*n.kids[0]);
        if (n.kids[1]->k == NK::Str)
            Value(*n.kids[1]);
        else
            Converted(*n.kids[1], n.kids[0]->type.base, false);
        Operator(n.op);
        return;
    case NK::And:
    case NK::Or:
        ValueByJumps(n);
        return;
    case NK::Cond: {
        int otherwise = NewLabel(), end = NewLabel();
        Condition(*n.kids[0], false, otherwise, true);
        Converted(*n.kids[1], n.type.base, true);
        Jump(OP_JUMP, end);
        Bind(otherwise);
        Op(OP_POP);
        Converted(*n.kids[2], n.type.base, true);
        Bind(end);
        return;
    }
    case NK::Cast:
        if (n.kids[0]->k == NK::Num) {
            Converted(*n.kids[0], n.type.base, true);
            return;
        }
        PushConst(n.type.base, 0);
        Converted(*n.kids[0], n.type.base, false);
        Operator(OPR_CAST);
        return;
    case NK::Comma:
        Value(*n.kids[0]);
        Op(OP_POP);
        Value(*n.kids[1]);
        return;
    default:
        diag_.Error(n.pos, "Internal error: statement in an expression");
    }
}

// The two operands of a binary operator or comparison, each in the type C computes it in: then
// the interpreter's conversion of the pair leaves them as they are.
void CodeGen::Operands(Node& n)
{
    Node& left = *n.kids[0];
    Node& right = *n.kids[1];
    // Where the interpreter's own conversion of the pair gives C's common type and values, each
    // operand needs only its own value; otherwise both are cast to the common type.
    if (n.k == NK::Binary && (n.op == OPR_SHL || n.op == OPR_SHR)) {
        // The count must not convert the left to its type.
        const uint16_t type = ShiftType(Promoted(left.type.base), n.op);
        Converted(left, type, true, n.op == OPR_SHR);
        const bool pairAsC = SameRunType(PairType(type, ValueType(right)), type);
        Converted(right, pairAsC ? right.type.base : type, !pairAsC);
        return;
    }
    const uint16_t type = CommonType(left.type.base, right.type.base);
    // (A constant is converted here at no cost: it arrives in the common type.)
    const uint16_t leftType = left.k == NK::Num ? type : ValueType(left);
    const uint16_t rightType = right.k == NK::Num ? type : ValueType(right);
    const bool pairAsC = SameRunType(PairType(leftType, rightType), type) && PairConvertsAsC(leftType, rightType);
    Converted(left, pairAsC && left.k != NK::Num ? left.type.base : type, !pairAsC || left.k == NK::Num);
    Converted(right, pairAsC && right.k != NK::Num ? right.type.base : type, !pairAsC || right.k == NK::Num);
}

// The int 1 or 0 of a condition, computed by jumps.
void CodeGen::ValueByJumps(Node& n)
{
    int no = NewLabel(), end = NewLabel();
    Condition(n, false, no, true);
    PushConst(BT_INT, 1);
    Jump(OP_JUMP, end);
    Bind(no);
    Op(OP_POP);
    PushConst(BT_INT, 0);
    Bind(end);
}

// Jumps to target when the condition's truth equals jumpIf. A taken jump leaves one operand on
// the stack (the tested one); falling through leaves none when balanced, else possibly one.
void CodeGen::Condition(Node& n, bool jumpIf, int target, bool balanced)
{
    if (n.k == NK::Not) {
        Condition(*n.kids[0], !jumpIf, target, balanced);
        return;
    }
    if (n.k == NK::And || n.k == NK::Or) {
        bool isAnd = n.k == NK::And;
        if (isAnd != jumpIf) {
            // && jumping when false, || jumping when true: both operands jump to the target.
            Condition(*n.kids[0], jumpIf, target, true);
            Condition(*n.kids[1], jumpIf, target, balanced);
            return;
        }
        int skip = NewLabel();
        Condition(*n.kids[0], !jumpIf, skip, true);
        Condition(*n.kids[1], jumpIf, target, balanced);
        if (balanced) {
            int after = NewLabel();
            Jump(OP_JUMP, after);
            Bind(skip);
            Op(OP_POP);
            Bind(after);
        } else {
            Bind(skip);
        }
        return;
    }
    if (n.k == NK::Compare) {
        Operands(n);
        Operator(n.op);
    } else {
        Value(n);
        if (n.type.IsFloat()) { // -0.0 is false as well
            PushConst(BT_FLOAT, 0);
            Operator(OPR_NOT_EQUAL);
        }
    }
    Jump(jumpIf ? OP_JUMP_TRUE : OP_JUMP_FALSE, target);
    if (balanced)
        Op(OP_POP);
}

void CodeGen::Statement(Node& n)
{
    switch (n.k) {
    case NK::Block: {
        size_t start = code_.size();
        for (NodeP& k : n.kids)
            Statement(*k);
        if (n.scope >= 0) {
            ProScope& s = image_.scopes[n.scope];
            s.start = static_cast<uint16_t>(start);
            s.end = static_cast<uint16_t>(code_.size() > start ? code_.size() - 1 : start);
        }
        return;
    }
    case NK::ExprStmt:
        Mark(n.pos);
        Value(*n.kids[0]);
        return;
    case NK::If: {
        int otherwise = NewLabel();
        Mark(n.pos);
        Condition(*n.kids[0], false, otherwise, false);
        Statement(*n.kids[1]);
        if (n.kids.size() > 2) {
            int end = NewLabel();
            Jump(OP_JUMP_END, end);
            Bind(otherwise);
            Statement(*n.kids[2]);
            Bind(end);
        } else {
            Bind(otherwise);
        }
        return;
    }
    case NK::While: {
        int top = NewLabel(), end = NewLabel();
        Bind(top);
        Mark(n.pos);
        Condition(*n.kids[0], false, end, false);
        loops_.push_back({end, top});
        Statement(*n.kids[1]);
        loops_.pop_back();
        Jump(OP_JUMP_END, top);
        Bind(end);
        return;
    }
    case NK::Do: {
        int top = NewLabel(), cont = NewLabel(), end = NewLabel();
        Bind(top);
        Mark(n.pos);
        loops_.push_back({end, cont});
        Statement(*n.kids[0]);
        loops_.pop_back();
        Bind(cont);
        Mark(n.kids[1]->pos);
        Condition(*n.kids[1], true, top, false);
        Bind(end);
        return;
    }
    case NK::For: {
        int top = NewLabel(), cont = NewLabel(), end = NewLabel();
        if (n.kids[0]->k != NK::Block) {
            Mark(n.pos);
            Value(*n.kids[0]);
        }
        Bind(top);
        Mark(n.pos);
        if (n.kids[1]->k != NK::Block)
            Condition(*n.kids[1], false, end, false);
        loops_.push_back({end, cont});
        Statement(*n.kids[3]);
        loops_.pop_back();
        Bind(cont);
        if (n.kids[2]->k != NK::Block) {
            Mark(n.pos);
            Value(*n.kids[2]);
        }
        Jump(OP_JUMP_END, top);
        Bind(end);
        return;
    }
    case NK::Switch: {
        int end = NewLabel();
        Mark(n.pos);
        // The selector promoted as C promotes it; the labels are in its type already.
        Converted(*n.kids[0], Promoted(n.kids[0]->type.base), true);
        Op(OP_SWITCH);
        Word(static_cast<uint16_t>(n.cases.size() * kSwitchEntrySize));
        bool hasDefault = false;
        for (Node* c : n.cases) {
            c->target = NewLabel();
            labels_[c->target].fixups.push_back(code_.size());
            Word(0);
            uint32_t v = c->k == NK::Case ? c->bits : 0;
            Word(static_cast<uint16_t>(v));
            Word(static_cast<uint16_t>(v >> 16));
            Word(c->k == NK::Case ? c->type.base : static_cast<uint16_t>(BT_INT));
            Byte(c->k == NK::Default ? 1 : 0);
            hasDefault = hasDefault || c->k == NK::Default;
        }
        if (!hasDefault)
            Jump(OP_JUMP_END, end);
        loops_.push_back({end, -1});
        Statement(*n.kids[1]);
        loops_.pop_back();
        Bind(end);
        return;
    }
    case NK::Case:
    case NK::Default:
    case NK::Label:
        Bind(n.k == NK::Label ? gotoLabels_.at(n.label) : n.target);
        Statement(*n.kids[0]);
        return;
    case NK::Break:
    case NK::Continue: {
        Mark(n.pos);
        int label = -1;
        for (auto it = loops_.rbegin(); it != loops_.rend() && label < 0; ++it)
            label = n.k == NK::Break ? it->breakLabel : it->continueLabel;
        Jump(OP_JUMP_END, label);
        return;
    }
    case NK::Goto:
        Mark(n.pos);
        Jump(OP_JUMP_END, gotoLabels_.at(n.label));
        return;
    case NK::Return:
        Mark(n.pos);
        if (!n.kids.empty()) {
            // The result is cast to the result type. A value that came from a variable is first
            // added to a zero constant, so that the caller receives a plain value and never an
            // operand that refers to a local of the returning function.
            const uint16_t type = function_->type.base;
            PushConst(type, 0);
            Node& v = *n.kids[0];
            bool plain = v.k == NK::Num || (v.k == NK::Not && v.kids[0]->type.IsFloat()) || v.k == NK::And ||
                         v.k == NK::Or ||
                         (v.k == NK::Compare && (v.kids[0]->type.IsFloat() || v.kids[1]->type.IsFloat()));
            if (!plain) {
                // The zero in the type the value arrives in: the sum is the value itself.
                std::vector<uint16_t> casts = CastsFor(v, type, false);
                PushConst(casts.empty() ? RunType(v) : casts.back(), 0);
            }
            Converted(v, type, false);
            if (!plain)
                Operator(OPR_ADD);
            Operator(OPR_CAST);
        } else if (function_->type.base != BT_VOID) {
            PushConst(function_->type.base, 0);
        }
        Op(OP_RETURN);
        return;
    default:
        diag_.Error(n.pos, "Internal error: expression as a statement");
    }
}

namespace {

void CollectLabels(Node& n, std::unordered_map<std::string, int>& out, const std::function<int()>& make)
{
    if (n.k == NK::Label)
        out[n.label] = make();
    for (NodeP& k : n.kids)
        if (k->k >= NK::Block)
            CollectLabels(*k, out, make);
}

} // namespace

void CodeGen::Resolve()
{
    for (int l : pending_)
        labels_[l].pos = static_cast<int>(code_.size());
    pending_.clear();
    for (const Label& l : labels_)
        for (size_t at : l.fixups) {
            code_[at] = static_cast<uint8_t>(l.pos);
            code_[at + 1] = static_cast<uint8_t>(l.pos >> 8);
        }
    labels_.clear();
}

void CodeGen::Generate(Program& program)
{
    for (Function& f : program.functions) {
        function_ = f.sym;
        gotoLabels_.clear();
        CollectLabels(*f.body, gotoLabels_, [this] { return NewLabel(); });
        size_t start = code_.size();
        lastOp_ = -1;
        Statement(*f.body);
        // The closing brace: return with a zero of the result type.
        Mark(f.end);
        if (f.sym->type.base != BT_VOID)
            PushConst(f.sym->type.base, 0);
        Op(OP_RETURN);
        Check(f.end);
        Resolve();
        ProScope& scope = image_.scopes[f.scope];
        scope.start = static_cast<uint16_t>(start);
        scope.end = static_cast<uint16_t>(code_.size() - 1);
        if (f.sym == program.main)
            image_.mainEntry = static_cast<uint16_t>(start);
    }
    function_ = nullptr;
    if (!program.init.empty()) {
        image_.initEntry = static_cast<uint16_t>(code_.size());
        lastOp_ = -1;
        for (NodeP& s : program.init)
            Statement(*s);
        clearPending_ = false;
        Op(OP_JUMP_END);
        Word(kNoPosition);
        Check(program.init.back()->pos);
        Resolve();
    }
    // A plain jump that lands on a statement start must end the step.
    std::vector<bool> isMark(code_.size() + 1, false);
    for (size_t m : marks_)
        isMark[m] = true;
    for (size_t j : jumps_) {
        uint16_t target = static_cast<uint16_t>(code_[j + 1] | (code_[j + 2] << 8));
        if (code_[j] == OP_JUMP && target < isMark.size() && isMark[target])
            code_[j] = OP_JUMP_END;
    }
}

} // namespace ccomp
