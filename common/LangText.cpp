// Bilingual texts: the picker and its result ring, texts by id, code page 866 to 1251.
#include "common/LangText.h"

#include "common/Format.h"
#include "resources/ResourceModule.h"

#include <array>
#include <cstring>
#include <span>
#include <string>

uint8_t Language = 0;
uint8_t ConvertFromDOS = 0;

namespace {

// Code page 866 to 1251, Cyrillic letters only: 0x80-0xAF (А-п) and 0xE0-0xEF (р-я).
constexpr std::array<unsigned char, 256> MakeDosToWin()
{
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = static_cast<unsigned char>(c);
    for (int c = 0x80; c <= 0xAF; ++c)
        t[c] = static_cast<unsigned char>(c + 0x40);
    for (int c = 0xE0; c <= 0xEF; ++c)
        t[c] = static_cast<unsigned char>(c + 0x10);
    return t;
}

constexpr std::array<unsigned char, 256> kDosToWin = MakeDosToWin();

// The string-table path reads into a buffer of this size.
constexpr size_t kResStringBuffer = 2048;

constexpr uint32_t kUnableToLoadResource = 6447;
constexpr uint32_t kUnknownCode = 6448;

// The length of the text at offset, up to its zero or the end of the data (a damaged resource
// may lack the zero); *next is the offset after the zero.
size_t TextLength(std::span<const unsigned char> data, size_t offset, size_t* next)
{
    size_t end = offset;
    while (end < data.size() && data[end] != 0)
        ++end;
    if (next)
        *next = end < data.size() ? end + 1 : data.size() + 1;
    return end - offset;
}

const char* CharsAt(std::span<const unsigned char> data, size_t offset)
{
    return reinterpret_cast<const char*>(data.data()) + offset;
}

uint32_t ReadU16(std::span<const unsigned char> d, size_t at)
{
    return d[at] | uint32_t(d[at + 1]) << 8;
}

uint32_t ReadU32(std::span<const unsigned char> d, size_t at)
{
    return d[at] | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

// Picks from the first length characters of pair; nothing is allocated.
const char* PickLangTextN(const char* pair, size_t length)
{
    // Never freed: results stay valid to the end of the program, exit routines included.
    static char* ring = new char[kLangRingSize];
    static size_t write = 0;

    if (write > kLangRingSize - (length + 1 < kLangRingSize ? length + 1 : kLangRingSize))
        write = 0;

    auto bar = static_cast<const char*>(std::memchr(pair, '|', length));
    const char* from = pair;
    size_t count = length;
    if (bar) {
        if (Language) {
            from = bar + 1;
            count = length - static_cast<size_t>(from - pair);
        } else {
            count = static_cast<size_t>(bar - pair);
        }
    }
    // A text longer than the ring is cut to it.
    if (count > kLangRingSize - 1 - write)
        count = kLangRingSize - 1 - write;
    char* out = ring + write;
    std::memmove(out, from, count); // the pair may itself be an earlier result in the ring
    out[count] = 0;
    ConvertDosToWin(out, 1);
    write += count + 1;
    return out;
}

} // namespace

const char* PickLangText(const char* pair)
{
    return pair ? PickLangTextN(pair, std::strlen(pair)) : nullptr;
}

const char* LoadResString(uint32_t id)
{
    return LoadResString(ProgramResources(), id);
}

const char* LoadResString(const ResourceModule& module, uint32_t id)
{
    if (const char* s = module.FindString(id); s && *s)
        return PickLangTextN(s, strnlen(s, kResStringBuffer - 1));
    if (auto data = module.FindRcData(id))
        return PickLangTextN(CharsAt(*data, 0), TextLength(*data, 0, nullptr));
    return "";
}

const char* LoadRcDataText(uint16_t tableId, uint32_t code)
{
    return LoadRcDataText(ProgramResources(), tableId, code);
}

const char* LoadRcDataText(const ResourceModule& module, uint16_t tableId, uint32_t code)
{
    auto found = module.FindRcData(tableId);
    if (!found)
        return LoadResString(kUnableToLoadResource);
    std::span<const unsigned char> data = *found;

    // The wide form starts with the marker 0xFFFFFFFF and has u32 codes; the narrow form u16 codes.
    bool wide = data.size() >= 4 && ReadU32(data, 0) == 0xFFFFFFFF;
    size_t codeSize = wide ? 4 : 2;
    uint32_t endCode = wide ? 0xFFFFFFFF : 0xFFFF;
    size_t at = wide ? 4 : 0;
    while (at + codeSize <= data.size()) {
        uint32_t rowCode = wide ? ReadU32(data, at) : ReadU16(data, at);
        if (rowCode == endCode)
            break;
        size_t next = 0;
        size_t length = TextLength(data, at + codeSize, &next);
        if (rowCode == code)
            return PickLangTextN(CharsAt(data, at + codeSize), length);
        at = next;
    }
    // The end record, or a damaged table that ends without one.
    std::string unknown = Format(LoadResString(kUnknownCode), code);
    return PickLangText(unknown.c_str());
}

void ConvertDosToWin(char* text, uint8_t check)
{
    if (!text)
        return;
    if (check) {
        for (const char* p = text; *p; ++p) {
            auto c = static_cast<unsigned char>(*p);
            // Already in code page 1251. A code-page-866 text with Ё or ё (0xF0, 0xF1) is taken as
            // converted too: those bytes are р and с in code page 1251, and telling them apart would
            // misread genuine texts.
            if ((c >= 0xC0 && c <= 0xDF) || c >= 0xF0)
                return;
        }
    }
    for (char* p = text; *p; ++p)
        *p = static_cast<char>(kDosToWin[static_cast<unsigned char>(*p)]);
}

void ConvertFromDosIfEnabled(char* text)
{
    if (ConvertFromDOS)
        ConvertDosToWin(text, 1);
}
