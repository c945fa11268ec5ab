// The script compiler: the code patterns the interpreter's contract fixes, the messages of wrong
// scripts, the pseudo-code file on disk, and hostile input.
#include "CompileHelpers.h"
#include "StepContract.h"
#include "ccomp/DifferentialPrograms.h"

#include "ccomp/Builtins.h"
#include "ccomp/ProLister.h"
#include "ccomp/ProWriter.h"
#include "script/pcode/ProRead.h"
#include "common/FileSave.h"
#include "tests/common/Unprivileged.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace ccomp_test;

namespace {

// Pairs a script with the exact disassembly it must compile to. The rows of kListings feed the
// parameterised Listing test, which compiles the script in memory, compares the listing and then
// checks the step contract on the same image.
struct ListingCase {
    const char* name;
    const char* script;
    // The whole listing, compared character by character. In the && listing a conditional jump
    // leaves the tested value on the stack: the path that falls through pops it at 0013 and the
    // path that jumps pops it at 0022. Without either POP the two paths would meet at different
    // stack depths.
    const char* code;
};

// Each expected line begins with the code offset in hex, so a change in the length of an
// instruction shifts the offsets and jump targets after it. In these listings MARK, CLEAR, POP,
// APPLY and RETURN take 1 byte, OPERATOR 2, a jump 3 and PUSH 7. A SWITCH takes 3 plus 9 for each
// entry, default included: the three-entry table at 0009 ends at 0009 + 30 bytes = 0027, and the
// one-entry table at 005B ends at 0067.
const ListingCase kListings[] = {
    {"statement marks and expression order", "void main() { int x; x = 1 + 2; }",
     "0000  MARK\n0001  CLEAR\n0002  PUSH local 0 x\n0009  PUSH int 1\n0010  PUSH int 2\n0017  OPERATOR ADD\n"
     "0019  APPLY\n001A  OPERATOR ASSIGN\n001C  APPLY\n001D  MARK\n001E  CLEAR\n001F  RETURN\n"},
    {"if and else jump to statement marks with step-ending jumps",
     "void main() { int x; if (x) x = 1; else x = 2; }",
     "0000  MARK\n0001  CLEAR\n0002  PUSH local 0 x\n0009  JUMP_FALSE 0022\n000C  MARK\n000D  CLEAR\n"
     "000E  PUSH local 0 x\n0015  PUSH int 1\n001C  OPERATOR ASSIGN\n001E  APPLY\n001F  JUMP_END 0035\n"
     "0022  MARK\n0023  CLEAR\n0024  PUSH local 0 x\n002B  PUSH int 2\n0032  OPERATOR ASSIGN\n0034  APPLY\n"
     "0035  MARK\n0036  CLEAR\n0037  RETURN\n"},
    {"while with break and continue",
     "void main() { int i; while (i < 5) { if (i == 2) break; i++; continue; } }",
     "0000  MARK\n0001  CLEAR\n0002  PUSH local 0 i\n0009  PUSH int 5\n0010  OPERATOR LESS\n0012  APPLY\n"
     "0013  JUMP_FALSE 0045\n0016  MARK\n0017  CLEAR\n0018  PUSH local 0 i\n001F  PUSH int 2\n"
     "0026  OPERATOR EQUAL\n0028  APPLY\n0029  JUMP_FALSE 0031\n002C  MARK\n002D  CLEAR\n002E  JUMP_END 0045\n"
     "0031  MARK\n0032  CLEAR\n0033  PUSH local 0 i\n003A  OPERATOR POST_INC\n003C  APPLY\n003D  MARK\n"
     "003E  CLEAR\n003F  JUMP_END 0000\n0042  JUMP_END 0000\n0045  MARK\n0046  CLEAR\n0047  RETURN\n"},
    {"do-while with a short-circuit condition",
     "void main() { int i; do i++; while (i < 3 && !i); }",
     "0000  MARK\n0001  MARK\n0002  CLEAR\n0003  PUSH local 0 i\n000A  OPERATOR POST_INC\n000C  APPLY\n"
     "000D  MARK\n000E  CLEAR\n000F  PUSH local 0 i\n0016  PUSH int 3\n001D  OPERATOR LESS\n001F  APPLY\n"
     "0020  JUMP_FALSE 002E\n0023  POP\n0024  PUSH local 0 i\n002B  JUMP_FALSE 0000\n002E  MARK\n"
     "002F  CLEAR\n0030  RETURN\n"},
    {"&& and || in a value give int 1 or 0 through jumps, operands popped on every path",
     "int a, b, c; void main() { c = a && b || !c; }",
     "0000  MARK\n0001  CLEAR\n0002  PUSH global 2 c\n0009  PUSH global 0 a\n0010  JUMP_FALSE 0022\n"
     "0013  POP\n0014  PUSH global 1 b\n001B  JUMP_TRUE 0031\n001E  POP\n001F  JUMP 0023\n0022  POP\n"
     "0023  PUSH global 2 c\n002A  JUMP_TRUE 003C\n002D  POP\n002E  JUMP 0032\n0031  POP\n0032  PUSH int 1\n"
     "0039  JUMP 0044\n003C  POP\n003D  PUSH int 0\n0044  OPERATOR ASSIGN\n0046  APPLY\n0047  MARK\n"
     "0048  CLEAR\n0049  RETURN\n"},
    {"a float comparison in a value gives an int through jumps", "float f; int r; void main() { r = f < 1.0; }",
     "0000  MARK\n0001  CLEAR\n0002  PUSH global 1 r\n0009  PUSH global 0 f\n0010  PUSH float 1\n"
     "0017  OPERATOR LESS\n0019  APPLY\n001A  JUMP_FALSE 0028\n001D  POP\n001E  PUSH int 1\n0025  JUMP 0030\n"
     "0028  POP\n0029  PUSH int 0\n0030  OPERATOR ASSIGN\n0032  APPLY\n0033  MARK\n0034  CLEAR\n0035  RETURN\n"},
    {"calls push the function, the arguments and their count; returns give a plain value cast to the result type",
     "long g(int a) { return a; } void main() { long v; v = g(3); }",
     "0000  MARK\n0001  CLEAR\n0002  PUSH long 0\n0009  PUSH int 0\n0010  PUSH local 0 a\n0017  OPERATOR ADD\n"
     "0019  APPLY\n001A  OPERATOR CAST\n001C  APPLY\n001D  RETURN\n001E  MARK\n001F  CLEAR\n0020  PUSH long 0\n"
     "0027  RETURN\n0028  MARK\n0029  CLEAR\n002A  PUSH local 0 v\n0031  PUSH global 0 g\n0038  PUSH int 3\n"
     "003F  PUSH int 1\n0046  OPERATOR CALL\n0048  APPLY\n0049  OPERATOR ASSIGN\n004B  APPLY\n004C  MARK\n"
     "004D  CLEAR\n004E  RETURN\n"},
    {"switch tables, a shared default, and the jump past a table without default",
     "void main() { int x; switch (x) { case 1: x = 5; break; case -2: default: x = 6; } "
     "switch (x) { case 7: x = 1; } }",
     "0000  MARK\n0001  CLEAR\n0002  PUSH local 0 x\n"
     "0009  SWITCH 3 entries; int 1 -> 0027; int -2 -> 003F; default -> 003F\n0027  MARK\n0028  CLEAR\n"
     "0029  PUSH local 0 x\n0030  PUSH int 5\n0037  OPERATOR ASSIGN\n0039  APPLY\n003A  MARK\n003B  CLEAR\n"
     "003C  JUMP_END 0052\n003F  MARK\n0040  CLEAR\n0041  PUSH local 0 x\n0048  PUSH int 6\n"
     "004F  OPERATOR ASSIGN\n0051  APPLY\n0052  MARK\n0053  CLEAR\n0054  PUSH local 0 x\n"
     "005B  SWITCH 1 entries; int 7 -> 006A\n0067  JUMP_END 007D\n006A  MARK\n006B  CLEAR\n"
     "006C  PUSH local 0 x\n0073  PUSH int 1\n007A  OPERATOR ASSIGN\n007C  APPLY\n007D  MARK\n007E  CLEAR\n"
     "007F  RETURN\n"},
    {"the conditional operator keeps the stack balanced", "int a, b; void main() { a = a ? b : 2; }",
     "0000  MARK\n0001  CLEAR\n0002  PUSH global 0 a\n0009  PUSH global 0 a\n0010  JUMP_FALSE 001E\n0013  POP\n"
     "0014  PUSH global 1 b\n001B  JUMP 0026\n001E  POP\n001F  PUSH int 2\n0026  OPERATOR ASSIGN\n0028  APPLY\n"
     "0029  MARK\n002A  CLEAR\n002B  RETURN\n"},
    {"initialisation code after the functions, ended by JUMP_END FFFF",
     "int n = 2; char s[4] = \"ab\"; void main() { }",
     "0000  MARK\n0001  CLEAR\n0002  RETURN\n0003  MARK\n0004  CLEAR\n0005  PUSH global 0 n\n000C  PUSH int 2\n"
     "0013  OPERATOR ASSIGN\n0015  APPLY\n0016  MARK\n0017  CLEAR\n0018  PUSH global 1 s\n001F  PUSH literal 0\n"
     "0026  OPERATOR ASSIGN\n0028  APPLY\n0029  JUMP_END FFFF\n"},
    {"goto jumps back to a label's statement mark", "void main() { int i; again: i++; if (i < 3) goto again; }",
     "0000  MARK\n0001  CLEAR\n0002  PUSH local 0 i\n0009  OPERATOR POST_INC\n000B  APPLY\n000C  MARK\n"
     "000D  CLEAR\n000E  PUSH local 0 i\n0015  PUSH int 3\n001C  OPERATOR LESS\n001E  APPLY\n"
     "001F  JUMP_FALSE 0027\n0022  MARK\n0023  CLEAR\n0024  JUMP_END 0000\n0027  MARK\n0028  CLEAR\n"
     "0029  RETURN\n"},
    {"arrays: whole-array string assignment, by-reference arguments, literals, elements",
     "void f(char s[]) { } void main() { char t[4]; t = \"xy\"; f(t); f(\"lit\"); t[1] = 65; }",
     "0000  MARK\n0001  CLEAR\n0002  RETURN\n0003  MARK\n0004  CLEAR\n0005  PUSH local 0 t\n"
     "000C  PUSH literal 0\n0013  OPERATOR ASSIGN\n0015  APPLY\n0016  MARK\n0017  CLEAR\n0018  PUSH global 0 f\n"
     "001F  PUSH local 0 t\n0026  PUSH int 1\n002D  OPERATOR CALL\n002F  APPLY\n0030  MARK\n0031  CLEAR\n"
     "0032  PUSH global 0 f\n0039  PUSH literal 1\n0040  PUSH int 1\n0047  OPERATOR CALL\n0049  APPLY\n"
     "004A  MARK\n004B  CLEAR\n004C  PUSH local 0 t\n0053  PUSH int 1\n005A  OPERATOR INDEX\n005C  APPLY\n"
     "005D  PUSH char 65\n0064  OPERATOR ASSIGN\n0066  APPLY\n0067  MARK\n0068  CLEAR\n0069  RETURN\n"},
    {"a char compound the interpreter cannot do in place is lowered, its index kept once; an unsigned char meets an int as an int",
     "void main() { unsigned char a[4]; int i; unsigned char u; a[i++] -= 1; i = u > i; }",
     "0000  MARK\n0001  CLEAR\n0002  PUSH local 0 a\n0009  PUSH local 3 (temporary 1)\n0010  PUSH local 1 i\n"
     "0017  OPERATOR POST_INC\n0019  APPLY\n001A  OPERATOR ASSIGN\n001C  APPLY\n001D  OPERATOR INDEX\n"
     "001F  APPLY\n0020  PUSH uchar 0\n0027  PUSH int 0\n002E  PUSH local 0 a\n0035  PUSH local 3 (temporary 1)\n"
     "003C  OPERATOR INDEX\n003E  APPLY\n003F  OPERATOR CAST\n0041  APPLY\n0042  PUSH int 1\n0049  OPERATOR SUB\n"
     "004B  APPLY\n004C  OPERATOR CAST\n004E  APPLY\n004F  OPERATOR ASSIGN\n0051  APPLY\n0052  MARK\n"
     "0053  CLEAR\n0054  PUSH local 1 i\n005B  PUSH int 0\n0062  PUSH local 2 u\n0069  OPERATOR CAST\n"
     "006B  APPLY\n006C  PUSH local 1 i\n0073  OPERATOR GREATER\n0075  APPLY\n0076  OPERATOR ASSIGN\n"
     "0078  APPLY\n0079  MARK\n007A  CLEAR\n007B  RETURN\n"},
};

class Listing : public testing::TestWithParam<ListingCase> {};

TEST_P(Listing, CodeMatches)
{
    ScratchDir dir;
    Result r = CompileText(dir, GetParam().script);
    // A failed compile stops the test here, before an unusable image is listed. The message list
    // may be empty even then, so it is tested before its first element is printed.
    ASSERT_EQ(r.status, 0) << (r.messages.empty() ? "" : r.messages[0]);
    EXPECT_EQ(ccomp::Disassemble(r.image), GetParam().code);
    // CheckStepContract gives a description of what it found, and an empty string stands for a
    // contract that is kept.
    EXPECT_EQ(CheckStepContract(r.image), "");
}

// Makes one test out of each row, so a wrong listing fails by itself and the other rows still run.
INSTANTIATE_TEST_SUITE_P(Patterns, Listing, testing::ValuesIn(kListings));

// The differential programs, whose output the script tests compare with C's, keep the step
// contract too.
TEST(CompilerDifferential, ProgramsKeepTheStepContract)
{
    // The fixed programs are copied into strings so that the generated bodies can join them and go
    // through the same loop.
    std::vector<std::string> bodies(std::begin(difftest::kPrograms), std::end(difftest::kPrograms));
    bodies.push_back(difftest::GeneratedExpressionsBody());
    bodies.push_back(difftest::GeneratedSixteenBitBodies().script);
    for (const std::string& body : bodies) {
        ScratchDir dir;
        // The bodies are not complete scripts: the shared prelude has to stand in front of each
        // before it is compiled.
        Result r = CompileText(dir, std::string(difftest::kScriptPrelude) + body);
        ASSERT_EQ(r.status, 0) << (r.messages.empty() ? "" : r.messages[0]) << body;
        EXPECT_EQ(CheckStepContract(r.image), "") << body;
    }
}

} // namespace

namespace {

// A wrong script with the line and the text of the one message it must give. The "Error
// path(line): " part is not stored, because the path lies in a scratch directory and is known only
// when the test runs.
struct ErrorCase {
    const char* script;
    // Counted from 1 in the script text, with each \n in the literal ending a line.
    int line;
    const char* text;
};

const ErrorCase kErrors[] = {
    {"void main()\n{\n    x = 1;\n}\n", 3, "Undefined symbol 'x'"},
    {"void main()\n{\n    int a\n    a = 1;\n}\n", 4, "';' expected before 'a'"},
    {"void main()\n{\n    printf(\"%d\n\", 1);\n}\n", 3, "Unterminated string"},
    {"/* open\n\nvoid main() {}\n", 1, "Unterminated comment"},
    {"void main()\n{\n    int a;\n", 2, "'}' expected before end of file"},
    {"#if 1\nvoid main() {}\n", 1, "#if without #endif"},
    {"#endif\n", 1, "#endif without #if"},
    {"#define F(a, b) a + b\nvoid main() { int x; x = F(1); }\n", 2, "Wrong number of macro arguments"},
    {"#error no target selected\n", 1, "#error no target selected"},
    {"#include \"MISSING.H\"\n", 1, "Unable to find include file 'MISSING.H'"},
    {"#pragma once\n#bogus\n", 2, "Unknown preprocessor directive 'bogus'"},
    {"int f(int a);\nvoid main()\n{\n    f(1, 2);\n}\n", 4, "Too many arguments in call to 'f'"},
    {"void main()\n{\n    strcpy();\n}\n", 3, "Too few arguments in call to 'strcpy'"},
    {"void main()\n{\n    int a;\n    strlen(a);\n}\n", 4, "Argument 1 of 'strlen' must be an array"},
    {"void main()\n{\n    char s[4];\n    sin(s);\n}\n", 4, "Argument 1 of 'sin' must be a value, not an array"},
    {"void main()\n{\n    WorkFieldWidth = 3;\n}\n", 3, "Cannot modify read-only 'WorkFieldWidth'"},
    {"const char msg[] = \"hi\";\nvoid main()\n{\n    strcpy(msg, \"x\");\n}\n", 4,
     "Argument 1 of 'strcpy': the function writes into the read-only array 'msg'"},
    {"void main()\n{\n    int a;\n    3 = a;\n}\n", 4, "Lvalue required"},
    {"void main()\n{\n    break;\n}\n", 3, "'break' outside a loop or switch"},
    {"void main()\n{\n    goto nowhere;\n}\n", 3, "Label 'nowhere' is not defined"},
    {"void main()\n{\n    int x;\n    switch (x) { case 1: x = 2; case 1: x = 3; }\n}\n", 4, "Duplicate case value 1"},
    // Labels that become one value in the promoted selector's type.
    {"void main()\n{\n    unsigned u;\n    switch (u) { case -1: u = 2; case 65535: u = 3; }\n}\n", 4,
     "Case labels -1 and 65535 are one value (65535) as unsigned int"},
    {"void main()\n{\n    char c;\n    switch (c) { case 1: c = 2; case 65537L: c = 3; }\n}\n", 4,
     "Case labels 1 and 65537 are one value (1) as int"},
    {"int g();\nvoid main()\n{\n    g();\n}\n", 1, "Function 'g' is used but not defined"},
    {"public void main()\n{\n}\n", 1, "Function 'main' cannot be public"},
    {"public int printf;\n", 1, "Public symbol 'printf' has the name of a built-in"},
    {"int a;\nint a;\n", 2, "Redefinition of 'a'"},
    {"void main()\n{\n    float f;\n    f = f % 2;\n}\n", 4, "Operator % needs integer operands"},
    {"void main()\n{\n    int a[70000];\n}\n", 3, "Array size must be between 1 and 65535"},
    {"void main()\n{\n    char s[2] = \"long\";\n}\n", 3, "String too long for array 's'"},
    {"void f(char s[])\n{\n    s = \"x\";\n}\n", 3, "Only an array of known size can be assigned as a whole"},
    {"shell int regs[4];\n", 1, "A shell variable is a scalar declared at file level without initialiser"},
    {"void main()\n{\n    int x;\n    x = 99999999999;\n}\n", 4, "Constant too large: 99999999999"},
    {"void v() {}\nvoid main()\n{\n    int x;\n    x = v();\n}\n", 5, "Assignment: a void value cannot be used"},
};

TEST(CompilerErrors, MessageAndLine)
{
    for (const ErrorCase& c : kErrors) {
        ScratchDir dir;
        Result r = CompileText(dir, c.script);
        EXPECT_NE(r.status, 0) << c.script;
        // Exactly one message is expected, so a compiler that went on after the first error and
        // reported others behind it would fail here. The ASSERT also protects the access to
        // messages[0] below.
        ASSERT_EQ(r.messages.size(), 1u) << c.script;
        // The full text is compared, so the prefix, the path as it was given in the request and
        // the line in parentheses are fixed along with the wording.
        EXPECT_EQ(r.messages[0], "Error " + r.path + "(" + std::to_string(c.line) + "): " + c.text) << c.script;
    }
}

TEST(CompilerErrors, TruncatedConstantIsAWarning)
{
    ScratchDir dir;
    Result r = CompileText(dir, "unsigned char c = 300;\nvoid main()\n{\n    int i;\n    i = 70000;\n    i = -5;\n}\n");
    // Warnings go through the same message callback as errors but leave the status at 0, so a
    // caller has to judge success by the status and not by whether messages came.
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0], "Warning " + r.path + "(1): Constant 300 does not fit in unsigned char and is truncated");
    EXPECT_EQ(r.messages[1], "Warning " + r.path + "(5): Constant 70000 does not fit in int and is truncated");
}

// The compile path marks the line from the message's second and third pieces.
TEST(CompilerErrors, IncludedFileIsNamedWithItsOwnLine)
{
    ScratchDir dir;
    dir.Write("defs.h", "int ok;\n\nint bad = ;\n");
    Result r = CompileText(dir, "#include \"DEFS.H\"\nvoid main() {}\n");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "Error " + dir.Path() + "/defs.h(3): Syntax error at ';'");
}

TEST(CompilerErrors, MacroExpansionKeepsTheLineOfItsUse)
{
    ScratchDir dir;
    Result r = CompileText(dir, "#define BAD(x) x +\nvoid main()\n{\n    int a;\n    a = BAD(1);\n}\n");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "Error " + r.path + "(5): Syntax error at ';'");
}

// ---------------------------------------------------------------- preprocessor and language

TEST(Compiler, PreprocessorFeatures)
{
    // One script runs the conditional, include and macro features together. Its globals are the
    // evidence: a branch wrongly taken or skipped changes their number or order, or runs into the
    // #error line.
    ScratchDir dir;
    std::string inc = dir.Path() + "/inc";
    std::filesystem::create_directory(inc);
    // Stored as Common.h but included as <common.h>. The directory is reached only through the
    // includes argument, as the file does not lie next to the script.
    dir.Write("inc/Common.h", "#define TWICE(v) ((v) * 2)\n#define NAME \"zenta\"\n");
    // The defines argument separates its entries with semicolons, and an entry may carry a value
    // after '='. LIMIT becomes 10 because __ZENTA is defined, 10 * 2 == 20 lets limit be declared,
    // and CAT(va, lue) pastes the name value, initialised from DEBUG.
    Result r = CompileText(dir,
                           "#include <common.h>\n"
                           "#ifdef __ZENTA\n#define LIMIT 10\n#elif defined(OTHER)\n#define LIMIT 20\n#else\n"
                           "#error unknown\n#endif\n"
                           "#if LIMIT * 2 == 20 && !defined(UNSET)\nint limit = TWICE(LIMIT);\n#endif\n"
                           "#undef LIMIT\n#ifndef LIMIT\nchar name[] = NAME;\n#endif\n"
                           "#define STR(x) #x\n#define CAT(a, b) a##b\nint CAT(va, lue) = DEBUG;\n"
                           "char text[] = STR(a + b);\nvoid main() {}\n",
                           "T.CMD", false, "__ZENTA;__WIN32__;DEBUG=3", inc);
    ASSERT_EQ(r.status, 0) << r.messages[0];
    ASSERT_EQ(r.image.globals.size(), 5u); // limit, name, value, text, main
    EXPECT_EQ(r.image.globals[0].name, "limit");
    EXPECT_EQ(r.image.globals[1].name, "name");
    // The size comes from the initialiser: five characters of "zenta" and the terminating null.
    EXPECT_EQ(r.image.globals[1].count, 6);
    EXPECT_EQ(r.image.globals[2].name, "value");
    // The image keeps both option strings as they were given and not in a parsed form.
    EXPECT_EQ(r.image.defines, "__ZENTA;__WIN32__;DEBUG=3");
    EXPECT_EQ(r.image.includes, inc);
    // The script itself and the one header it includes. The header's entry holds the path with the
    // spelling found on disk, not the spelling in the #include line.
    ASSERT_EQ(r.image.sources.size(), 2u);
    EXPECT_EQ(r.image.sources[1].path, inc + "/Common.h");
    // Three initialised globals are declared before text, yet its bytes are at index 1, so the
    // index into initData is not the index into globals.
    const ccomp::ProInitData& text = r.image.initData[1];
    // The explicit length 6 takes in the terminating null, which is part of the stored data.
    // Without it the std::string would end after the five characters of "a + b".
    EXPECT_EQ(std::string(text.bytes.begin(), text.bytes.end()), std::string("a + b", 6));
}

TEST(Compiler, SymbolRecordsOfEveryStorageClass)
{
    ScratchDir dir;
    // Each declaration stands for another kind of storage: public, extern, shell, file-static and
    // local. The extern symbols and the shell variable are all used in main, and unusedExtern is a
    // defined function that nothing calls.
    Result r = CompileText(dir,
                           "public int count;\nextern int other;\nextern int ext(int a);\nshell unsigned char P1;\n"
                           "static int hidden;\nint unusedExtern() { return 0; }\n"
                           "void main() { int local; char buf[8]; count = other + ext(P1) + hidden; }\n");
    ASSERT_EQ(r.status, 0) << r.messages[0];
    std::string listing = ccomp::ListPro(r.image);
    // The symbols defined here come first in the global table and the external ones after them,
    // although other and ext are declared before both functions. A defined function's scope field
    // is the index of its own scope, 0 for unusedExtern and 1 for main, while FFFF stands with the
    // file-level variables and the external function. The file-static and shell variables have
    // tables of their own, each numbered from 0.
    EXPECT_NE(listing.find("global symbols: 5\n"
                           "  0 count class 1 type 6 storage 1 count 1 scope FFFF\n"
                           "  1 unusedExtern class 3 type 6 storage 0 count 0 scope 0\n"
                           "  2 main class 3 type 12 storage 0 count 0 scope 1\n"
                           "  3 other class 1 type 6 storage 2 count 1 scope FFFF\n"
                           "  4 ext class 3 type 6 storage 2 count 0 scope FFFF\n"
                           "file-static symbols: 1\n"
                           "  0 hidden class 1 type 6 storage 0 count 1 scope FFFF\n"
                           "shell variables: 1\n"
                           "  0 P1 class 1 type 1 storage 6 count 1 scope FFFF\n"),
              std::string::npos)
        << listing;
    // Locals are listed under their function and carry its scope number, here 1 for main. The
    // count is the number of elements, 1 for the scalar and 8 for buf.
    EXPECT_NE(listing.find("      0 local class 1 type 6 storage 3 count 1 scope 1\n"
                           "      1 buf class 2 type 2 storage 3 count 8 scope 1\n"),
              std::string::npos)
        << listing;
}

TEST(Compiler, ParametersThatDefaultToZeroMayBeLeftOut)
{
    ScratchDir dir;
    // one() leaves out b while only the prototype has been seen. The definition then repeats the
    // parameter list without "= 0", and two() shows that the default from the prototype still
    // holds after it.
    Result r = CompileText(dir, "int later(int a, int b = 0);\nint one() { return later(4); }\n"
                                "int later(int a, int b) { return a * 10 + b; }\n"
                                "int two() { return later(4) + later(4, 3); }\nvoid main() {}\n");
    EXPECT_EQ(r.status, 0) << r.messages[0];
    // A parameter left out can only be one at the end of the list, so a default before a parameter
    // without one is refused. The script overwrites the same T.CMD, and the new Result replaces
    // the old one with its messages.
    r = CompileText(dir, "int f(int a = 0, int b) { return a; }\n");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "Error " + r.path + "(1): Parameters after one that defaults to 0 must default too");
    // A body could not refer to a parameter without a name, so the definition must give one.
    r = CompileText(dir, "int f(int) { return 0; }\n");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "Error " + r.path + "(1): Parameter name expected in the definition of 'f'");
}

TEST(Compiler, BlockScopesNestInTheFunctionScope)
{
    ScratchDir dir;
    Result r = CompileText(dir, "void main()\n{\n    int a;\n    {\n        int b;\n        b = a;\n    }\n}\n");
    ASSERT_EQ(r.status, 0) << r.messages[0];
    // One scope for main and one for the inner block, whose parent is index 0. The outer braces of
    // the function body do not open a scope of their own.
    ASSERT_EQ(r.image.scopes.size(), 2u);
    EXPECT_EQ(r.image.scopes[1].parent, 0);
    // A block has its own scope record, but its variable is stored in the symbol list of the
    // function's scope: a is entry 0 and b entry 1. The scope field of b, 1, tells which block it
    // belongs to.
    EXPECT_EQ(r.image.scopes[0].symbols[1].name, "b");
    EXPECT_EQ(r.image.scopes[0].symbols[1].scope, 1);
    // The code range of the block must lie within that of the function, and equal bounds are
    // allowed.
    EXPECT_GE(r.image.scopes[1].start, r.image.scopes[0].start);
    EXPECT_LE(r.image.scopes[1].end, r.image.scopes[0].end);
    // main is the only function here, so the entry point is the start of scope 0.
    EXPECT_EQ(r.image.mainEntry, r.image.scopes[0].start);
}

TEST(Compiler, BuiltinsAreExternalSymbolsWithTheirResultType)
{
    ScratchDir dir;
    // The script declares none of the three names. Using them is enough to bring them into the
    // symbol table, two as functions and errno as a variable.
    Result r = CompileText(dir, "void main() { char s[10]; int n; strcpy(s, \"ab\"); n = strlen(s) + errno; }");
    ASSERT_EQ(r.status, 0) << r.messages[0];
    std::string listing = ccomp::ListPro(r.image);
    // Only the text after the index is searched for, so the order in which the built-ins enter the
    // table stays open. An external built-in has no scope in this script, hence FFFF.
    EXPECT_NE(listing.find("strcpy class 3 type 12 storage 2 count 0 scope FFFF"), std::string::npos);
    EXPECT_NE(listing.find("strlen class 3 type 6 storage 2 count 0 scope FFFF"), std::string::npos);
    EXPECT_NE(listing.find("errno class 1 type 6 storage 2 count 1 scope FFFF"), std::string::npos);
}

// ---------------------------------------------------------------- the file on disk

TEST(CompilerFile, WrittenFileReadsBackFieldByField)
{
    ScratchDir dir;
    Result r = CompileText(dir, "int n = 1;\nvoid main() { n++; }\n", "RUN.CMD", true, "__ZENTA;__WIN32__", "");
    ASSERT_EQ(r.status, 0);
    // The output takes the name of the source with the extension changed to PRO and is put in the
    // same directory.
    std::ifstream in(dir.Path() + "/RUN.PRO", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ccomp::ProImage back;
    pro::ProReadError error;
    ASSERT_TRUE(pro::ReadPro(bytes, back, error)) << error.problem;
    // Comparing the two listings makes a difference readable as text. The byte comparison below
    // then covers the file as a whole, with SerializePro as the reference.
    EXPECT_EQ(ccomp::ListPro(back), ccomp::ListPro(r.image));
    EXPECT_EQ(bytes, ccomp::SerializePro(r.image));
    // A file cut short names the field where reading stopped.
    bytes.resize(bytes.size() - 1);
    // The main entry is the last field of the file, so taking away a single byte must already stop
    // the reader there.
    EXPECT_FALSE(pro::ReadPro(bytes, back, error));
    EXPECT_TRUE(error.cutShort);
    // rfind with position 0 gives 0 only when the text starts with the given words, so this is a
    // test for the beginning of the message.
    EXPECT_EQ(error.problem.rfind("main entry:", 0), 0u) << error.problem;
}

// Every failed compile keeps the older pseudo-code file whole: an error in the source, and a
// fault of the compiler itself (running out of memory while the file is written).
TEST(CompilerFile, FailedCompileKeepsTheOlderPseudoCodeFile)
{
    ScratchDir dir;
    // This good compile puts the older file in place. The later compiles use the same source name
    // and therefore aim at the same JOB.PRO.
    ASSERT_EQ(CompileText(dir, "void main() {}\n", "JOB.CMD", true).status, 0);
    const std::string pro = dir.Path() + "/JOB.PRO";
    // Opens the file anew on each call, so the comparison is with what stands at the path at that
    // moment.
    auto contents = [&] {
        std::ifstream in(pro, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string older = contents();
    ASSERT_FALSE(older.empty());
    EXPECT_NE(CompileText(dir, "void main() { oops }\n", "JOB.CMD", true).status, 0);
    EXPECT_EQ(contents(), older);

    // The hook is called during the write and throws from inside it. The exception must be caught
    // within Compile and turned into a status and a message instead of reaching the test.
    SetSaveWriteFault([](const std::string&, uint64_t, size_t) -> int { throw std::bad_alloc(); });
    Result outOfMemory = CompileText(dir, "int n = 3;\nvoid main() { n++; }\n", "JOB.CMD", true);
    // The hook stays set until it is cleared, so it is removed before the checks: an ASSERT that
    // fails leaves the function at once and would hand the fault on to later tests.
    SetSaveWriteFault(nullptr);
    EXPECT_NE(outOfMemory.status, 0);
    ASSERT_EQ(outOfMemory.messages.size(), 1u);
    EXPECT_EQ(outOfMemory.messages[0], "Out of memory");
    EXPECT_EQ(contents(), older);
    // JOB.CMD and JOB.PRO make two entries. A temporary file left behind by the interrupted write
    // would make a third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 2);
}

// A compile that fails only in its write keeps the older file whole and says so: a
// write-protected file (refused to an unprivileged user) and a full disk (an injected fault).
TEST(CompilerFile, FailedWriteKeepsTheOlderPseudoCodeFile)
{
    ScratchDir dir;
    // mkdtemp creates the directory for its owner alone. The compile further down runs as another
    // user, who has to be able to enter it and create files in it.
    chmod(dir.Path().c_str(), 0777);
    ASSERT_EQ(CompileText(dir, "void main() {}\n", "JOB.CMD", true).status, 0);
    const std::string pro = dir.Path() + "/JOB.PRO";
    std::ifstream in(pro, std::ios::binary);
    const std::string older((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto contents = [&] {
        std::ifstream again(pro, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    };
    // Differs from the first script, so a write that went through after all would change the bytes
    // of JOB.PRO and be noticed.
    const std::string changed = "int n = 3;\nvoid main() { n++; }\n";
    // Wants exactly one message, which starts with the failure and also says that the older file
    // is kept. The reason given in between is left open because it differs between the two faults.
    auto keptMessage = [](const std::vector<std::string>& messages) {
        return messages.size() == 1 && messages[0].rfind("Unable to write '", 0) == 0 &&
               messages[0].find("the older pseudo-code file is kept") != std::string::npos;
    };

    ASSERT_TRUE(unprivileged::GiveTo(dir.Path() + "/JOB.CMD", 0644));
    // Mode 0444 takes away the write permission even from the file's owner. The directory stays
    // writable, so the refusal has to come from the file's own protection.
    ASSERT_TRUE(unprivileged::GiveTo(pro, 0444));
    dir.Write("JOB.CMD", changed);
    // The lambda does its own checking and passes on a single number, 0 when the compile failed
    // with the expected message and 1 otherwise.
    int result = unprivileged::Run([&] {
        std::vector<std::string> messages;
        // The request is built by hand without setting write, which leaves it at the default that
        // writes the file. CompileText would first write the source again.
        ccomp::CompileRequest req;
        req.source = dir.Path() + "/JOB.CMD";
        req.message = [&](const char* m) { messages.emplace_back(m); };
        // The left side of && runs first, so Compile has filled messages before keptMessage reads
        // them.
        return ccomp::Compile(req) != 0 && keptMessage(messages) ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(contents(), older);

    // The file becomes writable again, so that the injected ENOSPC is the only thing left that can
    // make the next compile fail.
    chmod(pro.c_str(), 0644);
    // This hook returns an error number instead of throwing, which makes the write fail the way a
    // full disk would.
    SetSaveWriteFault([](const std::string&, uint64_t, size_t) { return ENOSPC; });
    Result full = CompileText(dir, changed, "JOB.CMD", true);
    SetSaveWriteFault(nullptr);
    EXPECT_NE(full.status, 0);
    EXPECT_TRUE(keptMessage(full.messages)) << (full.messages.empty() ? "" : full.messages[0]);
    EXPECT_EQ(contents(), older);

}

// A write that fails says that the older pseudo-code file is kept only when there is one: a file,
// not a directory of its name, and not nothing at all.
TEST(CompilerFile, AFailedWriteNamesTheOlderFileOnlyWhenThereIsOne)
{
    // What stands at the path of the pseudo-code file before the compile that is to fail.
    enum class Before { Nothing, Directory, OlderFile };
    struct Case {
        const char* what;
        const char* name;
        Before before;
        bool kept; // the message says that the older file is kept
    } cases[] = {
        {"a directory of the name", "ERRW", Before::Directory, false},
        {"a directory of a UTF-8 name", "Prüfung", Before::Directory, false},
        {"an older file, the disk full", "JOB", Before::OlderFile, true},
        {"no file at all, the disk full", "NEW", Before::Nothing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        // c.name has no extension: the source gets .CMD and the output .PRO, so both paths follow
        // from the one name.
        const std::string pro = dir.Path() + "/" + c.name + ".PRO";
        std::string older;
        if (c.before == Before::Directory)
            std::filesystem::create_directory(pro);
        if (c.before == Before::OlderFile) {
            // The older file comes from a real compile, which has to run before the fault is set
            // or it would fail as well.
            ASSERT_EQ(CompileText(dir, "void main() {}\n", std::string(c.name) + ".CMD", true).status, 0);
            std::ifstream in(pro, std::ios::binary);
            older.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            ASSERT_FALSE(older.empty());
        }
        // A full disk where no directory stands in the way.
        if (c.before != Before::Directory)
            SetSaveWriteFault([](const std::string&, uint64_t, size_t) { return ENOSPC; });
        // In the two directory cases no fault is injected. The directory standing at the output
        // path must make the write fail by itself.
        Result r = CompileText(dir, "int n = 3;\nvoid main() { n++; }\n", std::string(c.name) + ".CMD", true);
        // Cleared before the ASSERT below can leave the function. In the directory cases nothing
        // was set and this changes nothing.
        SetSaveWriteFault(nullptr);
        EXPECT_NE(r.status, 0);
        ASSERT_EQ(r.messages.size(), 1u);
        // The message must begin with the full output path in quotes, followed by a colon and the
        // reason, whose wording is not fixed here.
        EXPECT_EQ(r.messages[0].rfind("Unable to write '" + pro + "': ", 0), 0u) << r.messages[0];
        // Compares two truth values, so the test fails both when the sentence is missing for an
        // older file and when it appears without one.
        EXPECT_EQ(r.messages[0].find("the older pseudo-code file is kept") != std::string::npos, c.kept)
            << r.messages[0];
        switch (c.before) {
        case Before::Directory:
            // The directory must survive: a save that removed it to make room for the file would
            // fail here.
            EXPECT_TRUE(std::filesystem::is_directory(pro));
            break;
        case Before::OlderFile: {
            std::ifstream in(pro, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), older);
            break;
        }
        case Before::Nothing:
            // A half-written file under the final name would be taken for a finished one, so none
            // may be there.
            EXPECT_FALSE(std::filesystem::exists(pro));
            break;
        }
        // Nothing else is left: the source and what stood there before.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
                  c.before == Before::Nothing ? 1 : 2);
    }
}

TEST(CompilerFile, UnwritableDirectoryIsReportedAndLeavesNoTemporaryFile)
{
    ScratchDir dir;
    // Lets the unprivileged user pass through the scratch directory to the one below it, which
    // mkdtemp's owner-only mode would prevent.
    chmod(dir.Path().c_str(), 0755);
    std::string sub = dir.Path() + "/ro";
    std::filesystem::create_directory(sub);
    // The source has to be written before the directory loses its write permission.
    std::string src = dir.Write("ro/X.CMD", "void main() {}\n");
    // Reading and entering stay allowed, so the compiler can still open the source and only
    // creating the output is refused.
    chmod(sub.c_str(), 0555);
    // As an unprivileged user, so that the directory really refuses the write.
    const int result = unprivileged::Run([&] {
        std::vector<std::string> messages;
        ccomp::CompileRequest req;
        req.source = src;
        req.message = [&](const char* m) { messages.emplace_back(m); };
        int status = ccomp::Compile(req);
        bool ok = status != 0 && messages.size() == 1 && messages[0].rfind("Unable to write '", 0) == 0;
        return ok ? 0 : 1;
    });
    // The write permission is given back so that ScratchDir can empty the directory when it is
    // destroyed. It is done before the checks, whatever their outcome.
    chmod(sub.c_str(), 0755);
    EXPECT_EQ(result, 0);
    // Only X.CMD may be left, neither an output nor a temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sub), std::filesystem::directory_iterator{}), 1);
}

// The library and the front end are built next to the test program, wherever it is run from.
std::string BinFile(const char* name)
{
    // On Linux /proc/self/exe is a link to the running program, so the path does not depend on the
    // current directory or on how the program was called.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

TEST(CompilerFile, LibraryExportsCompileAndSl)
{
    // RTLD_NOW makes an unresolved symbol fail here and not at the first call. RTLD_LOCAL keeps
    // the library's symbols out of the lookups of libraries loaded later.
    void* lib = dlopen(BinFile("CCOMP32.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    using CompileFn = uint16_t (*)(void (*)(const char*), const char*, const char*, const char*);
    using SlFn = void (*)(uint8_t);
    // dlsym looks for the plain name, so COMPILE and SL must be exported without C++ name
    // mangling. The cast is not checked: if the signature in CompileFn and the library drift
    // apart, nothing reports it.
    auto compile = reinterpret_cast<CompileFn>(dlsym(lib, "COMPILE"));
    auto sl = reinterpret_cast<SlFn>(dlsym(lib, "SL"));
    ASSERT_NE(compile, nullptr);
    ASSERT_NE(sl, nullptr);
    sl(0);
    ScratchDir dir;
    std::string good = dir.Write("GOOD.CMD", "void main() { printf(\"hi\"); }\n");
    std::string bad = dir.Write("BAD.CMD", "void main() {\n  nothing();\n}\n");
    // The callback is passed as a plain function pointer, so its lambda cannot capture anything.
    // It can use this vector only because it is static, and it is cleared because its contents
    // would outlive a repeated run of the test.
    static std::vector<std::string> messages;
    messages.clear();
    auto callback = [](const char* m) { messages.emplace_back(m); };
    // The arguments are the callback, the defines, the includes and the source path. No write
    // option is passed, and the file checked on the next line shows that this entry writes its
    // output.
    EXPECT_EQ(compile(callback, "__ZENTA;__WIN32__", "", good.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/GOOD.PRO"));
    EXPECT_NE(compile(callback, "", "", bad.c_str()), 0);
    // The vector was not cleared between the two calls, so a count of one also proves that the
    // good script gave no message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error " + bad + "(2): Undefined symbol 'nothing'");
    dlclose(lib);
}

// ---------------------------------------------------------------- hostile input

TEST(CompilerRobustness, DeepNestingIsRefusedWithAMessage)
{
    // Opening and closing text for constructs that can nest without limit: parentheses, blocks,
    // unary operators, if statements and chained assignments. Those with an empty second part need
    // nothing to close them.
    const std::string kinds[][2] = {{"(", ")"}, {"{", "}"}, {"-", ""}, {"!", ""}, {"if (1) ", ""}, {"a = ", ""}};
    for (const auto& k : kinds) {
        std::string body;
        for (int i = 0; i < 10000; ++i)
            body += k[0];
        body += "a";
        for (int i = 0; i < 10000; ++i)
            body += k[1];
        ScratchDir dir;
        Result r = CompileText(dir, "int a;\nvoid main()\n{\n" + body + ";\n}\n");
        EXPECT_NE(r.status, 0) << k[0];
        ASSERT_EQ(r.messages.size(), 1u) << k[0];
        // 10000 levels must be refused by a depth limit of the compiler. Without one, a parser
        // that recurses at each level could run out of stack and end the whole test program.
        EXPECT_NE(r.messages[0].find("Nesting too deep"), std::string::npos) << r.messages[0];
    }
}

TEST(CompilerRobustness, LongLinesAndLongExpressions)
{
    ScratchDir dir;
    std::string sum = "a";
    // Each round adds four characters, so the text ends with 250001 operands. At 7 bytes for a
    // PUSH, as in the listings above, the operands alone would take about 1.75 million bytes of
    // code.
    while (sum.size() < 1000000)
        sum += " + a";
    Result r = CompileText(dir, "int a;\nvoid main() { a = " + sum + "; }\n");
    EXPECT_NE(r.status, 0); // far beyond what 64 KB of code can hold
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find("(2): Expression too complex"), std::string::npos) << r.messages[0];
    std::string text(1000000, 'x');
    // A million characters is more than the 65535 elements an array may have. The string must be
    // refused, and the wording is left open.
    r = CompileText(dir, "char s[] = \"" + text + "\";\n");
    EXPECT_NE(r.status, 0);
    // The line is as long as the ones refused above but produces no code, so it must compile: the
    // length of a line is no limit in itself.
    std::string comment = "// " + std::string(1000000, '*') + "\nvoid main() {}\n";
    EXPECT_EQ(CompileText(dir, comment).status, 0);
}

TEST(CompilerRobustness, MacroBombsAndSelfReferenceStop)
{
    ScratchDir dir;
    // Each macro names the one before it twice, so the text doubles at every step: M1 gives 2
    // tokens, M2 gives 4, and M40 would give 2 to the power of 40, more than a million million.
    // The expansion has to be stopped while it runs.
    std::string bomb;
    for (int i = 0; i < 40; ++i)
        bomb += "#define M" + std::to_string(i + 1) + " M" + std::to_string(i) + " M" + std::to_string(i) + "\n";
    Result r = CompileText(dir, "#define M0 x\n" + bomb + "int a = M40;\n");
    EXPECT_NE(r.status, 0);
    r = CompileText(dir, "#define a a + 1\nint a;\nvoid main() { a = 1; }\n");
    EXPECT_NE(r.status, 0); // "int a + 1;" is no declaration, and expanding a stops at itself
    // CompileText writes its text to T.CMD unless told otherwise, so this script includes itself
    // and only a limit on the include depth ends it.
    r = CompileText(dir, "#include \"T.CMD\"\n");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.messages[0].find("Include files nested too deeply"), std::string::npos);
}

// The bound on macro expansion holds for one use of a macro: a large script that uses macros on
// many lines compiles, and one use that explodes is still refused at its line.
TEST(CompilerRobustness, ExpansionBoundIsPerUseNotPerScript)
{
    ScratchDir dir;
    // The table's size is left to the initialiser, which lets the count checked below show how
    // many elements were really compiled.
    std::string body = "#define TWICE(v) ((v) * 2 + 0)\n#define ONE 1\nint total;\nint table[] = {\n";
    for (int i = 0; i < 30000; ++i)
        body += "    TWICE(ONE),\n"; // 13 tokens after expansion: 390,000 in all
    body += "    0\n};\nvoid main() { total = table[7]; }\n";
    Result r = CompileText(dir, body, "MANY.CMD");
    EXPECT_EQ(r.status, 0) << (r.messages.empty() ? "" : r.messages[0]);
    // total, table and main. The macros leave no symbols behind.
    ASSERT_EQ(r.image.globals.size(), 3u);
    // The 30000 generated elements and the single 0 that closes the list after the last comma.
    EXPECT_EQ(r.image.globals[1].count, 30001);

    // The same doubling as above with fewer steps: B20 stands for 2 to the power of 20, or 1048576
    // tokens, from one use on one line.
    std::string bomb = "#define B0 x\n";
    for (int i = 0; i < 20; ++i)
        bomb += "#define B" + std::to_string(i + 1) + " B" + std::to_string(i) + " B" + std::to_string(i) + "\n";
    r = CompileText(dir, bomb + "int a;\nint b = 1;\nint c = B20;\n", "BOMB.CMD");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find("Macro expansion too large"), std::string::npos) << r.messages[0];
}

TEST(CompilerRobustness, TruncatedAndRandomInputGetsAMessageOrCompiles)
{
    // Valid text that covers macros, arrays, a function with an array parameter, loops, a switch
    // and a call to printf, so that cuts and edits land in many parts of the grammar.
    const std::string good =
        "#define N 4\nint t[N] = {1, 2, 3, 4};\nfloat f = 1.5;\nint sum(int a[], int n)\n{\n"
        "    int i, s = 0;\n    for (i = 0; i < n; i++) s += a[i];\n    return s;\n}\n"
        "void main()\n{\n    int k;\n    switch (sum(t, N)) { case 10: k = 1; break; default: k = 2; }\n"
        "    while (k-- > 0 && f < 3.0) f = f * 2;\n    printf(\"%d %f\\n\", k, f);\n}\n";
    ScratchDir dir;
    // Starts with the empty text and cuts at every third character, which also ends the script in
    // the middle of names, numbers and strings.
    for (size_t cut = 0; cut < good.size(); cut += 3) {
        Result r = CompileText(dir, good.substr(0, cut));
        // A cut text may still happen to be a whole script, so either outcome is accepted. What is
        // ruled out is a failure that gives no message or several.
        EXPECT_TRUE(r.status == 0 || r.messages.size() == 1) << cut;
    }
    // A fixed seed makes each run produce the same inputs, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the upper 16 are used.
        // The result lies between 0 and 65535.
        return seed >> 16;
    };
    const char alphabet[] = "{}()[];,=+-*/%<>!&|^~?:#\"'\\ \nabcintforwhile01234.5xL";
    for (int round = 0; round < 120; ++round) {
        std::string text = good;
        for (int edits = 1 + static_cast<int>(next() % 8); edits > 0; --edits) {
            // The position may equal the size, which is valid for inserting at the end. The + 1
            // also keeps the modulus from being zero if the text becomes empty.
            size_t at = next() % (text.size() + 1);
            // An odd number inserts one character, an even one erases one to four. The - 1 leaves
            // out the null that ends the alphabet, and an erase that reaches past the end stops
            // there by itself.
            if (next() % 2)
                text.insert(at, 1, alphabet[next() % (sizeof alphabet - 1)]);
            else if (at < text.size())
                text.erase(at, 1 + next() % 4);
        }
        std::string binary;
        // 200 bytes of any value, nulls included. They reach the file unchanged because ScratchDir
        // writes in binary mode.
        for (int i = 0; i < 200; ++i)
            binary.push_back(static_cast<char>(next()));
        for (const std::string& input : {text, binary}) {
            Result r = CompileText(dir, input);
            EXPECT_TRUE(r.status == 0 || r.messages.size() == 1);
            if (r.status == 0) {
                // Damaged text that is still accepted must give code that keeps the step contract
                // like that of any proper script.
                EXPECT_EQ(CheckStepContract(r.image), "") << input;
            }
        }
    }
}

} // namespace

namespace {

// A script that uses every built-in variable and calls every built-in function compiles, and each
// becomes one external symbol of its class and result type.
TEST(Compiler, EveryBuiltinCanBeUsed)
{
    // The declarations provide something to pass for each parameter type handled below, and a long
    // to take the results.
    std::string s = "void main()\n{\n    char c[300]; unsigned char uc[300]; unsigned int ui[8]; int in[8];\n"
                    "    long v; float f;\n";
    // An array cannot be assigned to the long v, so array variables are used as arguments of
    // printf. The scalars are read into v.
    for (const ccomp::BuiltinVariable& v : ccomp::BuiltinVariables())
        s += v.cls == pro::SC_ARRAY ? std::string("    printf(\"%s\", ") + v.name + ");\n"
                                    : std::string("    v = ") + v.name + ";\n";
    for (const ccomp::BuiltinFunction& f : ccomp::BuiltinFunctions()) {
        std::string call = std::string(f.name) + "(";
        int n = 0;
        for (const ccomp::BuiltinParam& p : f.params) {
            // Stops at the first optional parameter, so each function is called with the fewest
            // arguments it accepts.
            if (p.optional)
                break;
            if (n++)
                call += ", ";
            // A variable argument list gets a number and an array, so that both kinds go through
            // the same call.
            if (p.type == pro::BT_VARARGS)
                call += "1, c";
            else if (p.kind == 2)
                call += p.type == pro::BT_UCHAR ? "uc" : p.type == pro::BT_UINT ? "ui" : p.type == pro::BT_INT ? "in" : "c";
            else
                call += p.type == pro::BT_FLOAT ? "f" : "v";
        }
        call += ")";
        // A void value cannot be assigned, so such a call stands alone. The other results go into
        // v, which makes the compiler treat them as values.
        s += f.result == pro::BT_VOID ? "    " + call + ";\n" : "    v = " + call + ";\n";
    }
    s += "}\n";
    ScratchDir dir;
    Result r = CompileText(dir, s);
    ASSERT_EQ(r.status, 0) << r.messages[0];
    EXPECT_EQ(CheckStepContract(r.image), "");
    size_t externals = 0;
    // The comparison counts as 1 or 0, so this adds up the external symbols.
    for (const ccomp::ProSymbol& g : r.image.globals)
        externals += g.storage == pro::ST_EXTERNAL;
    // The script declares nothing external itself, so the externals are the built-ins. printf is
    // called several times but may have only one symbol; a second record would raise the count.
    EXPECT_EQ(externals, ccomp::BuiltinVariables().size() + ccomp::BuiltinFunctions().size());
    // The two totals, 324 functions and 43 variables, are fixed by hand. Adding or removing a
    // built-in means changing them here as well.
    EXPECT_EQ(ccomp::BuiltinFunctions().size(), 317u + 7u);
    EXPECT_EQ(ccomp::BuiltinVariables().size(), 33u + 10u);
}

} // namespace

namespace {

// Runs the tool and gives what it writes to standard output and error.
std::string RunTool(const std::vector<std::string>& args, int& status)
{
    return difftest::RunCaptured(args, true, status);
}

// The sample that uses every feature compiles with the command-line front end into a file that
// the lister shows field by field.
TEST(CompilerTool, CompilesAndListsTheSampleOfEveryFeature)
{
    ScratchDir dir;
    // The whole directory is copied because the sample needs a second source file, as the "source
    // files: 2" below shows. The output is then also written in the scratch directory and not
    // among the samples.
    std::filesystem::copy(std::string(ZENTA_TEST_DIR) + "/scripts", dir.Path(), std::filesystem::copy_options::recursive);
    std::string source = dir.Path() + "/EVERYTHING.CMD";
    int status = -1;
    std::string out = RunTool({BinFile("zccomp"), "-D", "__ZENTA;__WIN32__", "-I", dir.Path(), source}, status);
    ASSERT_EQ(status, 0) << out;
    // A compile without errors or warnings prints nothing.
    EXPECT_EQ(out, "");
    std::string listing = RunTool({BinFile("zccomp"), "-l", dir.Path() + "/EVERYTHING.PRO"}, status);
    ASSERT_EQ(status, 0) << listing;
    const char* const fields[] = {"defines: \"__ZENTA;__WIN32__\"\n", "includes: \"", "source files: 2\n",
                                  "global symbols: ", "file-static symbols: 2\n", "shell variables: 1\n",
                                  "init data: ", "scopes: ", "lines: ", "code: ", "init entry: ", "main entry: 0"};
    // Each search starts where the previous field was found, so the fields must appear in this
    // order and not merely somewhere in the listing.
    size_t at = 0;
    for (const char* f : fields) {
        size_t found = listing.find(f, at);
        ASSERT_NE(found, std::string::npos) << f << "\n" << listing;
        at = found;
    }
    // Single records out of the sample: a public array, an external function, a shell variable and
    // a switch table.
    EXPECT_NE(listing.find("sharedName class 2 type 2 storage 1 count 16"), std::string::npos);
    EXPECT_NE(listing.find("Remote class 3 type 8 storage 2"), std::string::npos);
    EXPECT_NE(listing.find("P1 class 1 type 1 storage 6"), std::string::npos);
    EXPECT_NE(listing.find("SWITCH 3 entries"), std::string::npos);

    // Wrong use: a message naming the line, exit status 1, and no pseudo-code file.
    std::string bad = dir.Write("BAD.CMD", "void main()\n{\n    undefined = 1;\n}\n");
    out = RunTool({BinFile("zccomp"), bad}, status);
    // A script with an error gives 1, while the unknown option at the end gives 2, so a caller can
    // tell a bad script from a bad command line.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "Error " + bad + "(3): Undefined symbol 'undefined'\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/BAD.PRO"));
    RunTool({BinFile("zccomp"), "-x"}, status);
    EXPECT_EQ(status, 2);
}

} // namespace
