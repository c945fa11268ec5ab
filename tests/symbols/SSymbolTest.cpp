// Symbol records: sizes by type, and values read and written through the target memory.
#include "symbols/SSymbol.h"

#include "MemoryDouble.h"
#include "symbols/BaseTypes.h"
#include "symbols/TypeRecords.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Exercises symbols against an in-memory target with a 16-byte space 0 and a word space 4. Tests
// append type records to the global type table, build a symbol with Make, then read or write
// through it and compare the result with the raw bytes in the double. The type table, target
// memory, byte order flag, array buffer and script variable finder are shared between tests, so
// SetUp empties the table and tests that change the others put them back.
class SSymbolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records from an earlier test would otherwise remain; the script variable test counts on
        // starting from an empty table.
        TypeTable().clear();
        mem.AddSpace(0, 1, 16);
        mem.AddSpace(4, 2, 16); // a word space: 8 units
    }
    std::unique_ptr<SSymbol> Make(uint16_t type, uint32_t address, uint16_t space = 0, uint32_t kind = KindVariable)
    {
        auto s = std::make_unique<SSymbol>();
        s->kind = kind;
        // Goes through SetType, not a plain assignment, because it also fills resolvedType, which
        // the clone test checks.
        s->SetType(type);
        s->address = address;
        s->space = space;
        return s;
    }
    // Built before SetUp runs, so the target memory is already registered when the spaces are
    // added.
    MemoryDouble mem;
};

TEST_F(SSymbolTest, SizeByTypeAndRecord)
{
    uint16_t ptr = AppendTypeRecord(std::make_unique<TIPointer>(TypeInt));
    uint16_t arr = AppendTypeRecord(std::make_unique<TIArray>(TypeInt, 5, 10));
    uint16_t st = AppendTypeRecord(std::make_unique<TIStruct>(TagStruct, 6, "s"));
    uint16_t bits3 = AppendTypeRecord(std::make_unique<TIBits>(TypeInt, 3, 5));
    uint16_t bits12 = AppendTypeRecord(std::make_unique<TIBits>(TypeInt, 4, 12));
    uint16_t bits20 = AppendTypeRecord(std::make_unique<TIBits>(TypeLong, 4, 16));
    uint16_t fn = AppendTypeRecord(std::make_unique<TIFunction>());
    uint16_t alias = AppendTypeRecord(std::make_unique<TIAttrib>(arr, 2));
    // Bit field sizes follow from start plus width: 3 bits from bit 5 end at bit 8 and need 1
    // byte, 4 bits from bit 12 end at 16 and need 2. Ending at bit 20 gives 4, not 3. The typedef
    // takes the size of its array, and 300, which has no record here, gives 0.
    const std::pair<uint16_t, uint32_t> cases[] = {{TypeLong, 4}, {TypeVoid, 0}, {ptr, 1},    {arr, 10}, {st, 6},
                                                   {bits3, 1},    {bits12, 2},  {bits20, 4}, {fn, 0},   {alias, 10},
                                                   {300, 0}};
    for (auto [type, size] : cases)
        EXPECT_EQ(Make(type, 0)->GetSize(), size) << type;
    EXPECT_EQ(ResolveTypedef(alias), arr);
}

TEST_F(SSymbolTest, ReadsLittleEndianUnitsAndBitFields)
{
    const uint8_t bytes[] = {0x34, 0x12, 0b10100000, 0xFF};
    std::memcpy(mem.At(0, 0), bytes, sizeof bytes);
    uint8_t out[8] = {};
    auto word = Make(TypeUInt, 0);
    ASSERT_EQ(word->ReadValue(0, out), kSymOk);
    EXPECT_EQ(out[0] | (out[1] << 8), 0x1234);

    // Bits 5-7 of the byte at 2 hold 0b101: 5, or -3 sign-extended.
    auto field = Make(AppendTypeRecord(std::make_unique<TIBits>(TypeInt, 3, 5)), 2);
    uint32_t v = 0;
    ASSERT_EQ(field->ReadValue(0, &v), kSymOk);
    EXPECT_EQ(v, 5u);
    ASSERT_EQ(field->ReadValue(kReadSignExtendBits, &v), kSymOk);
    // The 32-bit form of -3: the sign bit of the three-bit field is copied into all higher bits.
    EXPECT_EQ(v, 0xFFFFFFFDu);
    // The flag has no effect on an unsigned base type. Since v still holds 0xFFFFFFFD from the
    // previous read, getting 5 also shows that the upper bytes are rewritten.
    auto unsignedField = Make(AppendTypeRecord(std::make_unique<TIBits>(TypeUInt, 3, 5)), 2);
    ASSERT_EQ(unsignedField->ReadValue(kReadSignExtendBits, &v), kSymOk);
    EXPECT_EQ(v, 5u);

    // A word space counts addresses in words.
    mem.At(4, 6)[0] = 0xCD;
    mem.At(4, 6)[1] = 0xAB;
    // Address 3 in units of 2 bytes is byte 6, where the two bytes were just placed.
    auto inWords = Make(TypeInt, 3, 4);
    // Clears the word from the first read, so the value checked next must come from this one.
    std::memset(out, 0, sizeof out);
    ASSERT_EQ(inWords->ReadValue(0, out), kSymOk);
    EXPECT_EQ(out[0] | (out[1] << 8), 0xABCD);
}

TEST_F(SSymbolTest, SymbolsWithoutStorageReadTheirAddressField)
{
    uint32_t v = 0;
    auto constant = Make(TypeInt, 1234, 0, KindConstant);
    EXPECT_EQ(constant->ReadValue(0, &v), kSymOk);
    EXPECT_EQ(v, 1234u);
    // There is nothing to write to, which is reported as kSymNothing and not as an access failure.
    EXPECT_EQ(constant->WriteValue(0, &v), kSymNothing);

    // No units to read: a void variable also gives its address.
    auto nothing = Make(TypeVoid, 77);
    EXPECT_EQ(nothing->ReadValue(0, &v), kSymOk);
    EXPECT_EQ(v, 77u);

    // A pointer constant carries its value, not storage.
    uint16_t ptr = AppendTypeRecord(std::make_unique<TIPointer>(TypeInt));
    auto pc = Make(ptr, 0x4000, 3);
    // This scope is what turns the pointer into a constant: its own space and address become the
    // target. Space 3 was never added to the double, so the target is found without reading
    // memory.
    pc->scope = kPointerConstScope;
    EXPECT_FALSE(pc->HasStorage());
    uint16_t space = 0;
    uint32_t address = 0;
    EXPECT_TRUE(pc->GetPointerTarget(space, address));
    EXPECT_EQ(space, 3);
    EXPECT_EQ(address, 0x4000u);
    // An ordinary pointer variable has storage, so its address is where the pointer lies, not what
    // it points to.
    EXPECT_FALSE(Make(ptr, 1)->GetPointerTarget(space, address));
}

TEST_F(SSymbolTest, AccessOutsideTheSpaceOrWithoutDeviceFails)
{
    uint8_t out[8] = {};
    // Last address 15: a long at 12 fits, at 13 it would run past the end.
    EXPECT_EQ(Make(TypeLong, 12)->ReadValue(0, out), kSymOk);
    EXPECT_EQ(Make(TypeLong, 13)->ReadValue(0, out), kSymInaccessible);
    // Adding the size in 32 bits would wrap to 3 and look like a valid address.
    EXPECT_EQ(Make(TypeLong, 0xFFFFFFFF)->ReadValue(0, out), kSymInaccessible);
    // More units than the whole space holds must not wrap round to a huge limit.
    mem.AddSpace(5, 1, 2);
    // The last address is 1 and four units are needed: 1 + 1 - 4 in unsigned 32-bit arithmetic is
    // 0xFFFFFFFE, which would let any address through.
    EXPECT_EQ(Make(TypeLong, 0, 5)->ReadValue(0, out), kSymInaccessible);
    int writes = mem.writes;
    EXPECT_EQ(Make(TypeLong, 0, 5)->WriteValue(0, out), kSymInaccessible);
    // The double counts even failed writes, so an unchanged count shows that the range check
    // refused the access before calling it.
    EXPECT_EQ(mem.writes, writes);
    // No such space, or no device at all.
    EXPECT_EQ(Make(TypeInt, 0, 9)->ReadValue(0, out), kSymInaccessible);
    EXPECT_EQ(Make(TypeInt, 0, 9)->WriteValue(0, out), kSymInaccessible);
    // The space and address are valid here, so the failure can only come from the device and must
    // be passed on.
    mem.failReads = true;
    EXPECT_EQ(Make(TypeInt, 0)->ReadValue(0, out), kSymInaccessible);
    SetTargetMemory(nullptr);
    EXPECT_EQ(Make(TypeInt, 0)->ReadValue(0, out), kSymInaccessible);
    EXPECT_EQ(Make(TypeInt, 0)->WriteValue(0, out), kSymInaccessible);
    SetTargetMemory(&mem);
    // A whole structure does not fit a value: refused, not copied past the destination.
    uint16_t big = AppendTypeRecord(std::make_unique<TIArray>(TypeInt, 6, 12));
    EXPECT_EQ(Make(big, 0)->ReadValue(0, out), kSymInaccessible);
}

TEST_F(SSymbolTest, WritesScalarsAndPointersButNotAggregates)
{
    const uint8_t value[8] = {0x78, 0x56, 0x34, 0x12};
    ASSERT_EQ(Make(TypeLong, 4)->WriteValue(0, value), kSymOk);
    EXPECT_EQ(std::memcmp(mem.At(0, 4), value, 4), 0);

    uint16_t st = AppendTypeRecord(std::make_unique<TIStruct>(TagStruct, 2, "s"));
    int writes = mem.writes;
    EXPECT_EQ(Make(st, 0)->WriteValue(0, value), kSymNothing);
    uint16_t bits = AppendTypeRecord(std::make_unique<TIBits>(TypeInt, 3, 0));
    EXPECT_EQ(Make(bits, 0)->WriteValue(0, value), kSymNothing);
    // Neither the structure nor the bit field may reach the target, not even as a failed attempt.
    EXPECT_EQ(mem.writes, writes);

    uint16_t ptr = AppendTypeRecord(std::make_unique<TIPointer>(TypeInt));
    // This pointer type has size 1, so just the first byte of the value is stored.
    EXPECT_EQ(Make(ptr, 9)->WriteValue(0, value), kSymOk);
    EXPECT_EQ(*mem.At(0, 9), 0x78);
}

TEST_F(SSymbolTest, ReverseOrderAndArrayReadBuffer)
{
    const uint8_t value[8] = {0x01, 0x02};
    // A global switch, turned off again below as soon as both transfers are done.
    g_ReverseByteOrder = true;
    ASSERT_EQ(Make(TypeUInt, 0)->WriteValue(0, value), kSymOk);
    uint8_t out[8] = {};
    ASSERT_EQ(Make(TypeUInt, 0)->ReadValue(0, out), kSymOk);
    g_ReverseByteOrder = false;
    // The raw byte shows the swap in memory: 01 02 is stored as 02 01. Reading swaps again, so the
    // caller gets its own order back.
    EXPECT_EQ(*mem.At(0, 0), 0x02);
    EXPECT_EQ(out[0], 0x01);

    ArrayReadBuffer& arr = GetArrayReadBuffer();
    arr.bytes = {0xAA, 0xBB, 0xCC};
    // The two-byte value starts here, taking 0xBB and 0xCC from the buffer instead of from the
    // symbol's address. With offset 2 it would need a fourth byte, so that read is refused.
    arr.offset = 1;
    ASSERT_EQ(Make(TypeUInt, 0)->ReadValue(kReadFromArrayBuffer, out), kSymOk);
    EXPECT_EQ(out[0], 0xBB);
    EXPECT_EQ(out[1], 0xCC);
    arr.offset = 2;
    EXPECT_EQ(Make(TypeUInt, 0)->ReadValue(kReadFromArrayBuffer, out), kSymInaccessible);
    // The buffer is shared and outlives the test, so it is left empty.
    arr.bytes.clear();
    arr.offset = 0;
}

TEST_F(SSymbolTest, CloneKeepsEveryField)
{
    auto s = Make(TypeInt, 0x20, 4, KindSfr);
    s->name = "P1";
    s->persistent = 1;
    // Copying takes two steps: NewEmpty supplies the object and CopyFrom fills it.
    auto c = s->NewEmpty();
    c->CopyFrom(*s);
    EXPECT_EQ(c->name, "P1");
    EXPECT_EQ(c->kind, KindSfr);
    EXPECT_EQ(c->address, 0x20u);
    EXPECT_EQ(c->space, 4);
    EXPECT_EQ(c->resolvedType, TypeInt);
    EXPECT_EQ(c->persistent, 1);
}

TEST_F(SSymbolTest, PointedTypeResolvesTypedefsAndMarksFunctions)
{
    uint16_t alias = AppendTypeRecord(std::make_unique<TIAttrib>(TypeLong, 2));
    uint16_t toAlias = AppendTypeRecord(std::make_unique<TIPointer>(alias));
    uint16_t fn = AppendTypeRecord(std::make_unique<TIFunction>());
    uint16_t toFn = AppendTypeRecord(std::make_unique<TIPointer>(fn));
    bool isData = true;
    EXPECT_EQ(GetPointedType(*Make(toAlias, 0), isData), TypeLong);
    EXPECT_TRUE(isData);
    // For a function the record's own index comes back, and isData turns false.
    EXPECT_EQ(GetPointedType(*Make(toFn, 0), isData), fn);
    EXPECT_FALSE(isData);
    // A type that is not a pointer has no pointed type, reported as 0.
    EXPECT_EQ(GetPointedType(*Make(TypeInt, 0), isData), 0);
}

// Stands in for the script engine's lookup and knows a single variable, an array of three ints in
// script "S".
bool FindArrayVariable(const std::string& script, const std::string& variable, ScriptVariableInfo& info)
{
    // Static, so the address handed out stays valid after the call returns.
    static int dummy;
    if (script != "S" || variable != "buf")
        return false;
    info.variable = &dummy;
    info.array = true;
    info.baseType = TypeInt;
    info.count = 3;
    return true;
}

TEST_F(SSymbolTest, ScriptVariableArrayRecordLivesWithItsSymbol)
{
    {
        // No finder has been installed by this test yet, so the symbol is still built, with a null
        // variable.
        SSScriptFileSymbol none("S", "nosuch");
        EXPECT_EQ(none.variable, nullptr);
        EXPECT_EQ(none.kind, KindScriptVar);
        EXPECT_FALSE(none.HasStorage());
    }
    SetScriptVariableFinder(&FindArrayVariable);
    {
        SSScriptFileSymbol s("S", "buf");
        ASSERT_NE(s.variable, nullptr);
        // The cast gives null if the record is of another kind, which the next check catches.
        auto* arr = dynamic_cast<TIArray*>(TypeRecordAt(s.declaredType));
        ASSERT_NE(arr, nullptr);
        EXPECT_EQ(arr->count, 3u);
        // The finder supplies just the count and base type; the symbol works out the total, 3 ints
        // of 2 bytes.
        EXPECT_EQ(arr->totalSize, 6u);
        EXPECT_EQ(TypeTable().size(), 1u);
    }
    // Destroying the symbol must remove the array record that it added to the table.
    EXPECT_TRUE(TypeTable().empty());
    // The finder is global, so it is removed before other tests run.
    SetScriptVariableFinder(nullptr);
}

} // namespace
