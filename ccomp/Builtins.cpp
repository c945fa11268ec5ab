// The built-in table read once into descriptors, and the header text written from them.
#include "ccomp/Builtins.h"

#include "script/pcode/ProFormat.h"

#include <string_view>

namespace ccomp {

namespace {

using namespace pro;

// Each parameter macro fills BuiltinParam in field order: kind (1 a single value, 2 an array),
// type, written, minimum, optional. ARR and WARR differ only in the written flag, which decides
// whether the header text declares the array const.
#define VAL(t) BuiltinParam{1, BT_##t, false, 0, false}
#define ARR(t, m) BuiltinParam{2, BT_##t, false, m, false}
#define WARR(t, m) BuiltinParam{2, BT_##t, true, m, false}
#define OFF BuiltinParam{1, BT_INT, false, 0, true}
// Has the kind of a single value, so code that walks the parameters must test for BT_VARARGS
// before it looks at the kind.
#define MORE BuiltinParam{1, BT_VARARGS, false, 0, false}

// Includes the shared table with function rows turned into push_back statements and variable rows
// into nothing. Both row macros must be defined around the include, because the table mixes the
// two. Table order is kept.
std::vector<BuiltinFunction> MakeFunctions()
{
    std::vector<BuiltinFunction> out;
// The row's handler is dropped here. __VA_OPT__ leaves an empty list for a row without parameters;
// VAL(INT) as the only one gives {BuiltinParam{1, BT_INT, false, 0, false}}.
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

// Built on the first call and kept until the program ends, so callers may hold the reference.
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
    static const std::string defines = [] {
        std::string text;
// The semicolon goes before every item but the first, as in "A=1;B=2". BuiltinHeaderText splits at
// it, so a value must not contain one.
#define BUILTIN_CONSTANT(name, value) text += std::string(text.empty() ? "" : ";") + #name "=" #value;
#define BUILTIN_DOC(name, parameters, line)
#include "script/builtins/BuiltinDocs.inc"
#undef BUILTIN_CONSTANT
#undef BUILTIN_DOC
        return text;
    }();
    return defines.c_str();
}

namespace {

struct BuiltinDoc {
    const char* name;
    const char* parameters; // names separated by ", "
    const char* line;
};

// Compares the text, not the pointers, and returns null for a name without a row; callers then do
// without the description.
const BuiltinDoc* FindBuiltinDoc(const char* name)
{
    static const BuiltinDoc docs[] = {
#define BUILTIN_CONSTANT(name, value)
#define BUILTIN_DOC(name, parameters, line) {#name, parameters, line},
#include "script/builtins/BuiltinDocs.inc"
#undef BUILTIN_CONSTANT
#undef BUILTIN_DOC
    };
    for (const BuiltinDoc& doc : docs)
        if (std::string_view(doc.name) == name)
            return &doc;
    return nullptr;
}

// The name of parameter n (from 1) by the built-in's row, else numbered.
std::string ParameterName(const BuiltinDoc* doc, const BuiltinParam& p, int n)
{
    std::string_view names = doc ? doc->parameters : "";
    // Drops n - 1 leading names: for "a, b, c" and n = 3, two passes leave "c". A list that is too
    // short ends up empty and falls through to the numbered name.
    for (int k = 1; k < n && !names.empty(); ++k) {
        size_t comma = names.find(", ");
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 2);
    }
    if (!names.empty())
        return std::string(names.substr(0, names.find(", ")));
    // Gives "off2" for an optional second parameter, "p1" for an ordinary first one.
    return (p.optional ? "off" : "p") + std::to_string(n);
}

} // namespace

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
    // Unlisted codes, BT_VARARGS among them, also read as void, so the header writer handles "..."
    // before asking for a type name.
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
        // The last item has no semicolon after it; taking the size as its end puts start past the
        // text and stops the loop.
        if (end == std::string::npos)
            end = defines.size();
        std::string item = defines.substr(start, end - start);
        // Splits at the first equals sign, so a value may itself contain one.
        size_t eq = item.find('=');
        s += "#define " + item.substr(0, eq) + " " + item.substr(eq + 1) + "\n";
        start = end + 1;
    }
    for (const BuiltinVariable& v : BuiltinVariables()) {
        if (const BuiltinDoc* doc = FindBuiltinDoc(v.name))
            s += std::string("/* ") + doc->line + " */\n";
        // An array is declared const whatever its access bits say; a single variable only when
        // VA_SET is missing.
        bool readOnly = v.cls == SC_ARRAY || !(v.access & VA_SET);
        s += std::string("extern ") + (readOnly ? "const " : "") + TypeName(v.type) + " " + v.name +
             (v.cls == SC_ARRAY ? "[]" : "") + ";\n";
    }
    for (const BuiltinFunction& f : BuiltinFunctions()) {
        const BuiltinDoc* doc = FindBuiltinDoc(f.name);
        if (doc)
            s += std::string("/* ") + doc->line + " */\n";
        s += std::string("extern ") + TypeName(f.result) + " " + f.name + "(";
        if (f.params.empty())
            s += "void";
        int n = 0;
        for (const BuiltinParam& p : f.params) {
            // Tests for the first parameter and counts in one step, so n is already the 1-based
            // number ParameterName expects.
            if (n++)
                s += ", ";
            if (p.type == BT_VARARGS) {
                s += "...";
                continue;
            }
            std::string name = ParameterName(doc, p, n);
            // A minimum of 8 is written as [8], and 0 as empty brackets. Optional single values
            // get "= 0", the mark for an argument the caller may leave out.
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
