// Names, members, tags and pointer types as the evaluator resolves them.
#include "symbols/EvalLookups.h"

#include "symbols/BaseTypes.h"
#include "symbols/SymbolTable.h"
#include "symbols/TypeRecords.h"

#include <cstring>

namespace {

// Turns names into what the evaluator computes with: operands for symbols and structure members,
// type numbers for tags and pointers. A symbol found by name goes through SymbolToOperand, where
// its storage and the tag of its type record decide the operand kind. Values are read as eight
// bytes, lowest first, so 34 12 gives 0x1234 and bytes left unfilled count as zero. Type numbers
// are indexes into the type table plus FirstTypeRecord, and 0 means that no tag matched.
uint64_t ReadSymbolValue(SSymbol& symbol)
{
    uint8_t bytes[8] = {};
    symbol.ReadValue(0, bytes);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | bytes[i];
    return v;
}

int WriteThroughSymbol(void* context, const void* value)
{
    return static_cast<SSymbol*>(context)->WriteValue(0, value);
}

} // namespace

uint16_t SymbolToOperand(SSymbol& symbol, ExprOperand& op)
{
    // Taken before the reset, since the caller passes the request in the value field that the next
    // line clears. Just the last branch looks at it; scalars in memory and pointers are read in
    // either case.
    bool readRequest = op.value == 1;
    op = ExprOperand{};
    uint16_t type = symbol.resolvedType;
    STypeIndex* rec = symbol.Record();
    bool stored = symbol.HasStorage() && symbol.kind >= KindVariable;

    if (stored && type < FirstTypeRecord) {
        op.kind = OperandMemory;
        op.value = ReadSymbolValue(symbol);
        op.address = symbol.GetAddress();
        op.type = type;
        op.space = static_cast<uint8_t>(symbol.GetSpace());
    } else if (stored && rec && rec->tag == TagPointer) {
        op.kind = OperandPointer;
        op.type = type;
        op.address = symbol.GetAddress();
        op.space = static_cast<uint8_t>(symbol.GetSpace());
        op.subType = static_cast<TIPointer*>(rec)->target;
        uint16_t targetSpace = 0;
        uint32_t targetAddress = 0;
        symbol.GetPointerTarget(targetSpace, targetAddress);
        op.targetSpace = static_cast<uint8_t>(targetSpace);
        op.value = targetAddress;
    } else if (rec && rec->tag == TagArray) {
        auto* arr = static_cast<TIArray*>(rec);
        op.kind = OperandArray;
        op.type = type;
        op.subType = arr->elementType;
        op.address = symbol.GetAddress();
        op.space = static_cast<uint8_t>(symbol.GetSpace());
        op.size = arr->totalSize;
        op.count = arr->count;
    } else if (rec && (rec->tag == TagStruct || rec->tag == TagUnion)) {
        op.kind = OperandStruct;
        op.type = type;
        op.address = symbol.GetAddress();
        op.space = static_cast<uint8_t>(symbol.GetSpace());
    } else if (rec && rec->tag == TagFunction) {
        op.kind = OperandFunction;
        op.type = type;
        op.address = symbol.GetAddress();
        op.subType = static_cast<TIFunction*>(rec)->resultType;
    } else {
        // Taking the address of a register must not read it.
        op.kind = OperandValue;
        op.type = type;
        if (readRequest)
            op.value = ReadSymbolValue(symbol);
        if (symbol.kind == KindSfr || symbol.kind == KindSfrBit) {
            op.address = symbol.GetAddress();
            op.space = static_cast<uint8_t>(symbol.GetSpace());
            // The operand keeps a pointer to the symbol for writing back, so the symbol must live
            // as long as the operand and the result built from it.
            op.writeBack = {&WriteThroughSymbol, &symbol};
        } else if (symbol.kind == KindDebugReg) {
            op.writeBack = {&WriteThroughSymbol, &symbol};
        }
    }
    return 0xFFFF;
}

bool GetSymbolOperand(const char* name, ExprOperand& operand)
{
    SSymbol* symbol = LookupSymbol(0, name);
    if (!symbol)
        return false;
    SymbolToOperand(*symbol, operand);
    return true;
}

bool FindStructMember(const char* name, uint16_t type, ExprOperand& operand)
{
    auto* rec = dynamic_cast<TIStruct*>(TypeRecordAt(type));
    if (!rec)
        return false;
    for (const SUMember& m : rec->members) {
        if (CompareNames(m.name, name) == 0) {
            operand = ExprOperand{};
            operand.kind = OperandMember;
            operand.type = m.type;
            // The offset within the structure stands in the address field until the member is
            // joined to its object.
            operand.address = m.offset;
            return true;
        }
    }
    return false;
}

uint16_t FindTypeByName(const char* tag)
{
    auto& table = TypeTable();
    for (size_t i = 0; i < table.size(); ++i) {
        auto* rec = dynamic_cast<TIStruct*>(table[i].get());
        if (rec && CompareNames(rec->name, tag) == 0)
            return static_cast<uint16_t>(FirstTypeRecord + i);
    }
    return 0;
}

uint16_t MakePointerType(uint16_t target)
{
    auto& table = TypeTable();
    // Looks back through the newest 64 records at most: with 100 records it tests indexes 99 down
    // to 36. An equal pointer type further back is not found and a new record is appended, so two
    // type numbers can name the same pointer type.
    size_t stop = table.size() > 64 ? table.size() - 64 : 0;
    for (size_t i = table.size(); i > stop; --i) {
        auto* rec = table[i - 1].get();
        if (rec->tag == TagPointer && static_cast<TIPointer*>(rec)->target == target)
            return static_cast<uint16_t>(FirstTypeRecord + i - 1);
    }
    return AppendTypeRecord(std::make_unique<TIPointer>(target, 0));
}
