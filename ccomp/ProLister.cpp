// The lister of pseudo-code files.
#include "ccomp/ProLister.h"

#include "script/pcode/Pcode.h"

#include <cstdio>
#include <cstring>

namespace ccomp {

using namespace pro;

namespace {

// The mask keeps the low 16 bits, so the result is four digits for any input. Callers that print a
// single byte drop the leading two with substr(2): 0x1A gives "001A", then "1A".
std::string Hex4(unsigned v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
    return b;
}

const char* ListName(uint8_t sel)
{
    switch (sel) {
    case LS_FILE_STATIC: return "static";
    case LS_GLOBAL: return "global";
    case LS_LOCAL: return "local";
    case LS_SHELL: return "shell";
    default: return "list?";
    }
}

// A scope equal to kNoScope is a marker, not an index, so it prints as FFFF rather than as a
// decimal number.
std::string SymbolLine(const ProSymbol& s)
{
    return s.name + " class " + std::to_string(s.cls) + " type " + std::to_string(s.type) + " storage " +
           std::to_string(s.storage) + " count " + std::to_string(s.count) + " scope " +
           (s.scope == kNoScope ? std::string("FFFF") : std::to_string(s.scope));
}

std::string Constant(uint8_t type, uint32_t v)
{
    // All three floating types are read as the 32 bits of a float, since the operand has no more
    // than that. The bits are copied, not converted: 0x3F800000 prints as "float 1".
    if (type == BT_FLOAT || type == BT_DOUBLE || type == BT_LDOUBLE) {
        float f;
        std::memcpy(&f, &v, 4);
        char b[32];
        std::snprintf(b, sizeof b, "%g", static_cast<double>(f));
        return std::string("float ") + b;
    }
    // Indexed by the type code, so the order of the names must follow the numeric values of the
    // types. Codes from 9 up print as "type" and the number.
    static const char* const names[] = {"untyped", "uchar", "char", "ushort", "short", "uint", "int", "ulong", "long"};
    std::string name = type < 9 ? names[type] : "type" + std::to_string(type);
    // The value as its type holds it; bits above the type's width are shown apart, for the
    // interpreter compares them too.
    const uint32_t width = StorageSize(type) == 1 ? 0xFFu : StorageSize(type) == 2 ? 0xFFFFu : 0xFFFFFFFFu;
    const uint32_t held = v & width;
    long long value = held;
    // A signed type whose top bit is set becomes negative by subtracting width + 1. With a
    // one-byte char, 0x1FF is held as 0xFF, so 255 - 256 gives -1; since held differs from v, the
    // line ends with "(bits 000001FF)".
    if ((type == BT_CHAR && held > 0x7F) || ((type == BT_SHORT || type == BT_INT) && held > 0x7FFF) ||
        (type == BT_LONG && held > 0x7FFFFFFF))
        value -= static_cast<long long>(width) + 1;
    std::string text = name + " " + std::to_string(value);
    if (held != v)
        text += " (bits " + Hex4(v >> 16) + Hex4(v) + ")";
    return text;
}

// Null for a missing list or an index past its end, so the caller can still print the bare index.
// The pointer refers into the image's own vector.
const ProSymbol* Find(const std::vector<ProSymbol>* list, uint16_t index)
{
    return list && index < list->size() ? &(*list)[index] : nullptr;
}

} // namespace

// Walks the code from offset 0, one instruction per line, without following jumps. Each pass must
// leave in len the full size of what it printed, because the next opcode is read right after it.
std::string Disassemble(const ProImage& image)
{
    std::string out;
    const std::vector<uint8_t>& c = image.code;
    // The locals of the function whose scope holds the position, for names.
    auto localsAt = [&](size_t pos) -> const std::vector<ProSymbol>* {
        // Only scopes without a parent are considered, so a position in a nested block resolves to
        // the symbols of its enclosing function. The end offset counts as inside.
        for (const ProScope& s : image.scopes)
            if (s.parent == kNoScope && s.start <= pos && pos <= s.end)
                return &s.symbols;
        return nullptr;
    };
    size_t pc = 0;
    while (pc < c.size()) {
        uint8_t op = c[pc];
        const char* name = OpcodeName(op);
        std::string line = Hex4(static_cast<unsigned>(pc)) + "  ";
        size_t len = OpcodeLength(op);
        if (!name) {
            line += "?? " + Hex4(op).substr(2);
            // An unknown byte is stepped over alone, and the next byte is tried as an opcode.
            len = 1;
        } else if (pc + len > c.size()) {
            line += std::string(name) + " (truncated)";
            // Clipping the length to the bytes left makes this the last line. Past this test the
            // cases below may read operands, but only within OpcodeLength(op) bytes.
            len = c.size() - pc;
        } else {
            line += name;
            // Operands are stored low byte first: 34 12 reads as 0x1234.
            auto w = [&](size_t at) { return static_cast<uint16_t>(c[at] | (c[at + 1] << 8)); };
            switch (op) {
            case OP_PUSH: {
                uint8_t kind = c[pc + 1];
                if (kind == OK_SYMBOL) {
                    uint8_t sel = c[pc + 2];
                    uint16_t idx = w(pc + 5);
                    const std::vector<ProSymbol>* list = sel == LS_GLOBAL ? &image.globals
                                                         : sel == LS_FILE_STATIC ? &image.statics
                                                         : sel == LS_SHELL ? &image.shells
                                                         : sel == LS_LOCAL ? localsAt(pc) : nullptr;
                    const ProSymbol* s = Find(list, idx);
                    line += std::string(" ") + ListName(sel) + " " + std::to_string(idx) + (s ? " " + s->name : "");
                } else if (kind == OK_CONSTANT) {
                    // The type byte is at +2, the low word at +3 and the high word at +5.
                    uint32_t v = static_cast<uint32_t>(w(pc + 3)) | (static_cast<uint32_t>(w(pc + 5)) << 16);
                    line += " " + Constant(c[pc + 2], v);
                } else if (kind == OK_LITERAL) {
                    line += " literal " + std::to_string(w(pc + 2));
                } else {
                    line += " kind " + std::to_string(kind);
                }
                break;
            }
            case OP_OPERATOR: {
                const char* opName = OperatorName(c[pc + 1]);
                line += std::string(" ") + (opName ? opName : "?" + Hex4(c[pc + 1]).substr(2));
                break;
            }
            case OP_JUMP:
            case OP_JUMP_END:
            case OP_JUMP_TRUE:
            case OP_JUMP_FALSE:
                // The operand is printed as stored, with no displacement added.
                line += " " + Hex4(w(pc + 1));
                break;
            case OP_SWITCH: {
                // n is the size of the table in bytes, not its number of entries, hence the
                // division.
                uint16_t n = w(pc + 1);
                line += " " + std::to_string(n / kSwitchEntrySize) + " entries";
                // The earlier length test covers only the fixed part, so the table needs its own.
                // The break leaves the switch alone; the clipped len then ends the loop.
                if (pc + 3 + n > c.size()) {
                    line += " (truncated)";
                    len = c.size() - pc;
                    break;
                }
                // An entry holds the target at +0, the value at +2 and +4, its type at +6 and the
                // default flag at +8. A partial entry at the end of the table is not printed,
                // though len still skips it.
                for (size_t e = pc + 3; e + kSwitchEntrySize <= pc + 3 + n; e += kSwitchEntrySize) {
                    uint32_t v = static_cast<uint32_t>(w(e + 2)) | (static_cast<uint32_t>(w(e + 4)) << 16);
                    line += c[e + 8] ? "; default -> " + Hex4(w(e))
                                     : "; " + Constant(static_cast<uint8_t>(w(e + 6)), v) + " -> " + Hex4(w(e));
                }
                len = 3 + n;
                break;
            }
            default:
                break;
            }
        }
        out += line + "\n";
        pc += len;
    }
    return out;
}

std::string ListPro(const ProImage& image)
{
    std::string o;
    o += "defines: \"" + image.defines + "\"\n";
    o += "includes: \"" + image.includes + "\"\n";
    o += "source files: " + std::to_string(image.sources.size()) + "\n";
    for (size_t i = 0; i < image.sources.size(); ++i)
        o += "  " + std::to_string(i) + " " + image.sources[i].path + " time " + Hex4(image.sources[i].dosTime) +
             " date " + Hex4(image.sources[i].dosDate) + "\n";
    // The index printed before each symbol is the number Disassemble shows after the list name, so
    // an operand can be looked up here.
    auto symbols = [&](const char* title, const std::vector<ProSymbol>& list, const char* indent) {
        o += std::string(indent) + title + ": " + std::to_string(list.size()) + "\n";
        for (size_t i = 0; i < list.size(); ++i)
            o += std::string(indent) + "  " + std::to_string(i) + " " + SymbolLine(list[i]) + "\n";
    };
    symbols("global symbols", image.globals, "");
    symbols("file-static symbols", image.statics, "");
    symbols("shell variables", image.shells, "");
    o += "init data: " + std::to_string(image.initData.size()) + "\n";
    for (size_t i = 0; i < image.initData.size(); ++i) {
        const ProInitData& d = image.initData[i];
        o += "  " + std::to_string(i) + " type " + std::to_string(d.type) + " count " + std::to_string(d.count) + ":";
        // At most 64 bytes are shown; a longer item ends in " ...".
        for (size_t b = 0; b < d.bytes.size() && b < 64; ++b)
            o += ' ' + Hex4(d.bytes[b]).substr(2);
        if (d.bytes.size() > 64)
            o += " ...";
        o += "\n";
    }
    o += "scopes: " + std::to_string(image.scopes.size()) + "\n";
    for (size_t i = 0; i < image.scopes.size(); ++i) {
        const ProScope& s = image.scopes[i];
        o += "  " + std::to_string(i) + " parent " + (s.parent == kNoScope ? std::string("FFFF") : std::to_string(s.parent)) +
             " flags " + Hex4(s.flags) + " start " + Hex4(s.start) + " end " + Hex4(s.end) + "\n";
        // Nested scopes get their header line only, matching the lookup of locals in Disassemble.
        if (s.parent == kNoScope)
            symbols("symbols", s.symbols, "    ");
    }
    o += "lines: " + std::to_string(image.lines.size()) + "\n";
    // Positions are in hex like the offsets that start the code lines, so the two can be matched.
    for (const ProLine& l : image.lines)
        o += "  file " + std::to_string(l.file) + " line " + std::to_string(l.line) + " at " + Hex4(l.position) + "\n";
    o += "code: " + std::to_string(image.code.size()) + " bytes\n";
    o += Disassemble(image);
    o += "init entry: " + Hex4(image.initEntry) + "\n";
    o += "main entry: " + Hex4(image.mainEntry) + "\n";
    return o;
}

} // namespace ccomp
