// Byte layouts of the placement and font records, and their mapping to font descriptions.
#include "frame/Placement.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Writes the low byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12. The
// cursor moves on by four, so the order of calls is the record layout; the caller must provide the
// room.
void Put32(uint8_t*& p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        *p++ = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Get32(const uint8_t*& p)
{
    uint32_t v = 0;
    // The cast comes before the shift, because a byte of 0x80 or more moved up by 24 as a signed
    // int would not fit.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(*p++) << (8 * i);
    return v;
}

int32_t GetI32(const uint8_t*& p) { return static_cast<int32_t>(Get32(p)); }

// The low two bits hold the pitch and the high half the family, so they combine by OR: 0x31 for a
// fixed font, 0x22 for a variable one.
constexpr uint8_t FixedPitch = 1, VariablePitch = 2, FamilyModern = 0x30, FamilySwiss = 0x20;

} // namespace

WinRect DefaultFrameRect(const WinRect& area)
{
    // Widened before the subtraction, so extreme coordinates can't overflow. An empty or inverted
    // area counts as one pixel.
    const int64_t areaW = std::max<int64_t>(static_cast<int64_t>(area.right) - area.left, 1);
    const int64_t areaH = std::max<int64_t>(static_cast<int64_t>(area.bottom) - area.top, 1);
    // Three quarters of the area, at least 640 by 480, but not more than the area. 1920 by 1080 at
    // the origin gives 1440 by 810 at (240, 135); 800 by 600 gives 640 by 480 at (80, 60).
    const int64_t w = std::min(std::max<int64_t>(areaW * 3 / 4, 640), areaW);
    const int64_t h = std::min(std::max<int64_t>(areaH * 3 / 4, 480), areaH);
    const int64_t left = area.left + (areaW - w) / 2;
    const int64_t top = area.top + (areaH - h) / 2;
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + w),
            static_cast<int32_t>(top + h)};
}

WinRect KeepInside(const WinRect& rect, const WinRect& area)
{
    const int64_t areaW = std::max<int64_t>(static_cast<int64_t>(area.right) - area.left, 1);
    const int64_t areaH = std::max<int64_t>(static_cast<int64_t>(area.bottom) - area.top, 1);
    // The size is limited first; otherwise the upper bound for left or top could fall below the
    // lower one, which std::clamp doesn't allow. In an area of 1920 by 1080 at the origin, {1800,
    // 100, 2200, 400} keeps its size and moves to {1520, 100, 1920, 400}.
    const int64_t w = std::clamp<int64_t>(static_cast<int64_t>(rect.right) - rect.left, 1, areaW);
    const int64_t h = std::clamp<int64_t>(static_cast<int64_t>(rect.bottom) - rect.top, 1, areaH);
    const int64_t left = std::clamp<int64_t>(rect.left, area.left, area.left + areaW - w);
    const int64_t top = std::clamp<int64_t>(rect.top, area.top, area.top + areaH - h);
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + w),
            static_cast<int32_t>(top + h)};
}

std::array<uint8_t, WindowPlacementSize> EncodePlacement(const WindowPlacement& w)
{
    std::array<uint8_t, WindowPlacementSize> out{};
    uint8_t* p = out.data();
    Put32(p, w.length);
    Put32(p, w.flags);
    Put32(p, w.showCmd);
    // Eleven fields of four bytes make 44 bytes. DecodePlacement reads them in the same order, so
    // both must change together.
    for (int32_t v : {w.ptMinPosition.x, w.ptMinPosition.y, w.ptMaxPosition.x, w.ptMaxPosition.y,
                      w.rcNormalPosition.left, w.rcNormalPosition.top, w.rcNormalPosition.right,
                      w.rcNormalPosition.bottom})
        Put32(p, static_cast<uint32_t>(v));
    return out;
}

// Doesn't check the input: the caller must supply WindowPlacementSize bytes, and the values come
// back as stored, even if they lie off the screen.
WindowPlacement DecodePlacement(const uint8_t* bytes)
{
    const uint8_t* p = bytes;
    WindowPlacement w;
    w.length = Get32(p);
    w.flags = Get32(p);
    w.showCmd = Get32(p);
    w.ptMinPosition.x = GetI32(p);
    w.ptMinPosition.y = GetI32(p);
    w.ptMaxPosition.x = GetI32(p);
    w.ptMaxPosition.y = GetI32(p);
    w.rcNormalPosition.left = GetI32(p);
    w.rcNormalPosition.top = GetI32(p);
    w.rcNormalPosition.right = GetI32(p);
    w.rcNormalPosition.bottom = GetI32(p);
    return w;
}

std::array<uint8_t, LogFontSize> EncodeLogFont(const LogFont& f)
{
    std::array<uint8_t, LogFontSize> out{};
    uint8_t* p = out.data();
    for (int32_t v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight})
        Put32(p, static_cast<uint32_t>(v));
    for (uint8_t b : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision,
                      f.lfQuality, f.lfPitchAndFamily})
        *p++ = b;
    // The five numbers and eight single bytes take 28 bytes; the face name fills the rest at its
    // full fixed length.
    std::memcpy(p, f.lfFaceName.data(), f.lfFaceName.size());
    return out;
}

LogFont DecodeLogFont(const uint8_t* bytes)
{
    const uint8_t* p = bytes;
    LogFont f;
    f.lfHeight = GetI32(p);
    f.lfWidth = GetI32(p);
    f.lfEscapement = GetI32(p);
    f.lfOrientation = GetI32(p);
    f.lfWeight = GetI32(p);
    f.lfItalic = *p++;
    f.lfUnderline = *p++;
    f.lfStrikeOut = *p++;
    f.lfCharSet = *p++;
    f.lfOutPrecision = *p++;
    f.lfClipPrecision = *p++;
    f.lfQuality = *p++;
    f.lfPitchAndFamily = *p++;
    std::memcpy(f.lfFaceName.data(), p, f.lfFaceName.size());
    f.lfFaceName.back() = '\0'; // a record without a terminator still gives a bounded name
    return f;
}

LogFont LogFontFromSpec(const FontSpec& desc)
{
    LogFont f;
    // Points to pixels at 96 per inch, with 36 added to round to nearest: 10 points give 996 / 72
    // = 13, stored as -13. In a Windows font record a negative height means character height, not
    // cell height.
    f.lfHeight = -((desc.pointSize * 96 + 36) / 72);
    f.lfWeight = desc.weight;
    f.lfItalic = desc.italic ? 1 : 0;
    f.lfPitchAndFamily = desc.fixedPitch ? (FixedPitch | FamilyModern) : (VariablePitch | FamilySwiss);
    std::strncpy(f.lfFaceName.data(), desc.face.c_str(), f.lfFaceName.size() - 1);
    return f;
}

bool LogFontUsable(const LogFont& f)
{
    // Negated in 64 bits, since the smallest 32-bit value has no positive counterpart. A height of
    // 0 passes and later becomes the default size.
    const int64_t pixels = f.lfHeight < 0 ? -static_cast<int64_t>(f.lfHeight) : f.lfHeight;
    return pixels <= MaxFontPixels && f.lfWeight >= 0 && f.lfWeight <= 1000;
}

FontSpec SpecFromLogFont(const LogFont& f)
{
    FontSpec desc;
    desc.face = std::string(f.lfFaceName.data(), strnlen(f.lfFaceName.data(), f.lfFaceName.size()));
    const int64_t height = f.lfHeight < 0 ? -static_cast<int64_t>(f.lfHeight) : f.lfHeight;
    const int pixels = static_cast<int>(std::min<int64_t>(height, MaxFontPixels));
    // The reverse of LogFontFromSpec: 13 pixels give 984 / 96 = 10 points. Height 0 falls back to
    // 10 points, and the limit above keeps the product small.
    desc.pointSize = pixels ? (pixels * 72 + 48) / 96 : 10;
    desc.weight = f.lfWeight ? f.lfWeight : 400;
    desc.italic = f.lfItalic != 0;
    // Only the pitch bits count here; the family is masked out, so 0x31 gives 1 and is fixed.
    desc.fixedPitch = (f.lfPitchAndFamily & 3) == FixedPitch;
    return desc;
}
