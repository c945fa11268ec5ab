// Every row of the built-in table reaches a handler of its own once registered as the program
// registers it. Rows are bound to handlers by name: a name that no family spells alike would
// leave the row answering "not available" without a word at start-up.
#include "ScriptTestSupport.h"

#include "frame/main/NeighbourHooks.h"
#include "script/builtins/ProgrammerBuiltins.h"
#include "script/pcode/ProFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripttest;

namespace {

// What the table says about one built-in, kept as text so that a failure can name the handler.
// access holds the pro::VA_ bits of a variable and is 0 for a function.
struct Row {
    std::string name;
    std::string handler;
    bool programmer;
    bool variable;
    uint8_t access;
};

std::vector<Row> TableRows()
{
    using namespace pro;
    std::vector<Row> rows;
// The four macros share one include, so rows come out in table order whatever their kind;
// programmer rows differ only in the first flag.
#define PROGRAMMER_FUNCTION(name, result, handler, ...) rows.push_back({#name, #handler, true, false, 0});
#define PROGRAMMER_VARIABLE(name, cls, type, count, handler, access) \
    rows.push_back({#name, #handler, true, true, static_cast<uint8_t>(access)});
#define BUILTIN_FUNCTION(name, result, handler, ...) rows.push_back({#name, #handler, false, false, 0});
#define BUILTIN_VARIABLE(name, cls, type, count, handler, access) \
    rows.push_back({#name, #handler, false, true, static_cast<uint8_t>(access)});
#include "script/builtins/BuiltinTable.inc"
#undef BUILTIN_VARIABLE
#undef BUILTIN_FUNCTION
#undef PROGRAMMER_VARIABLE
#undef PROGRAMMER_FUNCTION
    return rows;
}

// Finds a built-in among the system script's globals by exact name. The symbol stays owned by that
// list, and null means that no such name was registered.
CFSymbol* Registered(const std::string& name)
{
    for (const auto& symbol : SystemScript()->globals)
        if (symbol->name == name)
            return symbol.get();
    return nullptr;
}

TEST(BuiltinTable, EveryRowIsBoundToAHandlerOfItsOwn)
{
    ScriptFixture fixture;
    RegisterProgrammerBuiltins();
    Neighbour::ScriptAddressCheck = &Neighbour::CheckTargetAddress;
    size_t functions = 0, variables = 0;
    for (const Row& row : TableRows()) {
        CFSymbol* symbol = Registered(row.name);
        ASSERT_NE(symbol, nullptr) << row.name << " is not registered";
        // Variables and functions are registered as different symbol classes, so a row of the
        // wrong kind fails the cast below instead of passing under its name alone.
        if (row.variable) {
            ++variables;
            auto* variable = dynamic_cast<SystemSymbol*>(symbol);
            ASSERT_NE(variable, nullptr) << row.name;
            const BuiltinVariable& bound = *variable->row;
            // Each check is an implication: an accessor is required only where the row's access
            // bits announce it, so a read-only variable may lack a setter.
            EXPECT_TRUE(!(row.access & pro::VA_GET) || bound.get) << row.name << ": no getter under " << row.handler;
            EXPECT_TRUE(!(row.access & pro::VA_SET) || bound.set) << row.name << ": no setter under " << row.handler;
            EXPECT_TRUE(!(row.access & pro::VA_ELEMENT) || bound.getElement)
                << row.name << ": no element getter under " << row.handler;
            EXPECT_TRUE(!(row.access & pro::VA_COUNT) || bound.getCount)
                << row.name << ": no count under " << row.handler;
            continue;
        }
        ++functions;
        auto* function = dynamic_cast<CFSysFunc*>(symbol);
        ASSERT_NE(function, nullptr) << row.name;
        EXPECT_NE(function->handler, nullptr) << row.name << ": no handler under " << row.handler;
        // Rows outside the programmer group must hold exactly the handler their family lists under
        // that name. Programmer rows are exempt from this lookup and only need some handler.
        EXPECT_TRUE(row.programmer || function->handler == FamilyHandler(row.handler.c_str()))
            << row.name << ": no family has a handler named " << row.handler;
    }
    // Lower bounds, so that a table expanding to few or no rows cannot let the loop above pass
    // without checking much.
    EXPECT_GT(functions, 300u);
    EXPECT_GT(variables, 40u);
}

} // namespace
