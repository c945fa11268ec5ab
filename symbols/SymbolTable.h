// The global symbol table: its order, reset, the register view and name lookup.
#pragma once

#include "symbols/SSymbol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Name-case rule of the symbol database (option "SDBCaseSensitive", default on).
extern uint8_t SDBCaseSensitive;

int CompareNames(const std::string& a, const std::string& b);
int CompareNamesN(const std::string& a, const std::string& b, size_t n);
// Orders: name, kind, address; and space, address, size (the loose form skips the size
// when a's declared type is 0).
int CompareSymbols(const SSymbol& a, const SSymbol& b);
int CompareSymbolAddresses(const SSymbol& a, const SSymbol& b);
int CompareSymbolAddressesLoose(const SSymbol& a, const SSymbol& b);

// What loaded debug information tells the lookup: scopes of locals, address ranges of
// modules and module names. Nothing is loaded in this edition, so none is installed.
class SymbolScopes {
public:
    virtual ~SymbolScopes() = default;
    virtual bool ScopeRange(uint16_t scope, uint32_t& low, uint32_t& high) const = 0;
    virtual bool ModuleHolds(uint16_t module, uint32_t pc) const = 0;
    virtual int FindModule(const std::string& name) const = 0; // -1: none
    virtual bool NamesHaveLeadingUnderscore() const = 0;
};
void SetSymbolScopes(const SymbolScopes* scopes);

class SymbolTable {
public:
    // Appends; the next search sorts first.
    void Add(std::unique_ptr<SSymbol> symbol);
    // Sorts by CompareSymbols (after the register lists are read).
    void SortSymbols();
    size_t Count() const { return items_.size(); }
    SSymbol* At(size_t i) const { return items_[i].get(); }
    // Keeps the persistent symbols, in their order, unless dropAll; rebuilds the view.
    void Reset(bool dropAll);
    void RebuildSfrView();
    const std::vector<SSymbol*>& SfrView() const { return sfrView_; }

    // Index of the first symbol whose name equals name under the name-case rule, or -1.
    long FindFirst(const std::string& name);

private:
    void SortByName();

    std::vector<std::unique_ptr<SSymbol>> items_;
    std::vector<SSymbol*> sfrView_;
    bool sorted_ = true;
    uint8_t sortedCase_ = 1;
};

SymbolTable& GlobalSymbols();

void ResetSymbolTable(SymbolTable& table, bool dropAll);
void RebuildSfrView(SymbolTable& table);
// A member of the table (not to be deleted) or nullptr. Flag bit 0: also kinds 0, 1 and 10
// go through the storage rules instead of being taken at once.
SSymbol* LookupSymbol(uint16_t flags, const char* name);
SSymbol* FindModuleSymbol(const std::string& name, uint16_t module);
std::unique_ptr<SSymbol> NewTempSymbol();
// Adds the visible names that begin with prefix, each once.
void CollectSymbolNames(const char* prefix, std::vector<std::string>& out);
// The Add Watch choices: the text (name, address and type) of every symbol that passes the
// Sh_* filter options, in table order. spaces is a count byte followed by space codes that
// program symbols must lie in; null (or one of the chip's own lists) takes every space.
void FillSymbolChoiceList(const uint8_t* spaces, std::vector<std::string>& out);
uint32_t GetTypeSize(uint16_t type);
const char* GetModuleNameAt(uint32_t address);
