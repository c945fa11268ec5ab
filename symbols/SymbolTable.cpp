// The symbol table: orders, reset, the register view and LookupSymbol with its tie-breaks.
#include "symbols/SymbolTable.h"

#include "common/FrameOptions.h"
#include "programmer/Chip.h"
#include "symbols/BaseTypes.h"
#include "symbols/DebugTables.h"
#include "symbols/SymbolFormat.h"
#include "symbols/TargetMemory.h"
#include "symbols/TypeRecords.h"

#include <algorithm>

// Keeps symbols in one table ordered by name and finds them by binary search, followed by a walk
// over the namesakes. Adding only marks the table unsorted; FindFirst sorts again when that mark
// or a changed case rule demands it, so indexes taken before such a call may no longer hold.
// LookupSymbol chooses among namesakes by storage, the current PC and the installed scopes, and
// the name collector relies on its choice. A second view lists data symbols by address through
// plain pointers into the same table.
uint8_t SDBCaseSensitive = 1;

namespace {

// Not owned, and null until SetSymbolScopes is called; lookups then find neither locals nor
// "name@module" forms.
const SymbolScopes* g_scopes = nullptr;

int Lower(unsigned char c)
{
    // Only A to Z are folded; bytes from 0x80 up compare as they are.
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Compares at most n bytes, as unsigned values. "ab" against "abc" gives 0 for n = 2 and -1 for n
// = 3, where the shorter text sorts first.
int CompareBytes(const std::string& a, const std::string& b, size_t n)
{
    size_t la = std::min(a.size(), n);
    size_t lb = std::min(b.size(), n);
    for (size_t i = 0; i < la && i < lb; ++i) {
        int ca = static_cast<unsigned char>(a[i]);
        int cb = static_cast<unsigned char>(b[i]);
        if (!SDBCaseSensitive) {
            ca = Lower(static_cast<unsigned char>(ca));
            cb = Lower(static_cast<unsigned char>(cb));
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return la == lb ? 0 : la < lb ? -1 : 1;
}

template <class T>
int Cmp(T a, T b)
{
    // Compares instead of subtracting, because an unsigned difference would wrap around and lose
    // its sign.
    return a < b ? -1 : a > b ? 1 : 0;
}

// NewTempSymbol asks this object for each new empty symbol; Reset replaces it with a fresh one.
std::unique_ptr<SSymbol> g_prototype = std::make_unique<SSymbol>();

} // namespace

int CompareNames(const std::string& a, const std::string& b)
{
    return CompareBytes(a, b, std::string::npos);
}

int CompareNamesN(const std::string& a, const std::string& b, size_t n)
{
    return CompareBytes(a, b, n);
}

int CompareSymbols(const SSymbol& a, const SSymbol& b)
{
    if (int c = CompareNames(a.name, b.name))
        return c;
    if (int c = Cmp(a.kind, b.kind))
        return c;
    return Cmp(a.address, b.address);
}

int CompareSymbolAddresses(const SSymbol& a, const SSymbol& b)
{
    if (int c = Cmp(a.GetSpace(), b.GetSpace()))
        return c;
    if (int c = Cmp(a.GetAddress(), b.GetAddress()))
        return c;
    return Cmp(a.GetSize(), b.GetSize());
}

int CompareSymbolAddressesLoose(const SSymbol& a, const SSymbol& b)
{
    if (int c = Cmp(a.GetSpace(), b.GetSpace()))
        return c;
    if (int c = Cmp(a.GetAddress(), b.GetAddress()))
        return c;
    // Only a's declared type is tested, so swapping the arguments can change the answer; this form
    // does not suit a sort.
    return a.declaredType == 0 ? 0 : Cmp(a.GetSize(), b.GetSize());
}

void SetSymbolScopes(const SymbolScopes* scopes)
{
    g_scopes = scopes;
}

void SymbolTable::Add(std::unique_ptr<SSymbol> symbol)
{
    if (!symbol)
        return;
    items_.push_back(std::move(symbol));
    sorted_ = false;
}

void SymbolTable::SortSymbols()
{
    // The name is the first sort key, so this order also serves FindFirst's binary search. Sorting
    // moves the owning pointers, not the symbols, so the pointers in the register view stay valid.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return CompareSymbols(*a, *b) < 0; });
    sorted_ = true;
    sortedCase_ = SDBCaseSensitive;
}

void SymbolTable::SortByName()
{
    // Stable, so that namesakes keep the kind and address order of the last full sort.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return CompareNames(a->name, b->name) < 0; });
    sorted_ = true;
    sortedCase_ = SDBCaseSensitive;
}

long SymbolTable::FindFirst(const std::string& name)
{
    // A change of the name-case rule changes the order too.
    if (!sorted_ || sortedCase_ != SDBCaseSensitive)
        SortByName();
    // Lands on the first name that is not less than the wanted one, hence on the first of several
    // namesakes; callers walk upward from there.
    auto it = std::lower_bound(items_.begin(), items_.end(), name,
                               [](const auto& s, const std::string& n) { return CompareNames(s->name, n) < 0; });
    if (it == items_.end() || CompareNames((*it)->name, name) != 0)
        return -1;
    return static_cast<long>(it - items_.begin());
}

void SymbolTable::Reset(bool dropAll)
{
    // Erasing keeps the remaining order, so the sorted mark can stand. Pointers to dropped
    // symbols, such as those LookupSymbol returned, dangle from here on.
    if (dropAll)
        items_.clear();
    else
        std::erase_if(items_, [](const auto& s) { return !s->persistent; });
    // Must follow the removal, since the old view still points at the deleted symbols.
    RebuildSfrView();
    g_prototype = std::make_unique<SSymbol>();
}

void SymbolTable::RebuildSfrView()
{
    sfrView_.clear();
    // The view is not updated by Add; a new symbol appears in it only after the next rebuild.
    for (const auto& s : items_)
        if (s->HasStorage() && s->IsData() && s->kind != 0xFFFFFFFFu)
            sfrView_.push_back(s.get());
    std::stable_sort(sfrView_.begin(), sfrView_.end(),
                     [](const SSymbol* a, const SSymbol* b) { return CompareSymbolAddresses(*a, *b) < 0; });
}

SymbolTable& GlobalSymbols()
{
    static SymbolTable table;
    return table;
}

void ResetSymbolTable(SymbolTable& table, bool dropAll)
{
    table.Reset(dropAll);
}

void RebuildSfrView(SymbolTable& table)
{
    table.RebuildSfrView();
}

std::unique_ptr<SSymbol> NewTempSymbol()
{
    return g_prototype->NewEmpty();
}

SSymbol* FindModuleSymbol(const std::string& name, uint16_t module)
{
    SymbolTable& table = GlobalSymbols();
    long i = table.FindFirst(name);
    if (i < 0)
        return nullptr;
    for (size_t k = static_cast<size_t>(i); k < table.Count() && CompareNames(table.At(k)->name, name) == 0; ++k) {
        SSymbol* s = table.At(k);
        // Namesakes can be static in several modules, so both the storage and the module number
        // must match.
        if (s->storage == StorageStatic && s->scope == module)
            return s;
    }
    return nullptr;
}

SSymbol* LookupSymbol(uint16_t flags, const char* nameText)
{
    if (!nameText)
        return nullptr;
    SymbolTable& table = GlobalSymbols();
    std::string name = nameText;
    long first = table.FindFirst(name);
    bool underscore = g_scopes && g_scopes->NamesHaveLeadingUnderscore();
    if (first < 0 && underscore) {
        // The exact spelling was tried first. The changed name is kept because the walk below
        // compares against it: "main" may continue as "_main".
        name = "_" + name;
        first = table.FindFirst(name);
    }
    if (first < 0) {
        std::string whole = nameText;
        // The split is at the first '@': "count@timer" searches for the static "count" in module
        // "timer". This form is tried only when the whole text is no symbol name.
        size_t at = whole.find('@');
        if (at == std::string::npos || !g_scopes)
            return nullptr;
        int module = g_scopes->FindModule(whole.substr(at + 1));
        if (module < 0)
            return nullptr;
        std::string base = whole.substr(0, at);
        SSymbol* s = FindModuleSymbol(base, static_cast<uint16_t>(module));
        if (!s && underscore)
            s = FindModuleSymbol("_" + base, static_cast<uint16_t>(module));
        return s;
    }

    TargetMemory* mem = GetTargetMemory();
    // Without a device the PC counts as 0 in the scope tests below.
    uint32_t pc = mem ? mem->GetCurrentPC() : 0;
    SSymbol* global = nullptr;
    SSymbol* statik = nullptr;
    SSymbol* local = nullptr;
    uint32_t localLow = 0, localHigh = 0;
    for (size_t k = static_cast<size_t>(first); k < table.Count() && CompareNames(table.At(k)->name, name) == 0; ++k) {
        SSymbol* s = table.At(k);
        // Unless flag bit 0 is set, a register ends the walk at once and wins over namesakes
        // already noted.
        if (!(flags & 1) && (s->kind == KindSfr || s->kind == KindSfrBit || s->kind == KindDebugReg))
            return s;
        if (s->storage == StorageGlobal) {
            global = s;
        } else if (s->storage == StorageStatic) {
            // The first static stands unless a later one belongs to a module that holds the PC.
            if (!statik || (g_scopes && g_scopes->ModuleHolds(s->scope, pc)))
                statik = s;
        } else if (s->storage == StorageLocal) {
            uint32_t low = 0, high = 0;
            // The innermost scope around the PC wins: with PC 0x130, a local of 0x120 to 0x140
            // replaces one of 0x100 to 0x1FF. Both bounds are inclusive, and for equal ranges the
            // later symbol is taken.
            if (g_scopes && g_scopes->ScopeRange(s->scope, low, high) && low <= pc && pc <= high &&
                (!local || (localLow <= low && high <= localHigh))) {
                local = s;
                localLow = low;
                localHigh = high;
            }
        } else {
            // Any other storage ends the walk, but candidates noted before it still count.
            break;
        }
    }
    // The narrowest visibility wins: local before static before global.
    return local ? local : statik ? statik : global;
}

void CollectSymbolNames(const char* prefixText, std::vector<std::string>& out)
{
    std::string prefix = prefixText ? prefixText : "";
    bool underscore = g_scopes && g_scopes->NamesHaveLeadingUnderscore();
    SymbolTable& table = GlobalSymbols();
    table.FindFirst(std::string()); // sorts when needed, so that indexes below stay put
    for (size_t i = 0; i < table.Count(); ++i) {
        SSymbol* s = table.At(i);
        // The nested lookup does not reorder the table, because the call above has already sorted
        // it under the current case rule.
        if (LookupSymbol(0, s->name.c_str()) != s)
            continue; // hidden by a namesake
        // An empty prefix compares zero bytes and so matches every name. With leading underscores
        // in use, "ma" also finds "_main".
        bool match = CompareNamesN(s->name, prefix, prefix.size()) == 0 ||
                     (underscore && CompareNamesN(s->name, "_" + prefix, prefix.size() + 1) == 0);
        if (match && std::find(out.begin(), out.end(), s->name) == out.end())
            out.push_back(s->name);
    }
}

void FillSymbolChoiceList(const uint8_t* spaces, std::vector<std::string>& out)
{
    out.clear();
    // The chip's own space lists count as no list.
    Chip* chip = TheChip();
    // Compares the pointers, not the contents: a copy of a chip list would still filter.
    if (chip && (spaces == chip->codeSpace || spaces == chip->dataSpace))
        spaces = nullptr;
    // Reads spaces without a null check, so the caller tests it first. The list {2, 4, 8} accepts
    // spaces 4 and 8.
    auto inSpaces = [spaces](uint16_t space) {
        for (uint8_t i = 1; i <= spaces[0]; ++i)
            if (spaces[i] == space)
                return true;
        return false;
    };
    TargetMemory* mem = GetTargetMemory();
    const uint32_t pc = mem ? mem->GetCurrentPC() : 0;
    const uint16_t flags = GetSymbolFormatFlags() | kFmtName | kFmtAddress | kFmtType;
    SymbolTable& table = GlobalSymbols();
    table.FindFirst(std::string()); // sorts when needed
    for (size_t i = 0; i < table.Count(); ++i) {
        SSymbol* s = table.At(i);
        bool pass = true;
        // The filters apply in stages: origin, kind, scope for locals, then type; a symbol must
        // pass each stage that concerns it.
        switch (s->kind) {
        case KindSfr:
        case KindSfrBit: pass = Sh_sfrs; break;
        case KindDebugReg: pass = Sh_debr; break;
        default: pass = Sh_pgms && (!spaces || inSpaces(s->GetSpace())); break;
        }
        switch (s->kind) {
        case KindConstant: pass = pass && Sh_consts; break;
        case KindEnumConst: pass = pass && Sh_enums; break;
        case KindTypedef: pass = pass && Sh_tdefs; break;
        case KindSegment:
        case KindLabel: pass = pass && Sh_labels; break;
        default: break;
        }
        if (pass && s->storage == StorageLocal) {
            uint32_t low = 0, high = 0;
            pass = g_scopes && g_scopes->ScopeRange(s->scope, low, high) && low <= pc && pc <= high;
        }
        // Plain assignment is enough in these branches, since each is entered only while pass is
        // still true.
        if (pass && s->resolvedType == 0)
            pass = Sh_labels;
        else if (pass && s->resolvedType < FirstTypeRecord)
            pass = Sh_vars;
        else if (pass) {
            STypeIndex* rec = s->Record();
            // A missing record is treated as a bit field and keeps the result of the earlier
            // stages.
            switch (rec ? rec->tag : uint8_t{TagBits}) {
            case TagPointer: pass = Sh_ptrs; break;
            case TagArray: pass = Sh_arrays; break;
            case TagStruct: pass = Sh_structs; break;
            case TagUnion: pass = Sh_unions; break;
            case TagFunction: pass = Sh_funcs; break;
            default: break; // bit fields and attribute records
            }
        }
        if (!pass)
            continue;
        char text[512];
        s->Format(FormatHex, flags, sizeof text, text);
        out.emplace_back(text);
    }
}

uint32_t GetTypeSize(uint16_t type)
{
    // A temporary symbol carries the type, so the answer follows the same size rules as GetSize
    // for real symbols.
    SSymbol probe;
    probe.SetType(type);
    return probe.GetSize();
}

const char* GetModuleNameAt(uint32_t address)
{
    // The owner of the first scope that holds the address; none without debug information.
    const SScope* scope = FindScopeAt(address);
    // The pointer refers to the owner's own string and is valid only while that name exists
    // unchanged.
    return scope && scope->owner ? scope->owner->name.c_str() : nullptr;
}
