// The built-in table read once into descriptors, and the header text written from them.
#include "ccomp/Builtins.h"

#include "script/pcode/ProFormat.h"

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
        bool readOnly = v.cls == SC_ARRAY || !(v.access & VA_SET);
        s += std::string("extern ") + (readOnly ? "const " : "") + TypeName(v.type) + " " + v.name +
             (v.cls == SC_ARRAY ? "[]" : "") + ";\n";
    }
    for (const BuiltinFunction& f : BuiltinFunctions()) {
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
            std::string name = (p.optional ? "off" : "p") + std::to_string(n);
            if (p.kind == SC_ARRAY)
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
