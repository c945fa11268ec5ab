// A loaded script (CommandFile), its scopes, lines, source files and init data, the call frames
// and operands of the interpreter, and the process-wide script list.
#pragma once

#include "script/CFSymbol.h"
#include "script/pcode/ProFormat.h"
#include "symbols/BaseTypes.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CommandFile;

// The return owner of a script's outermost frame: returning from it ends the script.
constexpr uint16_t kOutermostFrame = 0xFFFF;

// One scope of a script: a function's (parent kNoScope, with its symbols) or a block's.
class CScope {
public:
    uint16_t parent = pro::kNoScope;
    uint16_t flags = 0;
    uint16_t start = 0;
    uint16_t end = 0; // inclusive
    uint16_t scriptId = 0;
    std::vector<std::unique_ptr<CFSymbol>> symbols;

    bool Contains(uint16_t position) const { return start <= position && position <= end; }
    // Whether every symbol is a scalar that takes an argument's value (neither "..." nor void),
    // found out once for the symbols there are.
    bool AllScalars() const
    {
        if (scalarsCounted != symbols.size())
            CountScalars();
        return allScalars;
    }

private:
    void CountScalars() const;
    mutable size_t scalarsCounted = SIZE_MAX;
    mutable bool allScalars = false;
};

class TCFile {
public:
    std::string path;
    uint16_t date = 0;
    uint16_t time = 0;
};

class LineNumber {
public:
    uint16_t fileIndex = 0;
    uint16_t line = 0;
    uint16_t position = 0;
    uint16_t scriptId = 0;
};

class InitString {
public:
    std::vector<uint8_t> data;
    uint16_t type = 0;
    uint16_t count = 0;
};

// One element of an operand stack, held by value.
struct OperandInStack {
    uint8_t kind = 0;   // 1 scalar symbol, 2 array symbol, 3 function symbol, 4 value, 6 literal
    uint16_t type = 0;  // base type; for a literal the index of its init-data block
    uint32_t value = 0;
    CFSymbol* symbol = nullptr;
    uint16_t index = pro::kNoIndex;   // element index; kNoIndex: the whole array, or a scalar
    CommandFile* literalOwner = nullptr; // the script whose init data a literal indexes
};

// The operand stack of a frame, with a vector's interface. The step loop's plain steps keep its
// top in a local and give it back with SetTop before anything else can look at the stack.
class FrameOperands {
public:
    FrameOperands() { Reserve(32); }
    FrameOperands(const FrameOperands&) = delete;
    FrameOperands& operator=(const FrameOperands&) = delete;

    bool empty() const { return top_ == base_; }
    size_t size() const { return size_t(top_ - base_); }
    OperandInStack& back() { return top_[-1]; }
    const OperandInStack& back() const { return top_[-1]; }
    OperandInStack& operator[](size_t i) { return base_[i]; }
    const OperandInStack& operator[](size_t i) const { return base_[i]; }
    void push_back(const OperandInStack& operand)
    {
        if (top_ == end_) {
            OperandInStack copy = operand; // the operand may be one of the stack's own
            Grow();
            *top_++ = copy;
            return;
        }
        *top_++ = operand;
    }
    // Room for more operands than there are.
    void Grow() { Reserve(size() < 16 ? 32 : 2 * size()); }
    void pop_back() { --top_; }
    void clear() { top_ = base_; }
    // Shrinks, or grows with default operands.
    void resize(size_t n)
    {
        Reserve(n);
        while (size() < n)
            *top_++ = OperandInStack{};
        top_ = base_ + n;
    }
    // Room for at least n operands.
    void Reserve(size_t n)
    {
        if (n <= size_t(end_ - base_))
            return;
        auto storage = std::make_unique<OperandInStack[]>(n);
        const size_t count = size();
        for (size_t i = 0; i < count; ++i)
            storage[i] = base_[i];
        storage_ = std::move(storage);
        base_ = storage_.get();
        top_ = base_ + count;
        end_ = base_ + n;
    }

    OperandInStack* Base() const { return base_; }
    OperandInStack* Top() const { return top_; }
    OperandInStack* Limit() const { return end_; }
    void SetTop(OperandInStack* top) { top_ = top; }

private:
    std::unique_ptr<OperandInStack[]> storage_;
    OperandInStack* base_ = nullptr;
    OperandInStack* top_ = nullptr;
    OperandInStack* end_ = nullptr;
};

// One call: the function's locals, its operand stack and its operator stack.
class StackFrame {
public:
    CScope* scope = nullptr;
    CommandFile* context = nullptr; // the script whose code made the call
    CommandFile* running = nullptr; // the script whose call stack holds the frame
    uint16_t returnOwnerId = kOutermostFrame;
    uint16_t returnPosition = pro::kNoPosition;
    uint16_t frameScriptId = 0; // the script that owns the scope
    const uint8_t* savedCode = nullptr;
    uint16_t savedCodeSize = 0;
    std::vector<std::unique_ptr<CFSymbol>> locals;
    // The plain locals of the frame's last call, without storage, for the locals of its next call
    // from the frame pool (see the call operator).
    std::vector<std::unique_ptr<CFSymbol>> endedLocals;
    // The scope of that call when every local of it is kept in endedLocals, and the publics'
    // generation then: a scope is made only by a load, which starts a new generation, so one that
    // matches both is that scope still (see the call operator).
    const CScope* endedScope = nullptr;
    uint64_t endedGeneration = 0;
    FrameOperands operands;
    std::vector<uint8_t> operators;

    StackFrame() { operators.reserve(32); }
    // Binds one argument as the next local (see the call operator).
    void BindArgument(const OperandInStack& argument, const CFSymbol& parameter);
    // The scope's symbols from position `from` on (not the variable-argument ones), with fresh storage.
    void AddLocals(size_t from);
};

// Wait predicate of a waiting script: answers whether the wait is over.
using WaitPredicate = bool (*)(CommandFile* script);

enum class ScriptState : uint8_t { Stopped = 0, Running = 1, Waiting = 2, Cancelled = 3 };

class CommandFile {
public:
    CommandFile();
    virtual ~CommandFile();
    CommandFile(const CommandFile&) = delete;
    CommandFile& operator=(const CommandFile&) = delete;

    uint8_t active = 0;
    const uint8_t* code = nullptr; // the code of the script whose code executes now
    uint16_t codeLimit = 0;        // its size
    std::vector<uint8_t> ownCode;
    uint16_t codeOwnerId = 0;
    // Set by the load's check of the code: its last instruction never goes on to the position
    // after it (a JUMP, JUMP_END, RETURN or SWITCH), so from every instruction that does, the
    // next one starts inside the code.
    bool codeEndsClosed = false;
    uint16_t pc = pro::kNoPosition;
    uint16_t markOwnerId = 0;
    uint16_t markPosition = 0;
    std::string name;
    uint16_t id = 0;
    uint8_t stopRequest = 0;
    ScriptState state = ScriptState::Stopped;
    std::vector<CFSymbol*> sortedIndex;
    std::vector<std::unique_ptr<CFSymbol>> globals;
    std::vector<std::unique_ptr<CScope>> scopes;
    std::vector<std::unique_ptr<StackFrame>> callStack;
    std::vector<LineNumber> lines; // sorted by code position
    std::vector<TCFile> sources;
    std::vector<InitString> initData;
    std::vector<std::unique_ptr<CFSymbol>> shellVars;
    std::vector<std::unique_ptr<CFSymbol>> fileStatics;
    // The public symbols that the external globals stood for at their last lookup, by global
    // index, each valid while the publics' generation is the one it noted (see LinkedExternal).
    struct ExternalLink {
        CFSymbol* symbol = nullptr;
        uint64_t generation = 0;
    };
    std::vector<ExternalLink> externalLinks;
    WaitPredicate waitPredicate = nullptr;
    uint16_t initEntry = pro::kNoPosition;
    uint16_t mainEntry = pro::kNoPosition;
    std::string defines;
    std::string includes;
    // Wait parameters of the waiting built-ins.
    uint8_t previousValid = 0;
    uint32_t waitFirst = 0, waitLast = 0;
    uint8_t waitSpace = 0, waitAccessMask = 0;
    uint32_t waitValue = 0;
    uint16_t waitWord = 0;
    std::vector<uint8_t> waitData;
    std::vector<std::pair<uint32_t, uint32_t>> breakpoints; // closed ranges of script-wide positions
    uint8_t lineStep = 0;
    // Set when the script left the list; its memory goes when no step of it runs any more.
    bool destroyed = false;

    uint16_t CodeSize() const { return static_cast<uint16_t>(ownCode.size()); }
    uint32_t Position() const { return uint32_t(codeOwnerId) << 16 | pc; }

    // Loading (CommandFileLoad.cpp): reads and checks the file, links the publics (which puts
    // the script into the script list), runs the initialisation code and prepares the main
    // function. The answer is the script when it is in the list afterwards (active on success,
    // inactive when its initialisation failed), else null: the file was unreadable or damaged,
    // a public clashed, or the initialisation code ended the script.
    static CommandFile* LoadPro(std::unique_ptr<CommandFile> script, const std::string& path);
    // What the last refused load found wrong (the field or the check), for reports and tests.
    static const std::string& LastLoadProblem();
    void SortFunctionIndex();
    CFSymbol* FindFunction(const std::string& name) const;
    // The line-table entry at exactly this code position, or null.
    const LineNumber* LineAt(uint16_t position) const;
    bool IsLineStart(uint16_t position) const { return LineAt(position) != nullptr; }

    // Interpreter (CommandFileStep.cpp, Operators.cpp).
    static void Step(CommandFile* script);
    static CFSymbol* FindSymbol(CommandFile* script, const std::string& name);
    static CScope* InnermostScope(CommandFile* script);
    static CScope* FunctionScope(CommandFile* script);

    // Run control (RunControl.cpp).
    static bool Run(CommandFile* script, uint16_t flags, uint32_t runTo);
    static void StepLine(CommandFile* script);
    static bool Terminate(CommandFile* script);

    bool IsBreakpoint(uint32_t position) const;
    void AddBreakpoint(uint32_t position);
    void RemoveBreakpoint(uint32_t position);
};

// "[System]": item 0 of the script list, holder of the built-ins.
class SystemCommandFile : public CommandFile {
public:
    SystemCommandFile();
};

// Run flags.
constexpr uint16_t kRunQuiet = 0x10;
constexpr uint16_t kRunTo = 0x02;

// ---- The script list (ScriptList.cpp) ----------------------------------------------------

// The list for whoever may change it (which starts a new generation of the publics, see below).
std::vector<std::unique_ptr<CommandFile>>& ScriptList();
// The list for reading: the scripts in it may be changed, the list itself not.
const std::vector<std::unique_ptr<CommandFile>>& LoadedScripts();
SystemCommandFile* SystemScript();
uint16_t NextScriptId();
CommandFile* FindCommandFile(const std::string& name);
CommandFile* FindCommandFileById(uint16_t id);
// The first public symbol of that name in list order; the owner of the hit is remembered.
CFSymbol* FindPublicSymbol(const std::string& name);
CommandFile* LastPublicOwner();
// Counts the changes that may change what FindPublicSymbol answers: whoever takes the list (and so
// may change it), a script leaving it, and every new sorted index of a script's globals.
extern uint64_t g_publicsGeneration;
// The public symbol that the owner's external global at `index` stands for, looked up by name once
// per generation of the publics; null when there is none.
CFSymbol* LinkedExternal(CommandFile* owner, uint16_t index);
// The link when it is current, else null (the lookup is left to LinkedExternal).
inline CFSymbol* CurrentExternalLink(const CommandFile* owner, uint16_t index)
{
    if (index >= owner->externalLinks.size())
        return nullptr;
    const CommandFile::ExternalLink& link = owner->externalLinks[index];
    return link.generation == g_publicsGeneration ? link.symbol : nullptr;
}
bool LinkPublics(CommandFile* script);
// Takes the script out of the list and destroys it (deferred while a step of it runs).
void DestroyCommandFile(CommandFile* script);
void UnloadCommandFile(CommandFile* script);
// Frees scripts whose destruction waited for their steps to end.
void CollectDestroyedScripts();
// True when scripts wait to be freed.
extern bool g_scriptsToCollect;

// Script file streams: 32-bit ids handed to scripts, each with the script that opened it.
uint32_t RegisterScriptStream(std::FILE* stream, CommandFile* script);
std::FILE* ScriptStream(uint32_t streamId);
bool CloseScriptStream(uint32_t streamId);
void CloseStreamsOf(CommandFile* script);
size_t OpenScriptStreamCount();

// ---- Interpreter context ---------------------------------------------------------------

struct InterpreterContext {
    CommandFile* lookupScript = nullptr; // the current script for symbol lookups
    uint16_t currentId = 0;
    uint16_t currentPosition = 0;
    CFSymbol* currentBuiltin = nullptr;
    uint32_t argWords[64] = {};
    uint8_t* argPointers[64] = {};
    int stepDepth = 0; // nesting of Step: scripts destroyed inside wait for it to reach 0
};
extern InterpreterContext g_interpreter;
inline InterpreterContext& Interp()
{
    return g_interpreter;
}

// The storage size of a base type in script storage (types 0-12) and its element size.
uint16_t StorageSize(uint16_t type);
// The element size is read straight from the size table for the codes it holds.
inline uint16_t GetBaseTypeSize(uint16_t type)
{
    return type < BaseTypeCount ? g_BaseTypeSizes[type] : BaseTypeSize(type);
}
// Narrows a value to its type's width (sign- or zero-extending).
inline uint32_t NormalizeValue(uint16_t type, uint32_t value)
{
    switch (type) {
    case pro::BT_UCHAR: return value & 0xFF;
    case pro::BT_CHAR: return uint32_t(int32_t(int8_t(value & 0xFF)));
    case pro::BT_USHORT:
    case pro::BT_UINT: return value & 0xFFFF;
    case pro::BT_SHORT:
    case pro::BT_INT: return uint32_t(int32_t(int16_t(value & 0xFFFF)));
    default: return value;
    }
}
