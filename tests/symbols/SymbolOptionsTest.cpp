// The symbol database's option key is bound to the name-case rule.
#include "symbols/SymbolOptions.h"

#include "common/OptionKeys.h"
#include "symbols/SymbolTable.h"

#include <gtest/gtest.h>

TEST(SymbolOptionsTest, CaseRuleIsAnOptionByteDefaultingOn)
{
    EXPECT_EQ(SDBCaseSensitive, 1);
    RegisterSymbolOptions();
    INIEntry* entry = OptionKeys().Find("SDBCaseSensitive");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->variable, &SDBCaseSensitive);
    EXPECT_EQ(entry->kind, 0);
}
