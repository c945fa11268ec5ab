// Window placement and font records of the desktop file, in their fixed 44- and 60-byte layouts.
#pragma once

#include "platform/Presenter.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Show commands of a placement.
enum : uint32_t { ShowNormal = 1, ShowMinimized = 2, ShowMaximized = 3 };

struct WinPoint {
    int32_t x = 0, y = 0;
    bool operator==(const WinPoint&) const = default;
};
struct WinRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WinRect&) const = default;
};

// Little-endian, in this field order: length, flags, showCmd, ptMinPosition, ptMaxPosition,
// rcNormalPosition.
struct WindowPlacement {
    uint32_t length = 44;
    uint32_t flags = 0;
    uint32_t showCmd = ShowNormal;
    WinPoint ptMinPosition{-1, -1};
    WinPoint ptMaxPosition{-1, -1};
    WinRect rcNormalPosition;

    bool operator==(const WindowPlacement&) const = default;
};
constexpr size_t WindowPlacementSize = 44;
std::array<uint8_t, WindowPlacementSize> EncodePlacement(const WindowPlacement& placement);
WindowPlacement DecodePlacement(const uint8_t* bytes);

// Where the main window opens when no desktop places it, as a desktop places a new window: three
// quarters of the work area each way (at least 640 by 480 where the area allows), centred.
WinRect DefaultFrameRect(const WinRect& workArea);

// rect moved into area, and made smaller only where it is larger than the area.
WinRect KeepInside(const WinRect& rect, const WinRect& area);

// Little-endian: five 32-bit fields, eight bytes, then the face name in 32 bytes with its
// terminator.
struct LogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 400;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 1;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::array<char, 32> lfFaceName{};

    bool operator==(const LogFont&) const = default;
};
constexpr size_t LogFontSize = 60;
std::array<uint8_t, LogFontSize> EncodeLogFont(const LogFont& font);
LogFont DecodeLogFont(const uint8_t* bytes);

// Fonts of the program: the height is the negative pixel height of the point size at 96 dots
// per inch, as the system keeps it; the face is cut to 31 characters.
LogFont LogFontFromSpec(const FontSpec& desc);
FontSpec SpecFromLogFont(const LogFont& font);
// A font from outside (a desktop file) that the program can use: a height of at most
// MaxFontPixels either way (0 is the default size) and a weight of at most 1000.
constexpr int32_t MaxFontPixels = 1000;
bool LogFontUsable(const LogFont& font);
