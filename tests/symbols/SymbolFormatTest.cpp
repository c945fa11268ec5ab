// Value, type and address text of symbols, word for word.
#include "symbols/SymbolFormat.h"

#include "SymbolTestSupport.h"
#include "common/OptionKeys.h"
#include "symbols/BaseTypes.h"
#include "symbols/SymbolOptions.h"

#include <clocale>
#include <cstring>
#include <string>

namespace {

// Lays the value out as eight bytes, low byte first, the way a symbol's value arrives from memory.
// A shorter type takes its bytes from the front: 0x8001 as a two-byte type is read from 01 80.
std::string Basic(uint16_t type, uint16_t format, uint16_t flags, uint64_t v)
{
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    return FormatBasicValue(type, format, flags, bytes);
}

// Copies the bit pattern instead of converting the number. The four bytes end up in the low half
// of the result, which Basic places first, where a four-byte float is read.
uint64_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

uint64_t DoubleBits(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return u;
}

// One row of the table below. The value is the raw bit pattern, so floating-point rows fill it
// through FloatBits or DoubleBits.
struct BasicCase {
    uint16_t type;
    uint16_t format;
    uint16_t flags;
    uint64_t value;
    const char* text;
};

} // namespace

TEST(SymbolFormatTest, BaseValuesInEveryFormWordForWord)
{
    // Hex leaves a single digit bare, 7, and otherwise adds 0x. The assembler form ends in h and
    // puts a 0 before a leading letter: 0xA3 gives 0A3h but 0x5C gives 5Ch. Padded 0x0A00 already
    // starts with 0 and gets no other, while 0xA000 becomes 0A000h. The unknown format 7 acts as
    // hex. Decimal shows 0xFF as -1 under kFmtSigned and ignores padding. Characters print high
    // byte first. Floating-point types ignore the format, and TypeDouble takes four bytes where
    // TypeDouble8 takes eight.
    const BasicCase cases[] = {
        {TypeUChar, FormatBinary, 0, 5, "101b"},
        {TypeUChar, FormatBinary, 0, 0, "0b"},
        {TypeUChar, FormatBinary, kFmtZeroPad, 5, "00000101b"},
        {TypeUInt, FormatBinary, 0, 0x8001, "1000000000000001b"},
        {TypeUChar, FormatHex, 0, 7, "7"},
        {TypeUChar, FormatHex, 0, 0x3F, "0x3F"},
        {TypeUChar, FormatHex, 0, 0xA5, "0xA5"},
        {TypeUChar, FormatHex, kFmtZeroPad, 5, "05"},
        {TypeUInt, FormatHex, kFmtZeroPad, 0x1A, "0x001A"},
        {TypeULong, FormatHex, kFmtZeroPad, 0x1A, "0x0000001A"},
        {TypeUChar, FormatHex, kFmtAsmHex, 0xA3, "0A3h"},
        {TypeUChar, FormatHex, kFmtAsmHex, 0xA5, "0A5h"},
        {TypeUChar, FormatHex, kFmtAsmHex, 0x5C, "5Ch"},
        {TypeUChar, FormatHex, kFmtAsmHex, 7, "7"},
        {TypeUChar, FormatHex, kFmtAsmHex | kFmtZeroPad, 5, "05"},
        {TypeUInt, FormatHex, kFmtAsmHex | kFmtZeroPad, 0x0A00, "0A00h"},
        {TypeUInt, FormatHex, kFmtAsmHex | kFmtZeroPad, 0xA000, "0A000h"},
        {TypeUInt, FormatHex, kFmtAsmHex, 0xF00, "0F00h"},
        {TypeUChar, 7, 0, 0x3F, "0x3F"},
        {TypeUChar, FormatDecimal, 0, 0xFF, "255"},
        {TypeChar, FormatDecimal, kFmtSigned, 0xFF, "-1"},
        {TypeInt, FormatDecimal, kFmtSigned, 0x8000, "-32768"},
        {TypeLong, FormatDecimal, kFmtSigned, 0xFFFFFFFE, "-2"},
        {TypeULong, FormatDecimal, kFmtZeroPad, 42, "42"},
        {TypeUChar, FormatChar, 0, 0x41, "'A'"},
        {TypeUChar, FormatChar, 0, 10, "'\\n'"},
        {TypeUChar, FormatChar, 0, 27, "'\\x1B'"},
        {TypeUChar, FormatChar, 0, '"', "'\\\"'"},
        {TypeUChar, FormatChar, 0, 0, "'\\0'"},
        {TypeUChar, FormatChar, 0, 9, "'\\t'"},
        {TypeUChar, FormatChar, 0, 11, "'\\v'"},
        {TypeUChar, FormatChar, 0, 8, "'\\b'"},
        {TypeUChar, FormatChar, 0, 13, "'\\r'"},
        {TypeUChar, FormatChar, 0, 12, "'\\f'"},
        {TypeUChar, FormatChar, kFmtNoQuotes, 0x41, "A"},
        {TypeUInt, FormatChar, 0, 0x4142, "'AB'"},
        {TypeUInt, FormatChar, 0, 0x0041, "'\\0A'"},
        {TypeFloat, FormatHex, 0, FloatBits(1.5f), "1.5"},
        {TypeDouble, FormatBinary, 0, FloatBits(0.1f), "0.1"},
        {TypeFloat, FormatDecimal, 0, FloatBits(1234567.0f), "1.23457e+06"},
        {TypeDouble8, FormatChar, 0, DoubleBits(-2.25), "-2.25"},
    };
    // The streamed type, format and flags identify the failing row, since every row reports from
    // the same source line.
    for (const BasicCase& c : cases)
        EXPECT_EQ(Basic(c.type, c.format, c.flags, c.value), c.text)
            << "type " << c.type << " format " << c.format << " flags " << c.flags;
}

TEST(SymbolFormatTest, FloatsKeepThePointUnderADecimalCommaLocale)
{
    // A null argument asks for the current locale without changing it. The name is copied at once
    // because the next setlocale call may overwrite the returned text.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    // Two spellings are tried because systems name the locale differently. When both fail,
    // setlocale returns null and leaves the locale as it was.
    bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE");
    // Runs with or without the comma locale. EXPECT does not leave the function on failure, so the
    // saved locale is restored on the next line either way.
    EXPECT_EQ(Basic(TypeFloat, FormatHex, 0, FloatBits(2.5f)), "2.5");
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!comma)
        GTEST_LOG_(INFO) << "no German locale installed; checked in the C locale only";
}

TEST(SymbolFormatTest, BoundedTextEndsACutTextWithDotsInsideItsBuffer)
{
    char out[10];
    // Ten bytes hold nine characters and the terminator. The twenty letters are cut to six plus
    // three dots, and Append returns false. Once cut, the text stays closed: further appends
    // return false and change nothing.
    BoundedText t(out, sizeof out);
    EXPECT_FALSE(t.Append("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_STREQ(out, "ABCDEF...");
    EXPECT_FALSE(t.Append("more"));
    EXPECT_STREQ(out, "ABCDEF...");

    // Two bytes left: the dots step back over what was written.
    char out2[10];
    // Seven of nine usable characters are taken, so three dots do not fit behind them. The 7 is
    // overwritten, giving 123456 and the dots.
    BoundedText t2(out2, sizeof out2);
    EXPECT_TRUE(t2.Append("1234567"));
    EXPECT_FALSE(t2.Append("890"));
    EXPECT_STREQ(out2, "123456...");

    // A buffer smaller than the dots: never a step before its start.
    char guard[4] = {'x', 'x', 'x', 'x'};
    // The object gets just the middle two bytes, room for one dot and the terminator. The x on
    // either side shows whether it wrote before or behind its buffer.
    BoundedText t3(guard + 1, 2);
    EXPECT_FALSE(t3.Append("abc"));
    EXPECT_EQ(guard[0], 'x');
    EXPECT_STREQ(guard + 1, ".");
    EXPECT_EQ(guard[3], 'x');
}

// Adds two shortcuts to the shared fixture: one formats a symbol into a string, the other builds a
// variable that is not entered in the symbol table.
class SymbolTextFormatTest : public SymbolFixture {
protected:
    std::string FormatOf(SSymbol& s, uint16_t format, uint16_t flags, uint32_t capacity = 256)
    {
        // The buffer is filled with # so that a missing terminator would show in the result.
        // Returning c_str() cuts the string at the terminator that Format wrote.
        std::string out(capacity, '#');
        s.Format(format, flags, capacity, out.data());
        return out.c_str();
    }
    // The symbol belongs to the caller and stays outside the global table, so it has a value and a
    // type but cannot be found by address. Tests that need a name for an address use Add instead.
    std::unique_ptr<SSymbol> Var(uint16_t type, uint32_t address, uint16_t space = 0)
    {
        auto s = std::make_unique<SSymbol>("v");
        s->kind = KindVariable;
        s->SetType(type);
        s->address = address;
        s->space = space;
        return s;
    }
};

TEST_F(SymbolTextFormatTest, NameValueTypeAndAddressByTheFlags)
{
    // FE FF, low byte first, is 0xFFFE, or -2 as a signed int. The decimal text below is negative
    // without kFmtSigned being passed, so the sign comes from the symbol's type.
    mem.spaces[0].bytes[4] = 0xFE;
    mem.spaces[0].bytes[5] = 0xFF;
    auto v = Var(TypeInt, 4);
    EXPECT_EQ(FormatOf(*v, FormatDecimal, kFmtName | kFmtValue | kFmtType | kFmtAddress), "v  -2 signed int (0004)");
    EXPECT_EQ(FormatOf(*v, FormatHex, kFmtValue | kFmtType | kFmtShortTypes), "0xFFFE int");
    // kFmtNoTypes wins over kFmtType and also drops the address, though both were asked for.
    EXPECT_EQ(FormatOf(*v, FormatHex, kFmtName | kFmtValue | kFmtType | kFmtAddress | kFmtNoTypes), "v  0xFFFE");
    EXPECT_EQ(FormatOf(*v, FormatHex, kFmtType), "signed int");

    // A typedef has no storage, so the value and the address are left out. Its type appears
    // although kFmtType is not set.
    v->kind = KindTypedef;
    EXPECT_EQ(FormatOf(*v, FormatHex, kFmtName | kFmtValue | kFmtAddress), "v typedef signed int");

    // An unsigned long at 62 needs bytes 62 to 65. When they cannot be read, the whole value gives
    // way to the inaccessible text rather than showing part of it.
    auto outside = Var(TypeULong, 62);
    EXPECT_EQ(FormatOf(*outside, FormatHex, kFmtValue), kInaccessibleText);

    auto c = std::make_unique<SSymbol>("k");
    c->kind = KindConstant;
    c->SetType(TypeUChar);
    // A constant keeps its value in the address field, so 0x41 here is the value and is shown as
    // 'A'.
    c->address = 0x41;
    // A blank goes before the address whenever something was written, also when a constant
    // has no address to show.
    EXPECT_EQ(FormatOf(*c, FormatChar, kFmtName | kFmtValue | kFmtType | kFmtAddress), "k  'A' constant unsigned char ");
    EXPECT_EQ(FormatOf(*c, FormatChar, kFmtName | kFmtAddress), "k ");
    EXPECT_EQ(FormatOf(*c, FormatChar, kFmtAddress), "");
    EXPECT_EQ(FormatOf(*c, FormatHex, kFmtName, 10), "k");
}

TEST_F(SymbolTextFormatTest, CharArraysAsStringsAndCharPointersStopAtZero)
{
    // Copies three letters without a terminator; the bytes behind them are expected to be 0
    // already.
    std::memcpy(mem.spaces[0].bytes.data() + 8, "ABC", 3);
    // The arguments are element type, number of elements and total size in bytes. The result is
    // the record's index, which serves as a type number in SetType and in further records.
    uint16_t arr = AppendTypeRecord(std::make_unique<TIArray>(TypeChar, 5, 5));
    auto a = Var(arr, 8);
    // An array has a known length, so its zero bytes are shown as \0 up to the fifth element. A
    // character pointer has none and stops at the first zero, as the pointer check below expects.
    EXPECT_EQ(FormatOf(*a, FormatHex, kFmtValue | kFmtCharArraysAsStrings), "\"ABC\\0\\0\"");
    EXPECT_EQ(FormatOf(*a, FormatHex, kFmtValue), "{0x41, 0x42, 0x43, 0, 0}");
    EXPECT_EQ(FormatOf(*a, FormatDecimal, kFmtValue | kFmtType), "{65, 66, 67, 0, 0} signed char[5]");

    uint16_t ptr = AppendTypeRecord(std::make_unique<TIPointer>(TypeChar));
    auto p = std::make_unique<SSymbol>();
    p->kind = KindConstant;
    p->SetType(ptr);
    // With this scope the constant's address field is the pointer's own value: it points to 8,
    // shown as 0008, followed by what is stored there.
    p->scope = kPointerConstScope;
    p->address = 8;
    EXPECT_EQ(FormatOf(*p, FormatHex, kFmtValue | kFmtCharArraysAsStrings), "=>0008=\"ABC\"");
    EXPECT_EQ(FormatOf(*p, FormatHex, kFmtType), "constant signed char*");
    // Showing what a pointer points to must not leave records behind, or the type table would grow
    // with every refresh of the display.
    size_t records = TypeTable().size();
    FormatOf(*p, FormatHex, kFmtValue);
    EXPECT_EQ(TypeTable().size(), records);

    // A capacity smaller than the array: the text ends in dots, nothing is read past it.
    uint16_t big = AppendTypeRecord(std::make_unique<TIArray>(TypeUChar, 60, 60));
    auto b = Var(big, 0);
    // Sixty elements would need far more than the 20 bytes given. The result is 19 characters and
    // a terminator, with the last three characters being dots.
    std::string cut = FormatOf(*b, FormatDecimal, kFmtValue, 20);
    EXPECT_EQ(cut.size(), 19u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
}

TEST_F(SymbolTextFormatTest, StructuresPointersAndTypeDescriptions)
{
    // The structure starts at 16: x is the byte 1, and y is the unsigned int at 17, bytes 02 00,
    // giving 2.
    mem.spaces[0].bytes[16] = 1;
    mem.spaces[0].bytes[17] = 2;
    mem.spaces[0].bytes[18] = 0;
    auto st = std::make_unique<TIStruct>(TagStruct, 3, "pt");
    st->members.push_back({"x", 0, TypeUChar});
    st->members.push_back({"y", 1, TypeUInt});
    uint16_t sIndex = AppendTypeRecord(std::move(st));
    // Entered in the global table, and the view rebuilt afterwards, so that the pointer below can
    // be resolved to a member name.
    SSymbol* s = Add("pos", KindVariable, sIndex, 16, 0);
    RebuildSfrView(::GlobalSymbols());
    EXPECT_EQ(FormatOf(*s, FormatDecimal, kFmtValue | kFmtType), "{1, 2} struct pt");

    uint16_t pInt = AppendTypeRecord(std::make_unique<TIPointer>(TypeUInt, 2));
    auto p = std::make_unique<SSymbol>();
    p->kind = KindConstant;
    p->SetType(pInt);
    p->scope = kPointerConstScope;
    // 17 is 16 plus the offset 1 of y, so the target is named pos.y and shows 2. The pointer's
    // second constructor argument, 2, makes it print as far.
    p->address = 17;
    EXPECT_EQ(FormatOf(*p, FormatHex, kFmtValue | kFmtType), "=>0011[pos.y]=2 constant unsigned int far*");

    uint16_t inner = AppendTypeRecord(std::make_unique<TIArray>(TypeUChar, 3, 3));
    // Two elements of a three-byte array take 6 bytes. The outer count is printed first, [2][3],
    // as in a C declaration.
    uint16_t outer = AppendTypeRecord(std::make_unique<TIArray>(inner, 2, 6));
    uint16_t bits = AppendTypeRecord(std::make_unique<TIBits>(TypeUInt, 3, 4));
    auto fn = std::make_unique<TIFunction>(TypeInt);
    fn->arguments = {TypeUChar, TypeLong};
    uint16_t f = AppendTypeRecord(std::move(fn));
    uint16_t attr = AppendTypeRecord(std::make_unique<TIAttrib>(TypeUChar, 0x06));
    const std::pair<uint16_t, const char*> types[] = {
        {outer, "unsigned char[2][3]"},
        {bits, "unsigned int(w:3,d:4)"},
        {f, "signed int(unsigned char, signed long)"},
        {attr, "const volatile unsigned char"},
        {TypeBoolean, "boolean"},
    };
    for (const auto& [type, text] : types) {
        char out[64];
        BoundedText t(out, sizeof out);
        // Masking with 0 leaves no flags set, so the long type names are expected here; the short
        // form is checked separately below.
        DescribeTypeIndex(t, type, kFmtShortTypes & 0);
        EXPECT_STREQ(out, text);
    }
    char shortName[32];
    BoundedText t(shortName, sizeof shortName);
    DescribeTypeIndex(t, TypeDouble8, kFmtShortTypes);
    EXPECT_STREQ(shortName, "double");
}

// An assembler's symbols describe their base types by the assembler's names; a record is
// described as for every symbol.
TEST_F(SymbolTextFormatTest, AssemblerSymbolsNameTheirTypesTheAssemblersWay)
{
    // A pointer is a type record and not a base type, so even an assembler symbol describes it in
    // C terms: unsigned int* or, shortened, uint*.
    uint16_t pointer = AppendTypeRecord(std::make_unique<TIPointer>(TypeUInt));
    struct Case {
        uint32_t kind;
        uint16_t type;
        uint16_t flags;
        const char* text;
    };
    // One-, two- and four-byte integers become byte, word and dword. The short form drops "signed"
    // and shrinks "unsigned" to u, as in udword. Floating-point names stay as they are. Constants
    // and registers carry their kind in front; a variable does not.
    const Case cases[] = {
        {KindRegister, TypeUChar, 0, "register unsigned byte"},
        {KindRegister, TypeChar, kFmtShortTypes, "register byte"},
        {KindConstant, TypeUInt, 0, "constant unsigned word"},
        {KindConstant, TypeInt, kFmtShortTypes, "constant word"},
        {KindConstant, TypeShort, 0, "constant signed word"},
        {KindRegister, TypeULong, kFmtShortTypes, "register udword"},
        {KindRegister, TypeLong, 0, "register signed dword"},
        {KindConstant, TypeUntyped, kFmtShortTypes, "constant [untyped]"},
        {KindConstant, TypeFloat, kFmtShortTypes, "constant float"},
        {KindConstant, 14, 0, "constant address"},
        {KindVariable, TypeUInt, 0, "unsigned word"},
        {KindConstant, TypeDouble8, 0, "constant double"},
        {KindRegister, pointer, 0, "register unsigned int*"},
        {KindConstant, pointer, kFmtShortTypes, "constant uint*"},
    };
    for (const Case& c : cases) {
        SSAsmSymbol s("R7", 0x1234, 0, c.type, c.kind);
        char out[64];
        BoundedText text(out, sizeof out);
        s.DescribeType(text, c.flags);
        EXPECT_STREQ(out, c.text) << c.kind << " " << c.type;
    }
    // Built with its value, no storage and not persistent; a clone stays an assembler symbol.
    SSAsmSymbol r("ACC", 0x5A, 0, TypeUChar, KindConstant);
    EXPECT_EQ(r.address, 0x5Au);
    EXPECT_EQ(r.storage, StorageGlobal);
    EXPECT_EQ(r.persistent, 0);
    // NewEmpty must create the same class as its source. With a plain SSymbol the copied fields
    // would look right, but the type would read "unsigned char" instead of "unsigned byte".
    std::unique_ptr<SSymbol> clone = r.NewEmpty();
    clone->CopyFrom(r);
    EXPECT_NE(dynamic_cast<SSAsmSymbol*>(clone.get()), nullptr);
    EXPECT_EQ(FormatOf(*clone, FormatHex, kFmtName | kFmtValue | kFmtType), "ACC  0x5A constant unsigned byte");
}

TEST_F(SymbolTextFormatTest, TypesThatReferToThemselvesOrNestDeeplyEndTheirDescription)
{
    // A damaged table: a function whose result and arguments are the function itself.
    uint16_t self = AppendTypeRecord(std::make_unique<TIFunction>(TypeInt));
    // The record can refer to itself only after it has been appended, because its index is not
    // known before. It is therefore built with a plain result type and changed in place.
    auto* f = static_cast<TIFunction*>(TypeRecordAt(self));
    f->resultType = self;
    f->arguments = {self, self};
    char out[64];
    BoundedText t(out, sizeof out);
    DescribeTypeIndex(t, self, 0);
    // A reference to a record that is still being described prints three dots instead of
    // descending again, here for the result and for both arguments.
    EXPECT_STREQ(out, "...(..., ...)");

    // Thirty functions, each taking two of the one before: the text fills and the walk ends there.
    uint16_t previous = TypeInt;
    // Each level mentions the one before three times, as result and as two arguments. A complete
    // description would visit 3 to the power of 30 leaves, about 200 million million, so the walk
    // has to stop as soon as the text is full.
    for (int i = 0; i < 30; ++i) {
        auto fn = std::make_unique<TIFunction>(previous);
        fn->arguments = {previous, previous};
        previous = AppendTypeRecord(std::move(fn));
    }
    char text[200];
    BoundedText full(text, sizeof text);
    DescribeTypeIndex(full, previous, 0);
    EXPECT_TRUE(full.Full());
    EXPECT_EQ(std::string(text).substr(0, 20), "signed int(signed in");
    // The text takes the whole buffer, 199 characters and the terminator, which shows that the
    // walk stopped for lack of room and not earlier.
    EXPECT_EQ(std::strlen(text), sizeof text - 1);
}

TEST_F(SymbolTextFormatTest, NamesForAddressesWithMembersIndexesAndOffsets)
{
    // Four two-byte elements occupy 20 to 27. Address 24 lies 4 bytes in, and 4 / 2 gives tbl[2].
    uint16_t arr = AppendTypeRecord(std::make_unique<TIArray>(TypeUInt, 4, 8));
    Add("tbl", KindVariable, arr, 20, 0);
    Add("w", KindVariable, TypeULong, 40, 0);
    // An array without elements and without size must still be named by its start address, and
    // must not lead to a division by its size.
    uint16_t empty = AppendTypeRecord(std::make_unique<TIArray>(TypeUInt, 0, 0));
    Add("none", KindVariable, empty, 50, 0);
    RebuildSfrView(::GlobalSymbols());
    char out[64];
    AddressKey key;
    key.space = 0;
    key.size = 2;
    key.address = 24;
    ASSERT_TRUE(NameForAddress(sizeof out, out, key));
    EXPECT_STREQ(out, "tbl[2]");
    // w covers 40 to 43. A two-byte access at 42 matches no member or element, so the byte offset
    // is added in angle brackets. The full four bytes at 40 below need no offset.
    key.address = 42;
    ASSERT_TRUE(NameForAddress(sizeof out, out, key));
    EXPECT_STREQ(out, "w<2>");
    key.address = 40;
    key.size = 4;
    ASSERT_TRUE(NameForAddress(sizeof out, out, key));
    EXPECT_STREQ(out, "w");
    key.address = 50;
    key.size = 1;
    EXPECT_TRUE(NameForAddress(sizeof out, out, key));
    EXPECT_STREQ(out, "none");
    key.address = 60;
    // No symbol covers 60, so the function reports false and the caller has to show the bare
    // address.
    EXPECT_FALSE(NameForAddress(sizeof out, out, key));
}

TEST_F(SymbolTextFormatTest, ByTextGivesQuestionMarksForWhatIsNeitherNameNorExpression)
{
    mem.spaces[0].bytes[3] = 0x80;
    char out[64];
    // The text is an expression and not a symbol's name. The cast reads address 3 as one signed
    // byte, so 0x80 becomes -128.
    FormatSymbolValue(sizeof out, FormatDecimal, kFmtValue, "*(char*)3", out);
    EXPECT_STREQ(out, "-128");
    FormatSymbolValue(sizeof out, FormatHex, kFmtValue, "nosuchname", out);
    EXPECT_STREQ(out, "??");
    // An unfinished expression gives the same question marks as an unknown name, so the caller
    // gets displayable text in both cases.
    FormatSymbolValue(sizeof out, FormatHex, kFmtValue, "1+", out);
    EXPECT_STREQ(out, "??");
}

TEST(SymbolFormatOptionsTest, DisplayOptionsAreOptionKeysAndFormatFlags)
{
    // Registration comes first, because the loop below looks the keys up in the option table.
    RegisterSymbolOptions();
    for (const char* key : {"ZeroPadNumbers", "AsmHexFrame", "CharArraysAsStrings", "KeepDupSourceLines",
                            "ShortTypesDisplay", "NoTypesDisplay"})
        EXPECT_NE(OptionKeys().Find(key), nullptr) << key;
    // With the defaults, character arrays as strings is the one display option in force.
    EXPECT_EQ(GetSymbolFormatFlags(), kFmtCharArraysAsStrings);
    // The options are plain global variables, and GetSymbolFormatFlags builds its result from
    // their current values. Inverting the five of them must give exactly the four other flags.
    ZeroPadNumbers = AsmHexFrame = ShortTypesDisplay = NoTypesDisplay = 1;
    CharArraysAsStrings = 0;
    EXPECT_EQ(GetSymbolFormatFlags(), kFmtZeroPad | kFmtAsmHex | kFmtShortTypes | kFmtNoTypes);
    // Returned to their defaults because the globals outlast this test and other formatting tests
    // may depend on them.
    ZeroPadNumbers = AsmHexFrame = ShortTypesDisplay = NoTypesDisplay = 0;
    CharArraysAsStrings = 1;
}
