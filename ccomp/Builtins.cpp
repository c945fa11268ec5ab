// The built-in table read once into descriptors, and the header text written from them.
#include "ccomp/Builtins.h"

#include "script/pcode/ProFormat.h"

#include <map>

namespace ccomp {

namespace {

using namespace pro;

#define VAL(t) BuiltinParam{1, BT_##t, false, 0, false}
#define ARR(t, m) BuiltinParam{2, BT_##t, false, m, false}
#define WARR(t, m) BuiltinParam{2, BT_##t, true, m, false}
#define OFF BuiltinParam{1, BT_INT, false, 0, true}
#define MORE BuiltinParam{1, BT_VARARGS, false, 0, false}

std::vector<BuiltinFunction> MakeFunctions()
{
    std::vector<BuiltinFunction> out;
#define BUILTIN_FUNCTION(name, result, handler, ...) \
    out.push_back(BuiltinFunction{#name, BT_##result, {__VA_OPT__(__VA_ARGS__)}});
#define BUILTIN_VARIABLE(name, cls, type, count, handler, access)
#include "script/builtins/BuiltinTable.inc"
#undef BUILTIN_FUNCTION
#undef BUILTIN_VARIABLE
    return out;
}

std::vector<BuiltinVariable> MakeVariables()
{
    std::vector<BuiltinVariable> out;
#define BUILTIN_FUNCTION(name, result, handler, ...)
#define BUILTIN_VARIABLE(name, cls, type, count, handler, access) \
    out.push_back(BuiltinVariable{#name, SC_##cls, BT_##type, count, static_cast<uint8_t>(access)});
#include "script/builtins/BuiltinTable.inc"
#undef BUILTIN_FUNCTION
#undef BUILTIN_VARIABLE
    return out;
}

#undef VAL
#undef ARR
#undef WARR
#undef OFF
#undef MORE

// A row's parameter names and its line in the header (BUILTIN_DOC of the table).
struct BuiltinDoc {
    std::vector<std::string> names;
    std::string text;
};

// "(address, space)" as its names.
std::vector<std::string> SplitNames(std::string list)
{
    std::vector<std::string> names;
    std::string name;
    for (char c : list) {
        if (c == ',' || c == ')') {
            if (!name.empty())
                names.push_back(name);
            name.clear();
        } else if (c != '(' && c != ' ') {
            name += c;
        }
    }
    return names;
}

const std::map<std::string, BuiltinDoc>& BuiltinDocs()
{
    static const std::map<std::string, BuiltinDoc> docs = [] {
        std::map<std::string, BuiltinDoc> out;
#define BUILTIN_FUNCTION(name, result, handler, ...)
#define BUILTIN_VARIABLE(name, cls, type, count, handler, access)
#define BUILTIN_DOC(name, names, text) out[#name] = BuiltinDoc{SplitNames(#names), text};
#include "script/builtins/BuiltinTable.inc"
#undef BUILTIN_DOC
#undef BUILTIN_FUNCTION
#undef BUILTIN_VARIABLE
        return out;
    }();
    return docs;
}

// The row's line above its declaration, when it has one.
std::string DocLine(const char* name)
{
    auto found = BuiltinDocs().find(name);
    return found == BuiltinDocs().end() ? std::string() : "/* " + found->second.text + " */\n";
}

} // namespace

const std::vector<BuiltinFunction>& BuiltinFunctions()
{
    static const std::vector<BuiltinFunction> table = MakeFunctions();
    return table;
}

const std::vector<BuiltinVariable>& BuiltinVariables()
{
    static const std::vector<BuiltinVariable> table = MakeVariables();
    return table;
}

const char* BuiltinDefines()
{
    return "EOF=(-1);SEEK_SET=0;SEEK_CUR=1;SEEK_END=2";
}

const char* TypeName(uint16_t type)
{
    switch (type) {
    case BT_UCHAR: return "unsigned char";
    case BT_CHAR: return "char";
    case BT_USHORT: return "unsigned short";
    case BT_SHORT: return "short";
    case BT_UINT: return "unsigned int";
    case BT_INT: return "int";
    case BT_ULONG: return "unsigned long";
    case BT_LONG: return "long";
    case BT_FLOAT: return "float";
    case BT_DOUBLE: return "double";
    case BT_LDOUBLE: return "long double";
    case BT_VOID: return "void";
    default: return "void";
    }
}

std::string BuiltinHeaderText()
{
    std::string s = "/* Built-in constants, variables and functions: every script gets these declarations. */\n";
    std::string defines = BuiltinDefines();
    size_t start = 0;
    while (start < defines.size()) {
        size_t end = defines.find(';', start);
        if (end == std::string::npos)
            end = defines.size();
        std::string item = defines.substr(start, end - start);
        size_t eq = item.find('=');
        s += "#define " + item.substr(0, eq) + " " + item.substr(eq + 1) + "\n";
        start = end + 1;
    }
    for (const BuiltinVariable& v : BuiltinVariables()) {
        s += DocLine(v.name);
        bool readOnly = v.cls == SC_ARRAY || !(v.access & VA_SET);
        s += std::string("extern ") + (readOnly ? "const " : "") + TypeName(v.type) + " " + v.name +
             (v.cls == SC_ARRAY ? "[]" : "") + ";\n";
    }
    for (const BuiltinFunction& f : BuiltinFunctions()) {
        s += DocLine(f.name);
        auto doc = BuiltinDocs().find(f.name);
        const std::vector<std::string>* names = doc == BuiltinDocs().end() ? nullptr : &doc->second.names;
        s += std::string("extern ") + TypeName(f.result) + " " + f.name + "(";
        if (f.params.empty())
            s += "void";
        int n = 0;
        for (const BuiltinParam& p : f.params) {
            if (n++)
                s += ", ";
            if (p.type == BT_VARARGS) {
                s += "...";
                continue;
            }
            std::string name = names && size_t(n) <= names->size() ? (*names)[size_t(n) - 1]
                                                                   : (p.optional ? "off" : "p") + std::to_string(n);
            if (p.kind == 2)
                s += std::string(p.written ? "" : "const ") + TypeName(p.type) + " " + name + "[" +
                     (p.minimum ? std::to_string(p.minimum) : "") + "]";
            else
                s += std::string(TypeName(p.type)) + " " + name + (p.optional ? " = 0" : "");
        }
        s += ");\n";
    }
    return s;
}

} // namespace ccomp
