// The desktop file's records: the older form's 16-bit placements and fonts, usable rectangles
// and fonts, and the frame sections. No window is involved.
#pragma once

#include "frame/Placement.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class INIStream;

// Bytes of a hexadecimal-pair key of the current section, at most count; false when the key is
// missing or short.
bool ReadHexBytes(INIStream& file, const char* key, uint8_t* bytes, uint16_t count);
// The sections of frames named prefix and a number (not those of their panes), in file order.
std::vector<std::string> FrameSections(const INIStream& file, const char* prefix);

// The older form's 16-bit records from the current section; false (record unchanged) when the
// key is missing or too short.
bool ReadPlacement16(INIStream& file, WindowPlacement& placement);
bool ReadLogFont16(INIStream& file, LogFont& font);
WindowPlacement WidenPlacement16(const uint8_t* bytes);
LogFont WidenLogFont16(const uint8_t* bytes);

// A rectangle read from a file, made usable within area: a size below minimum or beyond the
// area is replaced by fallback's size, and the rectangle is moved so that it lies in the area
// as far as its size allows.
WinRect SaneRect(const WinRect& rect, const WinRect& area, const WinRect& fallback, int minimum);

// A font read from a file that a window can use: a face, a height of at most 200 pixels, a
// weight from 0 to 1000.
bool SaneLogFont(const LogFont& font);

// "ExeDateTime": "%02u/%02u/%u, %02u:%02u" of the program file's time.
std::string ExeDateTimeText(std::time_t time);
