// The expression, waiting and script-control built-ins through the real compiler, interpreter
// and expression evaluator.
#include "BuiltinChipFixture.h"

#include "script/builtins/BuiltinsScriptControl.h"

using namespace scripttest;

namespace {

class ScriptControl : public BuiltinChipTest {
protected:
    void SetUp() override
    {
        BuiltinChipTest::SetUp();
        MemoryAccessRecords().clear();
    }
    void TearDown() override
    {
        MemoryAccessRecords().clear();
        BuiltinChipTest::TearDown();
    }
    void SetByte(uint32_t address, uint8_t value) { chip_->WriteUnits(&value, address, 1, 0); }
    static ScriptState StateOf(const char* name)
    {
        CommandFile* script = FindCommandFile(name);
        return script ? script->state : ScriptState::Cancelled;
    }
};

TEST_F(ScriptControl, ExpressionsInTheShellsLanguage)
{
    const ScriptCase cases[] = {
        {"void main() { printf(\"%lu %lu %lu\", Expr(\"1.75\"), Expr(\"2+3*4\"), Expr(\"0x10 >> 2\")); }", "1 14 4", ""},
        {"void main() { printf(\"%g %g\", FloatExpr(\"3\"), FloatExpr(\"1.5*3\")); }", "3 4.5", ""},
        {"void main() { SetByte(0x21, 0, 0x5A); printf(\"%lX %lX\", Expr(\"*(unsigned char*)0x21\"),\n"
         " AddrExpr(\"0x20+1\")); }",
         "5A 21", ""},
        {"void main() { printf(\"%lu\", Expr(\"1+\")); }", "", "Expr():  "},
        {"void main() { printf(\"%g\", FloatExpr(\"(2\")); }", "", "FloatExpr():  "},
        {"void main() { char t[3]; t[0] = '1'; t[1] = '+'; t[2] = '2'; printf(\"%lu\", Expr(t)); }", "",
         "Expr():  String is not closed with zero byte"},
        // FloatExpr takes an unterminated text up to its array's end, never past it.
        {"void main() { char t[2]; t[0] = '4'; t[1] = '2'; printf(\"%g\", FloatExpr(t)); }", "42", ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        ExpectCase(cases[i], Outcome(cases[i].source, "E" + std::to_string(i)));
}

TEST_F(ScriptControl, WaitsResumeWhenTheirConditionHolds)
{
    // True: the expression reads the buffer at every poll.
    EXPECT_EQ(Outcome("void main() { WaitExprTrue(\"*(unsigned char*)0x30 == 5\"); printf(\"five\"); }", "W1"), "");
    EXPECT_EQ(StateOf("W1"), ScriptState::Waiting);
    SetByte(0x30, 4);
    Settle(50);
    EXPECT_EQ(ScriptFixture::Output(), "");
    SetByte(0x30, 5);
    Settle();
    EXPECT_EQ(ScriptFixture::Output(), "five");

    // Change: the value at the start is the baseline; only a different value ends the wait.
    EXPECT_EQ(Outcome("void main() { WaitExprChange(\"*(unsigned char*)0x31\");\n"
                      " printf(\"now %d\", GetByte(0x31, 0)); }",
                      "W2"),
              "");
    Settle(50);
    EXPECT_EQ(StateOf("W2"), ScriptState::Waiting);
    SetByte(0x31, 9);
    Settle();
    EXPECT_EQ(ScriptFixture::Output(), "now 9");

    // Unreadable at the start (no buffer): the first value read later is only the baseline.
    std::unique_ptr<Buffer> buffer = std::move(BufferList()[0]);
    BufferList().clear();
    EXPECT_EQ(Outcome("void main() { WaitExprChange(\"*(unsigned char*)0x32\"); printf(\"%d\", GetByte(0x32, 0)); }",
                      "W4"),
              "");
    BufferList().push_back(std::move(buffer));
    Settle(50);
    EXPECT_EQ(StateOf("W4"), ScriptState::Waiting);
    SetByte(0x32, 3);
    Settle();
    EXPECT_EQ(ScriptFixture::Output(), "3");

    // An expression that cannot be read is no condition met, not an error.
    EXPECT_EQ(Outcome("void main() { WaitExprTrue(\"*(unsigned char*)0x7FFFFFF0 == 0\"); printf(\"read\"); }", "W3"),
              "");
    Settle(50);
    EXPECT_EQ(StateOf("W3"), ScriptState::Waiting);
    EXPECT_EQ(ScriptFixture::Errors(), "");
}

TEST_F(ScriptControl, AMemoryAccessWaitMatchesARecordOfItsSpaceAndKind)
{
    EXPECT_EQ(Outcome("void main() { WaitMemoryAccess(0x40, 0, 1, 2);\n"
                      " printf(\"%lX %u %d %d\", LastMemAccAddr, LastMemAccAddrSpace, LastMemAccLen, LastMemAccType); }",
                      "A1"),
              "");
    // Another space, another kind, then a record holding the address.
    MemoryAccessRecords() = {{0x40, 0x40, 1, 2}, {0x3E, 0x41, 0, 1}, {}};
    Settle(50);
    EXPECT_EQ(StateOf("A1"), ScriptState::Waiting);
    MemoryAccessRecords() = {{0x40, 0x40, 1, 2}, {0x3E, 0x41, 0, 3}, {}};
    Settle();
    EXPECT_EQ(ScriptFixture::Output(), "3E 0 4 3");
    // The table is consumed.
    EXPECT_EQ(MemoryAccessRecords().front().type, 0);

    ExpectCase({"", "", "WaitMemoryAccess():  Address    10000H is out of range"},
               Outcome("void main() { WaitMemoryAccess(0x10000, 0, 1, 1); printf(\"waits\"); }", "A2"));
}

TEST_F(ScriptControl, ScriptsStartRestartAndEndOtherScripts)
{
    Write("CHILD.CMD", "void main() { printf(\"child \"); WaitExprTrue(\"0\"); }");
    EXPECT_EQ(Outcome("void main() { char path[260]; ExecScript(\"CHILD\", \"\", \"\", 0, 0);\n"
                      " GetScriptFileName(\"child\", path); printf(\"[%s] \", path); GetScriptFileName(\"NONE\", path);\n"
                      " printf(\"[%s]\", path); }",
                      "P1"),
              "child [CHILD.CMD] []");
    ASSERT_EQ(StateOf("CHILD"), ScriptState::Waiting);

    // Mode 2 leaves a loaded script alone; mode 0 is refused with the loader's message; mode 1
    // restarts it.
    const uint16_t firstId = FindCommandFile("CHILD")->id;
    Messages().clear();
    Write("P2.CMD", "void main() { ExecScript(\"CHILD.CMD\", \"\", \"\", 0, 2); printf(\"kept \");\n"
                    " ExecScript(\"CHILD\", \"\", \"\", 0, 0); printf(\"refused \");\n"
                    " ExecScript(\"CHILD\", \"\", \"\", 0, 1); printf(\"restarted\"); }");
    RunCommandFile((fixture.Dir() / "P2").string(), "", "", 0);
    Settle();
    EXPECT_EQ(ScriptFixture::Output(), "kept refused child restarted");
    EXPECT_NE(ScriptFixture::Errors().find("Script file 'CHILD' is already loaded"), std::string::npos)
        << ScriptFixture::Errors();
    ASSERT_NE(FindCommandFile("CHILD"), nullptr);
    EXPECT_NE(FindCommandFile("CHILD")->id, firstId);

    // Debug leaves the script resting where it called it.
    Messages().clear();
    Write("P3.CMD", "void main() { printf(\"a\"); Debug(); printf(\"b\"); }");
    RunCommandFile((fixture.Dir() / "P3").string(), "", "", 0);
    Settle();
    EXPECT_EQ(ScriptFixture::Output(), "a");
    EXPECT_EQ(StateOf("P3"), ScriptState::Stopped);

    // TerminateScript ends one script by name; TerminateAllScripts every other one.
    Messages().clear();
    Write("P4.CMD", "void main() { TerminateScript(\"child\"); printf(\"one \"); TerminateAllScripts();\n"
                    " printf(\"all\"); }");
    RunCommandFile((fixture.Dir() / "P4").string(), "", "", 0);
    Settle();
    EXPECT_EQ(ScriptFixture::Output(), "one all");
    EXPECT_EQ(FindCommandFile("CHILD"), nullptr);
    EXPECT_EQ(FindCommandFile("P3"), nullptr);
    EXPECT_EQ(FindCommandFile("P1"), nullptr);
    EXPECT_EQ(ScriptFixture::Errors(), "");

    // A script may end itself; [System] is never ended.
    EXPECT_EQ(Outcome("void main() { TerminateScript(\"[System]\"); printf(\"kept \"); TerminateScript(\"SELF\");\n"
                      " printf(\"after\"); }",
                      "SELF"),
              "kept ");
    EXPECT_EQ(FindCommandFile("SELF"), nullptr);
    EXPECT_NE(SystemScript(), nullptr);

    ExpectCase({"", "", "GetScriptFileName():  String is not closed with zero byte"},
               Outcome("void main() { char p[260]; int i; for (i = 0; i < 260; i++) p[i] = 'x';\n GetScriptFileName(\"P5\", p); }", "P5"));
}

TEST_F(ScriptControl, AScriptRestartingItselfHandsOverInTheRunLoop)
{
    // The restarts are counted by a public of another loaded script, which waits meanwhile.
    Write("COUNTER.CMD", "public long restarts; void main() { WaitExprTrue(\"0\"); }");
    RunCommandFile((fixture.Dir() / "COUNTER").string(), "", "", 0);
    ASSERT_EQ(StateOf("COUNTER"), ScriptState::Waiting);
    constexpr long kRestarts = 3000;
    Write("AGAIN.CMD", "extern long restarts;\n"
                       "void main()\n"
                       "{\n"
                       "    restarts++;\n"
                       "    if (restarts == 1 || restarts == " + std::to_string(kRestarts) + ")\n"
                       "        printf(\"%ld \", restarts);\n"
                       "    if (restarts < " + std::to_string(kRestarts) + ")\n"
                       "        ExecScript(\"AGAIN\", \"\", \"\", 0, 1);\n"
                       "    printf(\"never \");\n"
                       "}\n");
    // Where each print of a run stands: how deep the steps are nested and how many scripts the
    // list holds, loaded or waiting to be freed.
    static std::vector<std::pair<int, size_t>> seen;
    seen.clear();
    static MessageHandler shown = nullptr;
    shown = GetMessageHandler();
    SetMessageHandler([](const char* flags, FmtArgs args) {
        seen.push_back({Interp().stepDepth, LoadedScripts().size()});
        return shown(flags, args);
    });
    RunCommandFile((fixture.Dir() / "AGAIN").string(), "", "", 0);
    SetMessageHandler(shown);

    // Nothing of a script runs after its own restart; the last run ends as any run does.
    EXPECT_EQ(ScriptFixture::Output(), "1 " + std::to_string(kRestarts) + " never ");
    EXPECT_EQ(ScriptFixture::Errors(), "");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], seen[0]) << "stack depth and scripts held at the first and the last restart";
    EXPECT_EQ(FindCommandFile("AGAIN"), nullptr);
    EXPECT_FALSE(g_scriptsToCollect);
    EXPECT_EQ(StateOf("COUNTER"), ScriptState::Waiting);

    // Every restart loads a script with a new id: ids go round and never give one held by a
    // loaded script again.
    const uint16_t counterId = FindCommandFile("COUNTER")->id;
    for (uint32_t i = 0; i <= 2u * UINT16_MAX; ++i) {
        const uint16_t id = NextScriptId();
        ASSERT_TRUE(id != SystemScript()->id && id != counterId && id != kOutermostFrame) << id;
    }
}

} // namespace
