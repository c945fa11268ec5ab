// Symbol records: sizes, storage, and value transfer through the target memory.
#include "symbols/SSymbol.h"

#include "symbols/BaseTypes.h"
#include "symbols/TargetMemory.h"
#include "symbols/TypeRecords.h"

#include <algorithm>
#include <cstring>

// Moves values between symbols and the target memory, led by each symbol's type. ReadValue and
// WriteValue first ask HasStorage, then take the size from the resolved type, turn it into address
// units, check the range and move at most 8 bytes. A symbol without storage carries its value in
// the address field. Script symbols instead take a variable from an installed finder and may own a
// temporary type record for its array. The byte-order flag and the array buffer are shared by all
// symbols, so a change to either affects later reads everywhere.
bool g_ReverseByteOrder = false;

ArrayReadBuffer& GetArrayReadBuffer()
{
    static ArrayReadBuffer buffer;
    return buffer;
}

namespace {

constexpr size_t kValueBytes = 8;

void StoreU32(void* dest, uint32_t v)
{
    auto* d = static_cast<uint8_t*>(dest);
    for (int i = 0; i < 4; ++i)
        d[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The top byte is widened before its shift: as an int, a byte of 0x80 or more moved up by 24 would
// not fit.
uint32_t LoadU32(const void* src)
{
    auto* s = static_cast<const uint8_t*>(src);
    return s[0] | (s[1] << 8) | (s[2] << 16) | (static_cast<uint32_t>(s[3]) << 24);
}

// Null until a finder is installed. The lookup happens in the symbol's constructor, so a script
// symbol made earlier stays without a variable.
ScriptVariableFinder g_scriptFinder = nullptr;

// The target memory and the units that size bytes take in the space; null when the space
// has no memory or no unit size.
TargetMemory* MemoryUnits(uint16_t space, uint32_t size, uint32_t& units)
{
    TargetMemory* mem = GetTargetMemory();
    uint16_t unit = mem ? mem->GetUnitSize(space) : 0;
    if (unit == 0) {
        // No such space: the access fails as one outside a space does.
        if (mem)
            mem->MarkAccessError();
        return nullptr;
    }
    // Whole units only: one byte in a space of 2-byte units gives 0, which ReadValue and
    // WriteValue handle without touching memory.
    units = size / unit;
    return mem;
}

// Counted in 64 bits: more units than the space holds must fail, not wrap round.
// An access outside the space fails as the memory's own failures do: its access flag says so.
bool WithinSpace(TargetMemory& mem, uint16_t space, uint32_t address, uint32_t units)
{
    // The last address is inclusive: with 0xFF as the last, two units at 0xFE give 0x100 <= 0x100
    // and pass, while three fail.
    if (static_cast<uint64_t>(address) + units <= static_cast<uint64_t>(mem.GetLastAddress(space)) + 1)
        return true;
    mem.MarkAccessError();
    return false;
}

} // namespace

SSymbol::SSymbol(const char* symbolName)
{
    if (symbolName)
        name = symbolName;
}

// Symbols cannot be copy-constructed; NewEmpty gives an object of the same class and this fills
// it. A new field must be added here or duplicates lose it.
void SSymbol::CopyFrom(const SSymbol& src)
{
    name = src.name;
    kind = src.kind;
    address = src.address;
    space = src.space;
    declaredType = src.declaredType;
    resolvedType = src.resolvedType;
    storage = src.storage;
    scope = src.scope;
    persistent = src.persistent;
    lastValue = src.lastValue;
}

std::unique_ptr<SSymbol> SSymbol::NewEmpty() const
{
    return std::make_unique<SSymbol>();
}

SSAsmSymbol::SSAsmSymbol(const char* symbolName, uint32_t value, uint16_t addressSpace, uint16_t type,
                         uint32_t symbolKind)
    : SSymbol(symbolName)
{
    kind = symbolKind;
    address = value;
    space = addressSpace;
    SetType(type);
    storage = StorageGlobal;
}

std::unique_ptr<SSymbol> SSAsmSymbol::NewEmpty() const
{
    return std::make_unique<SSAsmSymbol>();
}

// Both codes change together. Size, sign and record come from the resolved one alone, so assigning
// declaredType directly would leave them stale.
void SSymbol::SetType(uint16_t t)
{
    declaredType = t;
    resolvedType = ResolveTypedef(t);
}

STypeIndex* SSymbol::Record() const
{
    return TypeRecordAt(resolvedType);
}

bool SSymbol::IsSigned() const
{
    return IsSignedBaseType(resolvedType);
}

bool SSymbol::HasStorage() const
{
    switch (kind) {
    case KindSfr:
    case KindSfrBit:
    case KindVariable:
    case KindDebugObject:
    case KindSegment:
        break;
    default:
        return false;
    }
    // A pointer constant has an ordinary variable's kind but keeps the pointer itself in address,
    // so there is nothing in memory to read.
    if (scope == kPointerConstScope) {
        STypeIndex* rec = Record();
        if (rec && rec->tag == TagPointer)
            return false;
    }
    return true;
}

uint32_t SSymbol::GetSize() const
{
    STypeIndex* rec = Record();
    if (!rec)
        return resolvedType < FirstTypeRecord ? BaseTypeSize(resolvedType) : 0;
    switch (rec->tag) {
    case TagPointer:
        return 1;
    case TagArray:
        return static_cast<TIArray*>(rec)->totalSize;
    case TagStruct:
    case TagUnion:
        return static_cast<TIStruct*>(rec)->size;
    case TagBits: {
        auto* bits = static_cast<TIBits*>(rec);
        // The bytes read must reach the field's last bit: offset 6 and width 4 end at bit 10, so 2
        // bytes are needed.
        uint32_t end = static_cast<uint32_t>(bits->offset) + bits->width;
        return end <= 8 ? 1 : end <= 16 ? 2 : 4;
    }
    default:
        return 0;
    }
}

bool SSymbol::GetPointerTarget(uint16_t& targetSpace, uint32_t& targetAddress) const
{
    STypeIndex* rec = Record();
    if (scope == kPointerConstScope && rec && rec->tag == TagPointer) {
        targetSpace = space;
        targetAddress = address;
        return true;
    }
    targetSpace = 0;
    targetAddress = 0;
    return false;
}

int SSymbol::ReadValue(uint16_t flags, void* dest)
{
    // Only the low 4 bytes of dest are set on this path and the other paths that store the
    // address.
    if (!HasStorage()) {
        StoreU32(dest, address);
        return kSymOk;
    }
    uint32_t size = GetSize();
    uint32_t units = 0;
    TargetMemory* mem = MemoryUnits(space, size, units);
    if (!mem)
        return kSymInaccessible;
    if (units == 0) {
        StoreU32(dest, address);
        return kSymOk;
    }
    if (!WithinSpace(*mem, space, address, units))
        return kSymInaccessible;
    // The destination holds one value; a whole array or structure is not read through here.
    if (size > kValueBytes || units > 0xFFFF)
        return kSymInaccessible;

    bool ok = true;
    if (flags & kReadFromArrayBuffer) {
        ArrayReadBuffer& arr = GetArrayReadBuffer();
        // The offset is tested first so that the subtraction cannot wrap. Reading does not advance
        // the offset; whoever walks the array must move it.
        if (arr.offset > arr.bytes.size() || arr.bytes.size() - arr.offset < size)
            return kSymInaccessible;
        std::memcpy(dest, arr.bytes.data() + arr.offset, size);
    } else {
        // A bit space gives a byte per bit; keep within the caller's 8 bytes.
        uint8_t raw[kValueBytes] = {};
        ok = mem->ReadUnits(raw, address, static_cast<uint16_t>(units), space);
        std::memcpy(dest, raw, size);
    }
    // Bytes are turned round before any bit field is cut out, so field offsets count from the
    // reordered value.
    if (g_ReverseByteOrder)
        std::reverse(static_cast<uint8_t*>(dest), static_cast<uint8_t*>(dest) + size);

    if (auto* bits = dynamic_cast<TIBits*>(Record())) {
        // Bytes above the size read may be left over from the caller, but the shift and mask drop
        // them. Offset 3 and width 2 in 0x18 give 3.
        uint32_t v = LoadU32(dest);
        v = bits->offset < 32 ? v >> bits->offset : 0;
        uint32_t mask = bits->width >= 32 ? 0xFFFFFFFFu : (1u << bits->width) - 1;
        v &= mask;
        // Widths 0 and 32 are kept out because their shifts would be invalid or pointless. In a
        // signed 2-bit field, 3 has its top bit set and becomes 0xFFFFFFFF, that is -1.
        if ((flags & kReadSignExtendBits) && IsSignedBaseType(ResolveTypedef(bits->baseType)) && bits->width > 0 &&
            bits->width < 32 && (v >> (bits->width - 1)) & 1)
            v |= ~mask;
        StoreU32(dest, v);
    }
    return ok ? kSymOk : kSymInaccessible;
}

int SSymbol::WriteValue(uint16_t /*flags*/, const void* src)
{
    if (!HasStorage())
        return kSymNothing;
    // Structures, arrays, bit fields and functions are not written as a whole.
    if (resolvedType >= FirstTypeRecord) {
        STypeIndex* rec = Record();
        if (!rec || rec->tag != TagPointer)
            return kSymNothing;
    }
    uint32_t size = GetSize();
    uint32_t units = 0;
    TargetMemory* mem = MemoryUnits(space, size, units);
    if (!mem)
        return kSymInaccessible;
    if (units == 0 || size > kValueBytes)
        return kSymNothing;
    if (!WithinSpace(*mem, space, address, units))
        return kSymInaccessible;
    // Reversal works on a copy, since src belongs to the caller and must stay as it was.
    uint8_t buffer[kValueBytes] = {};
    std::memcpy(buffer, src, size);
    if (g_ReverseByteOrder)
        std::reverse(buffer, buffer + size);
    return mem->WriteUnits(buffer, address, static_cast<uint16_t>(units), space) ? kSymOk : kSymInaccessible;
}

uint16_t GetPointedType(const SSymbol& symbol, bool& isData)
{
    auto* ptr = dynamic_cast<TIPointer*>(symbol.Record());
    if (!ptr)
        return 0;
    uint16_t target = ResolveTypedef(ptr->target);
    STypeIndex* rec = TypeRecordAt(target);
    // The flag is only ever cleared here, so the caller has to set it to true beforehand.
    if (rec && rec->tag == TagFunction)
        isData = false;
    return target;
}

void SetScriptVariableFinder(ScriptVariableFinder finder)
{
    g_scriptFinder = finder;
}

SSScriptFileSymbol::SSScriptFileSymbol(const std::string& script, const std::string& variableName_)
    : scriptName(script), variableName(variableName_)
{
    // Set before the lookup, so that every early return leaves a typeless symbol with a null
    // variable.
    SetType(TypeUntyped);
    kind = KindScriptVar;
    ScriptVariableInfo info;
    if (!g_scriptFinder || !g_scriptFinder(script, variableName_, info) || !info.variable)
        return;
    variable = info.variable;
    if (info.scalar) {
        SetType(info.baseType);
    } else if (info.array) {
        uint32_t elementSize = BaseTypeSize(info.baseType);
        // An array needs a type record of its own to carry its count; its index is remembered so
        // that the destructor can take the record away.
        uint16_t index = AppendTypeRecord(std::make_unique<TIArray>(info.baseType, info.count, info.count * elementSize));
        ownRecord_ = index;
        SetType(index);
    } else {
        variable = nullptr;
    }
}

SSScriptFileSymbol::~SSScriptFileSymbol()
{
    // Temporary records go last in, first out; one that is no longer last stays, so that the
    // indexes of the records after it keep their meaning.
    auto& table = TypeTable();
    if (ownRecord_ != 0 && !table.empty() && ownRecord_ == FirstTypeRecord + table.size() - 1)
        table.pop_back();
}

std::unique_ptr<SSymbol> SSScriptFileSymbol::NewEmpty() const
{
    return std::make_unique<SSScriptFileSymbol>();
}

// The record index in ownRecord_ is left out so that the record is removed once, by its owner. The
// copy still refers to it by type, so it relies on the owner living on.
void SSScriptFileSymbol::CopyFrom(const SSymbol& src)
{
    SSymbol::CopyFrom(src);
    if (auto* s = dynamic_cast<const SSScriptFileSymbol*>(&src)) {
        variable = s->variable;
        scriptName = s->scriptName;
        variableName = s->variableName;
    }
}
