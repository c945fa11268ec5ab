// Records of the expression evaluator: operator codes, operands, operator entries and the result.
#pragma once

#include <cstdint>

// ORDER OPERATOR: these codes are the rows and columns of the evaluator's action table.
enum ExprOp : uint8_t {
    OpEnd = 0,
    OpLBracket,   // [
    OpRBracket,   // ]
    OpLParen,     // (
    OpRParen,     // )
    OpDot,        // .
    OpArrow,      // ->
    OpSpace,      // : memory-space suffix
    OpNot,        // !
    OpCompl,      // ~
    OpNeg,        // unary -
    OpPlus,       // unary +
    OpAddr,       // unary &
    OpDeref,      // unary *
    OpCast,
    OpSizeof,
    OpMul,
    OpDiv,
    OpRem,        // no token produces it
    OpAdd,
    OpSub,
    OpShl,
    OpShr,
    OpLt,
    OpLe,
    OpGt,
    OpGe,
    OpEq,
    OpNe,
    OpAnd,
    OpXor,
    OpOr,
    OpLAnd,
    OpLOr,
    OpAssign,
    OpCount
};

enum OperandKind : uint8_t {
    OperandValue = 0,
    OperandMemory = 1,
    OperandArray = 2,
    OperandStruct = 3,
    OperandMember = 4,
    OperandPointer = 5,
    OperandFunction = 6,
};

inline constexpr uint32_t kNoObject = 0xFFFFFFFF;

class SSymbol;

// How an assignment reaches a register: write the 8-byte value through the context, the
// register's symbol.
struct WriteBack {
    int (*write)(void* context, const void* value) = nullptr;
    void* context = nullptr;
};

// One entry of the operand stack; the kind says which fields count:
//   value    value, type, writeBack, address and space of a register (space 0xFF: none)
//   memory   value (as read), address, type (base type), space
//   array    type, subType (element), address, space, size (total bytes), count
//   struct   type, address, space
//   member   type (of the member), address (byte offset)
//   pointer  type, address (of the pointer object, kNoObject: none), space (of the object),
//            subType (target type), targetSpace, value (the pointer value, low 32 bits)
//   function type, address, subType (result type)
struct ExprOperand {
    uint8_t kind = OperandValue;
    uint8_t space = 0xFF;
    uint8_t targetSpace = 0;
    uint16_t type = 0;
    uint16_t subType = 0;
    uint32_t address = 0;
    uint32_t size = 0;
    uint32_t count = 0;
    uint64_t value = 0;
    WriteBack writeBack;
};

// One entry of the operator stack.
struct ExprOpEntry {
    uint8_t code = OpEnd;
    char letters[2] = {0, 0}; // memory mnemonic and size letter of a ":" suffix
    bool pointerCast = false;
    uint8_t castSpace = 0;
    uint16_t castType = 0;
    uint16_t castBase = 0;
};

// The result of one evaluation.
struct ExprValue {
    uint64_t value = 0;
    uint8_t kind = 0;
    uint16_t type = 0;
    uint32_t address = 0;
    uint8_t space = 0;
    uint16_t error = 0;
    const char* end = nullptr;
    uint8_t isRegister = 0; // a plain value that is a register with an address and space
    // The register of such a value: what it holds is read through the symbol (a bit or a field
    // of a register, a reversed register), never as plain memory at its address.
    SSymbol* registerSymbol = nullptr;
};

inline constexpr int kMaxOperands = 16;
inline constexpr int kMaxPendingOperators = 15;
inline constexpr int kMaxExprText = 256;

struct OperandStack {
    ExprOperand items[kMaxOperands];
    int count = 0;
    ExprOperand& Top() { return items[count - 1]; }
};
