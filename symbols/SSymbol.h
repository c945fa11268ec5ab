// The symbol record: what a name of the target is and how its value is read and written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class STypeIndex;
class BoundedText;

enum SymbolKind : uint32_t {
    KindSfr = 0,
    KindSfrBit = 1,
    KindVariable = 2,
    KindDebugObject = 3,
    KindRegister = 4,
    KindConstant = 5,
    KindEnumConst = 6,
    KindTypedef = 7,
    KindSegment = 8,
    KindLabel = 9,
    KindDebugReg = 10,
    KindScriptVar = 11,
};

enum StorageClass : uint32_t {
    StorageGlobal = 0,
    StorageStatic = 1,
    StorageLocal = 2,
};

inline constexpr uint16_t kNoScope = 0xFFFF;
// The address field holds the value of a pointer constant.
inline constexpr uint16_t kPointerConstScope = 0xFFFE;

// Read and write answers.
inline constexpr int kSymOk = 0;
inline constexpr int kSymInaccessible = 1;
inline constexpr int kSymNothing = 2;

// ReadValue flags.
inline constexpr uint16_t kReadSignExtendBits = 0x0800;
inline constexpr uint16_t kReadFromArrayBuffer = 0x1000;

// Bytes of an array read once and then shown element by element.
struct ArrayReadBuffer {
    std::vector<uint8_t> bytes;
    size_t offset = 0;
};
ArrayReadBuffer& GetArrayReadBuffer();

// Off except while a register description with its own byte order is read or written.
extern bool g_ReverseByteOrder;

class SSymbol {
public:
    explicit SSymbol(const char* symbolName = nullptr);
    virtual ~SSymbol() = default;
    SSymbol(const SSymbol&) = delete;
    SSymbol& operator=(const SSymbol&) = delete;

    virtual void CopyFrom(const SSymbol& src);
    virtual std::unique_ptr<SSymbol> NewEmpty() const;
    virtual uint32_t GetAddress() const { return address; }
    virtual uint16_t GetSpace() const { return space; }
    virtual bool HasStorage() const;
    // dest and src hold 8 bytes, the value little-endian in the low bytes.
    virtual int ReadValue(uint16_t flags, void* dest);
    virtual int WriteValue(uint16_t flags, const void* src);
    virtual uint32_t GetSize() const;
    virtual bool GetPointerTarget(uint16_t& targetSpace, uint32_t& targetAddress) const;
    virtual bool IsData() const { return kind <= KindVariable; }
    virtual uint32_t GetElementScale() const { return 1; }

    // Text of the symbol: name, value, type and address by the format flags (SymbolFormat.h).
    virtual void Format(uint16_t format, uint16_t flags, uint32_t capacity, char* out);
    virtual void FormatValue(uint16_t format, uint16_t flags, BoundedText& text);
    virtual void DescribeType(BoundedText& text, uint16_t flags);
    virtual void DescribeAddress(BoundedText& text);
    std::string FormatBasic(uint16_t format, uint16_t flags, const void* value) const;

    void SetType(uint16_t t);
    STypeIndex* Record() const; // record of the resolved type, nullptr for a base type
    bool IsSigned() const;

    std::string name; // empty in the prototype and in temporary symbols
    uint32_t kind = KindVariable;
    uint32_t address = 0; // or the value itself for kinds without storage
    uint16_t space = 0;
    uint16_t declaredType = 0;
    uint16_t resolvedType = 0;
    uint32_t storage = StorageGlobal;
    uint16_t scope = kNoScope;
    uint8_t persistent = 0;
    uint32_t lastValue = 0;
};

// A symbol of an assembler's symbol file: a register (kind 4) or a constant (kind 5) with its
// value, described by the assembler's type names.
class SSAsmSymbol : public SSymbol {
public:
    SSAsmSymbol() = default;
    SSAsmSymbol(const char* symbolName, uint32_t value, uint16_t addressSpace, uint16_t type, uint32_t symbolKind);
    std::unique_ptr<SSymbol> NewEmpty() const override;
    // "register " or "constant ", then "unsigned byte", "signed word", ... ("ubyte", "word", ...
    // with the short-name flag); a type record as every symbol describes it.
    void DescribeType(BoundedText& text, uint16_t flags) override;
};

// For a symbol whose type is a pointer record: the typedef-resolved target type (a base-type
// code or a record index). A function target clears isData. 0 for other symbols.
uint16_t GetPointedType(const SSymbol& symbol, bool& isData);

// A variable of a loaded command file, shown as "#script#variable". The script engine
// installs the finder; without it, or without such a variable, the reference stays empty.
struct ScriptVariableInfo {
    void* variable = nullptr;
    bool scalar = false;
    bool array = false;
    uint16_t baseType = 0;
    uint32_t count = 0;
};
using ScriptVariableFinder = bool (*)(const std::string& script, const std::string& variable, ScriptVariableInfo& info);
void SetScriptVariableFinder(ScriptVariableFinder finder);

class SSScriptFileSymbol : public SSymbol {
public:
    SSScriptFileSymbol(const std::string& script, const std::string& variableName);
    SSScriptFileSymbol() = default;
    ~SSScriptFileSymbol() override;
    std::unique_ptr<SSymbol> NewEmpty() const override;
    void CopyFrom(const SSymbol& src) override;
    bool HasStorage() const override { return false; }
    // "??" without a variable; the value is read from the script's own storage
    // (ScriptFileSymbolText.cpp).
    void Format(uint16_t format, uint16_t flags, uint32_t capacity, char* out) override;
    void FormatValue(uint16_t format, uint16_t flags, BoundedText& text) override;

    void* variable = nullptr;
    std::string scriptName;
    std::string variableName;

private:
    uint16_t ownRecord_ = 0; // array record appended for this symbol, removed with it
};
