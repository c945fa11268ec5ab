// Scripts from source to output: the real compiler library (CCOMP32.DLL in the program
// directory), the compile path with its reuse rule, the loader and the interpreter.
#include "ScriptTestSupport.h"

#include "script/CompilePath.h"
#include "script/RunControl.h"
#include "platform/Directories.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace scripttest;

namespace {

using EndToEnd = CompiledScriptTest;

// One whole script with the exact text it has to print. The `what` label is only shown when a case
// fails.
struct ScriptCase {
    const char* what;
    const char* source;
    const char* output;
};

// Joins the compiling fixture with a case parameter, so each program below is compiled and run as
// a test of its own with a fresh fixture.
class Scripts : public EndToEnd, public ::testing::WithParamInterface<ScriptCase> {};

// Compiles and runs one program, then compares the printed text character by character, including
// trailing spaces and line ends.
TEST_P(Scripts, PrintWhatTheyCompute)
{
    EXPECT_EQ(Run(GetParam().source), GetParam().output) << GetParam().what << "\n" << fixture.Errors();
    // Some programs divide by zero or overflow on purpose. Those have defined results in this
    // language, so no message may appear for them.
    EXPECT_EQ(fixture.Errors(), "");
    // One entry stays in the list when no script is loaded. A script that had stopped on an error
    // would still be there as a second one.
    EXPECT_EQ(ScriptList().size(), 1u) << "the script ended";
}

// Expected values follow the script language's own widths. 255 in an unsigned char increments to
// 0. In the 300-element case b[i] holds i modulo 256, so only i = 201 to 255 exceed 200, which
// makes 55, and b[299] is 299 - 256 = 43. Adding 30000 three times to 65535 gives 155535, less 2 *
// 65536 is 24463. The long 1 << 31 >> 30 gives 2 because the right shift fills with zeros. The
// nested sum adds v = 1 forty times.
INSTANTIATE_TEST_SUITE_P(Programs, Scripts,
    ::testing::Values(
        ScriptCase{"arithmetic of each type",
                   "void main() { int i; long l; unsigned char c; float f; unsigned u;\n"
                   " i = 10; i = i / 0; l = -2; l = l >> 1; c = 255; c++; f = 1.5; f = -f;\n"
                   " u = 1; printf(\"%d %lX %u %.1f %d\\n\", i, l, c, f, -u); }",
                   "10 7FFFFFFF 0 -1.5 65535\n"}, // an int keeps its 16 bits, passed with all 32 stored bits
        ScriptCase{"compound assignment converts first",
                   "void main() { int i; i = 1; i += 2.5; printf(\"%d\", i); }", "3"},
        ScriptCase{"recursion",
                   "int fact(int n) { if (n <= 1) return 1; return n * fact(n - 1); }\n"
                   "void main() { printf(\"%d\", fact(7)); }",
                   "5040"},
        ScriptCase{"arrays, literals and sizeof",
                   "char s[8] = \"abc\";\n"
                   "void main() { int a[5]; int i; for (i = 0; i < 5; i++) a[i] = i * i;\n"
                   " printf(\"%s %d %d\", s, a[4], sizeof(a)); }",
                   "abc 16 10"},
        ScriptCase{"switch with a default",
                   "void main() { int x; for (x = 0; x < 4; x++) switch (x) { case 1: printf(\"one \"); break;\n"
                   " case 2: printf(\"two \"); break; default: printf(\"d \"); } }",
                   "d one two d "},
        ScriptCase{"array arguments share the caller's storage",
                   "void fill(char t[]) { t[0] = 'z'; }\n"
                   "void main() { char b[4]; b = \"ab\"; fill(b); printf(\"%s\", b); }",
                   "zb"},
        ScriptCase{"a doubled per-cent sign", "void main() { printf(\"100%%\"); }", "100%"},
        ScriptCase{"a returned local keeps only its value",
                   "int f() { int x; x = 5; return x; }\nvoid main() { int y; y = f() + 1; printf(\"%d\", y); }", "6"},
        // Loops that leave the interpreter's plain steps and come back to them on every pass.
        ScriptCase{"floating steps inside a loop of integer steps",
                   "void main() { float f; int i; f = 0; for (i = 0; i < 1000; i++) f = f + 0.5;\n"
                   " printf(\"%.1f\", f); }",
                   "500.0"},
        ScriptCase{"char elements indexed by a long, narrowed on the store",
                   "unsigned char b[300];\n"
                   "void main() { long i; int n; for (i = 0; i < 300; i++) b[i] = i;\n"
                   " n = 0; for (i = 0; i < 300; i++) if (b[i] > 200) n++; printf(\"%d %d\", n, b[299]); }",
                   "55 43"},
        ScriptCase{"compound assignments of each width keep what the variable's type holds",
                   "void main() { int x; unsigned u; long l; x = 7; x /= 2; x %= 2; u = 65535; u += 2;\n"
                   " l = 1; l <<= 31; l >>= 30; printf(\"%d %u %ld\", x, u, l); }",
                   "1 1 2"},
        ScriptCase{"increments and compound assignments wrap at the variable's width, in and out of loops",
                   "unsigned char b[2];\n"
                   "void main() { unsigned u; int i, k; char c; unsigned char uc; float f;\n"
                   " u = 65535; u++; printf(\"%u \", u); u--; printf(\"%u \", u);\n"
                   " i = 32767; i++; printf(\"%ld \", (long)i); c = 100; c += 100; printf(\"%ld \", (long)c);\n"
                   " uc = 255; ++uc; printf(\"%u \", uc); b[0] = 255; printf(\"%u \", ++b[0]);\n"
                   " for (k = 0; k < 3; k++) u += 30000; printf(\"%u \", u);\n"
                   " if (u == 24463) printf(\"eq \"); f = 1.5; f++; printf(\"%.1f\", f); }",
                   "0 65535 -32768 -56 0 0 24463 eq 2.5"},
        ScriptCase{"an expression deeper than the operand stack's first storage",
                   "void main() { int v; v = 1; printf(\"%d\", v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v + (v)))))))))))))))))))))))))))))))))))))))); }", "40"}));

// Checks the state left behind by a run-time error in a loop: the message, the stopped script, the
// variables and the resting position all have to agree on the same statement.
TEST_F(EndToEnd, AnIndexThatLeavesItsArrayInsideALoopStopsTheScriptAtThatStatement)
{
    // Passes i = 0 to 9 are in range. The pass with i = 10 fails, although the loop itself would
    // go on to 19.
    Run("int a[10];\nint i;\nvoid main()\n{\n    for (i = 0; i < 20; i++)\n        a[i] = i;\n}\n");
    std::string errors = fixture.Errors();
    EXPECT_NE(errors.find("Array index (10) for 'a' out of range (9)\n\nScript name: T\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Line number: 6\n"), std::string::npos) << errors;
    // A script stopped by an error is not unloaded, so it can still be found and its variables can
    // be read.
    CommandFile* script = FindCommandFile("T");
    ASSERT_NE(script, nullptr);
    EXPECT_FALSE(script->active);
    // The loop had already stepped i to 10 when the store failed, and stopping undoes nothing.
    EXPECT_EQ(script->FindFunction("i")->value, 10u);
    // The position goes back to the mark of the failing statement and does not rest in the middle
    // of it. The line lookup below depends on that.
    EXPECT_EQ(script->pc, script->markPosition);
    ASSERT_NE(script->LineAt(script->pc), nullptr);
    EXPECT_EQ(script->LineAt(script->pc)->line, 6u);
    CFSymbol* a = script->FindFunction("a");
    ASSERT_NE(a, nullptr);
    // Ints take two bytes with the low byte first, so element 9 lies in bytes 18 and 19. It holds
    // 9, the last value stored before the error.
    EXPECT_EQ(a->data[18] | a->data[19] << 8, 9);
}

// A literal for a parameter of a declared size fills the start of storage of that size.
TEST_F(EndToEnd, ALiteralForASizedArrayParameterHasTheDeclaredStorage)
{
    // "ab" leaves 'b' (98) in s[1] and zeros from s[2] through s[99], while sizeof reports the
    // declared 100 and not the literal's length. The second printf fails while reading s[100], so
    // the output ends at the bar.
    EXPECT_EQ(Run("void Put(char s[100])\n{\n    s[50] = 'x';\n"
                  "    printf(\"%d %d %d %d %c|\", (long)s[1], (long)s[2], (long)s[99], (long)sizeof(s), s[50]);\n"
                  "    printf(\"%d\", (long)s[100]);\n}\n"
                  "void main() { Put(\"ab\"); }\n"),
              "98 0 0 100 x|");
    // Element 99 was readable above and 100 is refused, which puts the limit exactly at the
    // declared size.
    EXPECT_NE(fixture.Errors().find("Array index (100) for 's' out of range (99)"), std::string::npos) << fixture.Errors();
}

// A whole-array assignment of a literal is refused as the same initialiser is.
TEST_F(EndToEnd, ALiteralLongerThanTheArrayIsRefusedAsItsInitialiserIs)
{
    // The second argument names the script, so the messages of the two compiles can be told apart
    // in the joined error text.
    Run("void main() { char w[3] = \"abcdef\"; }\n", "INIT");
    Run("void main() { char w[3]; w = \"abcdef\"; }\n", "WHOLE");
    std::string errors = fixture.Errors();
    EXPECT_NE(errors.find("INIT.CMD(1): String too long for array 'w'"), std::string::npos) << errors;
    EXPECT_NE(errors.find("WHOLE.CMD(1): String too long for array 'w'"), std::string::npos) << errors;
    // The text is refused by the compiler, so no script object may come into being, not even a
    // stopped one.
    EXPECT_EQ(FindCommandFile("WHOLE"), nullptr);
}

// Here the failing access is a read of a local array, where the loop test above stores to a global
// one.
TEST_F(EndToEnd, ARunTimeErrorNamesTheScriptFileLineAndPosition)
{
    // The array has elements 0 to 2, so a[3] is one past the end. The statement is on the fifth
    // line of the source.
    Run("void main()\n{\n    int a[3];\n    int x;\n    x = a[3];\n}\n");
    std::string errors = fixture.Errors();
    EXPECT_NE(errors.find("Array index (3) for 'a' out of range (2)\n\nScript name: T\nFile name:   "), std::string::npos) << errors;
    // The directory in front of T.CMD differs between runs, so only the end of the path is
    // compared. Of the position only the leading zeros are checked, which leaves room for changes
    // in the generated code.
    EXPECT_NE(errors.find("T.CMD\nLine number: 5\nPC:          0000"), std::string::npos) << errors;
    ASSERT_NE(FindCommandFile("T"), nullptr);
    EXPECT_FALSE(FindCommandFile("T")->active);
}

// The library has no main function, so it stays loaded after its run and its public symbols can be
// used by scripts that come later.
TEST_F(EndToEnd, PublicsOfOneScriptServeAnother)
{
    Write("LIB.CMD", "public int scale = 3;\npublic int times(int n) { return n * scale; }\n");
    // The library has to be loaded before the caller runs, because the caller's extern is served
    // from the scripts loaded at that time.
    RunCommandFile((fixture.Dir() / "LIB").string(), "", "", 0);
    ASSERT_NE(FindCommandFile("LIB"), nullptr) << fixture.Errors();
    // times(14) reads `scale` from the library's own globals: 14 * 3 = 42.
    EXPECT_EQ(Run("extern int times(int n);\nvoid main() { printf(\"%d\", times(14)); }"), "42") << fixture.Errors();
}

// While setname runs, the calling script and the script that owns the code differ. The literal has
// to be taken from the owner's text.
TEST_F(EndToEnd, ALiteralInAPublicFunctionComesFromTheScriptThatOwnsTheCode)
{
    Write("NAMES.CMD", "public char name[8];\npublic void setname() { name = \"bee\"; }\n");
    RunCommandFile("NAMES", "", "", 0);
    ASSERT_NE(FindCommandFile("NAMES"), nullptr) << fixture.Errors();
    // The caller prints a longer literal of its own first. If setname took its text from the
    // caller, the second word would not be "bee".
    EXPECT_EQ(Run("extern void setname();\nextern char name[8];\n"
                  "void main() { printf(\"%s \", \"zzzzzz\"); setname(); printf(\"%s\", name); }"),
              "zzzzzz bee")
        << fixture.Errors();
}

// Follows a stream from fopen to the file on disk and checks that closing it twice is reported and
// leaves nothing open.
TEST_F(EndToEnd, FilesAreWrittenThroughScriptStreams)
{
    Run("void main() { unsigned long f; f = fopen(\"out.txt\", \"w\"); fprintf(f, \"n=%d\\n\", 7); fclose(f);\n"
        " fclose(f); }");
    std::ifstream in(fixture.Dir() / "out.txt");
    std::string line;
    std::getline(in, line);
    // getline drops the line end, so the \n written by fprintf does not show up here.
    EXPECT_EQ(line, "n=7");
    // The second fclose finds the stream closed.
    EXPECT_NE(fixture.Errors().find("fclose():  Invalid stream id"), std::string::npos) << fixture.Errors();
    // The failed second fclose must not disturb the count, and no stream may outlive the script.
    EXPECT_EQ(OpenScriptStreamCount(), 0u);
}

// The inode number tells whether the file was written again. A new file is made while the old one
// still exists and is then renamed over it, so the numbers differ even if both writes fall within
// the same clock tick.
TEST_F(EndToEnd, APseudoCodeFileIsReusedWhileUpToDateAndCompiledAgainWhenTheSourceChanges)
{
    // This first run compiles T.CMD and leaves T.PRO behind, which the later runs either reuse or
    // replace.
    Run("void main() { printf(\"a\"); }");
    struct stat first;
    ASSERT_EQ(::stat((fixture.Dir() / "T.PRO").c_str(), &first), 0);
    // Drops the first run's output, so that the check below sees only what the reused file prints.
    Messages().clear();
    // Reused: the file stays as it was.
    RunCommandFile((fixture.Dir() / "T").string(), "", "", 0);
    struct stat again;
    ::stat((fixture.Dir() / "T.PRO").c_str(), &again);
    EXPECT_EQ(again.st_ino, first.st_ino); // not written again
    EXPECT_EQ(fixture.Output(), "a");
    // Other defines compile it again.
    Messages().clear();
    // The source is unchanged here. Only the defines differ from those the file was compiled with,
    // and that alone has to rule out reuse.
    RunCommandFile((fixture.Dir() / "T").string(), "", "X=1", 0);
    ::stat((fixture.Dir() / "T.PRO").c_str(), &again);
    EXPECT_NE(again.st_ino, first.st_ino); // written anew (a new file renamed over the old)
    EXPECT_EQ(fixture.Output(), "a");
}

// A pseudo-code file newer than its source that the loader refuses as damaged is compiled once
// more and loaded again; a refusal that a new compile would meet again (a public symbol that
// another script has, a failing initialisation) leaves the file as it is.
TEST_F(EndToEnd, ADamagedPseudoCodeFileIsCompiledAgainOnce)
{
    // Has no main function, so it stays loaded and holds the public name `keep` that the CLASH
    // script declares again.
    Write("KEEP.CMD", "public int keep = 1;\n");
    RunCommandFile("KEEP", "", "", 0);
    ASSERT_NE(FindCommandFile("KEEP"), nullptr) << fixture.Errors();
    // `damage` asks for the file to be cut before the second run, and `compiledAgain` says whether
    // that run has to write a new one.
    struct Case {
        const char* name;
        const char* source;
        bool damage;
        const char* output;  // of the second run
        bool compiledAgain;
    };
    // Only CUT has a damaged file. CLASH is refused because `keep` is taken, and INIT because no
    // script provides `nowhere`. A new compile would change neither of these, so their files must
    // stay.
    const Case cases[] = {
        {"CUT", "void main() { printf(\"a\"); }\n", true, "a", true},
        {"CLASH", "public int keep = 2;\nvoid main() { printf(\"b\"); }\n", false, "", false},
        {"INIT", "extern int nowhere;\nint x = nowhere;\nvoid main() { printf(\"c\"); }\n", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pro = fixture.Dir() / (std::string(c.name) + ".PRO");
        Write(std::string(c.name) + ".CMD", c.source);
        // The first run is only there to produce the pseudo-code file. For CLASH and INIT the load
        // is refused after the compile has written it.
        RunCommandFile(c.name, "", "", 0);
        // A script still loaded under this name would make the second run stop with "already
        // loaded".
        if (CommandFile* left = FindCommandFile(c.name))
            CommandFile::Terminate(left);
        ASSERT_TRUE(std::filesystem::exists(pro)) << fixture.Errors();
        // One missing byte at the end is enough for the loader to refuse the file.
        if (c.damage)
            std::filesystem::resize_file(pro, std::filesystem::file_size(pro) - 1);
        // Newer than its source by its time: the reuse rule takes it.
        std::filesystem::last_write_time(pro, std::filesystem::last_write_time(fixture.Dir() / (std::string(c.name) + ".CMD")) +
                                                  std::chrono::seconds(10));
        struct stat before {};
        ASSERT_EQ(::stat(pro.c_str(), &before), 0);
        // The first run of CLASH and INIT has already reported errors. Without this the checks
        // below could pass on those old messages.
        Messages().clear();
        RunCommandFile(c.name, "", "", 0);
        struct stat after {};
        ASSERT_EQ(::stat(pro.c_str(), &after), 0);
        EXPECT_EQ(fixture.Output(), c.output) << fixture.Errors();
        // Both directions count: the damaged file must be replaced, and the two intact ones must
        // keep their inode.
        EXPECT_EQ(after.st_ino != before.st_ino, c.compiledAgain) << fixture.Errors();
        // CUT prints its "a" in the second run, yet the refusal that led to the new compile is
        // still reported.
        EXPECT_FALSE(fixture.Errors().empty());
        if (CommandFile* left = FindCommandFile(c.name))
            CommandFile::Terminate(left);
    }
    // Compiled again, the file is whole: the next run takes it as it is, and says nothing.
    struct stat whole {};
    // Taken after the loop, so this is the inode of the repaired file and not of the one that was
    // cut.
    ASSERT_EQ(::stat((fixture.Dir() / "CUT.PRO").c_str(), &whole), 0);
    Messages().clear();
    RunCommandFile("CUT", "", "", 0);
    struct stat again {};
    ::stat((fixture.Dir() / "CUT.PRO").c_str(), &again);
    EXPECT_EQ(again.st_ino, whole.st_ino);
    EXPECT_EQ(fixture.Output(), "a");
    EXPECT_EQ(fixture.Errors(), "");
}

// Goes through the ways a script can fail to start: it does not compile, it cannot be found, or it
// is loaded already.
TEST_F(EndToEnd, CompileErrorsAndMissingOrLoadedFilesAreReported)
{
    Write("BAD.CMD", "void main()\n{\n    x = 1;\n}\n");
    RunCommandFile("BAD", "", "", 0);
    // x is used on the third line without a declaration, and the message has to carry that line
    // number.
    EXPECT_NE(fixture.Errors().find("(3)"), std::string::npos) << fixture.Errors();
    EXPECT_NE(fixture.Errors().find("Undefined symbol 'x'"), std::string::npos) << fixture.Errors();
    Messages().clear();
    RunCommandFile("nosuchdir/NONE", "", "", 0);
    // The name is repeated as it was given, with its directory and without an added extension. The
    // exact match also rules out further messages.
    EXPECT_EQ(fixture.Errors(), "Unable to find script file: nosuchdir/NONE|");
    Messages().clear();
    Write("IDLE.CMD", "public int idle = 1;\n");
    // Lower case finds IDLE.CMD, so the lookup does not depend on the case of the name.
    RunCommandFile("idle", "", "", 0);
    // Different case and an explicit extension still lead to the same script name, so this run is
    // refused as a second load.
    RunCommandFile("Idle.cmd", "", "", 0);
    EXPECT_EQ(fixture.Errors(), "Script file 'IDLE' is already loaded|");
}

// The compiler's messages reach the program as errors: one that belongs to no line says
// "Error" no second time, one at a line keeps the shape that marks that line.
TEST_F(EndToEnd, ACompileErrorSaysErrorOnce)
{
    // Where the pseudo-code file goes stands a directory: the compile cannot write it.
    std::filesystem::create_directory(fixture.Dir() / "BIG.PRO");
    // This source is valid, so the only thing that can fail is writing BIG.PRO.
    Write("BIG.CMD", "void main() { printf(\"ran\"); }\n");
    Write("BAD.CMD", "void main()\n{\n    x = 1;\n}\n");
    // `starts` is the required beginning of the message: without the word "Error" where no line is
    // known, with it where a line is named.
    const struct {
        const char* name;
        std::string starts;
    } rows[] = {{"BIG", "Unable to write 'BIG.PRO': "}, {"BAD", "Error BAD.CMD(3): "}};
    for (const auto& row : rows) {
        Messages().clear();
        RunCommandFile(row.name, "", "", 0);
        ASSERT_EQ(Messages().size(), 1u) << row.name << ": " << fixture.Errors();
        EXPECT_EQ(Messages()[0].flags, "s") << row.name;
        // rfind with position 0 only matches at the very start, so this is a prefix test.
        EXPECT_EQ(Messages()[0].text.rfind(row.starts, 0), 0u) << Messages()[0].text;
        // The search begins at index 1, so it passes over an "Error" at the start and finds only a
        // second one.
        EXPECT_EQ(Messages()[0].text.find("Error", 1), std::string::npos) << Messages()[0].text;
    }
    EXPECT_EQ(fixture.Output(), "");
}

TEST_F(EndToEnd, ARestartRunsTheScriptAgainFromItsSource)
{
    // R has a main function and ends after printing once. K below has none and stays loaded, which
    // a restart needs.
    Write("R.CMD", "public int runs;\nvoid main() { printf(\"run \"); }\n");
    RunCommandFile("R", "", "", 0);
    EXPECT_EQ(fixture.Output(), "run ");
    Write("K.CMD", "public int keep = 1;\n");
    RunCommandFile("K", "", "", 0);
    CommandFile* kept = FindCommandFile("K");
    ASSERT_NE(kept, nullptr);
    RestartCommandFile(kept);
    EXPECT_NE(FindCommandFile("K"), nullptr);
    // The restart has to build a new script object. The old pointer is only compared here and must
    // not be read any more.
    EXPECT_NE(FindCommandFile("K"), kept);
}

// The include file's time is compared for being the same, not for being newer. Otherwise a file
// restored from an older copy would go unnoticed.
TEST_F(EndToEnd, AnIncludeFileTouchedEvenToAnEarlierTimeCompilesAgain)
{
    Write("PART.H", "int part = 5;\n");
    Write("I.CMD", "#include \"PART.H\"\nvoid main() { printf(\"%d\", part); }\n");
    RunCommandFile("I", "", "", 0);
    EXPECT_EQ(fixture.Output(), "5") << fixture.Errors();
    struct stat before;
    ASSERT_EQ(::stat((fixture.Dir() / "I.PRO").c_str(), &before), 0);
    // Two seconds back: a different DOS time, older than the pseudo-code file.
    Write("PART.H", "int part = 6;\n");
    // DOS times count in steps of two seconds. A smaller shift could round to the same stored time
    // and the change would not be seen.
    auto earlier = std::filesystem::last_write_time(fixture.Dir() / "PART.H") - std::chrono::seconds(4);
    std::filesystem::last_write_time(fixture.Dir() / "PART.H", earlier);
    Messages().clear();
    // I.CMD itself has not changed, so the 6 can only come from a compile that read PART.H again.
    RunCommandFile("I", "", "", 0);
    EXPECT_EQ(fixture.Output(), "6") << fixture.Errors();
}

// The program directory is searched for a bare name only. A name with a directory part is taken as
// a path and not looked for there.
TEST_F(EndToEnd, ABareNameIsFoundInTheProgramDirectoryAPathIsNot)
{
    std::string programDir = ProgramDir();
    auto other = fixture.Dir() / "prog";
    std::filesystem::create_directories(other);
    // The compiler library is loaded from the program directory, so the temporary directory needs
    // its own copy before PD can be compiled.
    std::filesystem::copy_file(programDir + "CCOMP32.DLL", other / "CCOMP32.DLL");
    std::ofstream(other / "PD.CMD") << "void main() { printf(\"from the program directory\"); }\n";
    SetProgramDir(other.string() + "/");
    RunCommandFile("pd", "", "", 0);
    RunCommandFile("sub/PD", "", "", 0);
    // The program directory is shared by the whole process, so it is put back before the checks,
    // for the tests that follow.
    SetProgramDir(programDir);
    EXPECT_EQ(fixture.Output(), "from the program directory");
    EXPECT_EQ(fixture.Errors(), "Unable to find script file: sub/PD|");
}

// A message text and the place an editor should mark for it. With nothing to mark, the file is
// empty and the line is -1.
struct MarkCase {
    const char* message;
    const char* file;
    int line; // -1: nothing marked
};

class CompilerMessages : public ::testing::TestWithParam<MarkCase> {};

// These are at namespace level because the callback below captures nothing and needs somewhere to
// leave what it received.
std::string g_markedFile;
// The callback delivers an unsigned 16-bit line, so -1 can never be a real line number.
int g_markedLine = -1;

TEST_P(CompilerMessages, MarkTheLineTheyName)
{
    ScriptFixture fixture;
    g_markedFile.clear();
    g_markedLine = -1;
    // Stands in for the editor window and records the place it is asked to show.
    ScriptWindows().showEditorLine = [](const char* path, uint16_t line) {
        g_markedFile = path;
        g_markedLine = line;
    };
    CmdfError(GetParam().message);
    // The hook table outlives this test, so the callback is taken out again before another test
    // reports an error.
    ScriptWindows().showEditorLine = nullptr;
    EXPECT_EQ(Messages().back().text, GetParam().message); // shown as it stands
    EXPECT_EQ(g_markedLine, GetParam().line);
    EXPECT_EQ(g_markedFile, GetParam().file);
}

// Spaces around the brackets and the number are accepted, but 7a is not read as 7, and without
// brackets nothing is marked. The per-cent sign in the first message shows that the text is not
// used as a format.
INSTANTIATE_TEST_SUITE_P(Shapes, CompilerMessages,
    ::testing::Values(MarkCase{"Error X.CMD(7): ';' expected 100%", "X.CMD", 7},
                      MarkCase{"Error X.CMD ( 7 ) : spaced", "X.CMD", 7},
                      MarkCase{"Error X.CMD(7a): not a number", "", -1},
                      MarkCase{"Error X.CMD", "", -1}));

} // namespace
