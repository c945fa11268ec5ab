// Script symbols: variables, arrays, parameters and functions of scripts, the shell variables
// that stand for symbols of the shell's symbol table, and the built-in functions and variables.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

class StackFrame;

class CFSymbol {
public:
    CFSymbol() = default;
    // A symbol read from a file or registered: arrays other than parameters get zeroed storage.
    CFSymbol(std::string name, uint16_t cls, uint16_t type, uint16_t storageClass, uint16_t count,
             uint16_t scopeIndex, uint16_t scriptId);
    // Copies every field and the name, never the storage (see CopyForFrame).
    CFSymbol(const CFSymbol& other);
    CFSymbol& operator=(const CFSymbol&) = delete;
    virtual ~CFSymbol();

    std::string name;
    // The class, the type and the value lie side by side, as in an operand's head: the
    // interpreter pushes a symbol with one load.
    uint16_t cls = 1;          // 1 scalar, 2 array, 3 function
    uint16_t type = 0;         // base type; a function's result type
    uint32_t value = 0;        // scalar value; for an array a word standing for its data
    uint16_t storageClass = 0;
    uint16_t count = 1;
    uint16_t scopeIndex = 0xFFFF;
    uint8_t ownsStorage = 1;
    uint16_t scriptId = 0;
    uint8_t readOnly = 0;
    uint16_t minCount = 0;
    uint8_t* data = nullptr;   // array storage (owned when ownsStorage)
    uint32_t dataBytes = 0;    // bytes behind data
    // Whether the object is of this class itself (-1: not known yet); never copied.
    mutable int8_t plainClass = -1;

    // Gives the symbol zeroed storage of `bytes` bytes (the old one is released).
    void Allocate(uint32_t bytes);
    // Shares storage that belongs to someone else.
    void Share(uint8_t* storage, uint32_t bytes);

    virtual uint32_t GetValue();
    virtual void Set(uint16_t index, uint32_t value);
    virtual uint16_t GetCount();
    virtual void SetElement(const void* value, uint16_t index);
    virtual void SetBlock(uint16_t bytes, const void* source);
    virtual uint32_t GetElement(uint16_t index);
    // The array's data, or null when it has none that a built-in could read.
    virtual uint8_t* Data() { return data; }
    virtual uint32_t DataBytes() { return dataBytes; }
    // A copy of the symbol with a fresh copy of its class (built-in functions stay what they are).
    virtual std::unique_ptr<CFSymbol> Clone() const { return std::make_unique<CFSymbol>(*this); }
};

// Copies one element of `size` bytes; the sizes of the base types as copies of fixed length.
[[gnu::always_inline]] inline void CopyElement(void* to, const void* from, uint32_t size)
{
    switch (size) {
    case 1: std::memcpy(to, from, 1); break;
    case 2: std::memcpy(to, from, 2); break;
    case 4: std::memcpy(to, from, 4); break;
    default: std::memcpy(to, from, size); break;
    }
}

// An element of up to four bytes read as a value: loaded at its own width, so that no narrow
// store into a wider local has to be read back through memory.
[[gnu::always_inline]] inline uint32_t LoadElement(const void* from, uint32_t size)
{
    switch (size) {
    case 1: {
        uint8_t v;
        std::memcpy(&v, from, 1);
        return v;
    }
    case 2: {
        uint16_t v;
        std::memcpy(&v, from, 2);
        return v;
    }
    case 4: {
        uint32_t v;
        std::memcpy(&v, from, 4);
        return v;
    }
    default: {
        uint32_t v = 0;
        std::memcpy(&v, from, size);
        return v;
    }
    }
}

// The accessors the interpreter calls on every step: a symbol of the base class answers from
// its own fields without a virtual call, every other class through its overrides.
// The first question about a symbol finds its class out (apart, so that the accessors stay a
// load and a test wherever they are inlined).
[[gnu::cold, gnu::noinline]] bool ClassifyPlainSymbol(const CFSymbol& symbol);
inline bool IsPlainSymbol(const CFSymbol& symbol)
{
    if (symbol.plainClass > 0) [[likely]]
        return true;
    return symbol.plainClass < 0 && ClassifyPlainSymbol(symbol);
}
// Whether the symbol is known to be of the base class already, without finding it out: the fast
// path of the step loop leaves a symbol not classified yet to the complete path, which does.
inline bool KnownPlain(const CFSymbol& symbol)
{
    return symbol.plainClass > 0;
}
inline uint32_t ValueOf(CFSymbol& symbol)
{
    return IsPlainSymbol(symbol) ? symbol.value : symbol.GetValue();
}
inline uint16_t CountOf(CFSymbol& symbol)
{
    return IsPlainSymbol(symbol) ? symbol.count : symbol.GetCount();
}

// A script variable standing for a symbol of the shell's symbol table.
class CFShellVar : public CFSymbol {
public:
    using CFSymbol::CFSymbol;
    uint32_t GetValue() override;
    void Set(uint16_t index, uint32_t value) override;
    void SetElement(const void*, uint16_t) override {}
    void SetBlock(uint16_t, const void*) override {}
    uint32_t GetElement(uint16_t) override { return 0; }
    std::unique_ptr<CFSymbol> Clone() const override { return std::make_unique<CFShellVar>(*this); }
};

// ---- Built-in rows ------------------------------------------------------------------------

// One parameter descriptor; kind 0 ends a list.
struct BuiltinParameter {
    uint8_t kind;      // 1 value, 2 array
    uint8_t type;      // base type; 13: any number of further arguments
    uint8_t written;   // 1 when the function writes into the argument
    uint16_t minimum;  // minimum element count of an array argument
};

using BuiltinHandler = uint32_t (*)(StackFrame& frame);

struct BuiltinFunction {
    const char* name;  // null ends a table
    uint16_t result;   // 12: void
    BuiltinHandler handler;
    const BuiltinParameter* parameters; // null: none
};

struct BuiltinVariable {
    const char* name; // null ends a table
    uint8_t cls;      // 1 scalar, 2 array
    uint8_t type;
    uint16_t count;
    uint32_t (*get)();
    void (*set)(uint32_t value, uint16_t index);
    uint32_t (*getElement)(uint16_t index);
    uint16_t (*getCount)();
    void (*setElement)(uint16_t index, const void* value);
    void (*setBlock)(const void* source, uint16_t bytes);
    uint8_t* (*data)(); // the array's bytes for built-ins that take it as an argument, or null
};

class CFSysFunc : public CFSymbol {
public:
    CFSysFunc(const BuiltinFunction& row, uint16_t scopeIndex);
    BuiltinHandler handler = nullptr;
    std::unique_ptr<CFSymbol> Clone() const override { return std::make_unique<CFSysFunc>(*this); }
};

class SystemSymbol : public CFSymbol {
public:
    explicit SystemSymbol(const BuiltinVariable& row);
    const BuiltinVariable* row = nullptr;
    uint32_t GetValue() override;
    void Set(uint16_t index, uint32_t value) override;
    uint16_t GetCount() override;
    void SetElement(const void* value, uint16_t index) override;
    void SetBlock(uint16_t bytes, const void* source) override;
    uint32_t GetElement(uint16_t index) override;
    uint8_t* Data() override { return row->data ? row->data() : nullptr; }
    uint32_t DataBytes() override;
    std::unique_ptr<CFSymbol> Clone() const override { return std::make_unique<SystemSymbol>(*this); }
};
