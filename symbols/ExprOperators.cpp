// The reduction steps of the evaluator's operators on operands.
#include "symbols/ExprOperators.h"

#include "symbols/ArithTables.h"
#include "symbols/BaseTypes.h"
#include "symbols/EvalLookups.h"
#include "symbols/EvalMessages.h"
#include "symbols/SSymbol.h"
#include "symbols/SymbolTable.h"
#include "symbols/TargetMemory.h"
#include "symbols/TypeRecords.h"

namespace {

// Puts the lowest byte first whatever the host's byte order: 0x1234 becomes 34 12 followed by six
// zeros. Register and memory writes both take the value in this form.
void ToBytes(uint64_t v, uint8_t (&bytes)[8])
{
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The inverse of ToBytes. It starts at the highest byte, so bytes[0] ends up in the lowest eight
// bits.
uint64_t FromBytes(const uint8_t (&bytes)[8])
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | bytes[i];
    return v;
}

// Relies on the numeric order of the base type codes: up to TypeChar is 8 bits wide, from there up
// to TypeInt 16, and everything above counts as 32. A new type code must fit that order.
uint64_t WidthMask(uint16_t type)
{
    if (type <= TypeChar)
        return 0xFF;
    if (type <= TypeInt)
        return 0xFFFF;
    return 0xFFFFFFFF;
}

void MakeValue(ExprOperand& op, uint16_t type, uint64_t value)
{
    // The reset also drops the write-back and the space, so a computed result no longer counts as
    // a register: Assign and AddressOf both refuse it.
    op = ExprOperand{};
    op.kind = OperandValue;
    op.type = type;
    op.value = value;
}

// The value of a value or memory operand with its type; a bit field computes as its base type.
bool OperandValueOf(const ExprOperand& op, uint16_t& type, uint64_t& value)
{
    if (op.kind == OperandValue) {
        type = op.type;
    } else if (op.kind == OperandMemory) {
        type = ResolveTypedef(op.type);
        // dynamic_cast passes a null record through as null, so a type without a record keeps its
        // own code.
        if (auto* bits = dynamic_cast<TIBits*>(TypeRecordAt(type)))
            type = ResolveTypedef(bits->baseType);
    } else {
        // Pointers, arrays, structs, members and functions end here with the outputs untouched.
        // Callers handle pointers themselves and pick their own error id.
        return false;
    }
    value = op.value;
    return true;
}

void PopTop(OperandStack& stack)
{
    // The caller must have checked that the stack is not empty. The dropped entry keeps its
    // contents until it is overwritten.
    --stack.count;
}

// *, /, <<, >>, &, ^, |, comparisons and logical operators on two operand values.
uint16_t Arithmetic(ArithOp aop, ExprOperand& left, const ExprOperand& right, bool allowFloat, bool boolResult)
{
    uint16_t lt = 0, rt = 0;
    uint64_t lv = 0, rv = 0;
    if (!OperandValueOf(left, lt, lv) || !OperandValueOf(right, rt, rv))
        return ErrScalarExpected;
    // Each side is promoted on its own first; the conversions then bring both to one common type,
    // which selects the operator function.
    PromotedValue pl = PromoteValue(lt, lv);
    PromotedValue pr = PromoteValue(rt, rv);
    OperandPair pair{pl.type, pr.type, pl.value, pr.value};
    UsualArithmeticConversions(pair);
    uint16_t common = pair.leftType;
    // Tested after the conversions, so a single float operand is enough to refuse a shift or a
    // bitwise operator.
    if (!allowFloat && IsFloatBaseType(common))
        return ErrIncompatibleOperands;
    OperatorFunction fn = GetOperatorFunction(aop, common);
    if (!fn)
        return ErrIncompatibleOperands;
    // The function leaves its result in pair.left. On an error the left operand has not been
    // changed yet.
    if (uint16_t err = fn(pair))
        return err;
    MakeValue(left, boolResult ? static_cast<uint16_t>(TypeUInt) : common, pair.left);
    return 0;
}

// An operand that counts elements, as an offset or an index: it must be a scalar, and a
// float is refused with floatError.
uint16_t ElementCount(const ExprOperand& op, uint16_t floatError, uint32_t& count)
{
    uint16_t t = 0;
    uint64_t v = 0;
    if (!OperandValueOf(op, t, v))
        return ErrScalarExpected;
    PromotedValue p = PromoteValue(t, v);
    if (IsFloatBaseType(p.type))
        return floatError;
    // Just the low 32 bits count, and the result is unsigned, as the pointer and index arithmetic
    // of the callers wraps at 32 bits.
    count = static_cast<uint32_t>(p.value);
    return 0;
}

// A pointer moved by count elements of its target type; the result has no object.
uint16_t MovePointer(ExprOperand& ptr, const ExprOperand& offset, bool back)
{
    uint32_t count = 0;
    if (uint16_t err = ElementCount(offset, ErrIncompatibleOperands, count))
        return err;
    // With 4-byte targets, a count of 3 moves 0x100 to 0x10C, or back to 0xF4. A target of size 0
    // does not move the pointer at all.
    uint32_t step = GetTypeSize(ptr.subType) * count;
    uint32_t value = static_cast<uint32_t>(ptr.value);
    ptr.value = back ? value - step : value + step;
    // The moved value is no longer the one stored in the pointer object, so the link to that
    // object is cut.
    ptr.address = kNoObject;
    return 0;
}

ArithOp ArithFor(uint8_t code)
{
    switch (code) {
    case OpMul: return ArithOp::Mul;
    case OpDiv: return ArithOp::Div;
    case OpAdd: return ArithOp::Add;
    case OpSub: return ArithOp::Sub;
    case OpShl: return ArithOp::Shl;
    case OpShr: return ArithOp::Shr;
    case OpLt: return ArithOp::Lt;
    case OpLe: return ArithOp::Le;
    case OpGt: return ArithOp::Gt;
    case OpGe: return ArithOp::Ge;
    case OpEq: return ArithOp::Eq;
    case OpNe: return ArithOp::Ne;
    case OpAnd: return ArithOp::And;
    case OpXor: return ArithOp::Xor;
    case OpOr: return ArithOp::Or;
    case OpLAnd: return ArithOp::LAnd;
    // Stands for OpLOr, but would also swallow a code without a case of its own. A new binary
    // operator needs its case here before Binary passes it on.
    default: return ArithOp::LOr;
    }
}

uint16_t Negate(ExprOperand& op)
{
    uint16_t t = 0;
    uint64_t v = 0;
    if (!OperandValueOf(op, t, v))
        return ErrIncompatibleOperands;
    // True for registers and computed results as well as literals. Memory operands of type
    // unsigned int take the other path and stay unsigned.
    bool isValue = op.kind == OperandValue;
    PromotedValue p = PromoteValue(t, v);
    switch (p.type) {
    case TypeUInt:
        // A literal from 0x8000 up has no int negation: it becomes an unsigned long.
        if (isValue && p.value >= 0x8000)
            MakeValue(op, TypeULong, (0 - p.value) & 0xFFFFFFFF);
        else
            MakeValue(op, isValue ? TypeInt : TypeUInt, (0 - p.value) & 0xFFFF);
        return 0;
    case TypeInt:
        MakeValue(op, TypeInt, (0 - p.value) & 0xFFFF);
        return 0;
    case TypeULong:
    case TypeLong:
        MakeValue(op, p.type, (0 - p.value) & 0xFFFFFFFF);
        return 0;
    case TypeFloat:
    case TypeDouble:
    case TypeLongDouble:
        // All three float types are held as a 32-bit pattern here, so flipping the top bit changes
        // the sign: 1.0 goes from 0x3F800000 to 0xBF800000.
        MakeValue(op, p.type, (p.value ^ 0x80000000u) & 0xFFFFFFFF);
        return 0;
    default:
        return ErrScalarExpected;
    }
}

uint16_t AddressOf(ExprOperand& op)
{
    uint32_t value = 0;
    uint16_t target = 0;
    uint8_t space = 0;
    // Address, target type and space are gathered in locals because the operand is reset below
    // before it is rebuilt as a pointer.
    switch (op.kind) {
    case OperandValue:
        // Literals and computed results have no write-back and so no address; a register also
        // needs a space of its own.
        if (!op.writeBack.write || op.space == kNoSpace)
            return ErrIncompatibleOperands;
        // The register's own space, as its symbol gave it: "*&P1" then reads and writes P1.
        value = op.address;
        target = op.type;
        space = op.space;
        break;
    case OperandMemory:
    case OperandStruct:
        value = op.address;
        target = op.type;
        space = op.space;
        break;
    case OperandArray:
        value = op.address;
        // The pointer targets the element type, not the whole array, so adding 1 to it moves by
        // one element.
        target = op.subType;
        space = op.space;
        break;
    case OperandPointer:
        value = op.address; // kNoObject for a computed pointer
        target = op.type;
        space = op.space;
        break;
    case OperandFunction:
        value = op.address;
        target = op.type;
        space = 0;
        break;
    default:
        return ErrIncompatibleOperands;
    }
    op = ExprOperand{};
    op.kind = OperandPointer;
    op.type = MakePointerType(target);
    op.address = kNoObject;
    op.subType = target;
    op.targetSpace = space;
    op.value = value;
    return 0;
}

uint16_t Cast(const ExprOpEntry& entry, ExprOperand& op)
{
    uint16_t t = 0;
    uint64_t v = 0;
    if (!entry.pointerCast) {
        if (OperandValueOf(op, t, v)) {
            // Converts v in place from the operand's type to the cast type; MakeValue then turns
            // the operand into a plain value that can't be assigned to.
            ConvertValue(t, entry.castType, v);
            MakeValue(op, entry.castType, v);
            return 0;
        }
        // A pointer cast to a scalar takes part as an unsigned int holding the pointer value, not
        // the address of the pointer object.
        if (op.kind == OperandPointer) {
            v = static_cast<uint32_t>(op.value);
            ConvertValue(TypeUInt, entry.castType, v);
            MakeValue(op, entry.castType, v);
            return 0;
        }
        return ErrImproperConversion;
    }
    // A number becomes the pointer value without ConvertValue, cut to 32 bits. The space it points
    // into comes from the cast, since a number carries none.
    if (OperandValueOf(op, t, v)) {
        op = ExprOperand{};
        op.kind = OperandPointer;
        op.type = entry.castType;
        op.address = kNoObject;
        op.subType = entry.castBase;
        op.targetSpace = entry.castSpace;
        op.value = v & 0xFFFFFFFF;
        return 0;
    }
    if (op.kind == OperandPointer) {
        op.type = entry.castType;
        op.subType = entry.castBase;
        op.address = kNoObject;
        return 0;
    }
    return ErrImproperConversion;
}

uint16_t Assign(ExprOperand& target, const ExprOperand& source)
{
    // A value can be assigned to only if it is a register with a write-back. Arrays, structs,
    // members and functions are refused.
    bool targetOk = (target.kind == OperandValue && target.writeBack.write) || target.kind == OperandMemory ||
                    target.kind == OperandPointer;
    if (!targetOk)
        return ErrIncompatibleOperands;
    uint16_t srcType = 0;
    uint64_t v = 0;
    if (source.kind == OperandPointer) {
        srcType = TypeUInt;
        v = static_cast<uint32_t>(source.value);
    } else if (!OperandValueOf(source, srcType, v)) {
        return ErrIncompatibleOperands;
    }
    // The type the value is converted to: a register's own, a memory object's with typedefs
    // resolved, or unsigned int for a pointer.
    uint16_t dstType = target.kind == OperandValue    ? target.type
                       : target.kind == OperandMemory ? ResolveTypedef(target.type)
                                                      : static_cast<uint16_t>(TypeUInt);
    // Between two pointers the conversion is skipped, so the source's 32 bits reach the write
    // unchanged.
    if (!(source.kind == OperandPointer && target.kind == OperandPointer))
        ConvertValue(srcType, dstType, v);
    uint8_t bytes[8];
    ToBytes(v, bytes);
    // A register is written through its symbol's callback, which takes the byte form; memory and
    // pointer objects go by address, declared type and space.
    if (target.kind == OperandValue)
        target.writeBack.write(target.writeBack.context, bytes);
    else
        WriteTyped(target.address, v, target.type, target.space);
    return 0;
}

uint16_t Subtract(ExprOperand& left, const ExprOperand& right)
{
    if (left.kind != OperandPointer)
        return Arithmetic(ArithOp::Sub, left, right, true, false);
    if (right.kind == OperandPointer) {
        // Typedefs are resolved on both sides, so a pointer to an alias and a pointer to the
        // aliased type can be subtracted.
        if (ResolveTypedef(left.subType) != ResolveTypedef(right.subType))
            return ErrIncompatiblePointers;
        uint32_t size = GetTypeSize(left.subType);
        // The byte distance is divided by the target size to count elements: 0x110 - 0x100 with
        // 4-byte targets gives 4.
        uint32_t diff = static_cast<uint32_t>(left.value) - static_cast<uint32_t>(right.value);
        // Targets of no size count in bytes rather than divide by zero.
        MakeValue(left, TypeUInt, (size ? diff / size : diff) & 0xFFFF);
        return 0;
    }
    // MovePointer would refuse these kinds too, but with ErrScalarExpected; this check sets the
    // error id for subtraction.
    if (right.kind != OperandValue && right.kind != OperandMemory)
        return ErrIncompatibleOperands;
    return MovePointer(left, right, true);
}

uint16_t Compare(uint8_t code, ExprOperand& left, const ExprOperand& right)
{
    // Two pointers are compared by the low 16 bits of their values; target types and spaces play
    // no part. A pointer against a number falls through to Arithmetic, which answers
    // ErrScalarExpected.
    if (left.kind == OperandPointer && right.kind == OperandPointer) {
        OperandPair pair{TypeUInt, TypeUInt, left.value & 0xFFFF, right.value & 0xFFFF};
        GetOperatorFunction(ArithFor(code), TypeUInt)(pair);
        MakeValue(left, TypeUInt, pair.left);
        return 0;
    }
    return Arithmetic(ArithFor(code), left, right, true, true);
}

// The result replaces left while right is only read; ReduceOperator pops right afterwards.
uint16_t Binary(uint8_t code, ExprOperand& left, const ExprOperand& right)
{
    switch (code) {
    case OpMul:
    case OpDiv:
        return Arithmetic(ArithFor(code), left, right, true, false);
    case OpShl:
    case OpShr:
    case OpAnd:
    case OpXor:
    case OpOr:
        return Arithmetic(ArithFor(code), left, right, false, false);
    case OpRem:
        return ErrIncompatibleOperands;
    case OpAdd:
        if (left.kind == OperandPointer && right.kind == OperandPointer)
            return ErrIncompatibleOperands;
        if (left.kind == OperandPointer)
            return MovePointer(left, right, false);
        if (right.kind == OperandPointer) {
            // For count + pointer the move is done on a copy, because left still holds the count.
            // If the move fails, left is unchanged.
            ExprOperand ptr = right;
            if (uint16_t err = MovePointer(ptr, left, false))
                return err;
            left = ptr;
            return 0;
        }
        return Arithmetic(ArithOp::Add, left, right, true, false);
    case OpSub:
        return Subtract(left, right);
    case OpLt:
    case OpLe:
    case OpGt:
    case OpGe:
    case OpEq:
    case OpNe:
    // Both operands are already evaluated at this point, so the logical operators do not
    // short-circuit.
    case OpLAnd:
    case OpLOr:
        return Compare(code, left, right);
    case OpAssign:
        return Assign(left, right);
    default:
        return ErrInternal;
    }
}

// Works in place on the top operand, so the depth of the stack does not change.
uint16_t Unary(const ExprOpEntry& entry, ExprOperand& op)
{
    uint16_t t = 0;
    uint64_t v = 0;
    switch (entry.code) {
    case OpNot: {
        if (!OperandValueOf(op, t, v))
            return ErrIncompatibleOperands;
        PromotedValue p = PromoteValue(t, v);
        bool zero = IsFloatBaseType(p.type) ? static_cast<uint32_t>(p.value) == 0
                                            : (p.value & WidthMask(p.type)) == 0;
        MakeValue(op, TypeUInt, zero ? 1 : 0);
        return 0;
    }
    case OpCompl: {
        if (!OperandValueOf(op, t, v))
            return ErrIncompatibleOperands;
        PromotedValue p = PromoteValue(t, v);
        if (!IsIntegerBaseType(p.type))
            return ErrIncompatibleOperands;
        // The mask cuts the complement to the width of the promoted type: 0x00FF as unsigned int
        // gives 0xFF00.
        MakeValue(op, p.type, ~p.value & WidthMask(p.type));
        return 0;
    }
    case OpNeg:
        return Negate(op);
    case OpPlus:
        // Checks the operand but leaves it as it is, without promotion; a register or memory
        // operand can still be assigned to.
        return OperandValueOf(op, t, v) ? 0 : ErrIncompatibleOperands;
    case OpAddr:
        return AddressOf(op);
    case OpDeref: {
        if (op.kind != OperandPointer)
            return ErrPointerRequired;
        ExprOperand ptr = op;
        // The pointer's value becomes the address and its target space the space of the loaded
        // object. A scalar target thus becomes a memory operand, which Assign accepts.
        LoadTypedObject(op, ptr.subType, static_cast<uint32_t>(ptr.value), ptr.targetSpace);
        return 0;
    }
    case OpCast:
        return Cast(entry, op);
    case OpSizeof: {
        uint16_t type = 0;
        // Value operands are refused, so literals, registers and computed results have no size
        // here. An array is measured by its own type, not its element's.
        switch (op.kind) {
        case OperandMemory:
        case OperandArray:
        case OperandStruct:
        case OperandPointer:
            type = op.type;
            break;
        default:
            return ErrIncompatibleOperands;
        }
        MakeValue(op, TypeUInt, GetTypeSize(type) & 0xFFFF);
        return 0;
    }
    default:
        return ErrInternal;
    }
}

uint16_t Postfix(const ExprOpEntry& entry, ExprOperand& left, const ExprOperand& right)
{
    if (entry.code == OpDot) {
        if (left.kind != OperandStruct || right.kind != OperandMember)
            return ErrIncompatibleOperands;
        ExprOperand s = left;
        // The member operand carries its byte offset in address: a struct at 0x200 and an offset
        // of 6 load from 0x206 in the struct's space.
        LoadTypedObject(left, right.type, s.address + right.address, s.space);
        return 0;
    }
    // "->"
    if (left.kind != OperandPointer || right.kind != OperandMember)
        return ErrIncompatibleOperands;
    // The pointer kind says nothing about its target, so the record is checked here; "." needs no
    // such check, as its left operand already has the struct kind.
    STypeIndex* rec = TypeRecordAt(ResolveTypedef(left.subType));
    if (!rec || (rec->tag != TagStruct && rec->tag != TagUnion))
        return ErrPointerToStruct;
    ExprOperand p = left;
    // Starts from the pointer's value and target space, not from the address and space where the
    // pointer itself is stored.
    LoadTypedObject(left, right.type, static_cast<uint32_t>(p.value) + right.address, p.targetSpace);
    return 0;
}

uint16_t SpaceSuffix(const ExprOpEntry& entry, ExprOperand& op)
{
    if (op.kind != OperandValue && op.kind != OperandMemory)
        return ErrIncompatibleOperands;
    // The operand's value serves as the address. For a memory operand that is the content read
    // from it, not its own location.
    uint32_t address = static_cast<uint32_t>(op.value);
    uint64_t value = 0;
    uint16_t type = 0;
    uint8_t space = 0;
    if (!ReadMemorySpecifier(entry.letters, address, value, type, space))
        return ErrMemorySpecifier;
    // The result is a memory operand, so it can be assigned to or have its address taken.
    op = ExprOperand{};
    op.kind = OperandMemory;
    op.value = value;
    op.address = address;
    op.type = type;
    op.space = space;
    return 0;
}

} // namespace

void LoadTypedObject(ExprOperand& op, uint16_t type, uint32_t address, uint8_t space)
{
    // A temporary symbol stands for the object, so the symbol code does the type lookup and the
    // reading. The record's tag then decides the operand kind.
    SSymbol tmp;
    tmp.kind = KindVariable;
    tmp.SetType(type);
    tmp.address = address;
    tmp.space = space;
    STypeIndex* rec = tmp.Record();

    op = ExprOperand{};
    op.type = type;
    op.address = address;
    op.space = space;
    if (rec && rec->tag == TagPointer) {
        op.kind = OperandPointer;
        op.subType = static_cast<TIPointer*>(rec)->target;
        uint16_t targetSpace = 0;
        uint32_t targetAddress = 0;
        tmp.GetPointerTarget(targetSpace, targetAddress);
        op.targetSpace = static_cast<uint8_t>(targetSpace);
        // The operand's value is where the pointer points, while address stays the place of the
        // pointer object, which Assign writes to.
        op.value = targetAddress;
    } else if (rec && rec->tag == TagArray) {
        auto* arr = static_cast<TIArray*>(rec);
        // For arrays, as for structs and functions, no content is read here; an index or a member
        // access loads the part it selects.
        op.kind = OperandArray;
        op.subType = arr->elementType;
        op.size = arr->totalSize;
        op.count = arr->count;
    } else if (rec && (rec->tag == TagStruct || rec->tag == TagUnion)) {
        op.kind = OperandStruct;
    } else if (rec && rec->tag == TagFunction) {
        op.kind = OperandFunction;
        op.subType = static_cast<TIFunction*>(rec)->resultType;
    } else {
        // A failed read leaves 0; the chip records the failure for callers that care.
        op.kind = OperandMemory;
        // Zeroed first, so bytes that a short read does not fill count as 0 in FromBytes.
        uint8_t bytes[8] = {};
        if (tmp.ReadValue(0, bytes) == kSymOk)
            op.value = FromBytes(bytes);
    }
}

void WriteTyped(uint32_t address, uint64_t value, uint16_t type, uint8_t space)
{
    SSymbol tmp;
    tmp.kind = KindVariable;
    tmp.SetType(type);
    tmp.address = address;
    tmp.space = space;
    uint8_t bytes[8];
    ToBytes(value, bytes);
    tmp.WriteValue(0, bytes);
}

bool ReadMemorySpecifier(const char letters[2], uint32_t address, uint64_t& value, uint16_t& type, uint8_t& space)
{
    // Both letters are checked before any memory is read. The space is set even when the answer is
    // false, so the outputs count only on true.
    space = TargetSpaceByLetter(letters[0]);
    if (space == kNoSpace)
        return false;
    uint16_t size = 0;
    switch (letters[1]) {
    case 'B': case 'b': size = 1; break;
    case 'W': case 'w': size = 2; break;
    case 'D': case 'd': size = 4; break;
    default: return false;
    }
    type = TypeForSize(size);
    ExprOperand op;
    LoadTypedObject(op, type, address, space);
    value = op.value;
    // True means that the letters were accepted; a failed read still ends here, with a value of 0.
    return true;
}

uint16_t IndexOperands(OperandStack& stack)
{
    if (stack.count < 2)
        return ErrMissingOperand;
    ExprOperand& arr = stack.items[stack.count - 2];
    const ExprOperand& index = stack.Top();
    if (arr.kind != OperandArray)
        return ErrArrayRequired;
    uint32_t i = 0;
    if (uint16_t err = ElementCount(index, ErrIntegerIndex, i))
        return err;
    // A count of 0 means no known bound and skips the check, which also keeps count - 1 from
    // wrapping. With a count of 10, indexes 0 to 9 pass.
    if (arr.count != 0 && i > arr.count - 1)
        return ErrIndexRange;
    ExprOperand a = arr;
    // With 2-byte elements at 0x100, index 3 loads from 0x106. An element that is itself an array
    // becomes an array operand again, ready for the next index.
    LoadTypedObject(arr, a.subType, a.address + GetTypeSize(a.subType) * i, a.space);
    PopTop(stack);
    return 0;
}

uint16_t ReduceOperator(const ExprOpEntry& entry, OperandStack& stack)
{
    uint8_t code = entry.code;
    // Depends on the order of ExprOp: the prefix operators must stay contiguous from OpNot to
    // OpSizeof, or they would be reduced as binary ones.
    if (code >= OpNot && code <= OpSizeof) {
        if (stack.count < 1)
            return ErrMissingOperand;
        return Unary(entry, stack.Top());
    }
    if (code == OpSpace) {
        if (stack.count < 1)
            return ErrMissingOperand;
        return SpaceSuffix(entry, stack.Top());
    }
    if (stack.count < 2)
        return ErrMissingOperand;
    // Left is rewritten in place and becomes the new top once right is popped. On an error nothing
    // is popped.
    ExprOperand& left = stack.items[stack.count - 2];
    const ExprOperand& right = stack.Top();
    uint16_t err = (code == OpDot || code == OpArrow) ? Postfix(entry, left, right) : Binary(code, left, right);
    if (err == 0)
        PopTop(stack);
    return err;
}
