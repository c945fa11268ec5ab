// DumpModel: what a dump window shows and how it changes: the space, the formats, the start
// address and the caret; scrolling, typed edits, the modify value, the title. No Qt: the window
// paints it and forwards input to it.
#pragma once

#include "buffers/dump/DumpLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum ScrollCode : uint32_t;

class DumpModel {
public:
    DumpModel();

    // The id checked against the buffers and areas (else 0), the start address against the
    // space, the settings and the geometry for a window of that many columns.
    void Layout(uint32_t columns);
    // Id and start checks alone (every paint).
    void Validate();
    DumpSettings Settings() const;

    uint32_t FirstAddress() const;
    uint32_t LastAddress() const;
    uint32_t RowAddress(uint32_t row) const { return StartAddrVal + row * geometry.unitsPerLine * geometry.UnitStep(unitSize); }
    uint32_t CaretAddress() const;
    // Addresses per row (n).
    uint32_t LineStep() const { return geometry.unitsPerLine * geometry.UnitStep(unitSize); }

    // The rows visible, as text, read from the space in one piece.
    std::vector<std::string> RowTexts() const;
    // "File: %s" (or "None") and "Checksum: %08lX".
    std::string FileLine() const;
    std::string ChecksumLine() const;
    // "%s - %s", then " : " and the caret's address when the caret is in the data.
    std::string Title() const;

    // The scroll requests of the window (every one handled here). True when the view moved.
    bool Scroll(uint32_t code, uint32_t position, double scale);
    // The scroll range in lines, and the thumb position for a scale.
    uint32_t ScrollLines() const;
    uint32_t ThumbPosition(double scale) const;

    enum class Typed { Ignored, Moved, Changed, ViewOnly };
    // A typed character at the caret.
    Typed Type(char ch);
    // Moves the caret on after a typed character (scrolling a line at the bottom).
    void Advance();

    // The edit form of the unit at an address, none past the last address.
    std::optional<std::string> EditText(uint32_t address) const;
    // An edit text as the modify prompt takes it: a leading "+" dropped, octal digits taken here
    // (the evaluator has no octal form). The evaluator's error id, or 0 with the value.
    uint16_t EvaluateEdit(std::string text, uint32_t format, uint32_t& value) const;
    // The low bytes of the value into the unit, reversed when asked.
    void WriteUnit(uint32_t address, uint32_t value);
    // A bit unit flips.
    void ToggleBit(uint32_t address);
    bool IsBitSpace() const { return unitKind == 0; }

    void SwapFields();
    // The caret in the data (at or right of the address width).
    bool CaretInData() const { return caretX >= geometry.addressWidth; }

    // Members the desktop file and the setup dialog keep.
    uint8_t BufferAndLevel = 0;
    uint32_t DisplayFormat = DumpHex;
    uint32_t AddrDisplayFormat = DumpHex;
    uint32_t unitKind = 1;
    uint8_t ReverseBytesOrder = 0;
    uint8_t DisplayChecksum = 1;
    uint32_t secondAddress = 0;
    uint16_t secondId = 0;
    uint32_t StartAddrVal = 0;
    uint16_t Signed = 0;
    uint16_t unitSize = 1;
    uint8_t ViewOnly = 1;

    DumpGeometry geometry;
    uint32_t columns = 0;
    uint32_t rows = 1; // visible rows
    int32_t caretX = 0;
    int32_t caretY = 0;
};
