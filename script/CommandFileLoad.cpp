// LoadPro: reads a pseudo-code file field by field, exactly as the compiler writes it, checks
// every index and position against the file's own bounds, links the publics and runs the
// initialisation code.
#include "script/CommandFile.h"
#include "script/RunControl.h"

#include "common/FileHelpers.h"
#include "common/Message.h"
#include "common/PFile.h"
#include "common/Paths.h"
#include "script/pcode/Pcode.h"
#include "script/pcode/ProFormat.h"
#include "script/pcode/ProRead.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>

namespace {

// Cleared at the start of every LoadPro and filled with the reason when the file cannot be read,
// parsed or verified. A failure to open or to link leaves it empty, so an empty text alone does
// not mean that the load succeeded.
std::string g_lastProblem;

// Fills the four digits from the right and drops any bits above the low 16. Callers that want a
// byte cut the first two digits off: 0x3F gives "003F", and substr(2) leaves "3F".
std::string Hex4(uint32_t v)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s = "0000";
    for (int i = 3; i >= 0; --i, v >>= 4)
        s[i] = digits[v & 15];
    return s;
}

// Low byte first: the bytes 34 12 give 0x1234. Reading byte by byte needs no alignment, but the
// caller must know that both bytes lie inside the code.
uint16_t Word16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// Checks what the interpreter trusts: every index, jump target, switch table, scope and line
// inside the file's own bounds, and notes whether the code ends closed. Answers the problem, or
// an empty text.
std::string Verify(CommandFile& s)
{
    const uint16_t size = s.CodeSize();
    const uint8_t* code = s.ownCode.data();
    // kNoScope passes as "no scope", so code that indexes the scope list with an accepted value
    // must still rule it out first.
    auto scopeOk = [&](uint16_t index) { return index == pro::kNoScope || index < s.scopes.size(); };

    for (size_t i = 0; i < s.scopes.size(); ++i) {
        const CScope& scope = *s.scopes[i];
        if (!scopeOk(scope.parent))
            return "parent " + std::to_string(scope.parent) + " of scope " + std::to_string(i) + " out of range";
        // A boundary may equal the code size, the position just after the last byte.
        if (scope.start > size || scope.end > size)
            return "scope " + std::to_string(i) + " outside the code";
        for (auto& symbol : scope.symbols)
            if (!scopeOk(symbol->scopeIndex))
                return "scope index of '" + symbol->name + "' out of range";
    }
    for (auto* list : {&s.globals, &s.fileStatics, &s.shellVars}) {
        for (auto& symbol : *list) {
            if (!scopeOk(symbol->scopeIndex))
                return "scope index of '" + symbol->name + "' out of range";
            // A function that is not external must name a scope, and that scope must have no
            // parent. The kNoScope test comes first because it is the one value scopeOk accepts
            // that cannot index the list.
            if (symbol->cls == pro::SC_FUNCTION && symbol->storageClass != pro::ST_EXTERNAL &&
                (symbol->scopeIndex == pro::kNoScope || s.scopes[symbol->scopeIndex]->parent != pro::kNoScope))
                return "function '" + symbol->name + "' without a function scope";
        }
    }
    for (const LineNumber& line : s.lines)
        if (line.fileIndex >= s.sources.size() || line.position > size)
            return "line " + std::to_string(line.line) + " out of range";

    // Walk the code: every instruction known and whole, every operand index inside its list.
    std::vector<uint8_t> starts(size_t(size) + 1, 0);
    // Targets are gathered here and tested after the walk, since a forward jump names an
    // instruction whose start is not marked yet.
    std::vector<std::pair<uint16_t, uint16_t>> targets; // (instruction, target)
    uint8_t lastOp = 0;
    // The position is 32 bits wide so that adding a length near the end of a 64 KB code cannot
    // wrap round to a small value and pass the bounds test.
    for (uint32_t pc = 0; pc < size;) {
        starts[pc] = 1;
        uint8_t op = code[pc];
        lastOp = op;
        uint32_t length = pro::OpcodeLength(op);
        // A length of zero marks a byte that is no instruction; going on with it would also leave
        // the walk at the same position for ever.
        if (length == 0)
            return "unknown instruction " + Hex4(op).substr(2) + " at " + Hex4(pc);
        // This precedes every operand read below, so the fixed operands of an instruction always
        // lie inside the code.
        if (pc + length > size)
            return "instruction at " + Hex4(pc) + " cut off by the end of the code";
        const uint8_t* at = code + pc;
        switch (op) {
        case pro::OP_PUSH: {
            uint8_t kind = at[1];
            if (kind == pro::OK_SYMBOL) {
                uint8_t selector = at[2];
                uint16_t index = Word16(at + 5);
                // No 16-bit index reaches this limit, so an unknown selector passes here;
                // PushedSymbol reports it when the instruction runs.
                size_t limit = 0x10000;
                if (selector == pro::LS_FILE_STATIC)
                    limit = s.fileStatics.size();
                else if (selector == pro::LS_GLOBAL)
                    limit = s.globals.size();
                else if (selector == pro::LS_SHELL)
                    limit = s.shellVars.size();
                else if (selector == pro::LS_LOCAL) {
                    // Locals are limited by the largest symbol list among the parentless scopes
                    // that contain this position. With no such scope the limit stays 0 and every
                    // local index is refused.
                    limit = 0;
                    for (auto& scope : s.scopes)
                        if (scope->parent == pro::kNoScope && scope->Contains(uint16_t(pc)))
                            limit = std::max(limit, scope->symbols.size());
                }
                if (index >= limit)
                    return "symbol index " + std::to_string(index) + " at " + Hex4(pc) + " out of range";
            } else if (kind == pro::OK_LITERAL) {
                if (Word16(at + 2) >= s.initData.size())
                    return "literal index " + std::to_string(Word16(at + 2)) + " at " + Hex4(pc) + " out of range";
            } else if (kind != pro::OK_CONSTANT) {
                return "operand kind " + std::to_string(kind) + " at " + Hex4(pc);
            }
            break;
        }
        case pro::OP_OPERATOR:
            // Only the codes of the table: the interpreter's rows and the plain steps' handlers
            // are indexed by them.
            if (at[1] >= pro::kOperatorCount)
                return "unknown operator " + Hex4(at[1]).substr(2) + " at " + Hex4(pc);
            break;
        case pro::OP_JUMP:
        case pro::OP_JUMP_END:
        case pro::OP_JUMP_TRUE:
        case pro::OP_JUMP_FALSE:
            targets.push_back({uint16_t(pc), Word16(at + 1)});
            break;
        case pro::OP_SWITCH: {
            uint16_t n = Word16(at + 1);
            if (n % pro::kSwitchEntrySize)
                return "switch table length " + std::to_string(n) + " at " + Hex4(pc);
            // The table must be known to lie inside the code before its targets are read.
            if (pc + pro::kLength<pro::OP_SWITCH> + n > size)
                return "switch table at " + Hex4(pc) + " cut off by the end of the code";
            // The length is a whole number of entries, so e lands exactly on n and the loop ends
            // there. Each entry begins with its target.
            for (uint16_t e = 0; e < n; e += pro::kSwitchEntrySize)
                targets.push_back({uint16_t(pc), Word16(at + pro::kLength<pro::OP_SWITCH> + e)});
            // The case table is data: stepping over it keeps its bytes from being decoded as
            // instructions, and leaves them unmarked so that a jump into the table is refused.
            length += n;
            break;
        }
        default:
            break;
        }
        pc += length;
    }
    // kNoPosition is a valid target that ends the script. Any other must be the first byte of an
    // instruction; the range test comes first because it guards the lookup in starts.
    for (auto [from, target] : targets)
        if (target != pro::kNoPosition && (target >= size || !starts[target]))
            return "jump target " + Hex4(target) + " at " + Hex4(from) + " out of range";
    // kNoPosition means that the file has no such entry, and LoadPro then skips that stage.
    for (uint16_t entry : {s.initEntry, s.mainEntry})
        if (entry != pro::kNoPosition && (entry >= size || !starts[entry]))
            return "entry " + Hex4(entry) + " out of range";
    // The interpreter skips its end-of-code checks on the strength of this flag, so it may be set
    // only if the last instruction never simply runs on into the next. Conditional jumps do not
    // qualify because they fall through when not taken. A switch does, because its resulting
    // position is tested like a jump's.
    s.codeEndsClosed = size > 0 && (lastOp == pro::OP_RETURN || lastOp == pro::OP_JUMP ||
                                    lastOp == pro::OP_JUMP_END || lastOp == pro::OP_SWITCH);
    return {};
}

// The script's objects from the file's image, each symbol recording the script's id.
std::unique_ptr<CFSymbol> MakeSymbol(const pro::ProSymbol& r, uint16_t scriptId)
{
    // The record's own storage picks the class, not the list it came from.
    if (r.storage == pro::ST_SHELL)
        return std::make_unique<CFShellVar>(r.name, r.cls, r.type, r.storage, r.count, r.scope, scriptId);
    return std::make_unique<CFSymbol>(r.name, r.cls, r.type, r.storage, r.count, r.scope, scriptId);
}

// Symbols keep the order of the file, because the code addresses them by their index in the list.
void MakeSymbols(const std::vector<pro::ProSymbol>& records, std::vector<std::unique_ptr<CFSymbol>>& list,
                 uint16_t scriptId)
{
    for (const pro::ProSymbol& r : records)
        list.push_back(MakeSymbol(r, scriptId));
}

// Moves the paths, the initialisation data and the code out of the image, which must not be used
// for them afterwards. The script's id must be set before the call, as it is copied into the
// symbols, scopes and lines.
void FromImage(pro::ProImage& image, CommandFile& s)
{
    for (pro::ProSource& source : image.sources) {
        TCFile file;
        file.path = std::move(source.path);
        file.time = source.dosTime;
        file.date = source.dosDate;
        s.sources.push_back(std::move(file));
    }
    MakeSymbols(image.globals, s.globals, s.id);
    MakeSymbols(image.statics, s.fileStatics, s.id);
    MakeSymbols(image.shells, s.shellVars, s.id);
    for (pro::ProInitData& d : image.initData) {
        InitString block;
        block.type = d.type;
        block.count = d.count;
        block.data = std::move(d.bytes);
        s.initData.push_back(std::move(block));
    }
    for (const pro::ProScope& record : image.scopes) {
        auto scope = std::make_unique<CScope>();
        scope->scriptId = s.id;
        scope->parent = record.parent;
        scope->flags = record.flags;
        scope->start = record.start;
        scope->end = record.end;
        MakeSymbols(record.symbols, scope->symbols, s.id);
        s.scopes.push_back(std::move(scope));
    }
    for (const pro::ProLine& record : image.lines) {
        LineNumber line;
        line.scriptId = s.id;
        line.fileIndex = record.file;
        line.line = record.line;
        line.position = record.position;
        s.lines.push_back(line);
    }
    // Lines are ordered by code position; the stable sort keeps those that share a position in
    // file order.
    std::stable_sort(s.lines.begin(), s.lines.end(),
                     [](const LineNumber& a, const LineNumber& b) { return a.position < b.position; });
    s.ownCode = std::move(image.code);
    // Taken after the move, because it points into ownCode's buffer and would dangle if that
    // buffer were replaced.
    s.code = s.ownCode.data();
    s.codeLimit = static_cast<uint16_t>(s.ownCode.size());
    s.initEntry = image.initEntry;
    s.mainEntry = image.mainEntry;
}

// Turns "C:\src\main.prg" into "MAIN". Only the last extension goes, so "a.b.c" becomes "A.B".
std::string UpperBaseName(const std::string& path)
{
    // The colon counts as a separator so that a drive without a directory, as in "C:main.prg", is
    // cut off too.
    size_t slash = path.find_last_of("\\/:");
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.resize(dot);
    // The cast to unsigned char matters: toupper is undefined for negative values, which
    // characters above 127 can have.
    for (char& c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return base;
}

} // namespace

// The reference is to the shared text, which the next LoadPro overwrites; copy it to keep it.
const std::string& CommandFile::LastLoadProblem()
{
    return g_lastProblem;
}

// Until the script joins the list, every failed return destroys it through owned. Afterwards the
// list holds it and the caller gets a plain pointer that it must not delete.
CommandFile* CommandFile::LoadPro(std::unique_ptr<CommandFile> owned, const std::string& path)
{
    g_lastProblem.clear();
    CommandFile* s = owned.get();
    int fd = OpenFileOrReport(path, O_RDONLY);
    if (fd < 0)
        return nullptr;
    s->id = NextScriptId();
    s->codeOwnerId = s->id;
    {
        // The whole file, then its fields through the format's reader.
        PFile file(fd, path);
        std::vector<uint8_t> bytes(file.Size());
        if (!bytes.empty() && file.Read(bytes.data(), file.Size()) != file.Size()) {
            g_lastProblem = "file";
            return nullptr; // the reader has reported it
        }
        pro::ProImage image;
        pro::ProReadError error;
        // A file that ends too early is reported without its path and leaves the name of the
        // unfinished field as the problem; any other format error is reported with path and
        // reason.
        if (!pro::ReadPro(bytes, image, error)) {
            if (error.cutShort) {
                g_lastProblem = error.field;
                DoMessage("m", 5017);
            } else {
                g_lastProblem = error.problem;
                DoMessage("m", 6800, path, error.problem);
            }
            return nullptr;
        }
        FromImage(image, *s);
    }
    s->name = UpperBaseName(s->sources.front().path);
    if (std::string problem = Verify(*s); !problem.empty()) {
        g_lastProblem = problem;
        DoMessage("m", 6800, path, problem);
        return nullptr;
    }
    s->SortFunctionIndex();
    if (!LinkPublics(s))
        return nullptr;
    ScriptList().push_back(std::move(owned));
    s->active = 1;
    // Copied because the initialisation code may remove the script, after which s can no longer be
    // read; the lookup by this id after the run tells whether it is still there.
    const uint16_t id = s->id;

    if (s->initEntry != pro::kNoPosition) {
        // This scope belongs to the block, not to the script, and the frame only points at it. The
        // call stack must therefore be emptied before the block ends.
        auto scope = std::make_unique<CScope>();
        scope->scriptId = id;
        auto frame = std::make_unique<StackFrame>();
        frame->scope = scope.get();
        frame->context = s;
        frame->running = s;
        frame->frameScriptId = id;
        frame->returnOwnerId = kOutermostFrame;
        s->callStack.push_back(std::move(frame));
        s->pc = s->initEntry;
        if (!Run(s, kRunQuiet, 0) || !FindCommandFileById(id))
            return nullptr;
        // A waiting initialisation keeps nothing of its frame: the frame goes with the scope.
        s->callStack.clear();
        s->waitPredicate = nullptr;
        if (s->state == ScriptState::Waiting)
            s->state = ScriptState::Stopped;
        // The initialisation may have stopped inside another script's code, so the code pointer,
        // its limit and the owner id are set back together; the interpreter needs all three to
        // agree.
        s->code = s->ownCode.data();
        s->codeLimit = s->CodeSize();
        s->codeOwnerId = id;
    }
    if (!s->active)
        return s; // the initialisation failed: the script stays listed, inactive

    // Without a main entry this is kNoPosition, at which Step returns at once and a run ends.
    s->pc = s->mainEntry;
    if (s->mainEntry != pro::kNoPosition) {
        InterpreterContext& ctx = Interp();
        ctx.lookupScript = s;
        ctx.currentId = s->codeOwnerId;
        ctx.currentPosition = s->pc;
        auto frame = std::make_unique<StackFrame>();
        frame->context = s;
        frame->running = s;
        frame->frameScriptId = id;
        frame->returnOwnerId = kOutermostFrame;
        frame->returnPosition = pro::kNoPosition;
        // The first scope in file order that starts at the main entry wins.
        for (auto& scope : s->scopes) {
            if (scope->start == s->mainEntry) {
                frame->scope = scope.get();
                break;
            }
        }
        // A main entry without its scope still gets an (empty) outermost frame, so that its
        // RETURN ends the script instead of finding no frame.
        if (!frame->scope) {
            // Added at the end so that the existing scope indexes stay valid, and kept by the
            // script so that it outlives the frame pointing at it.
            s->scopes.push_back(std::make_unique<CScope>());
            s->scopes.back()->scriptId = id;
            s->scopes.back()->start = s->scopes.back()->end = s->mainEntry;
            frame->scope = s->scopes.back().get();
        }
        frame->AddLocals(0);
        s->callStack.push_back(std::move(frame));
    }
    return s;
}
