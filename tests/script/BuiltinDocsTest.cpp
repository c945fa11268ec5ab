// The rows that name the built-ins' parameters in the header stay in step with the table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Parameters of each table row, "..." not counted; a variable has none.
std::map<std::string, int> TableParameterCounts()
{
    std::map<std::string, int> counts;
// Each macro stands for one parameter specification and expands to how much it adds to the row's
// parameter count, so MORE, the open end of an argument list, adds 0.
#define VAL(type) 1
#define ARR(type, minimum) 1
#define WARR(type, minimum) 1
#define OFF 1
#define MORE 0
#define BUILTIN_VARIABLE(name, cls, type, count, handler, access) counts[#name] = 0;
// The leading 0 keeps the array from being empty when a function takes no parameters, and
// __VA_OPT__ drops the comma in that case. A row with VAL, ARR and MORE becomes {0, 1, 1, 0} and
// counts 2.
#define BUILTIN_FUNCTION(name, result, handler, ...)                 \
    {                                                                \
        const int each[] = {0 __VA_OPT__(, __VA_ARGS__)};           \
        int n = 0;                                                   \
        for (int one : each)                                         \
            n += one;                                                \
        counts[#name] = n;                                           \
    }
#include "script/builtins/BuiltinTable.inc"
#undef BUILTIN_FUNCTION
#undef BUILTIN_VARIABLE
#undef VAL
#undef ARR
#undef WARR
#undef OFF
#undef MORE
    return counts;
}

TEST(BuiltinDocs, EveryRowNamesEachParameterOfATableFunctionOnce)
{
    const auto counts = TableParameterCounts();
    std::set<std::string> seen;
    struct Doc {
        const char* name;
        std::string parameters;
    };
    // Constants share the include but expand to nothing, so only the documented built-ins become
    // elements here.
    const Doc docs[] = {
#define BUILTIN_CONSTANT(name, value)
#define BUILTIN_DOC(name, parameters, line) {#name, parameters},
#include "script/builtins/BuiltinDocs.inc"
#undef BUILTIN_CONSTANT
#undef BUILTIN_DOC
    };
    for (const Doc& doc : docs) {
        EXPECT_TRUE(seen.insert(doc.name).second) << doc.name << " has two rows";
        auto row = counts.find(doc.name);
        ASSERT_NE(row, counts.end()) << doc.name << " is no built-in";
        std::set<std::string> names;
        size_t from = 0;
        // Splits at ", ": for "a, b" the first pass takes "a" and moves to 3, the second takes "b"
        // and moves to 5, past the length 4. An empty text yields no names.
        while (!doc.parameters.empty() && from <= doc.parameters.size()) {
            size_t comma = doc.parameters.find(", ", from);
            names.insert(doc.parameters.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            from = comma == std::string::npos ? doc.parameters.size() + 1 : comma + 2;
        }
        // Being a set, names swallows a repeated parameter, so the count then falls short of the
        // table's.
        EXPECT_EQ(int(names.size()), row->second) << doc.name << ": " << doc.parameters;
    }
}

} // namespace
