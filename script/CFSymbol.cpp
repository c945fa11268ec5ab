/*
 * Stores and converts the values of script symbols behind one virtual interface. A plain symbol
 * keeps a scalar in value and an array in data, bounded by dataBytes. A shell variable asks the
 * symbol table by name in GetValue and writes by evaluating an assignment, formatted by the type
 * its last read found. A built-in variable holds no value and forwards to the callbacks of its
 * table row.
 */
#include "script/CFSymbol.h"
#include "script/pcode/ProFormat.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "common/Numbers.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "symbols/EvalLookups.h"
#include "symbols/Evaluator.h"

#include <cstdlib>
#include <cstring>

CFSymbol::CFSymbol(std::string name, uint16_t cls, uint16_t type, uint16_t storageClass, uint16_t count,
                   uint16_t scopeIndex, uint16_t scriptId)
    : name(std::move(name))
    , cls(cls)
    , type(type)
    , storageClass(storageClass)
    , count(count)
    , scopeIndex(scopeIndex)
    , scriptId(scriptId)
{
    // A parameter array keeps data null until storage is allocated or shared for it. The cast
    // comes before the product because two 16-bit factors would multiply as int and could
    // overflow.
    if (cls == pro::SC_ARRAY && storageClass != pro::ST_PARAMETER)
        Allocate(uint32_t(StorageSize(type)) * count);
}

// The copy starts with null data, zero dataBytes and an unknown plainClass, so taking over
// ownsStorage cannot free a block twice. An array's copied value still stands for the source's
// data until Allocate or Share replaces it.
CFSymbol::CFSymbol(const CFSymbol& other)
    : name(other.name)
    , cls(other.cls)
    , type(other.type)
    , value(other.value)
    , storageClass(other.storageClass)
    , count(other.count)
    , scopeIndex(other.scopeIndex)
    , ownsStorage(other.ownsStorage)
    , scriptId(other.scriptId)
    , readOnly(other.readOnly)
    , minCount(other.minCount)
{
}

CFSymbol::~CFSymbol()
{
    if (ownsStorage)
        std::free(data);
}

void CFSymbol::Allocate(uint32_t bytes)
{
    if (ownsStorage)
        std::free(data);
    // Never a null block: an empty array still has an address of its own.
    data = static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
    // Keeps the size asked for, not the one byte reserved for an empty array, so element access to
    // an empty array stays out of range.
    dataBytes = bytes;
    ownsStorage = 1;
    value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
}

// The bytes are not copied, so their owner must keep them alive while this symbol uses them.
void CFSymbol::Share(uint8_t* storage, uint32_t bytes)
{
    if (ownsStorage)
        std::free(data);
    data = storage;
    dataBytes = bytes;
    ownsStorage = 0;
    value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
}

bool ClassifyPlainSymbol(const CFSymbol& symbol)
{
    // typeid sees the object's real class because CFSymbol is polymorphic. The answer replaces -1,
    // so later checks only read the field.
    symbol.plainClass = typeid(symbol) == typeid(CFSymbol) ? 1 : 0;
    return symbol.plainClass != 0;
}

uint32_t CFSymbol::GetValue()
{
    return value;
}

void CFSymbol::Set(uint16_t index, uint32_t newValue)
{
    if (readOnly) {
        ReportScriptMessage(5277, name);
        return;
    }
    if (cls == pro::SC_ARRAY)
        SetElement(&newValue, index);
    else
        value = newValue;
}

uint16_t CFSymbol::GetCount()
{
    return count;
}

void CFSymbol::SetElement(const void* source, uint16_t index)
{
    uint32_t size = GetBaseTypeSize(type);
    // The 64-bit offset cannot wrap. With ten 4-byte elements, index 9 ends at byte 40 and passes,
    // while index 10 would end at 44 and is reported with 9 as the last index.
    uint64_t offset = uint64_t(size) * index;
    // Stores are held inside the storage as firmly as reads.
    if (!data || offset + size > dataBytes) {
        ReportScriptMessage(5287, unsigned(index), name, unsigned(count ? count - 1 : 0));
        return;
    }
    CopyElement(data + offset, source, size);
}

void CFSymbol::SetBlock(uint16_t bytes, const void* source)
{
    if (!data)
        return;
    // A longer source is cut without a message; a shorter one leaves the remaining bytes as they
    // were.
    std::memcpy(data, source, bytes < dataBytes ? bytes : dataBytes);
}

uint32_t CFSymbol::GetElement(uint16_t index)
{
    uint32_t size = GetBaseTypeSize(type);
    uint64_t offset = uint64_t(size) * index;
    uint32_t result = 0;
    // Unlike a store, a read out of range gives 0 silently, as does an element wider than four
    // bytes.
    if (data && offset + size <= dataBytes && size <= 4)
        result = LoadElement(data + offset, size);
    return result;
}

// ---- Shell variables ------------------------------------------------------------------

uint32_t CFShellVar::GetValue()
{
    ExprOperand operand;
    if (!GetSymbolOperand(name.c_str(), operand)) {
        ReportScriptMessage(5278, name);
        return 0;
    }
    // Besides returning the value, each handled kind refreshes type and readOnly. A failed lookup
    // or another kind leaves both as they were.
    switch (operand.kind) {
    case 0:
        type = operand.type;
        readOnly = operand.writeBack.write ? 0 : 1;
        return uint32_t(operand.value);
    case 1:
        type = operand.type;
        readOnly = 0;
        return uint32_t(operand.value);
    case 5:
        type = pro::BT_ULONG;
        readOnly = 0;
        return uint32_t(operand.value);
    case 6:
        type = pro::BT_ULONG;
        readOnly = 1;
        return uint32_t(operand.value);
    default:
        ReportScriptMessage(5279, name);
        return 0;
    }
}

void CFShellVar::Set(uint16_t, uint32_t newValue)
{
    std::string text;
    if (type < pro::BT_FLOAT) {
        text = Format("%s=0x%lX", name, newValue);
    } else {
        // newValue carries the float's bit pattern, so it is copied, not converted: 0x3FC00000
        // becomes "=1.5". Below BT_FLOAT, 255 becomes "=0xFF".
        float f;
        std::memcpy(&f, &newValue, 4);
        text = Format("%s=%g", name, double(f));
    }
    const ExprValue* result = EvaluateExpression(text.c_str(), 0);
    uint16_t error = result ? result->error : 0;
    if (error)
        ReportScriptErrorText(error, LoadResString(error));
}

// ---- Built-ins ------------------------------------------------------------------------

CFSysFunc::CFSysFunc(const BuiltinFunction& row, uint16_t scope)
{
    name = row.name;
    cls = 3;
    type = row.result;
    storageClass = 1;
    count = 0;
    scopeIndex = scope;
    scriptId = 0;
    handler = row.handler;
}

SystemSymbol::SystemSymbol(const BuiltinVariable& r)
    : row(&r)
{
    name = r.name;
    cls = r.cls;
    type = r.type;
    storageClass = 1;
    count = r.count;
    scriptId = 0;
    // data stays null here; Data() asks the row instead.
    ownsStorage = 0;
    readOnly = r.setElement ? 0 : 1;
}

uint32_t SystemSymbol::GetValue()
{
    return row->get ? row->get() : 0;
}

void SystemSymbol::Set(uint16_t index, uint32_t newValue)
{
    if (!row->set) {
        ReportScriptMessage(5289);
        return;
    }
    row->set(newValue, index);
}

uint16_t SystemSymbol::GetCount()
{
    // Without a callback the answer is 1, whatever the row's count says.
    return row->getCount ? row->getCount() : 1;
}

void SystemSymbol::SetElement(const void* source, uint16_t index)
{
    if (!row->setElement) {
        ReportScriptMessage(5289);
        return;
    }
    row->setElement(index, source);
}

void SystemSymbol::SetBlock(uint16_t bytes, const void* source)
{
    if (!row->setBlock) {
        ReportScriptMessage(5289);
        return;
    }
    // The length goes on unclipped, so the callback must keep to its own bounds.
    row->setBlock(source, bytes);
}

uint32_t SystemSymbol::GetElement(uint16_t index)
{
    if (!row->getElement) {
        ReportScriptMessage(5289);
        return 0;
    }
    return row->getElement(index);
}

uint32_t SystemSymbol::DataBytes()
{
    // dataBytes stays 0 for built-ins, so the size is worked out on each call: 16 elements of 2
    // bytes give 32.
    return uint32_t(GetCount()) * GetBaseTypeSize(type);
}
