// The desktop file's records: the older form's 16-bit placements and fonts, usable rectangles
// and fonts, and the frame sections.
#include "frame/options/DesktopRecords.h"

#include "common/Format.h"
#include "common/INIStream.h"

#include <algorithm>
#include <cstring>

namespace {

// Sizes beyond this are nonsense in any file: windows are refused such sizes.
constexpr int kMaxWindowSize = 32767;
constexpr int64_t kMaxFontHeight = 200; // pixels

template <class T>
T Read16(const uint8_t* p)
{
    // The low byte comes first. Going through uint16_t lets T decide the sign: the bytes F0 FF
    // give -16 as int16_t and 65520 as uint16_t.
    return static_cast<T>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

bool IsFrameSection(const std::string& name, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    // At least one character must follow the prefix, and the test below wants digits alone: with
    // the prefix "Window", "Window12" passes while "Window" and "WindowA1" do not.
    if (name.size() <= n || name.compare(0, n, prefix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<long>(n), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool ReadHexBytes(INIStream& file, const char* key, uint8_t* bytes, uint16_t count)
{
    const SectionItem section = file.FindSection(file.section);
    const INIItem item = section ? section->FindItem(key) : INIItem();
    // Two hexadecimal digits make one byte, so 22 bytes need at least 44 characters. A shorter
    // value is refused before anything is written to bytes; a longer one is accepted.
    if (!item || !item->GetValue() || std::strlen(item->GetValue()) < 2u * count)
        return false;
    file >> INIGet(key, bytes, nullptr, count);
    return true;
}

std::vector<std::string> FrameSections(const INIStream& file, const char* prefix)
{
    std::vector<std::string> names;
    for (SectionIterator it(file, prefix); it.Current(); it.Next())
        if (IsFrameSection(it.Current(), prefix))
            names.emplace_back(it.Current());
    return names;
}

bool SaneLogFont(const LogFont& font)
{
    // A negative height counts by its size, so -13 is checked as 13. Widening before the negation
    // keeps the lowest 32-bit value from overflowing.
    const int64_t height = font.lfHeight < 0 ? -static_cast<int64_t>(font.lfHeight) : font.lfHeight;
    return font.lfFaceName[0] != '\0' && height <= kMaxFontHeight && font.lfWeight >= 0 && font.lfWeight <= 1000;
}

WinRect SaneRect(const WinRect& rect, const WinRect& area, const WinRect& fallback, int minimum)
{
    // Differences are taken in 64 bits, because extreme coordinates from a file could overflow an
    // int.
    const int64_t areaW = static_cast<int64_t>(area.right) - area.left;
    const int64_t areaH = static_cast<int64_t>(area.bottom) - area.top;
    int64_t w = static_cast<int64_t>(rect.right) - rect.left;
    int64_t h = static_cast<int64_t>(rect.bottom) - rect.top;
    int64_t left = rect.left, top = rect.top;
    // One unusable side discards the whole rectangle, position included, since a position without
    // its size means little.
    if (w < minimum || h < minimum || w > kMaxWindowSize || h > kMaxWindowSize) {
        w = static_cast<int64_t>(fallback.right) - fallback.left;
        h = static_cast<int64_t>(fallback.bottom) - fallback.top;
        left = fallback.left;
        top = fallback.top;
    }
    // The fallback passes through here too. The inner max keeps the upper bound at 1 or more, as
    // std::clamp needs its bounds in order even for an empty area.
    w = std::clamp<int64_t>(w, 1, std::max<int64_t>(areaW, 1));
    h = std::clamp<int64_t>(h, 1, std::max<int64_t>(areaH, 1));
    // The size is settled first because the furthest allowed position depends on it: in an area
    // from 0 to 1000, a width of 300 at 900 moves to 700.
    left = std::clamp<int64_t>(left, area.left, area.left + std::max<int64_t>(areaW - w, 0));
    top = std::clamp<int64_t>(top, area.top, area.top + std::max<int64_t>(areaH - h, 0));
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + w),
            static_cast<int32_t>(top + h)};
}

std::string ExeDateTimeText(std::time_t time)
{
    std::tm tm{};
    localtime_r(&time, &tm);
    // tm_mon counts from 0 and tm_year from 1900, so 5 March 2024 is held as 5, 2 and 124 and
    // printed as 05/03/2024.
    return Format("%02u/%02u/%u, %02u:%02u", static_cast<unsigned>(tm.tm_mday), static_cast<unsigned>(tm.tm_mon + 1),
                  static_cast<unsigned>(tm.tm_year + 1900), static_cast<unsigned>(tm.tm_hour),
                  static_cast<unsigned>(tm.tm_min));
}

WindowPlacement WidenPlacement16(const uint8_t* b)
{
    WindowPlacement p;
    // The length word in the first two bytes of b is not read; the widened record gets its own
    // size.
    p.length = WindowPlacementSize;
    p.flags = Read16<uint16_t>(b + 2);
    p.showCmd = Read16<uint16_t>(b + 4);
    // Coordinates are read as signed so that positions left of or above the origin stay negative.
    p.ptMinPosition = {Read16<int16_t>(b + 6), Read16<int16_t>(b + 8)};
    p.ptMaxPosition = {Read16<int16_t>(b + 10), Read16<int16_t>(b + 12)};
    p.rcNormalPosition = {Read16<int16_t>(b + 14), Read16<int16_t>(b + 16), Read16<int16_t>(b + 18),
                          Read16<int16_t>(b + 20)};
    return p;
}

// Needs 50 bytes: five 16-bit numbers, eight single bytes from offset 10, and 32 bytes of face
// name from offset 18.
LogFont WidenLogFont16(const uint8_t* b)
{
    LogFont f;
    f.lfHeight = Read16<int16_t>(b);
    f.lfWidth = Read16<int16_t>(b + 2);
    f.lfEscapement = Read16<int16_t>(b + 4);
    f.lfOrientation = Read16<int16_t>(b + 6);
    f.lfWeight = Read16<int16_t>(b + 8);
    f.lfItalic = b[10];
    f.lfUnderline = b[11];
    f.lfStrikeOut = b[12];
    f.lfCharSet = b[13];
    f.lfOutPrecision = b[14];
    f.lfClipPrecision = b[15];
    f.lfQuality = b[16];
    f.lfPitchAndFamily = b[17];
    std::memcpy(f.lfFaceName.data(), b + 18, 32);
    // A name that fills all 32 bytes has no end mark, so the last byte is given up for one.
    f.lfFaceName[31] = '\0';
    return f;
}

bool ReadPlacement16(INIStream& file, WindowPlacement& placement)
{
    uint8_t bytes[22] = {};
    // On failure placement keeps what the caller put there, so defaults can be set beforehand.
    if (!ReadHexBytes(file, "WINDOWPLACEMENT", bytes, sizeof bytes))
        return false;
    placement = WidenPlacement16(bytes);
    return true;
}

bool ReadLogFont16(INIStream& file, LogFont& font)
{
    uint8_t bytes[50] = {};
    if (!ReadHexBytes(file, "LOGFONT", bytes, sizeof bytes))
        return false;
    font = WidenLogFont16(bytes);
    return true;
}
