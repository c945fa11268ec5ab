// printf, _printf and sprintf from compiled scripts: each argument as the word the call passes,
// texts shown as they stand, destinations bounded, and output cut where its limits are.
#include "BuiltinCaseSupport.h"

#include "frame/messages/ConsoleList.h"
#include "frame/messages/DoMessage.h"

#include <gtest/gtest.h>

using namespace scripttest;

namespace {

// Scripts are compiled and run here, and what they print or report is compared with fixed text.
// The table pairs a script with the output or the error it must give, and its cases go through
// Check. The tests after the table build or run their own scripts and look further: at the length
// of the output and the note that ends it, at the messages that carried it, and at the lines the
// console list makes of it. The console test swaps the message handler for its run and puts it
// back.
class FormatCases : public BuiltinCases {};

TEST_P(FormatCases, PrintOrReport)
{
    Check(GetParam());
}

// A case holds a title, a script, the expected output and, for a refused call, the error text. A
// char of -1 is widened to 16 bits, 0xFFFF, so %u shows 65535 while %hd reads the same bits as -1.
// In the 9000-wide case the note fills the last 36 of the 8192 characters: d[8155] is the field's
// last blank before it, d[8157] the note's first dot and d[8191] its closing bracket. A text of
// 300 characters needs 301 elements because of its zero.
INSTANTIATE_TEST_SUITE_P(Builtins, FormatCases,
    ::testing::Values(
        BuiltinCase{"a float travels as a double",
                    "void main() { float f; f = 1.5; printf(\"%.2f %e %g\", f, f, f); }", "1.50 1.500000e+00 1.5"},
        BuiltinCase{"an unsigned char is zero-extended, a char sign-extended in its low 16 bits",
                    "void main() { unsigned char u; char c; u = 255; c = -1; printf(\"%d %u %hd\", u, c, c); }",
                    "255 65535 -1"},
        BuiltinCase{"16-bit values pass all their stored bits",
                    "void main() { unsigned int w; w = 65535; printf(\"%d %X %hd\", w, w, w); }", "65535 FFFF -1"},
        BuiltinCase{"longs, texts, characters and a doubled per-cent sign",
                    "void main() { long l; char s[8]; l = -70000; s = \"ab\"; printf(\"%ld %s %c 100%%\", l, s, 65); }",
                    "-70000 ab A 100%"},
        BuiltinCase{"a bar and a per-cent sign in the text are shown as they stand",
                    "void main() { char s[8]; s = \"x|y%d\"; printf(\"a|b \"); printf(\"%s\", s); }", "a|b x|y%d"},
        BuiltinCase{"a text given for a number prints as the text, never as an address",
                    "void main() { printf(\"%d|%x\", \"t\", \"u\"); }", "t|u"},
        BuiltinCase{"sprintf writes the text and its zero",
                    "void main() { char d[8]; sprintf(d, \"%d-%s\", 42, \"ok\"); printf(\"%s %d\", d, strlen(d)); }",
                    "42-ok 5"},
        BuiltinCase{"sprintf of 300 characters fits 400 elements",
                    "void main() { char d[400]; sprintf(d, \"%300d\", 7); printf(\"%d\", strlen(d)); }", "300"},
        // Widths and precisions hold up to the 8,192 characters of the output; a wider field
        // runs over it and is cut with the note.
        BuiltinCase{"a width of 5000 gives 5000 characters",
                    "void main() { char d[5001]; sprintf(d, \"%05000d\", 1); printf(\"%d %c %c\", strlen(d), d[0], d[4999]); }",
                    "5000 0 1"},
        BuiltinCase{"a precision of 5000 keeps 5000 characters of a text",
                    "void main() { char t[6001]; char d[6001]; memset(t, 'x', 6000); t[6000] = 0;"
                    " sprintf(d, \"%.5000s\", t); printf(\"%d %c\", strlen(d), d[4999]); }",
                    "5000 x"},
        BuiltinCase{"a width past the output's 8192 characters is cut with the note",
                    "void main() { char d[9001]; sprintf(d, \"%9000d\", 1); printf(\"%d %c%c%c\", strlen(d), d[8155], d[8157], d[8191]); }",
                    "8192  .]"},
        BuiltinCase{"sprintf of 300 characters into 300 elements is refused and changes nothing",
                    "void main() { char d[300]; d = \"old\"; sprintf(d, \"%300d\", 7); printf(\"%s\", d); }", "",
                    "sprintf():  Too short array (300), at least 301 elements required"},
        BuiltinCase{"an unterminated format is refused",
                    "void main() { char f[2]; f[0] = 'a'; f[1] = 'b'; printf(f); }", "",
                    "printf():  String is not closed with zero byte"},
        BuiltinCase{"_printf continues the output", "void main() { printf(\"A\"); _printf(\"B%d\", 1); }", "AB1"},
        // As C prints them: a negative '*' width left-justifies, a negative '*' precision is none,
        // and a flag given many times counts once, however long the run.
        BuiltinCase{"a negative width from a long left-justifies",
                    "void main() { long w; w = -5; printf(\"[%*d][%*.*f][%.*ld]\", w, 42, -8L, 2L, 3.14159, -3L, 42L); }",
                    "[42   ][3.14    ][42]"},
        BuiltinCase{"seventy flags keep the value",
                    "void main() { printf(\"[%----------------------------------------------------------------------5d]"
                    "[%+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-5d]"
                    "[%00000000000000000000000000000000000000000000000000000000000000000000008x]\", 42, 42, 255); }",
                    "[42   ][+42  ][000000ff]"}));

TEST_F(CompiledScriptTest, OutputPastItsLimitIsCutWithANoteWithinIt)
{
    // Three fields of 4000 ask for 12000 characters, so the limit falls inside the third.
    std::string out = Run("void main() { printf(\"%4000d%4000d%4000d\", 1, 2, 3); }");
    ASSERT_EQ(out.size(), 8192u) << fixture.Errors();
    const std::string note = " ... [output cut at 8192 characters]";
    // The note is counted within the 8192 characters: it takes the place of the last 36 instead of
    // being added after them.
    EXPECT_EQ(out.substr(out.size() - note.size()), note);
    // The first field ends at index 3999 with its 1 after the blanks, so the cut has not touched
    // the start of the text.
    EXPECT_EQ(out.substr(3994, 6), "     1");
    // Messages hold at most 4,096 characters: the output came in several.
    size_t pieces = 0;
    for (const Shown& s : Messages())
        pieces += s.flags == "us";
    // 8192 characters fill exactly two messages of 4096.
    EXPECT_EQ(pieces, 2u);
}

TEST_F(CompiledScriptTest, ArgumentsPastTheBlockEndTheOutputAtTheirConversion)
{
    // 63 floats take 4 + 63 x 8 = 508 bytes: the block is full; a 64th does not fit.
    std::string format, args;
    // Builds 64 conversions with 64 matching arguments, one more than the block can take.
    for (int i = 0; i < 64; ++i) {
        format += "%g,";
        args += ", f";
    }
    std::string out = Run("void main() { float f; f = 0.5; printf(\"" + format + "\"" + args + "); }");
    std::string full;
    // The expected text has 63 values with their commas. The comma after the 64th conversion is
    // missing too, because the output ends at the conversion that finds no argument.
    for (int i = 0; i < 63; ++i)
        full += "0.5,";
    EXPECT_EQ(out, full + " ... [output cut: the arguments take more than 508 bytes]") << fixture.Errors();
}

TEST_F(CompiledScriptTest, ContinuedOutputJoinsTheConsolesLastLine)
{
    // The program's own message service, which fills the console list.
    MessageHandler capture = GetMessageHandler();
    SetMessageHandler(&MessageService);
    // The console list is shared by the whole program, so it is emptied first; otherwise the
    // indexes 0 and 1 below could name older lines.
    TheConsoleList().Clear();
    Run("void main() { printf(\"A|1\"); _printf(\"B\"); printf(\"C\"); }");
    // The handler goes back before the first ASSERT, which leaves the test on failure and would
    // skip a later restore.
    SetMessageHandler(capture);
    ASSERT_EQ(TheConsoleList().Count(), 2u);
    // _printf adds its B to the line that the first printf began, while the next printf opens a
    // line of its own. The bar stays part of the text.
    EXPECT_EQ(TheConsoleList()[0].text, "A|1B");
    EXPECT_EQ(TheConsoleList()[1].text, "C");
    EXPECT_EQ(TheConsoleList()[0].kind, ConsoleUserOutput);
    TheConsoleList().Clear();
}

} // namespace
