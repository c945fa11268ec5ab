// The shipped SYNTAX.DIC lists the script built-ins as C library functions: the names of the
// one built-in table, in its order.
#include "ccomp/Builtins.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(SyntaxDictionaryFile, LibraryFunctionsAreTheBuiltins)
{
    std::ifstream in(std::string(ZENTA_SOURCE_DIR) + "/data/SYNTAX.DIC", std::ios::binary);
    ASSERT_TRUE(in);
    std::vector<std::string> shipped;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '[')
            inSection = line == "[Library functions for C]";
        else if (inSection && line.size() > 1 && line[0] == 'W' && line.find('=') != std::string::npos)
            shipped.push_back(line.substr(line.find('=') + 1));
    }
    std::vector<std::string> table;
    std::string expected = "[Library functions for C]\n";
    for (const ccomp::BuiltinFunction& f : ccomp::BuiltinFunctions()) {
        table.push_back(f.name);
        expected += "W" + std::to_string(table.size()) + "=" + f.name + "\n";
    }
    EXPECT_EQ(shipped, table) << "replace the section in data/SYNTAX.DIC with:\n" << expected;
}

} // namespace
