// The loader: every field read and checked, damaged files refused with nothing registered,
// publics linked, the initialisation code run.
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

using namespace scripttest;

namespace {

// A script with one of everything: a public variable, a static, a literal, a main function
// with a local, a line table, a jump and a switch.
ProBuilder Complete()
{
    // The damage table further down patches this code at fixed offsets, so a step added or resized
    // here moves the bytes that it aims at.
    ProBuilder b;
    b.globals = {{"printf", 3, 12, 2, 0, 0xFFFF}, {"count", 1, 6, 1, 1, 0xFFFF}};
    b.statics = {{"hidden", 2, 2, 0, 8, 0xFFFF}};
    uint16_t text = b.AddText("hi %d|");
    b.Mark(1);
    b.Local(0); b.Op(pro::OPR_ASSIGN); b.Const(pro::BT_INT, 2); b.Apply(); b.Clear();
    b.Local(0);
    b.B(pro::OP_SWITCH); b.W(18);
    // Two entries of 9 bytes (2 + 4 + 2 + 1) make the length 18. Their targets are written as 0
    // and patched once the end of the table is known: the table starts at 29, so both become 47,
    // which fits in the low byte. Whichever entry is taken, the run goes on at the printf call.
    uint16_t table = b.Here();
    b.W(0); b.D(1); b.W(6); b.B(0);
    b.W(0); b.D(0); b.W(6); b.B(1);
    uint16_t after = b.Here();
    b.code[table] = uint8_t(after);
    b.code[table + 9] = uint8_t(after);
    b.Mark(2);
    b.Call(0, 2, [&] { b.Literal(text); b.Local(0); });
    b.Clear();
    b.FinishMain({{"n", 1, 6, 3, 1, 0}});
    return b;
}

class Loader : public ::testing::Test {
protected:
    ScriptFixture fixture;
};

TEST_F(Loader, LoadsRunsAndEndsAWholeScript)
{
    CommandFile* script = fixture.Load(Complete());
    ASSERT_NE(script, nullptr) << fixture.Errors() << CommandFile::LastLoadProblem();
    EXPECT_TRUE(script->active);
    EXPECT_EQ(script->name, "TEST");
    // The lookup of a script by name ignores case, unlike that of a public symbol.
    EXPECT_EQ(FindCommandFile("test"), script);
    EXPECT_FALSE(CommandFile::Run(script, kRunQuiet, 0));
    EXPECT_EQ(fixture.Output(), "hi 2|");
    // The script has left the list at its end, and the [System] entry remains.
    EXPECT_EQ(ScriptList().size(), 1u);
}

TEST_F(Loader, RefusesTheFileCutAtEveryByte)
{
    std::vector<uint8_t> bytes = Complete().Bytes();
    for (size_t n = 0; n < bytes.size(); ++n) {
        // Opening truncates the file, and the temporary stream closes it at the end of the
        // statement, so the loader finds exactly the first n bytes.
        std::ofstream(fixture.Dir() / "TEST.PRO", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(n));
        CommandFile* script = CommandFile::LoadPro(std::make_unique<CommandFile>(), (fixture.Dir() / "TEST.PRO").string());
        EXPECT_EQ(script, nullptr) << "cut at " << n;
        EXPECT_EQ(ScriptList().size(), 1u) << "cut at " << n;
        EXPECT_FALSE(CommandFile::LastLoadProblem().empty()) << "cut at " << n;
    }
}

// One way to spoil the complete script, with a part of the problem text that the loader must give
// for it. The lambdas capture nothing, which lets them convert to the plain function pointer.
struct Damage {
    const char* what;
    void (*apply)(ProBuilder& b);
    const char* problem;
};

class Verifier : public ::testing::TestWithParam<Damage> {
protected:
    ScriptFixture fixture;
};

TEST_P(Verifier, RefusesTheFileAndRegistersNothing)
{
    // A fresh copy for each case, so that one damage is tested at a time.
    ProBuilder b = Complete();
    GetParam().apply(b);
    EXPECT_EQ(fixture.Load(b), nullptr);
    EXPECT_EQ(ScriptList().size(), 1u);
    EXPECT_NE(CommandFile::LastLoadProblem().find(GetParam().problem), std::string::npos) << CommandFile::LastLoadProblem();
    EXPECT_NE(fixture.Errors().find("Pseudo-code file '"), std::string::npos) << fixture.Errors();
}

// The fixed offsets come from Complete(): 6 is the low byte of the first local's symbol index, 9
// the operand of the operator at 8, and 27 the low byte of the switch length.
INSTANTIATE_TEST_SUITE_P(Damaged, Verifier,
    ::testing::Values(
        Damage{"global index", [](ProBuilder& b) { b.code[b.lines[1].position + 1 + 5] = 9; }, "symbol index 9"},
        Damage{"local index", [](ProBuilder& b) { b.code[1 + 5] = 4; }, "symbol index 4"},
        Damage{"literal index", [](ProBuilder& b) { b.inits.clear(); }, "literal index 0"},
        Damage{"jump target inside an instruction", [](ProBuilder& b) {
            // The last instruction becomes a jump to 0002, which lies inside the instruction that
            // starts at 1. The scope's end moves along with the two bytes added, so that the
            // jump's target is what gets refused and not the scope.
            b.code.back() = pro::OP_JUMP; b.code.push_back(2); b.code.push_back(0); b.scopes[0].end += 2; }, "jump target 0002"},
        Damage{"switch length", [](ProBuilder& b) { b.code[27] = 17; }, "switch table length 17"},
        Damage{"unknown instruction", [](ProBuilder& b) { b.code.back() = 0x0D; }, "unknown instruction 0D"},
        // Past the table: the plain steps would replay it for ever.
        Damage{"operator past the table", [](ProBuilder& b) { b.code[9] = 0x30; }, "unknown operator 30 at 0008"},
        Damage{"first code past the table", [](ProBuilder& b) { b.code[9] = 0x2E; }, "unknown operator 2E at 0008"},
        Damage{"scope parent", [](ProBuilder& b) { b.scopes.push_back({7, 0, 0, 0, {}}); }, "parent 7"},
        Damage{"scope past the code", [](ProBuilder& b) { b.scopes[0].end = 900; }, "scope 0 outside"},
        Damage{"line source", [](ProBuilder& b) { b.lines[0].file = 3; }, "line 1 out of range"},
        Damage{"main entry", [](ProBuilder& b) { b.mainEntry = 3; }, "entry 0003"},
        Damage{"symbol class", [](ProBuilder& b) { b.globals[1].cls = 9; }, "of class 9"},
        Damage{"long name", [](ProBuilder& b) { b.globals[1].name = std::string(130, 'n'); }, "longer than 129"}));

TEST_F(Loader, APublicNamedLikeABuiltinOrAnotherScriptsPublicIsRefused)
{
    ProBuilder first = Complete();
    // The script's name comes from its source path and not from the name of the loaded file:
    // FIRST.PRO is registered as TEST, as the message below shows.
    ASSERT_NE(fixture.Load(first, "FIRST.PRO"), nullptr);
    ProBuilder second = Complete();
    second.sources[0].path = "SECOND.CMD";
    EXPECT_EQ(fixture.Load(second, "SECOND.PRO"), nullptr);
    EXPECT_NE(fixture.Errors().find("Public symbol 'count' already defined in TEST"), std::string::npos) << fixture.Errors();
    ProBuilder third = Complete();
    third.sources[0].path = "THIRD.CMD";
    // globals[1] is "count", so the clash with the first script is replaced by one with a
    // built-in.
    third.globals[1].name = "printf";
    EXPECT_EQ(fixture.Load(third, "THIRD.PRO"), nullptr);
    EXPECT_NE(fixture.Errors().find("Public symbol 'printf' already defined in [System]"), std::string::npos);
    EXPECT_EQ(ScriptList().size(), 2u);
}

TEST_F(Loader, InitialisationCodeRunsAndAScriptWithoutMainServesItsPublics)
{
    ProBuilder b;
    b.globals = {{"value", 1, 6, 1, 1, 0xFFFF}};
    b.Mark(1);
    b.Global(0); b.Op(pro::OPR_ASSIGN); b.Const(pro::BT_INT, 42); b.Apply(); b.Clear();
    // The jump to 0xFFFF ends the initialisation code, and pc keeps that value because there is no
    // main function to enter.
    b.Jump(pro::OP_JUMP_END, 0xFFFF);
    b.initEntry = 0;
    CommandFile* script = fixture.Load(b);
    ASSERT_NE(script, nullptr) << fixture.Errors();
    EXPECT_TRUE(script->active);
    EXPECT_EQ(script->pc, 0xFFFF);
    CFSymbol* value = FindPublicSymbol("value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetValue(), 42u);
    EXPECT_EQ(FindPublicSymbol("Printf"), nullptr); // names are case-sensitive
}

TEST_F(Loader, AnInitialisationErrorLeavesTheScriptListedAndInactive)
{
    ProBuilder b;
    b.globals = {{"nowhere", 1, 6, 2, 1, 0xFFFF}};
    // Sets the source line that the error message has to name.
    b.Mark(4);
    b.Global(0); b.Clear();
    b.Jump(pro::OP_JUMP_END, 0xFFFF);
    b.initEntry = 0;
    CommandFile* script = fixture.Load(b);
    // Unlike a damaged file, a script whose initialisation fails at run time is still handed back
    // by the load.
    ASSERT_NE(script, nullptr);
    EXPECT_FALSE(script->active);
    EXPECT_NE(fixture.Errors().find("External symbol 'nowhere' not found"), std::string::npos);
    EXPECT_NE(fixture.Errors().find("Line number: 4"), std::string::npos);
}

} // namespace
