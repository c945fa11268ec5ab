// The call path's shortcuts: an external symbol's link to its public, which must follow the
// scripts that come and go, and the locals that a pooled frame takes again for its next call.
#include "ScriptTestSupport.h"

#include "script/CommandFile.h"
#include "script/CompilePath.h"

#include <gtest/gtest.h>

using namespace scripttest;

namespace {

class CallPath : public CompiledScriptTest {
protected:
    // Loads a script without a main function, which stays in the list.
    CommandFile* Resident(const std::string& name, const std::string& source)
    {
        Write(name + ".CMD", source);
        RunCommandFile((fixture.Dir() / name).string(), "", "", 0);
        return FindCommandFile(name);
    }
    static uint16_t GlobalIndex(const CommandFile& script, const std::string& name)
    {
        for (size_t i = 0; i < script.globals.size(); ++i)
            if (script.globals[i]->name == name)
                return static_cast<uint16_t>(i);
        return 0xFFFF;
    }
};

TEST_F(CallPath, AnExternalFollowsThePublicThroughUnloadsAndLoads)
{
    CommandFile* user = Resident("USER", "extern int times(int n);\npublic int user() { return times(1); }\n");
    ASSERT_NE(user, nullptr) << fixture.Errors();
    const uint16_t index = GlobalIndex(*user, "times");
    ASSERT_NE(index, 0xFFFF);
    EXPECT_EQ(LinkedExternal(user, index), nullptr); // no public of that name yet

    CommandFile* first = Resident("LIB", "public int times(int n) { return n * 3; }\n");
    ASSERT_NE(first, nullptr) << fixture.Errors();
    CFSymbol* linked = LinkedExternal(user, index);
    EXPECT_EQ(linked, first->FindFunction("times"));
    EXPECT_EQ(CurrentExternalLink(user, index), linked);

    // The public's script leaves the list: the link is looked up again and finds none.
    DestroyCommandFile(first);
    EXPECT_EQ(CurrentExternalLink(user, index), nullptr);
    EXPECT_EQ(LinkedExternal(user, index), nullptr);

    // Another script of another name brings the public back.
    CommandFile* second = Resident("LIB2", "public int times(int n) { return n * 5; }\n");
    ASSERT_NE(second, nullptr) << fixture.Errors();
    EXPECT_EQ(LinkedExternal(user, index), second->FindFunction("times"));
    EXPECT_EQ(Run("extern int times(int n);\nvoid main() { int i, s; s = 0;\n"
                  " for (i = 0; i < 100; i++) s += times(i); printf(\"%d\", s); }"),
              "24750")
        << fixture.Errors();
}

TEST_F(CallPath, AScriptThatCallsOnAfterThePublicLeftIsTold)
{
    ASSERT_NE(Resident("LIB", "public int times(int n) { return n * 3; }\n"), nullptr) << fixture.Errors();
    // The first call links the external; the script then ends LIB and calls again.
    EXPECT_EQ(Run("extern int times(int n);\nvoid main() { int i;\n"
                  " for (i = 0; i < 3; i++) printf(\"%d \", times(i));\n"
                  " TerminateScript(\"LIB\");\n"
                  " printf(\"%d\", times(1)); }"),
              "0 3 6 ")
        << fixture.Errors();
    EXPECT_NE(fixture.Errors().find("External symbol 'times' not found"), std::string::npos) << fixture.Errors();
}

// Calls of functions whose parameters share a name, one after the other through the same pooled
// frame: each local is what a fresh copy of its own parameter would be.
TEST_F(CallPath, LocalsTakenAgainAreThoseOfTheirOwnParameter)
{
    EXPECT_EQ(Run("void f(int x) { printf(\"%d \", x); }\n"
                  "void g(unsigned char x) { printf(\"%u \", x); }\n"
                  "void h(char x[]) { printf(\"%s \", x); }\n"
                  "void k(int x) { int y; y = x + 1; x = y; printf(\"%d \", x); }\n"
                  "void w(char x[8]) { x[0] = 'q'; printf(\"%s \", x); }\n"
                  "void main() { char s[4]; s = \"ab\";\n"
                  " f(300); g(300); h(s); k(7); w(\"zz\"); f(77); k(40); h(\"cd\"); w(\"z\"); printf(\"%s\", s); }"),
              "300 44 ab 8 qz 77 41 cd q ab")
        << fixture.Errors();
}

} // namespace
