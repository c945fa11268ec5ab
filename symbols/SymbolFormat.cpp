// Value and type text of symbols.
#include "symbols/SymbolFormat.h"

#include "common/Format.h"
#include "programmer/Chip.h"
#include "symbols/BaseTypes.h"
#include "symbols/SSymbol.h"
#include "symbols/SymbolTable.h"
#include "symbols/SymbolText.h"
#include "symbols/TargetMemory.h"
#include "symbols/TypeRecords.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

// Turns symbols, their types and their addresses into text for a caller's fixed-size buffer, using
// the display settings below as flag bits. SSymbol::Format is the main entry: it wraps the buffer
// in a BoundedText, then lets FormatValue, DescribeType and DescribeAddress append to it in that
// order. FormatValue walks arrays, structures and pointers recursively down to base values, which
// FormatBasicValue renders from raw bytes. Once the text overflows it ends in dots and takes
// nothing more, and this also stops the recursion. NameForAddress goes the other way, from an
// address to a symbol name with indexes and members, and pointer values use it to label their
// targets.
uint8_t ZeroPadNumbers = 0;
uint8_t AsmHexFrame = 0;
uint8_t CharArraysAsStrings = 1;
uint8_t KeepDupSourceLines = 0;
uint8_t ShortTypesDisplay = 0;
uint8_t NoTypesDisplay = 0;

// Packs the settings into the flag word the formatting calls take. KeepDupSourceLines has no bit
// here, so changing it does not alter symbol text.
uint16_t GetSymbolFormatFlags()
{
    uint16_t flags = 0;
    if (CharArraysAsStrings)
        flags |= kFmtCharArraysAsStrings;
    if (ZeroPadNumbers)
        flags |= kFmtZeroPad;
    if (AsmHexFrame)
        flags |= kFmtAsmHex;
    if (ShortTypesDisplay)
        flags |= kFmtShortTypes;
    if (NoTypesDisplay)
        flags |= kFmtNoTypes;
    return flags;
}

// ---- bounded text ----------------------------------------------------------------

BoundedText::BoundedText(char* out, uint32_t capacity) : begin_(out), pos_(out), counter_(capacity)
{
    // A null pos_ is the "takes nothing more" state, shared by a missing buffer and an overflowed
    // one. Append and CutTo test it before touching memory.
    if (!out || capacity == 0) {
        pos_ = nullptr;
        counter_ = 0;
        return;
    }
    *out = '\0';
}

// Appends all of the text and returns true, or fills what room is left, ends it with dots and
// closes the buffer for good. counter_ is the free space including the terminator, so a text fits
// only if its size plus 1 does not exceed it.
bool BoundedText::Append(std::string_view text)
{
    if (!pos_)
        return false;
    if (text.size() + 1 <= counter_) {
        std::memcpy(pos_, text.data(), text.size());
        pos_ += text.size();
        *pos_ = '\0';
        counter_ -= static_cast<uint32_t>(text.size());
        return true;
    }
    // "..." ends exactly at the end of the buffer, stepping back over what is there already
    // but never before the buffer's start.
    if (counter_ < 4) {
        // Example: a buffer of 8 holding "abcdef" has counter_ 2. Appending "xyz" steps back 2
        // characters, which makes counter_ 4, and the result is "abcd...".
        size_t back = std::min<size_t>(4 - counter_, static_cast<size_t>(pos_ - begin_));
        pos_ -= back;
        counter_ += static_cast<uint32_t>(back);
    }
    if (counter_ >= 4) {
        // The 4 bytes kept back are three dots and the terminator. With 8 bytes free and a text of
        // 10 characters, 4 characters are copied and the dots follow. The text is at least
        // counter_ long here, so the copy stays inside it.
        size_t keep = counter_ - 4;
        std::memcpy(pos_, text.data(), keep);
        std::memcpy(pos_ + keep, "...", 4);
    } else {
        // A buffer of fewer than 4 bytes holds what dots fit.
        std::memset(pos_, '.', counter_ - 1);
        pos_[counter_ - 1] = '\0';
    }
    pos_ = nullptr;
    counter_ = 0;
    return false;
}

// After an overflow pos_ is gone, so the length is measured from the terminated text, dots
// included.
size_t BoundedText::Length() const
{
    if (!begin_)
        return 0;
    return pos_ ? static_cast<size_t>(pos_ - begin_) : std::strlen(begin_);
}

// Shortens the text to n characters and gives the room back. It has no effect on a closed text, so
// a truncation can't be undone.
void BoundedText::CutTo(size_t n)
{
    if (!pos_ || n >= Length())
        return;
    // Length() is computed from pos_, so the room must be returned before pos_ moves.
    counter_ += static_cast<uint32_t>(Length() - n);
    pos_ = begin_ + n;
    *pos_ = '\0';
}

// ---- one base value ----------------------------------------------------------------

namespace {

enum class Row { Byte, Word, DWord, Float, Double };

// Chooses how many bytes of a base type are read and how. TypeDouble and TypeLongDouble share the
// 4-byte float row, and only TypeDouble8 is read as 8 bytes. A type not listed, void or untyped
// for instance, is shown as one byte.
Row RowOf(uint16_t type)
{
    switch (type) {
    case TypeUShort:
    case TypeShort:
    case TypeUInt:
    case TypeInt:
    case TypeUWord:
        return Row::Word;
    case TypeULong:
    case TypeLong:
        return Row::DWord;
    case TypeFloat:
    case TypeDouble:
    case TypeLongDouble:
        return Row::Float;
    case TypeDouble8:
        return Row::Double;
    default:
        return Row::Byte;
    }
}

// "%g" in the C notation whatever the process locale.
std::string GeneralNumber(double v)
{
    char buf[64];
    // Six significant digits, so 3.14159265 gives "3.14159". The longest such text, with sign and
    // exponent, is far below 64 characters, which is why the result's error code is not looked at.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

// Padding widens to two digits per byte: 0x1F in a word is "001F" padded and "1F" otherwise.
std::string HexDigits(uint32_t v, unsigned bytes, bool pad)
{
    if (!pad)
        return Format("%X", v);
    return Format(bytes == 1 ? "%02X" : bytes == 2 ? "%04X" : "%08lX", v);
}

// Renders the value's bytes as characters, highest byte first, so the word 0x4142 becomes 'AB'.
// The double quote is escaped because string-form arrays put their own double quotes around these
// characters.
std::string CharText(uint32_t v, unsigned bytes, uint16_t flags)
{
    std::string out;
    bool quotes = !(flags & kFmtNoQuotes);
    if (quotes)
        out += '\'';
    for (int i = static_cast<int>(bytes) - 1; i >= 0; --i) {
        auto c = static_cast<uint8_t>(v >> (8 * i));
        if (c >= 32 && c != '"') {
            out += static_cast<char>(c);
            continue;
        }
        out += '\\';
        switch (c) {
        case '\n': out += 'n'; break;
        case '\t': out += 't'; break;
        case '\v': out += 'v'; break;
        case '\b': out += 'b'; break;
        case '\r': out += 'r'; break;
        case '\f': out += 'f'; break;
        case '"': out += '"'; break;
        case 0: out += '0'; break;
        // Control codes without a letter of their own come out in hex, so 7 gives \x07.
        default: out += Format("x%02X", c); break;
        }
    }
    if (quotes)
        out += '\'';
    return out;
}

} // namespace

// Renders one base value. The caller's buffer must hold as many bytes as the row reads: 1, 2, 4 or
// 8. Floating types ignore the requested format, and integers go through a 32-bit value.
std::string FormatBasicValue(uint16_t baseType, uint16_t format, uint16_t flags, const void* value)
{
    const auto* b = static_cast<const uint8_t*>(value);
    Row row = RowOf(baseType);
    if (row == Row::Float) {
        float f;
        std::memcpy(&f, b, 4);
        return GeneralNumber(f);
    }
    if (row == Row::Double) {
        double d;
        std::memcpy(&d, b, 8);
        return GeneralNumber(d);
    }
    unsigned bytes = row == Row::Byte ? 1 : row == Row::Word ? 2 : 4;
    uint32_t v = 0;
    // Bytes are joined lowest first, so 0x34 0x12 gives 0x1234 whatever the byte order of the
    // host.
    for (unsigned i = 0; i < bytes; ++i)
        v |= static_cast<uint32_t>(b[i]) << (8 * i);
    bool pad = flags & kFmtZeroPad;
    // Formats beyond FormatChar fall back to hex, which leaves FormatChar as the one case for the
    // default branch below.
    if (format > FormatChar)
        format = FormatHex;

    switch (format) {
    case FormatBinary: {
        std::string out;
        // Leading zeros are dropped unless padding is on, but bit 0 is written in either case, so
        // zero still has a digit. A byte of 5 gives "101b", or "00000101b" padded, and 0 gives
        // "0b".
        for (int bit = static_cast<int>(bytes * 8) - 1; bit >= 0; --bit) {
            if ((v >> bit) & 1)
                out += '1';
            else if (pad || bit == 0 || !out.empty())
                out += '0';
        }
        return out + "b";
    }
    case FormatHex: {
        std::string digits = HexDigits(v, bytes, pad);
        // Values up to 9 read the same in decimal and hex and carry no prefix: 9 stays "9" and 10
        // becomes "0xA".
        if (!(flags & kFmtAsmHex))
            return (v > 9 ? "0x" : "") + digits;
        // Assembler notation needs a leading digit, or the number would read as a name: 0xA0
        // becomes "0A0h" while 0x1F is "1Fh". With padding, the first digit is a letter only from
        // 0xA0, 0xA000 or 0xA0000000 up, depending on the size, so a padded byte of 10 is "0Ah"
        // without a further zero.
        bool letterFirst;
        if (pad) {
            letterFirst = v >= (bytes == 1 ? 0xA0u : bytes == 2 ? 0xA000u : 0xA0000000u);
        } else {
            std::string plain = Format("%X", v);
            letterFirst = plain[0] >= 'A';
        }
        return (letterFirst ? "0" : "") + digits + (v > 9 ? "h" : "");
    }
    case FormatDecimal:
        if (flags & kFmtSigned) {
            // The narrowing cast supplies the sign from the value's own width: 0xFF in a byte
            // prints -1, but 255 in a word.
            int32_t s = bytes == 1 ? static_cast<int8_t>(v) : bytes == 2 ? static_cast<int16_t>(v) : static_cast<int32_t>(v);
            return Format("%ld", static_cast<long>(s));
        }
        return Format("%lu", static_cast<unsigned long>(v));
    default:
        return CharText(v, bytes, flags);
    }
}

// A bit field is rendered as its base type, since its own type index names a record and would
// select the one-byte row.
std::string SSymbol::FormatBasic(uint16_t format, uint16_t flags, const void* value) const
{
    uint16_t type = resolvedType;
    if (auto* bits = dynamic_cast<TIBits*>(Record()))
        type = ResolveTypedef(bits->baseType);
    return FormatBasicValue(type, format, flags, value);
}

// ---- space letters and address formats ---------------------------------------------

namespace {

bool ManySpaces()
{
    Chip* chip = TheChip();
    return chip && chip->GetSpaceCount() > 1;
}

// Writes the space letter only when the chip has more than one space. The chip's own address
// format is preferred; without a chip, spaces reaching beyond 0xFFFF get 8 digits and the others
// 4.
std::string AddressText(uint16_t space, uint32_t address)
{
    std::string out;
    Chip* chip = TheChip();
    if (ManySpaces())
        out = std::string(1, chip->GetSpaceLetter(space)) + ":";
    const char* fmt = nullptr;
    if (chip) {
        fmt = chip->GetAddrFormat(space);
    } else {
        TargetMemory* mem = GetTargetMemory();
        fmt = mem && mem->GetLastAddress(space) > 0xFFFF ? "%08lX" : "%04X";
    }
    return out + Format(fmt ? fmt : "%04X", address);
}

uint32_t LastAddressOf(uint16_t space)
{
    TargetMemory* mem = GetTargetMemory();
    return mem ? mem->GetLastAddress(space) : 0;
}

// A variable of a type at an address, of the class of the symbol it stands for.
std::unique_ptr<SSymbol> VariableAt(const SSymbol& like, uint16_t type, uint32_t address, uint16_t space)
{
    // NewEmpty is virtual, so the new variable keeps the class of the original and with it that
    // class's way of reading values.
    auto v = like.NewEmpty();
    v->kind = KindVariable;
    v->SetType(type);
    v->address = address;
    v->space = space;
    v->storage = StorageGlobal;
    v->scope = kNoScope;
    return v;
}

} // namespace

// ---- structured values ----------------------------------------------------------------

void SSymbol::FormatValue(uint16_t format, uint16_t flags, BoundedText& text)
{
    // A typedef has no value. The test for a full text also bounds the recursion: a chain of
    // pointers leading back to itself adds text at every level and so ends when the buffer is
    // full.
    if (kind == KindTypedef || text.Full())
        return;
    STypeIndex* rec = Record();
    if (!rec || rec->tag == TagBits) {
        // Must be set before ReadValue, which gets the flags and fetches the field.
        if (format == FormatDecimal)
            flags |= kFmtSignExtendBits;
        uint8_t value[8] = {};
        int r = ReadValue(flags, value);
        // Nothing is appended here, not even the inaccessible text. Inside an array with
        // kFmtStopAtZero this looks the same as a terminating zero and ends the listing.
        if (r == kSymNothing)
            return;
        if (r != kSymOk) {
            text.Append(kInaccessibleText);
            return;
        }
        // A zero first byte leaves the text unchanged, and the array loop takes the unchanged
        // length as the end of the string.
        if ((flags & kFmtStopAtZero) && value[0] == 0)
            return;
        uint16_t base = rec ? ResolveTypedef(static_cast<TIBits*>(rec)->baseType) : resolvedType;
        if (IsSignedBaseType(base))
            flags |= kFmtSigned;
        std::string s = FormatBasic(format, flags, value);
        if (s.size() > 127)
            s.resize(127);
        text.Append(s);
        return;
    }

    switch (rec->tag) {
    case TagArray: {
        auto* arr = static_cast<TIArray*>(rec);
        // One element symbol serves the whole array: its type is set once and the loop below only
        // moves its address.
        auto element = NewEmpty();
        element->SetType(arr->elementType);
        element->address = address;
        element->space = space;
        element->kind = KindVariable;
        element->storage = storage;
        element->scope = scope == kPointerConstScope ? kNoScope : scope;
        uint32_t elementSize = element->GetSize();
        bool stringForm = (flags & kFmtCharArraysAsStrings) &&
                          (element->resolvedType == TypeUChar || element->resolvedType == TypeChar);
        if (stringForm)
            format = FormatChar;
        text.Append(stringForm ? "\"" : "{");
        // The room left in the text also limits the element count, so a huge array headed for a
        // small buffer is not read in full. An element size of 0 gives a count of 0 and an empty
        // pair of brackets.
        uint32_t bytes = std::min<uint32_t>(arr->totalSize, text.Remaining());
        uint32_t count = elementSize ? bytes / elementSize : 0;
        if (arr->count && count > arr->count)
            count = arr->count;
        bytes = count * elementSize;
        uint16_t elementFlags = flags;
        uint32_t scale = element->GetElementScale();
        TargetMemory* mem = GetTargetMemory();
        uint16_t unit = mem ? mem->GetUnitSize(space) : 0;
        // Small arrays of base types are fetched with one memory read rather than one per element.
        // The block may take at most 128 buffer bytes, so with a scale of 2 up to 64 address steps
        // qualify, and it must be a whole number of memory units. Other arrays leave the reading
        // to their elements.
        if (element->resolvedType < FirstTypeRecord && scale && bytes <= 128 / scale && unit && bytes % unit == 0 &&
            bytes > 0) {
            ArrayReadBuffer& buffer = GetArrayReadBuffer();
            buffer.bytes.assign(bytes * scale, 0);
            buffer.offset = 0;
            if (!mem->ReadUnits(buffer.bytes.data(), address, static_cast<uint16_t>(bytes / unit), space)) {
                text.Append(kInaccessibleText);
                text.Append(stringForm ? "\"" : "}");
                return;
            }
            // Tells the elements to take their value from the shared buffer at its current offset,
            // which the loop below moves along with the address.
            elementFlags |= kFmtFromArrayBuffer;
        }
        if (stringForm)
            elementFlags |= kFmtNoQuotes;
        for (uint32_t i = 0; i < count && !text.Full(); ++i) {
            size_t before = text.Length();
            if (!stringForm && i > 0)
                text.Append(", ");
            size_t afterSeparator = text.Length();
            // Recursion handles arrays of arrays and of structures. Those outer arrays don't use
            // the block buffer, so an inner array is free to refill it and reset its offset.
            element->FormatValue(format, elementFlags, text);
            if ((flags & kFmtStopAtZero) && !text.Full() && text.Length() == afterSeparator) {
                // Takes back the separator already written for an element that turned out empty.
                // For the characters H, i, 0 the third adds nothing, the loop ends, and the
                // closing quote gives "Hi".
                text.CutTo(before);
                break;
            }
            element->address += elementSize;
            // Must advance in step with the address, or buffered elements would show their
            // neighbours' values.
            GetArrayReadBuffer().offset += elementSize * scale;
        }
        text.Append(stringForm ? "\"" : "}");
        return;
    }
    case TagStruct:
    case TagUnion: {
        auto* st = static_cast<TIStruct*>(rec);
        text.Append("{");
        bool first = true;
        for (const SUMember& m : st->members) {
            if (text.Full())
                return;
            if (!first)
                text.Append(", ");
            first = false;
            // Members are placed by their offset from the structure's address. The array buffer
            // flag is cleared below because the buffer's offset knows nothing of members, so each
            // of them reads its own value.
            auto member = VariableAt(*this, m.type, address + m.offset, space);
            member->FormatValue(format, flags & ~kFmtFromArrayBuffer, text);
        }
        text.Append("}");
        return;
    }
    case TagPointer: {
        uint16_t targetSpace = 0;
        uint32_t target = 0;
        // The text is built as "=>", the target address, its name in brackets if one is found, "="
        // and then the value pointed to. A target that is not data ends after the "=".
        GetPointerTarget(targetSpace, target);
        text.Append("=>");
        text.Append(AddressText(targetSpace, target));
        bool isData = true;
        uint16_t pointed = GetPointedType(*this, isData);
        char name[125];
        AddressKey key;
        key.address = target;
        key.space = targetSpace;
        key.size = static_cast<uint16_t>(GetTypeSize(pointed));
        key.codeAddress = GetTargetMemory() ? GetTargetMemory()->GetCurrentPC() : 0;
        key.type = pointed;
        if (NameForAddress(sizeof name, name, key)) {
            text.Append("[");
            text.Append(name);
            text.Append("]");
        }
        text.Append("=");
        // The value pointed to lies elsewhere, so it can't come from the array buffer, and it gets
        // its own quotes even if the pointer was formatted without them.
        uint16_t flagsOut = flags & ~(kFmtFromArrayBuffer | kFmtNoQuotes);
        if (pointed == TypeUChar || pointed == TypeChar) {
            uint32_t last = LastAddressOf(targetSpace);
            // Shows up to 128 characters without running past the end of the space: with a last
            // address of 0xFF and a target of 0xF0, n is 16. A target beyond the last address
            // gives 0.
            uint32_t n = target > last ? 0 : std::min<uint32_t>(128, last + 1 - target);
            // The characters are shown through a temporary array type, so the array branch does
            // the block read, the quotes and the stop at zero. An index of 0 means no record was
            // added, and there is then none to pop.
            uint16_t index = AppendTypeRecord(std::make_unique<TIArray>(pointed, n, n));
            if (index == 0)
                return;
            auto shown = VariableAt(*this, index, target, targetSpace);
            shown->FormatValue(format, flagsOut | kFmtStopAtZero, text);
            // The variable still refers to the temporary type, so it goes first. The pop removes
            // the newest record, so formatting in between must leave no records of its own behind.
            shown.reset();
            PopTypeRecords(1);
        } else if (isData) {
            auto shown = VariableAt(*this, pointed, target, targetSpace);
            shown->FormatValue(format, flagsOut, text);
        }
        return;
    }
    case TagFunction:
        text.Append(AddressText(space, address));
        return;
    default:
        return;
    }
}

// ---- type and address text ---------------------------------------------------------------

namespace {

// The prefixes end in a space because the type name follows directly. Kinds without an entry,
// plain variables among them, get none.
const char* KindPrefix(uint32_t kind)
{
    switch (kind) {
    case KindSfr: return "SFR ";
    case KindSfrBit: return "SFR bit ";
    case KindRegister: return "register ";
    case KindConstant: return "constant ";
    case KindEnumConst: return "enum ";
    case KindTypedef: return "typedef ";
    case KindSegment: return "segment ";
    case KindDebugReg: return "DebugReg ";
    default: return "";
    }
}

} // namespace

// Writes a type in words, following its records recursively. Structures and unions give only their
// name, so one that points to itself needs no special care.
void DescribeTypeIndex(BoundedText& text, uint16_t type, uint16_t flags)
{
    // A full text takes nothing more: a record used several times over (a function whose result
    // and arguments are functions again) would otherwise be walked once per use, and the walk
    // grows with the power of the nesting.
    if (text.Full())
        return;
    STypeIndex* rec = TypeRecordAt(type);
    if (!rec) {
        // The short name is optional: a type without one falls back to the long name, and then to
        // "?".
        const char* name = (flags & kFmtShortTypes) ? BaseTypeShortName(type) : nullptr;
        if (!name)
            name = BaseTypeLongName(type);
        text.Append(name ? name : "?");
        return;
    }
    // The records being described, outermost first. A damaged table's record that refers back
    // to one of them is cut: its description would never end.
    static std::vector<uint16_t> open;
    if (open.size() > 32 || std::find(open.begin(), open.end(), type) != open.end()) {
        text.Append("...");
        return;
    }
    // The guard object pops the entry however the function is left. The list is static and shared
    // by the nested calls, so an entry left behind would make later descriptions of that type come
    // out as dots.
    open.push_back(type);
    struct Close {
        ~Close() { open.pop_back(); }
    } close;
    switch (rec->tag) {
    case TagPointer: {
        auto* p = static_cast<TIPointer*>(rec);
        DescribeTypeIndex(text, p->target, flags);
        // Far wins if both attribute bits are set. The word comes after the target type and before
        // the star.
        if (p->attributes & 2)
            text.Append(" far");
        else if (p->attributes & 1)
            text.Append(" near");
        text.Append("*");
        break;
    }
    case TagArray: {
        std::string dims;
        uint16_t t = type;
        // Collects the dimensions from the outermost inwards, then writes the element type before
        // them: an array of 2 arrays of 3 gives "[2][3]" after the type name. The guard ends the
        // walk if element types form a loop.
        for (int guard = 0; guard < 32; ++guard) {
            auto* a = dynamic_cast<TIArray*>(TypeRecordAt(t));
            if (!a)
                break;
            dims += Format("[%lu]", static_cast<unsigned long>(a->count));
            t = a->elementType;
        }
        DescribeTypeIndex(text, t, flags);
        text.Append(dims);
        break;
    }
    case TagStruct:
    case TagUnion: {
        auto* s = static_cast<TIStruct*>(rec);
        text.Append(rec->tag == TagStruct ? "struct " : "union ");
        text.Append(s->name);
        break;
    }
    case TagBits: {
        auto* b = static_cast<TIBits*>(rec);
        DescribeTypeIndex(text, b->baseType, flags);
        text.Append(Format("(w:%u,d:%u)", b->width, b->offset));
        break;
    }
    case TagFunction: {
        auto* f = static_cast<TIFunction*>(rec);
        DescribeTypeIndex(text, f->resultType, flags);
        text.Append("(");
        for (size_t i = 0; i < f->arguments.size(); ++i) {
            if (i)
                text.Append(", ");
            DescribeTypeIndex(text, f->arguments[i], flags);
        }
        text.Append(")");
        break;
    }
    case TagAttrib: {
        static const char* const kWords[] = {"register ", "const ", "volatile ", "noalias ", "far ", "near "};
        auto* a = static_cast<TIAttrib*>(rec);
        // Bit 0 stands for the first word, so attributes of 6 give "const volatile " before the
        // type.
        for (int bit = 0; bit < 6; ++bit)
            if (a->attributes & (1u << bit))
                text.Append(kWords[bit]);
        DescribeTypeIndex(text, a->type, flags);
        break;
    }
    default:
        break;
    }
}

void SSymbol::DescribeType(BoundedText& text, uint16_t flags)
{
    text.Append(KindPrefix(kind));
    // A bit of a register with a plain base type is described by its prefix alone.
    if (declaredType < FirstTypeRecord && kind == KindSfrBit)
        return;
    DescribeTypeIndex(text, declaredType, flags);
}

void SSAsmSymbol::DescribeType(BoundedText& text, uint16_t flags)
{
    // The tables below cover base types only; a type with a record is described as for any other
    // symbol.
    if (declaredType >= FirstTypeRecord) {
        SSymbol::DescribeType(text, flags);
        return;
    }
    // The assembler's names of the base types 0-14, by code.
    static const char* const kLong[] = {"[untyped]", "unsigned byte", "signed byte", "unsigned word", "signed word",
                                        "unsigned word", "signed word", "unsigned dword", "signed dword", "float",
                                        "double", "long double", "void", "...", "address"};
    static const char* const kShort[] = {"[untyped]", "ubyte", "byte", "uword", "word", "uword", "word", "udword",
                                         "dword", "float", "double", "long double", "void", "...", "address"};
    if (kind == KindRegister)
        text.Append("register ");
    else if (kind == KindConstant)
        text.Append("constant ");
    constexpr size_t kNamed = sizeof kLong / sizeof kLong[0];
    // Codes past the end of the tables but below the type records use the general names.
    if (declaredType < kNamed)
        text.Append((flags & kFmtShortTypes) ? kShort[declaredType] : kLong[declaredType]);
    else
        DescribeTypeIndex(text, declaredType, flags);
}

void SSymbol::DescribeAddress(BoundedText& text)
{
    if (!HasStorage())
        return;
    text.Append("(");
    text.Append(AddressText(space, address));
    text.Append(")");
}

// Writes the parts chosen by the flags, in the order name, value, type, address, and puts
// separators only after text that is already there. Within the class's methods the plain name
// Format finds this method before the formatting function used elsewhere in this code.
void SSymbol::Format(uint16_t format, uint16_t flags, uint32_t capacity, char* out)
{
    BoundedText text(out, capacity);
    // For a typedef only the name and type apply, so the value and address flags are dropped and
    // the type is forced on.
    if (kind == KindTypedef)
        flags = (flags & (kFmtName | kFmtShortTypes)) | kFmtType;
    if ((flags & kFmtName) && !name.empty())
        text.Append(name);
    if (flags & kFmtValue) {
        if (text.Length())
            text.Append("  ");
        FormatValue(format, flags & ~(kFmtName | kFmtValue | kFmtAddress | kFmtType), text);
    }
    // Leaves before both the type and the address, so hiding types hides the address as well.
    if (flags & kFmtNoTypes)
        return;
    if (flags & kFmtType) {
        if (text.Length())
            text.Append(" ");
        DescribeType(text, flags);
    }
    if (flags & kFmtAddress) {
        if (text.Length())
            text.Append(" ");
        DescribeAddress(text);
    }
}

// ---- entries by text and address ------------------------------------------------------------

void FormatSymbolValue(uint32_t capacity, uint16_t format, uint16_t flags, const char* text, char* out)
{
    if (!out || capacity == 0)
        return;
    // Owns a symbol made from the text and must outlive the Format call below. A symbol found by
    // LookupSymbol is used directly and not freed here.
    std::unique_ptr<SSymbol> temp;
    SSymbol* symbol = text ? LookupSymbol(0, text) : nullptr;
    if (!symbol && text) {
        temp = SymbolFromText(text);
        symbol = temp.get();
    }
    if (!symbol) {
        BoundedText(out, capacity).Append("??");
        return;
    }
    symbol->Format(format, flags, capacity, out);
}

void FormatValueAtAddress(uint16_t space, uint32_t address, uint16_t type, uint16_t format, uint16_t flags,
                          uint32_t capacity, char* out)
{
    // An empty plain symbol that serves only to choose the class of the variable. The variable has
    // no name, so kFmtName adds nothing.
    SSymbol probe;
    auto v = VariableAt(probe, type, address, space);
    v->Format(format, flags, capacity, out);
}

namespace {

bool Holds(const SSymbol& s, uint16_t space, uint32_t address)
{
    uint32_t size = std::max<uint32_t>(s.GetSize(), 1);
    // A symbol of size 0 still covers its own address. Comparing the difference avoids overflow at
    // the top of the range: a symbol of 2 at 0xFFFFFFFE covers 0xFFFFFFFF, where address plus size
    // would wrap to 0.
    return s.space == space && address >= s.address && address - s.address < size;
}

// Nothing but global names pass while no debug information gives modules and scopes.
bool InScope(const SSymbol& s)
{
    return s.storage == StorageGlobal;
}

// Returns the first match in the view's order. An exact match needs the same start and, unless
// size is 0, the same size; otherwise any symbol covering the address will do and size is ignored.
// Register bits are passed over, so an address is named after a whole register.
const SSymbol* FindNamed(uint16_t space, uint32_t address, uint32_t size, bool exact)
{
    for (const SSymbol* s : GlobalSymbols().SfrView()) {
        if (s->name.empty() || !InScope(*s) || s->kind == KindSfrBit)
            continue;
        if (exact ? (s->space == space && s->address == address && (size == 0 || s->GetSize() == size))
                  : Holds(*s, space, address))
            return s;
    }
    return nullptr;
}

} // namespace

// Names an address, exact matches first and covering symbols second, each tried in the given space
// and then in its alias space. On false the buffer holds an empty string, since constructing the
// text clears it.
bool NameForAddress(uint32_t capacity, char* out, const AddressKey& key)
{
    BoundedText text(out, capacity);
    if (GetTargetMemory() == nullptr && GlobalSymbols().SfrView().empty())
        return false;
    uint16_t alias = TheChip() ? TheChip()->GetAliasSpace(key.space, key.address) : 0xFFFF;
    const SSymbol* s = FindNamed(key.space, key.address, key.size, true);
    if (!s && alias != 0xFFFF)
        s = FindNamed(alias, key.address, key.size, true);
    if (s) {
        text.Append(s->name);
        return true;
    }
    s = FindNamed(key.space, key.address, 0, false);
    if (!s && alias != 0xFFFF)
        s = FindNamed(alias, key.address, 0, false);
    if (!s)
        return false;
    text.Append(s->name);
    uint16_t type = s->resolvedType;
    uint32_t base = s->address;
    // Descends from the covering symbol towards the address, adding an index or member per round.
    // base is the start of the part reached so far and never passes the address, so offset can't
    // go negative. The guard limits the rounds on damaged types.
    for (int guard = 0; guard < 64; ++guard) {
        type = ResolveTypedef(type);
        STypeIndex* rec = TypeRecordAt(type);
        uint32_t offset = key.address - base;
        if (!rec) {
            uint32_t size = BaseTypeSize(type);
            // An offset in angle brackets marks an address inside a base value, or an access of
            // another size. For 2-byte elements at 0x100, address 0x105 with size 1 gives [2]<1>.
            if (key.address != base || (size && key.size && size != key.size))
                text.Append(Format("<%lu>", static_cast<unsigned long>(offset)));
            break;
        }
        // Stops at the outermost part that matches in both start and size, so a whole inner array
        // or structure is not narrowed to its first element.
        if (GetTypeSize(type) == key.size && base == key.address)
            break;
        if (rec->tag == TagPointer) {
            text.Append(Format("<%lu>", static_cast<unsigned long>(offset)));
            break;
        }
        if (rec->tag == TagArray) {
            auto* a = static_cast<TIArray*>(rec);
            // An array of no elements or of elements of no size has no index to name.
            if (a->count == 0 || a->totalSize / a->count == 0)
                break;
            uint32_t elementSize = a->totalSize / a->count;
            // Example: four 2-byte elements at 0x100 and address 0x104 give offset 4 and index 2.
            // base becomes 0x104, and the next round ends without an offset if the access is 2
            // bytes wide.
            uint32_t index = offset / elementSize;
            text.Append(Format("[%lu]", static_cast<unsigned long>(index)));
            base += index * elementSize;
            type = a->elementType;
            continue;
        }
        if (rec->tag == TagStruct || rec->tag == TagUnion) {
            const SUMember* best = nullptr;
            for (const SUMember& m : static_cast<TIStruct*>(rec)->members)
                if (m.offset + base <= key.address && (!best || m.offset > best->offset))
                    best = &m;
            if (!best)
                break;
            text.Append(".");
            text.Append(best->name);
            base += best->offset;
            type = best->type;
            continue;
        }
        break;
    }
    return true;
}
