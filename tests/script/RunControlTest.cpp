// Run control: endless loops stopped from outside, waits resumed by the poll timer, public
// functions across scripts with their error reports, refused termination, line steps.
#include "ScriptTestSupport.h"

#include "script/RunControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace scripttest;

namespace {

// Assembles small pseudo-code scripts, runs them in the engine and checks when a run ends, rests
// or is refused. The tests fill a ProBuilder, load it through the fixture and call
// CommandFile::Run, which returns false once the script is destroyed and true while it still
// exists, be it waiting, stopped or finished. Stop requests, breakpoints and terminations come
// from Qt timers, which can fire inside an endless loop because the loop calls the pump. Waits
// hang on the one flag g_release. Test built-ins in the system script supply a wait, a nested run
// and a termination from inside a step.
bool g_release = false;

// Puts the running script to sleep: Run comes back to its caller with the script in state Waiting,
// and the poll timer resumes it once the predicate holds. The predicate captures nothing and reads
// g_release afresh at each check, so a test lets the script go by setting the flag.
uint32_t TestWait(StackFrame& frame)
{
    frame.running->waitPredicate = [](CommandFile*) { return g_release; };
    frame.running->state = ScriptState::Waiting;
    return 0;
}

// Runs the script INNER to its end, then fails.
uint32_t TestNested(StackFrame&)
{
    if (CommandFile* inner = FindCommandFile("INNER"))
        CommandFile::Run(inner, kRunQuiet, 0);
    // Raised after the nested run on purpose: by then INNER's own printf call has passed through
    // the interpreter, so the report is right only if the outer call's context is back in place.
    RaiseBuiltinError(5251);
    return 0;
}

// Destroys the calling script while its own step is still under way. The frame belongs to that
// script, so nothing of it may be used after the call.
uint32_t TestEndAll(StackFrame&)
{
    TerminateAllCommandFiles();
    return 0;
}

void RegisterTestBuiltins()
{
    // The system script outlives the single test, so the rows must go in once per program; a
    // second fixture would otherwise add them again.
    static bool done = false;
    if (done)
        return;
    done = true;
    static const BuiltinFunction rows[] = {{"TestWait", 12, &TestWait, nullptr},
                                           {"TestNested", 12, &TestNested, nullptr},
                                           {"TestEndAll", 12, &TestEndAll, nullptr},
                                           {nullptr, 0, nullptr, nullptr}};
    RegisterFunctions(SystemScript(), rows);
    // Sorting follows the registration so that the index takes in the new rows.
    SystemScript()->SortFunctionIndex();
}

// Serves the Qt events until the condition holds or the time is up. The poll timer needs this
// thread's event loop, so a plain sleep would never see a script resumed. The condition is asked
// once more at the end, so one met by the last batch of events still counts.
template <class F>
bool WaitFor(F condition, int ms = 2000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

class RunControl : public ::testing::Test {
protected:
    // The fixture member is built before SetUp runs, so the system script is there for the
    // registration. Flag and pump are set anew because some tests leave g_release true or put in a
    // counting pump.
    void SetUp() override
    {
        RegisterTestBuiltins();
        g_release = false;
        ScriptWindows().pump = [] { QCoreApplication::processEvents(); };
        ScriptWindows().runEnded = nullptr;
    }
    ScriptFixture fixture;
};

// Script B: a public function twice(n) that returns n * 2, and one that waits inside.
ProBuilder LibraryB()
{
    ProBuilder b;
    b.sources[0].path = "B.CMD";
    // The last number of a function's row is the index of its scope below: twice has scope 0 and
    // slow has scope 1. The calls and pushes in the code name these rows by their place, so a new
    // row belongs at the end.
    b.globals = {{"twice", 3, 6, 1, 0, 0}, {"slow", 3, 6, 1, 0, 1}, {"TestWait", 3, 12, 2, 0, 0xFFFF},
                 {"nowhere", 1, 6, 2, 1, 0xFFFF}};
    b.Mark(10);
    b.Local(0); b.Op(pro::OPR_MUL); b.Const(pro::BT_INT, 2); b.Apply();
    b.Return();
    uint16_t slow = b.Here();
    b.Mark(20);
    b.Call(2, 0, [] {});
    b.Clear();
    b.Mark(21);
    b.Global(3); // the error path: an external nobody provides, when asked for
    b.Return();
    // Scope ends are inclusive. The code of twice takes 19 bytes, so slow starts at 19, and the
    // scopes are 0 to 18 and 19 to the last byte.
    b.scopes = {{0xFFFF, 0, 0, uint16_t(slow - 1), {{"n", 1, 6, 3, 1, 0}}},
                {0xFFFF, 0, slow, uint16_t(b.Here() - 1), {}}};
    return b;
}

// Script A: x = twice(21), or slow(), then ends quietly.
ProBuilder CallerA(bool slow)
{
    ProBuilder a;
    a.sources[0].path = "A.CMD";
    a.globals = {{"twice", 3, 6, 2, 0, 0xFFFF}, {"slow", 3, 6, 2, 0, 0xFFFF}, {"x", 1, 6, 0, 1, 0xFFFF}};
    a.Mark(1);
    // The target and its ASSIGN go first and stay pending while the call runs; the Apply after the
    // call then stores the returned value in x.
    a.Global(2); a.Op(pro::OPR_ASSIGN);
    if (slow)
        a.Call(1, 0, [] {});
    else
        a.Call(0, 1, [&] { a.Const(pro::BT_INT, 21); });
    a.Apply(); a.Clear();
    // Ending through 0xFFFF leaves the script loaded, so a test can still read x after the run.
    // The Return that FinishMain adds behind it is not reached.
    a.Jump(pro::OP_JUMP_END, 0xFFFF);
    a.FinishMain();
    return a;
}

TEST_F(RunControl, AnEndlessLoopKeepsTheEventsFlowingAndEndsOnAStopRequest)
{
    ProBuilder b;
    b.Mark(1);
    b.Jump(pro::OP_JUMP, 0);
    b.FinishMain();
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr);
    // The id is copied because the script is gone after the run. The timer also looks it up by id,
    // which gives null for a destroyed script where a kept pointer would dangle.
    uint16_t id = script->id;
    QTimer::singleShot(30, [id] {
        if (CommandFile* s = FindCommandFileById(id))
            s->stopRequest = 1;
    });
    EXPECT_FALSE(CommandFile::Run(script, kRunQuiet, 0)); // ended and destroyed
    EXPECT_EQ(FindCommandFileById(id), nullptr);
}

// A long loop comes to a pump mark every 400 steps; its pump serves the queue at the first mark
// and then about once a millisecond, not at every mark.
TEST_F(RunControl, ALoopServesTheQueueAtItsFirstMarkAndThenOnceAMillisecond)
{
    ProBuilder b;
    b.globals = {{"x", 1, 7, 0, 1, 0xFFFF}};
    uint16_t top = b.Here();
    b.Mark(1);
    b.Clear(); b.Global(0); b.Op(pro::OPR_POST_INC); b.Apply();
    b.Mark(2);
    b.Clear(); b.Global(0); b.Const(pro::BT_ULONG, 100000); b.Op(pro::OPR_LESS); b.Apply();
    b.Jump(pro::OP_JUMP_TRUE, top);
    b.FinishMain();
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr);
    static int pumps;
    pumps = 0;
    ScriptWindows().pump = [] {
        ++pumps;
        QCoreApplication::processEvents();
    };
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(CommandFile::Run(script, kRunQuiet, 0)) << fixture.Errors();
    const qint64 ms = timer.elapsed();
    // About 900,000 steps: 2,250 marks.
    EXPECT_GE(pumps, 1);
    // One pump at the first mark, one for each whole millisecond and one for the part that
    // elapsed() cuts off: a loop of 40 ms may pump 42 times, far below one pump per mark.
    EXPECT_LE(pumps, ms + 2) << ms << " ms";
    EXPECT_EQ(fixture.Errors(), "");
}

// The loop runs on the interpreter's plain steps until the pump brings the breakpoint.
TEST_F(RunControl, ABreakpointSetDuringAPumpStopsAnEndlessLoopAtIt)
{
    ProBuilder b;
    b.globals = {{"x", 1, 7, 0, 1, 0xFFFF}};
    uint16_t top = b.Here();
    b.Mark(1);
    b.Clear(); b.Global(0); b.Op(pro::OPR_POST_INC); b.Apply();
    uint16_t second = b.Here();
    b.Mark(2);
    b.Clear(); b.Global(0); b.Op(pro::OPR_ADD_ASSIGN); b.Const(pro::BT_ULONG, 2); b.Apply();
    b.Jump(pro::OP_JUMP_END, top);
    b.FinishMain();
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr);
    uint16_t id = script->id;
    // A position holds the script id in the high word and the code offset in the low one. The
    // first line takes 12 bytes, so with id 3 this is 0003000C.
    uint32_t at = uint32_t(id) << 16 | second;
    QTimer::singleShot(20, [id, at] {
        if (CommandFile* s = FindCommandFileById(id))
            s->AddBreakpoint(at);
    });
    EXPECT_TRUE(CommandFile::Run(script, kRunQuiet, 0));
    EXPECT_EQ(script->Position(), at);
    EXPECT_EQ(script->state, ScriptState::Stopped);
    // Each pass adds 1 and then 2: the stop comes between the two.
    EXPECT_GT(script->FindFunction("x")->value, 3u);
    EXPECT_EQ(script->FindFunction("x")->value % 3, 1u);
}

// An APPLY apart from its OPERATOR, alone or after a jump within its step, over many pumps.
TEST_F(RunControl, AnApplyApartFromItsOperatorTakesItInEveryPass)
{
    ProBuilder b;
    b.globals = {{"x", 1, 7, 0, 1, 0xFFFF}, {"y", 1, 7, 0, 1, 0xFFFF}, {"n", 1, 7, 0, 1, 0xFFFF}};
    uint16_t top = b.Here();
    b.Mark(1);
    b.Clear(); b.Global(0); b.Op(pro::OPR_ADD_ASSIGN); b.Const(pro::BT_ULONG, 2); b.Apply();
    b.Mark(2);
    // Here() is taken before the jump is written, and a jump is three bytes long. The jump stands
    // at 37, so its target is 40, the Apply right behind it: the flow is unchanged, but the Apply
    // no longer follows its operand directly.
    b.Clear(); b.Global(1); b.Op(pro::OPR_ADD_ASSIGN); b.Const(pro::BT_ULONG, 3); b.Jump(pro::OP_JUMP, uint16_t(b.Here() + 3)); b.Apply();
    b.Mark(3);
    b.Clear(); b.Global(2); b.Op(pro::OPR_POST_INC); b.Apply();
    b.Mark(4);
    b.Clear(); b.Global(2); b.Const(pro::BT_ULONG, 1000); b.Op(pro::OPR_LESS); b.Apply();
    b.Jump(pro::OP_JUMP_TRUE, top);
    uint16_t end = b.Here();
    b.Mark(5);
    b.FinishMain();
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr);
    script->AddBreakpoint(uint32_t(script->id) << 16 | end); // the script stays to be read
    EXPECT_TRUE(CommandFile::Run(script, kRunQuiet, 0)) << fixture.Errors();
    EXPECT_EQ(script->pc, end);
    // The loop ends when n reaches 1000, so 1000 passes add 2 each to x and 3 each to y. A single
    // lost or doubled operator would show in the sums.
    EXPECT_EQ(script->FindFunction("x")->value, 2000u);
    EXPECT_EQ(script->FindFunction("y")->value, 3000u);
    EXPECT_EQ(script->FindFunction("n")->value, 1000u);
    EXPECT_EQ(fixture.Errors(), "");
}

// Code whose last instruction goes on runs off its end through the complete tests, after a loop.
TEST_F(RunControl, CodeThatEndsOpenRunsOffItsEndWithTheMessageOfThePosition)
{
    ProBuilder b;
    b.globals = {{"x", 1, 7, 0, 1, 0xFFFF}};
    uint16_t top = b.Here();
    b.Mark(1);
    b.Clear(); b.Global(0); b.Op(pro::OPR_POST_INC); b.Apply();
    b.Mark(2);
    b.Clear(); b.Global(0); b.Const(pro::BT_ULONG, 1000); b.Op(pro::OPR_LESS); b.Apply();
    b.Jump(pro::OP_JUMP_TRUE, top);
    b.Mark(3);
    b.Clear(); b.Global(0); b.Op(pro::OPR_POST_INC); b.Apply();
    b.mainEntry = 0;
    // The scope is made by hand because FinishMain would append a Return and so close the code.
    // The last instruction here is an Apply at 002D, and the message must name 002E, the first
    // position behind it.
    b.scopes.insert(b.scopes.begin(), Scope{0xFFFF, 0, 0, uint16_t(b.Here() - 1), {}});
    const std::string end = QString::asprintf("%04X", unsigned(b.Here())).toStdString();
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr);
    EXPECT_FALSE(script->codeEndsClosed);
    CommandFile::Run(script, kRunQuiet, 0);
    EXPECT_NE(fixture.Errors().find("Code position " + end + " is outside the script's code"), std::string::npos)
        << fixture.Errors();

    ProBuilder closed;
    closed.Mark(1);
    closed.FinishMain();
    CommandFile* other = fixture.Load(closed, "CLOSED.PRO");
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->codeEndsClosed);
}

// B is loaded first, so twice is there when A calls it. A passes 21, B multiplies by 2, and the
// value crosses back into A's x.
TEST_F(RunControl, APublicFunctionOfAnotherScriptReturnsItsValue)
{
    ASSERT_NE(fixture.Load(LibraryB(), "B.PRO"), nullptr) << fixture.Errors();
    CommandFile* a = fixture.Load(CallerA(false), "A.PRO");
    ASSERT_NE(a, nullptr) << fixture.Errors();
    EXPECT_TRUE(CommandFile::Run(a, kRunQuiet, 0));
    EXPECT_EQ(a->FindFunction("x")->value, 42u) << fixture.Errors();
}

TEST_F(RunControl, AWaitIsResumedByThePollTimerAndTerminationWaitsForTheCallerToLeave)
{
    CommandFile* b = fixture.Load(LibraryB(), "B.PRO");
    ASSERT_NE(b, nullptr);
    CommandFile* a = fixture.Load(CallerA(true), "A.PRO");
    ASSERT_NE(a, nullptr);
    // Both scripts are destroyed before the test ends, so the later checks go through the ids and
    // not through a and b.
    uint16_t aId = a->id, bId = b->id;
    EXPECT_TRUE(CommandFile::Run(a, kRunQuiet, 0));
    EXPECT_EQ(a->state, ScriptState::Waiting);
    // A stands inside B's function: B cannot end yet.
    b->stopRequest = 1;
    // The refusal is not final: B is marked Cancelled, and a later poll ends it once no caller
    // stands inside it.
    EXPECT_FALSE(CommandFile::Terminate(b));
    EXPECT_EQ(b->state, ScriptState::Cancelled);
    g_release = true;
    // The poll timer resumes A; A then fails on B's missing external, inside B.
    EXPECT_TRUE(WaitFor([&] { return !fixture.Errors().empty(); }));
    std::string errors = fixture.Errors();
    EXPECT_NE(errors.find("External symbol 'nowhere' not found"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Script name: B (caller: A)\nFile name:   B.CMD\nLine number: 21"), std::string::npos) << errors;
    ASSERT_NE(FindCommandFileById(aId), nullptr);
    EXPECT_FALSE(FindCommandFileById(aId)->active);
    // A stays inside B (stopped at the failing statement): B still may not end.
    PollWaitingScripts();
    EXPECT_NE(FindCommandFileById(bId), nullptr);
    FindCommandFileById(aId)->stopRequest = 1;
    // The poll ends A first, and then B, whose caller has gone.
    EXPECT_TRUE(WaitFor([&] { return FindCommandFileById(bId) == nullptr; }));
    EXPECT_EQ(FindCommandFileById(aId), nullptr);
}

TEST_F(RunControl, AnErrorAfterANestedRunNamesTheOuterBuiltinAndScript)
{
    ProBuilder inner;
    inner.sources[0].path = "INNER.CMD";
    inner.globals = {{"printf", 3, 12, 2, 0, 0xFFFF}};
    uint16_t text = inner.AddText("inner|");
    inner.Mark(1);
    inner.Call(0, 1, [&] { inner.Literal(text); });
    inner.Clear();
    inner.FinishMain();
    ASSERT_NE(fixture.Load(inner, "INNER.PRO"), nullptr);
    ProBuilder outer;
    outer.sources[0].path = "OUTER.CMD";
    outer.globals = {{"TestNested", 3, 12, 2, 0, 0xFFFF}};
    outer.Mark(7);
    outer.Call(0, 0, [] {});
    outer.Clear();
    outer.FinishMain();
    CommandFile* script = fixture.Load(outer, "OUTER.PRO");
    ASSERT_NE(script, nullptr);
    CommandFile::Run(script, kRunQuiet, 0);
    EXPECT_EQ(fixture.Output(), "inner|");
    std::string errors = fixture.Errors();
    EXPECT_NE(errors.find("TestNested():  Invalid stream id\n\nScript name: OUTER\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Line number: 7"), std::string::npos) << errors;
}

TEST_F(RunControl, AScriptDestroyedInsideItsOwnStepOrDuringAPumpIsLeftAlone)
{
    ProBuilder b;
    b.globals = {{"TestEndAll", 3, 12, 2, 0, 0xFFFF}};
    b.Mark(1);
    b.Call(0, 0, [] {});
    b.Clear();
    b.Mark(2);
    // Here() - 1 is the one-byte Mark just written, so this line loops on itself for ever. Run can
    // come back only because the call before it has destroyed the script.
    b.Jump(pro::OP_JUMP, b.Here() - 1);
    b.FinishMain();
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr);
    EXPECT_FALSE(CommandFile::Run(script, kRunQuiet, 0));
    // The system script is the one entry left.
    EXPECT_EQ(ScriptList().size(), 1u);

    // The same from a timer that fires while the loop pumps.
    ProBuilder loop;
    loop.Mark(1);
    loop.Jump(pro::OP_JUMP, 0);
    loop.FinishMain();
    script = fixture.Load(loop);
    ASSERT_NE(script, nullptr);
    QTimer::singleShot(20, [] { TerminateAllCommandFiles(); });
    EXPECT_FALSE(CommandFile::Run(script, kRunQuiet, 0));
    EXPECT_EQ(ScriptList().size(), 1u);
}

TEST_F(RunControl, SymbolsAreFoundFromTheWaitingFunctionOutwards)
{
    ProBuilder b;
    b.globals = {{"TestWait", 3, 12, 2, 0, 0xFFFF}, {"shared", 1, 6, 1, 1, 0xFFFF}};
    b.statics = {{"hidden", 1, 6, 0, 1, 0xFFFF}};
    b.Mark(1);
    // Gives the local n the value 5 before the wait, so the lookup below proves that it reads the
    // waiting function's own frame.
    b.Local(0); b.Op(pro::OPR_ASSIGN); b.Const(pro::BT_INT, 5); b.Apply(); b.Clear();
    b.Mark(2);
    b.Call(0, 0, [] {});
    b.Clear();
    b.Jump(pro::OP_JUMP_END, 0xFFFF);
    b.FinishMain({{"n", 1, 6, 3, 1, 0}});
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr);
    CommandFile::Run(script, kRunQuiet, 0);
    ASSERT_EQ(script->state, ScriptState::Waiting);
    CFSymbol* n = CommandFile::FindSymbol(script, "n");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetValue(), 5u);
    EXPECT_NE(CommandFile::FindSymbol(script, "hidden"), nullptr);
    EXPECT_NE(CommandFile::FindSymbol(script, "shared"), nullptr);
    EXPECT_EQ(CommandFile::FindSymbol(script, "nothing"), nullptr);
    // The scope lookups go by the interpreter's current position, set by hand as no step is
    // running. Offset 1 lies in scope 0, which spans the whole code, so both lookups give that
    // scope.
    Interp().currentPosition = 1;
    EXPECT_EQ(CommandFile::FunctionScope(script), script->scopes[0].get());
    EXPECT_EQ(CommandFile::InnermostScope(script), script->scopes[0].get());
}

TEST_F(RunControl, ALineStepStopsAtTheNextLineAndStateTextsTellWhereAScriptIs)
{
    ProBuilder b;
    b.globals = {{"x", 1, 6, 0, 1, 0xFFFF}};
    b.Mark(1);
    b.Global(0); b.Op(pro::OPR_ASSIGN); b.Const(pro::BT_INT, 1); b.Apply(); b.Clear();
    uint16_t second = b.Here();
    b.Mark(2);
    b.Global(0); b.Op(pro::OPR_ASSIGN); b.Const(pro::BT_INT, 2); b.Apply(); b.Clear();
    b.Jump(pro::OP_JUMP_END, 0xFFFF);
    b.FinishMain();
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr);
    // The first step leaves the line start the script rests on.
    CommandFile::StepLine(script);
    EXPECT_EQ(script->pc, second);
    EXPECT_EQ(script->FindFunction("x")->value, 1u);
    // The first line takes 19 bytes, so with id 3 the text reads PC=00030013.
    EXPECT_EQ(FormatScriptState(script), Format("Id: %u, Stopped, PC=%04X%04X (\"TEST\")", unsigned(script->id),
                                                unsigned(script->id), unsigned(second)));
    uint32_t position = 0;
    ASSERT_TRUE(FindPositionOfLine(script, 0, 2, position));
    EXPECT_EQ(FindLineAtPosition(position)->line, 2u);
    // A run to a position that is no breakpoint yet removes it again.
    CommandFile::Run(script, kRunTo, script->Position() + 7);
    EXPECT_TRUE(script->breakpoints.empty());
}

} // namespace
