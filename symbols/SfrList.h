// The special-function registers of the selected device: register description files named
// by "CPU.DEF", the register and bit symbols made from them, and their descriptions.
#pragma once

#include "symbols/SSymbol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class INIStream;
struct RegisterRecord;
class SymbolTable;

// A register, a bit or a bit field of a register description file.
class SSINISfr : public SSymbol {
public:
    SSINISfr() = default;
    // From the stream's current section; Options of the file give the defaults.
    explicit SSINISfr(INIStream& stream);

    std::unique_ptr<SSymbol> NewEmpty() const override;
    void CopyFrom(const SSymbol& src) override;
    bool HasStorage() const override;
    int ReadValue(uint16_t flags, void* dest) override;
    int WriteValue(uint16_t flags, const void* src) override;
    void DescribeType(BoundedText& text, uint16_t flags) override;

    // Flag bit 0 the description, bit 1 the bit layout of a register, bit 2 its bits' descriptions.
    std::string GetDescription(uint32_t flags) const;

    uint8_t access = 0;
    uint8_t accessParam = 0;
    uint8_t reverse = 0;
    uint16_t sizeBytes = 1;
    std::string description;
    std::string registerName; // of a bit; empty for a whole register
    uint8_t lowBit = 0;
    uint8_t highBit = 0xFF; // 0xFF: a single bit
    uint32_t paintStamp = 0xFFFFFFFF;
    uint32_t cachedValue = 0;
    bool refused = false; // the section describes no usable symbol (reported)
};

// A register of the chip's built-in list, read and written through the chip.
class SSSfr : public SSymbol {
public:
    SSSfr() = default;
    explicit SSSfr(const RegisterRecord& record);
    std::unique_ptr<SSymbol> NewEmpty() const override;
    void CopyFrom(const SSymbol& src) override;
    int ReadValue(uint16_t flags, void* dest) override;
    int WriteValue(uint16_t flags, const void* src) override;

    const RegisterRecord* record = nullptr;
};

// Adds the registers of the selected processor to the table and sorts it.
void BuildSfrList(SymbolTable& table);
// Loads one description file (its includes first) into the global table.
void LoadSfrFile(const char* name);
// The names of the registers, register bits and virtual registers of the table, in its order:
// the choices of the main window's register prompt.
void RegisterNames(std::vector<std::string>& out);
// Start-up hands BuildSfrList to device selection and the register names to the main window.
void InstallSfrServices();
