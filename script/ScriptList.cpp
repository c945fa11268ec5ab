// The global list of loaded scripts, their ids, the lookups by name and id, and the table of
// the streams that scripts opened.
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/pcode/Pcode.h"

#include "common/Message.h"
#include "common/Paths.h"
#include "common/TraceLog.h"
#include "symbols/BaseTypes.h"

#include <algorithm>
#include <cstring>

namespace {

std::vector<std::unique_ptr<CommandFile>> g_scripts;
// Scripts taken out of the list while a step of theirs ran; freed when no step runs.
std::vector<std::unique_ptr<CommandFile>> g_destroyed;
uint16_t g_nextId = 0;
// Set by each successful FindPublicSymbol and left alone by a failed one, so it has a meaning only
// right after a hit.
CommandFile* g_lastPublicOwner = nullptr;

struct ScriptStream {
    uint32_t id;
    std::FILE* stream;
    CommandFile* script;
};
std::vector<ScriptStream> g_streams;
uint32_t g_nextStreamId = 0x10000;

} // namespace

InterpreterContext g_interpreter;
// Goes up whenever the list or a function index may have changed. LinkedExternal stores it beside
// the links it caches, so that a link from an older state can be told apart.
uint64_t g_publicsGeneration = 1;
bool g_scriptsToCollect = false;

uint16_t StorageSize(uint16_t type)
{
    // Without the qualifier this would call itself.
    return pro::StorageSize(type);
}

// ---- CommandFile basics -----------------------------------------------------------------

CommandFile::CommandFile() = default;

CommandFile::~CommandFile()
{
    // Stream entries hold a bare pointer to their script, so they must go before the script does.
    CloseStreamsOf(this);
    // Locals that share a caller's storage never free it (CFSymbol's destructor knows).
    callStack.clear();
}

SystemCommandFile::SystemCommandFile()
{
    id = NextScriptId();
    active = 1;
    name = "[System]";
    ownCode = {pro::OP_RETURN}; // every built-in call returns at once after its handler
    code = ownCode.data();
    codeLimit = CodeSize();
    codeEndsClosed = true;
    codeOwnerId = id;
    pc = 0;
    sources.push_back({"[System]", 0, 0});
    DebugLog("");
}

bool CommandFile::IsBreakpoint(uint32_t position) const
{
    for (const auto& range : breakpoints)
        if (range.first <= position && position <= range.second)
            return true;
    return false;
}

void CommandFile::AddBreakpoint(uint32_t position)
{
    if (!IsBreakpoint(position))
        breakpoints.push_back({position, position});
}

void CommandFile::RemoveBreakpoint(uint32_t position)
{
    std::vector<std::pair<uint32_t, uint32_t>> kept;
    for (const auto& range : breakpoints) {
        if (position < range.first || position > range.second) {
            kept.push_back(range);
            continue;
        }
        // Both ends of a range count, so removing a position can split it: 10 to 20 without 15
        // becomes 10 to 14 and 16 to 20. The strict comparisons drop empty halves and keep
        // position - 1 from wrapping at 0.
        if (range.first < position)
            kept.push_back({range.first, position - 1});
        if (position < range.second)
            kept.push_back({position + 1, range.second});
    }
    breakpoints = std::move(kept);
}

// The index holds bare pointers to the symbols in globals, so it must be rebuilt after symbols are
// added or removed. Raising the generation marks the links cached so far as old.
void CommandFile::SortFunctionIndex()
{
    ++g_publicsGeneration;
    sortedIndex.clear();
    for (auto& symbol : globals)
        sortedIndex.push_back(symbol.get());
    std::sort(sortedIndex.begin(), sortedIndex.end(),
              [](const CFSymbol* a, const CFSymbol* b) { return std::strcmp(a->name.c_str(), b->name.c_str()) < 0; });
}

CFSymbol* CommandFile::FindFunction(const std::string& wanted) const
{
    // The search must order names as SortFunctionIndex does, with strcmp, or it would miss
    // entries. With duplicate names it returns whichever one the sort put first.
    auto it = std::lower_bound(sortedIndex.begin(), sortedIndex.end(), wanted, [](const CFSymbol* a, const std::string& n) {
        return std::strcmp(a->name.c_str(), n.c_str()) < 0;
    });
    if (it != sortedIndex.end() && (*it)->name == wanted)
        return *it;
    return nullptr;
}

const LineNumber* CommandFile::LineAt(uint16_t position) const
{
    // The lines must be in rising order of position. Only an exact start matches: with lines at 0,
    // 6 and 14, position 6 is found, while 8 lands on 14 and gives null.
    auto it = std::lower_bound(lines.begin(), lines.end(), position,
                               [](const LineNumber& l, uint16_t p) { return l.position < p; });
    return it != lines.end() && it->position == position ? &*it : nullptr;
}

// ---- The list ---------------------------------------------------------------------------

std::vector<std::unique_ptr<CommandFile>>& ScriptList()
{
    // The caller can change the list through this reference, so each call counts as a change and
    // makes the cached links old. Code that only reads should use LoadedScripts.
    ++g_publicsGeneration;
    return g_scripts;
}

const std::vector<std::unique_ptr<CommandFile>>& LoadedScripts()
{
    return g_scripts;
}

SystemCommandFile* SystemScript()
{
    return g_scripts.empty() ? nullptr : dynamic_cast<SystemCommandFile*>(g_scripts.front().get());
}

uint16_t NextScriptId()
{
    // Ids go round: after the last one they are given again, never one that a script in the list
    // or one waiting to be freed still holds, nor the one that stands for the outermost frame's
    // caller. A script restarting itself takes a new id at each restart, so this is reached.
    auto held = [](uint16_t id) {
        auto holds = [id](const std::unique_ptr<CommandFile>& script) { return script->id == id; };
        return std::any_of(g_scripts.begin(), g_scripts.end(), holds) ||
               std::any_of(g_destroyed.begin(), g_destroyed.end(), holds);
    };
    // The counter is wider than an id: a 16-bit one could never pass UINT16_MAX, and the loop
    // would not end when every id is held.
    for (uint32_t tries = 0; tries <= UINT16_MAX; ++tries) {
        const uint16_t id = g_nextId++;
        if (id != kOutermostFrame && !held(id))
            return id;
    }
    return kOutermostFrame; // every id is held: no list holds that many scripts
}

CommandFile* FindCommandFile(const std::string& wanted)
{
    for (auto& script : g_scripts)
        if (CompareNoCase(script->name, wanted) == 0)
            return script.get();
    return nullptr;
}

CommandFile* FindCommandFileById(uint16_t id)
{
    if (g_scripts.empty())
        return nullptr;
    // Id 0 means the front item whatever id that item holds, so the loop below starts at 1.
    if (id == 0)
        return g_scripts.front().get();
    for (size_t i = 1; i < g_scripts.size(); ++i)
        if (g_scripts[i]->id == id)
            return g_scripts[i].get();
    return nullptr;
}

CFSymbol* FindPublicSymbol(const std::string& wanted)
{
    // The list order decides: [System] comes first, so a built-in hides a script's public symbol
    // of the same name. A match that is not public does not stop the search.
    for (auto& script : g_scripts) {
        CFSymbol* symbol = script->FindFunction(wanted);
        if (symbol && symbol->storageClass == 1) {
            g_lastPublicOwner = script.get();
            return symbol;
        }
    }
    return nullptr;
}

CFSymbol* LinkedExternal(CommandFile* owner, uint16_t index)
{
    if (CFSymbol* linked = CurrentExternalLink(owner, index))
        return linked;
    // A miss is not stored, so the name is looked up again next time and can be resolved once a
    // script that defines it is loaded.
    CFSymbol* found = index < owner->globals.size() ? FindPublicSymbol(owner->globals[index]->name) : nullptr;
    if (found) {
        if (owner->externalLinks.size() <= index)
            owner->externalLinks.resize(owner->globals.size());
        owner->externalLinks[index] = {found, g_publicsGeneration};
    }
    return found;
}

CommandFile* LastPublicOwner()
{
    return g_lastPublicOwner;
}

bool LinkPublics(CommandFile* script)
{
    for (auto& symbol : script->globals) {
        if (symbol->storageClass != 1)
            continue;
        // The search covers the loaded scripts, so the new one must not be in the list with a
        // sorted index yet, or its own symbols would count as duplicates.
        if (FindPublicSymbol(symbol->name)) {
            DoMessage("mh", 5290, 5173, symbol->name, LastPublicOwner()->name);
            return false;
        }
    }
    return true;
}

void DestroyCommandFile(CommandFile* script)
{
    for (auto it = g_scripts.begin(); it != g_scripts.end(); ++it) {
        if (it->get() != script)
            continue;
        // Ownership is taken out first, so that erase only drops an empty pointer and the script
        // stays alive for the clean-up below.
        std::unique_ptr<CommandFile> owned = std::move(*it);
        g_scripts.erase(it);
        ++g_publicsGeneration;
        owned->destroyed = true;
        CloseStreamsOf(owned.get());
        if (g_lastPublicOwner == script)
            g_lastPublicOwner = nullptr;
        if (Interp().lookupScript == script)
            Interp().lookupScript = nullptr;
        // A step of some script may still stand inside this one's code or frames.
        if (Interp().stepDepth > 0) {
            // The script is parked until CollectDestroyedScripts runs outside a step; with no step
            // running, owned frees it on return.
            g_destroyed.push_back(std::move(owned));
            g_scriptsToCollect = true;
        }
        return;
    }
}

void UnloadCommandFile(CommandFile* script)
{
    DestroyCommandFile(script);
    if (!g_scripts.empty())
        Interp().lookupScript = nullptr;
}

void CollectDestroyedScripts()
{
    if (Interp().stepDepth == 0) {
        g_destroyed.clear();
        g_scriptsToCollect = false;
    }
}

// ---- Streams ------------------------------------------------------------------------------

uint32_t RegisterScriptStream(std::FILE* stream, CommandFile* script)
{
    uint32_t id = g_nextStreamId++;
    g_streams.push_back({id, stream, script});
    return id;
}

std::FILE* ScriptStream(uint32_t streamId)
{
    for (auto& entry : g_streams)
        if (entry.id == streamId)
            return entry.stream;
    return nullptr;
}

bool CloseScriptStream(uint32_t streamId)
{
    for (auto it = g_streams.begin(); it != g_streams.end(); ++it) {
        if (it->id != streamId)
            continue;
        std::FILE* stream = it->stream;
        // The entry goes before the close, so the id is gone even if fclose fails; the stream was
        // copied because erase invalidates the entry.
        g_streams.erase(it);
        return std::fclose(stream) == 0;
    }
    return false;
}

void CloseStreamsOf(CommandFile* script)
{
    for (auto it = g_streams.begin(); it != g_streams.end();) {
        if (it->script == script) {
            std::fclose(it->stream);
            // erase gives the next entry, so only the other branch moves the iterator on.
            it = g_streams.erase(it);
        } else {
            ++it;
        }
    }
}

size_t OpenScriptStreamCount()
{
    return g_streams.size();
}
