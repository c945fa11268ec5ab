// The language reference's examples that show an output print exactly that, compiled by the
// compiler library and run by the engine.
#include "ScriptTestSupport.h"
#include "ccomp/DocExamples.h"

#include "script/CompilePath.h"

#include <gtest/gtest.h>

using namespace scripttest;
using namespace doctest_examples;

namespace {

class LanguageReference : public CompiledScriptTest {};

TEST_F(LanguageReference, ExamplesPrintTheirOutput)
{
    int run = 0;
    for (const Example& e : LanguageReferenceExamples()) {
        if (!e.hasOutput)
            continue;
        Messages().clear();
        std::string name = "EXAMPLE" + std::to_string(++run);
        EXPECT_EQ(Run(e.code, name) + fixture.Errors(), e.output) << e.code;
        ScriptFixture::TerminateAllCommandFilesForTests();
    }
    EXPECT_GE(run, 6);
}

} // namespace
