// A table row for built-in tests: a script, what it prints, and the first line of the error it
// raises (empty: none), run through the real compiler and interpreter.
#pragma once

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace scripttest {

struct BuiltinCase {
    const char* what;
    const char* source;
    const char* output;
    const char* error = "";
};

inline void PrintTo(const BuiltinCase& c, std::ostream* os)
{
    *os << c.what;
}

// The first line of the first error the script raised, "" when none.
inline std::string FirstErrorLine()
{
    std::string errors = ScriptFixture::Errors();
    return errors.substr(0, errors.find_first_of("\n|"));
}

class BuiltinCases : public CompiledScriptTest, public ::testing::WithParamInterface<BuiltinCase> {
protected:
    void Check(const BuiltinCase& c)
    {
        EXPECT_EQ(Run(c.source), c.output) << c.what << "\n" << fixture.Errors();
        EXPECT_EQ(FirstErrorLine(), c.error) << c.what << "\n" << fixture.Errors();
    }
};

} // namespace scripttest
