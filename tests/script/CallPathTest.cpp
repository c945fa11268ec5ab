// The call path's shortcuts: an external symbol's link to its public, which must follow the
// scripts that come and go, the locals that a pooled frame takes again for its next call, and a
// built-in's call and return made at once inside the loop's steps.
#include "BuiltinCaseSupport.h"
#include "ScriptTestSupport.h"

#include "script/CommandFile.h"
#include "script/CompilePath.h"
#include "script/RunControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <iterator>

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

// Built-ins called over and over from a loop, so that their frames and locals are taken again:
// each kind of argument is bound as a single call binds it, and whatever the handler does to the
// run (an error, an end) takes effect at the call.
class BuiltinCallsInALoop : public scripttest::BuiltinCases {};

TEST_P(BuiltinCallsInALoop, BindAndEndAsASingleCall)
{
    const scripttest::BuiltinCase& c = GetParam();
    fixture.TerminateAllCommandFilesForTests();
    Messages().clear();
    Run(c.source);
    EXPECT_EQ(ScriptFixture::Output(), c.output) << c.what << "\n" << fixture.Errors();
    EXPECT_EQ(scripttest::FirstErrorLine(), c.error) << c.what << "\n" << fixture.Errors();
}

INSTANTIATE_TEST_SUITE_P(
    CallPath, BuiltinCallsInALoop,
    ::testing::Values(
        scripttest::BuiltinCase{"an int to a long parameter, sign-extended",
                                "void main() { int i; long s; s = 0;\n"
                                " for (i = -3; i < 4; i++) s += abs(i);\n printf(\"%ld\", s); }",
                                "12"},
        scripttest::BuiltinCase{"an unsigned long to an unsigned char parameter, cut",
                                "void main() { unsigned long c;\n"
                                " for (c = 0x161; c < 0x164; c++) printf(\"%c\", toupper(c)); }",
                                "ABC"},
        scripttest::BuiltinCase{"a float to a float parameter and a float result",
                                "void main() { float f;\n"
                                " for (f = 1.0; f < 4.0; f += 1.0) printf(\"%.1f \", fabs(-f * 1.5)); }",
                                "1.5 3.0 4.5 "},
        scripttest::BuiltinCase{"an array and a string literal, with a scalar between the calls",
                                "void main() { char s[8]; int i, n; s = \"abc\"; n = 0;\n"
                                " for (i = 0; i < 4; i++) n += strlen(s) + abs(-i) + strlen(\"de\");\n"
                                " printf(\"%d\", n); }",
                                "26"},
        scripttest::BuiltinCase{"array elements as values",
                                "void main() { int a[3], i; long s; a[0] = -1; a[1] = -20; a[2] = 300; s = 0;\n"
                                " for (i = 0; i < 3; i++) s += abs(a[i]);\n printf(\"%ld\", s); }",
                                "321"},
        scripttest::BuiltinCase{"variable arguments keep their own kinds",
                                "void main() { char b[16]; int i;\n"
                                " for (i = 0; i < 3; i++) { sprintf(b, \"%d-%s\", i, \"x\"); printf(\"%s \", b); } }",
                                "0-x 1-x 2-x "},
        scripttest::BuiltinCase{"a long to an int parameter of a script function, cut",
                                "int f(int x) { return x; }\n"
                                "void main() { long l;\n for (l = 70000; l < 70003; l++) printf(\"%d \", f(l)); }",
                                "4464 4465 4466 "},
        scripttest::BuiltinCase{"an error raised by a handler stops the script at its statement",
                                "void main() { int i;\n"
                                " for (i = 0; i < 5; i++) {\n  printf(\"%d \", i);\n  if (i == 2) fclose(12345);\n }\n"
                                " printf(\"never\"); }",
                                "0 1 2 ", "fclose():  Invalid stream id"},
        scripttest::BuiltinCase{"an end asked for by a handler ends the run at the call",
                                "void main() { int i;\n"
                                " for (i = 0; i < 100; i++) { printf(\"%d \", i); if (i == 3) exit(); }\n"
                                " printf(\"never\"); }",
                                "0 1 2 3 "}));

// The argument slots hold a built-in's arguments and zeros after them, whatever script functions
// were called before it through the same frames.
TEST_F(CallPath, ScriptFunctionCallsLeaveNoArgumentSlots)
{
    fixture.TerminateAllCommandFilesForTests();
    // The wait holds the script with the wait's own slots in place.
    EXPECT_EQ(Run("long f(long a, long b, long c) { return a + b + c; }\n"
                  "void main() { long s; int i; s = abs(0);\n"
                  " for (i = 0; i < 3; i++) s += f(i, 20, 300);\n"
                  " printf(\"%ld\", s); s = abs(s);\n"
                  " for (i = 0; i < 3; i++) s += f(i, 20, 300);\n"
                  " Wait(4000000000); }"),
              "963")
        << fixture.Errors();
    EXPECT_EQ(Interp().argWords[0], 4000000000u);
    for (size_t i = 1; i < std::size(Interp().argWords); ++i)
        EXPECT_EQ(Interp().argWords[i], 0u) << "slot " << i;
    fixture.TerminateAllCommandFilesForTests();
}

// A wait asked for in a loop holds the loop at the call until the poll timer resumes it.
TEST_F(CallPath, AWaitInALoopOfBuiltinCallsHoldsTheLoopAtTheCall)
{
    fixture.TerminateAllCommandFilesForTests();
    EXPECT_EQ(Run("void main() { int i;\n for (i = 0; i < 3; i++) { printf(\"%d \", i); Wait(100000); } }"), "0 ");
    CommandFile* script = FindCommandFile("T");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->state, ScriptState::Waiting);
    QElapsedTimer timer;
    timer.start();
    while (FindCommandFile("T") && timer.elapsed() < 3000)
        QCoreApplication::processEvents();
    EXPECT_EQ(fixture.Output(), "0 1 2 ") << fixture.Errors();
}

// A stop request that a pump brings ends a loop that calls built-ins all the time.
TEST_F(CallPath, AStopRequestEndsALoopOfBuiltinCalls)
{
    fixture.TerminateAllCommandFilesForTests();
    Write("SPIN.CMD", "void main() { long x; x = 0; for (;;) x = abs(x) + 1; }\n");
    QTimer::singleShot(30, [] {
        if (CommandFile* s = FindCommandFile("SPIN"))
            s->stopRequest = 1;
    });
    RunCommandFile((fixture.Dir() / "SPIN").string(), "", "", 0);
    EXPECT_EQ(FindCommandFile("SPIN"), nullptr);
    EXPECT_EQ(fixture.Errors(), "");
}

} // namespace
