// Shared by the symbol tests: global symbols made by hand and a table over a small target.
#pragma once

#include "MemoryDouble.h"
#include "symbols/SSymbol.h"
#include "symbols/SymbolTable.h"
#include "symbols/TypeRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

// A symbol as a symbol file would give it, added to the global table.
inline SSymbol* AddGlobalSymbol(const char* name, uint32_t kind, uint16_t type, uint32_t address, uint16_t space,
                                uint8_t persistent = 0)
{
    auto s = std::make_unique<SSymbol>(name);
    s->kind = kind;
    s->SetType(type);
    s->address = address;
    s->space = space;
    s->persistent = persistent;
    SSymbol* raw = s.get();
    ::GlobalSymbols().Add(std::move(s));
    return raw;
}

// No types and no symbols, over a data space of 64 bytes (0) and an SFR space of 256 (1).
class SymbolFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        TypeTable().clear();
        ::ResetSymbolTable(::GlobalSymbols(), true);
        mem.AddSpace(0, 1, 64);
        mem.AddSpace(1, 1, 256);
    }
    void TearDown() override { ::ResetSymbolTable(::GlobalSymbols(), true); }
    SSymbol* Add(const char* name, uint32_t kind, uint16_t type, uint32_t address, uint16_t space)
    {
        return AddGlobalSymbol(name, kind, type, address, space);
    }

    MemoryDouble mem;
};
