// The C-library built-ins from compiled scripts: the trailing offsets, texts resolved terminated
// or counted, index results, memory blocks checked in their arrays, streams and handles, the
// scanner that stores only into arrays, conversions, the environment, the clock, exit and exec.
#include "BuiltinCaseSupport.h"

#include "frame/dialog/HComboBox.h"
#include "frame/dialog/PromptBox.h"
#include "frame/dialog/SDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace scripttest;

namespace {

// An empty subclass gives this file a suite name of its own, to which the tables below attach
// their rows.
class CLibCases : public BuiltinCases {};

// The one body behind all tables: each row runs as a separate test with a fresh fixture. A row
// that leaves out its error demands that the script raised none, and a row with an error is still
// held to what it printed before failing.
TEST_P(CLibCases, PrintOrReport)
{
    Check(GetParam());
}

// Trailing offsets come in the order of the arrays, destination first. In the second row strcpy
// puts "ab" (from index 2 of "zzab") at index 2 of "xxxxx", giving "xxab", and strcat with offsets
// 0 and 1 appends "ab" from "-ab", giving "xxabab". Indexes in results count from the array's
// start, not from the offset: stpcpy of "abc" at 1 writes its zero at 4. The sizes in the errors
// include the closing zero, so "abcdef" needs 7 elements.
INSTANTIATE_TEST_SUITE_P(Strings, CLibCases,
    ::testing::Values(
        BuiltinCase{"strcpy, strcat and strlen",
                    "void main() { char d[16]; strcpy(d, \"abc\"); strcat(d, \"de\"); printf(\"%s %d %d\", d, strlen(d),\n"
                    " strlen(d, 3)); }",
                    "abcde 5 2"},
        BuiltinCase{"offsets trail the arguments and count into each array",
                    "void main() { char d[8]; d = \"xxxxx\"; strcpy(d, \"zzab\", 2, 2); strcat(d, \"-ab\", 0, 1);\n"
                    " printf(\"%s\", d); }",
                    "xxabab"},
        BuiltinCase{"stpcpy gives the index of the zero it wrote",
                    "void main() { char d[8]; printf(\"%d\", stpcpy(d, \"abc\", 1)); }", "4"},
        BuiltinCase{"strcpy into a destination without a zero after its offset",
                    "void main() { char d[3]; d[0] = 'a'; d[1] = 'b'; d[2] = 'c'; strcpy(d, \"x\"); }", "",
                    "strcpy():  String is not closed with zero byte"},
        BuiltinCase{"strcpy of more than the destination holds",
                    "void main() { char d[4]; strcpy(d, \"abcdef\"); }", "",
                    "strcpy():  Too short array (4), at least 7 elements required"},
        BuiltinCase{"an offset past the array", "void main() { char d[4]; printf(\"%d\", strlen(d, 4)); }", "",
                    "strlen():  Too short array (4), at least 5 elements required"},
        BuiltinCase{"strncat and strncpy count their source",
                    "void main() { char d[8]; char e[8]; d = \"ab\"; strncat(d, \"cdef\", 2); e = \"zzzzzzz\";\n"
                    " strncpy(e, \"ab\", 4); printf(\"%s %s %d%c\", d, e, e[3], e[4]); }",
                    "abcd ab 0z"},
        BuiltinCase{"searches answer indexes from the array's start, or -1",
                    "void main() { printf(\"%d %d %d %d %d %d %d %d %d %d\", strchr(\"abc\", 'c', 1), strchr(\"abc\", 'x', 1),\n"
                    " strrchr(\"abca\", 'a'), strstr(\"abab\", \"ab\", 1), strstr(\"abc\", \"x\"), strpbrk(\"abc\", \"xc\"),\n"
                    " strpbrk(\"abc\", \"xy\"), strspn(\"aabc\", \"a\"), strcspn(\"abc\", \"c\"), strchr(\"ab\", 0)); }",
                    "2 -1 3 2 -1 2 -1 2 2 2"},
        BuiltinCase{"comparisons, with and without case, whole and counted",
                    "void main() { printf(\"%d %d %d %d %d %d %d\", strcmp(\"abc\", \"abd\") < 0, strcmp(\"b\", \"a\") > 0,\n"
                    " stricmp(\"ABC\", \"abc\"), strcmpi(\"a\", \"B\") < 0, strncmp(\"abcx\", \"abcy\", 3),\n"
                    " strnicmp(\"ABx\", \"aby\", 2), strncmpi(\"ab\", \"AC\", 2) < 0); }",
                    "1 1 0 1 0 0 1"},
        BuiltinCase{"texts changed in place",
                    "void main() { char s[8]; s = \"AbCd\"; strlwr(s); printf(\"%s \", s); strupr(s, 2); printf(\"%s \", s);\n"
                    " strrev(s); printf(\"%s \", s); strset(s, '-', 3); printf(\"%s \", s); strnset(s, '+', 2); printf(\"%s\", s); }",
                    "abcd abCD DCba DCb- ++b-"}));

// In the first row setmem takes the length before the value, and movmem takes the source before
// the destination. b becomes "yxxx", its four bytes go to a from index 4, and a reads "xxxxyxx"
// once a[7] is cleared. In the memccpy row the first call fills a[0] to a[2] and the second a[4]
// to a[6], so "ab;" prints only because a[3] is zero without being written. Range errors report
// offset plus length: 8 + 3 = 11 against 10 bytes.
INSTANTIATE_TEST_SUITE_P(Memory, CLibCases,
    ::testing::Values(
        BuiltinCase{"blocks set, copied, moved and compared",
                    "void main() { char a[8]; char b[8]; memset(a, 'x', 4); memcpy(b, a, 3, 1); setmem(b, 1, 'y');\n"
                    " movmem(b, a, 4, 0, 4); a[7] = 0; b[4] = 0;\n"
                    " printf(\"%s %s %d %d %d\", a, b, memcmp(a, b, 3) < 0, memicmp(\"AbC\", \"aBc\", 3), memchr(a, 'y', 7, 1)); }",
                    "xxxxyxx yxxx 1 0 4"},
        BuiltinCase{"memmove of an overlapping range",
                    "void main() { char a[8]; a = \"abcdef\"; memmove(a, a, 4, 2, 0); printf(\"%s\", a); }", "ababcd"},
        BuiltinCase{"memccpy stops after the character",
                    "void main() { char a[8]; printf(\"%d %d %s\", memccpy(a, \"ab;cd\", ';', 5), memccpy(a, \"xyz\", ';', 3, 4),\n"
                    " a); }",
                    "3 -1 ab;"},
        BuiltinCase{"a range past the array", "void main() { char b[10]; memset(b, 0, 3, 8); }", "",
                    "memset():  Byte number (11) for array out of range (10)"},
        BuiltinCase{"the source's range is checked too",
                    "void main() { char a[10]; char b[4]; memcpy(a, b, 6); }", "",
                    "memcpy():  Byte number (6) for array out of range (4)"}));

// Several results depend on the script's type widths: int has 16 bits, so itoa of -1 in base 16
// gives ffff, while long has 32 and gives ffffffff. atoi reads a real number and cuts it, hence
// 1000 for "1e3". difftime is the second time minus the first in milliseconds as an unsigned long:
// 23 hours are 82800000, and the reverse order wraps to 4294967296 - 82800000 = 4212167296.
INSTANTIATE_TEST_SUITE_P(Conversions, CLibCases,
    ::testing::Values(
        BuiltinCase{"numbers from texts",
                    "void main() { printf(\"%d %d %g %d\", atoi(\"1e3\"), atoi(\" -12.9\"), atof(\"2.5x\"), atoi(\"x\")); }",
                    "1000 -12 2.5 0"},
        BuiltinCase{"atof reads as C's library reads: overflow is an infinity, no number is +0",
                    "void main() { float m; m = atof(\"-\"); printf(\"%g %g %g %g %g \", atof(\"1e400\"), atof(\"-1e400\"),\n"
                    " atof(\"1e-400\"), m, atof(\".\")); printf(\"%g %g %g %g %d\", atof(\"-Infinity\"), atof(\"nan\"),\n"
                    " atof(\"0x10\"), atof(\"  +2.5e1x\"), atoi(\"1e400\")); }",
                    "inf -inf 0 0 0 -inf nan 16 25 0"},
        BuiltinCase{"numbers to texts in a radix",
                    "void main() { char a[17]; char b[33]; char c[33]; itoa(-5, a, 10); printf(\"%s \", a); itoa(-1, a, 16);\n"
                    " printf(\"%s \", a); ltoa(-1L, b, 16); ultoa(4000000000, c, 10); printf(\"%s %s\", b, c); }",
                    "-5 ffff ffffffff 4000000000"},
        BuiltinCase{"strtol and strtoul give the end index from the array's start",
                    "void main() { int e[1]; long v; unsigned long u; v = strtol(\"  -12x\", e, 10); printf(\"%ld %d \", v, e[0]);\n"
                    " u = strtoul(\"xx ff\", e, 16, 2); printf(\"%lu %d \", u, e[0]); v = strtol(\"99999999999\", e, 10);\n"
                    " printf(\"%ld\", v); }",
                    "-12 5 255 5 2147483647"},
        BuiltinCase{"the environment",
                    "void main() { char v[8]; char s[2]; putenv(\"ZENTA_CLIB=v1\"); printf(\"%d %s %d \", getenv(\"ZENTA_CLIB\", v), v,\n"
                    " getenv(\"ZENTA_NONE_SET\", v)); getenv(\"ZENTA_CLIB\", s); }",
                    "1 v1 0 ", "getenv():  Too short array (2), at least 3 elements required"},
        BuiltinCase{"random numbers repeat after the same seed",
                    "void main() { int a; srand(7); a = rand(); srand(7); randomize();\n"
                    " printf(\"%d %d %d\", a >= 0, random(0), random(10) < 10); }",
                    "1 0 1"},
        BuiltinCase{"times of the clock and their difference",
                    "void main() { int t[4]; int u[4]; int d[3]; gettime(t); getdate(d);\n"
                    " printf(\"%d %d %d %lu \", t[3] < 24, d[1] <= 12, d[2] >= 2024, difftime(t, t));\n"
                    " u[0] = 0; u[1] = 0; u[2] = 0; u[3] = 0; t[0] = 0; t[1] = 0; t[2] = 0; t[3] = 23;\n"
                    " printf(\"%lu %lu\", difftime(u, t), difftime(t, u)); }",
                    "1 1 1 0 82800000 4212167296"},
        BuiltinCase{"the absolute form of a path",
                    "void main() { char b[260]; printf(\"%d %s\", _fullpath(b, \"/a/b/../c d.txt\"), b); }", "1 /a/c d.txt"},
        BuiltinCase{"exit ends the script", "void main() { printf(\"a\"); exit(); printf(\"b\"); }", "a"}));

// %n stores how much input was consumed and does not add to the count. For "abcdefgh 0x1F" the
// text consumes all 8 characters though only "abc" fits its array, so n is 8 + 1 + 4 = 13. "-0x1f"
// read into a 16-bit unsigned int is 65536 - 31 = 65505. In the reals row f and n start as 7 and
// -1, so "0 7 -1" shows that a failed conversion stored nothing.
INSTANTIATE_TEST_SUITE_P(Scanning, CLibCases,
    ::testing::Values(
        BuiltinCase{"sscanf stores by each array's element type",
                    "void main() { int i[1]; long l[1]; char s[8]; float f[1]; unsigned char c[1];\n"
                    " printf(\"%d \", sscanf(\"-12 70000 word 2.5 x\", \"%d %ld %s %f %c\", i, l, s, f, c));\n"
                    " printf(\"%hd %ld %s %g %c\", i[0], l[0], s, f[0], c[0]); }",
                    "5 -12 70000 word 2.5 x"},
        BuiltinCase{"a text is cut to its array and the count is C's",
                    "void main() { char s[4]; int n[1]; int h[1];\n"
                    " printf(\"%d \", sscanf(\"abcdefgh 0x1F\", \"%s %i%n\", s, h, n)); printf(\"%s %d %d \", s, h[0], n[0]);\n"
                    " printf(\"%d %d\", sscanf(\"\", \"%d\", h), sscanf(\"x\", \"%d\", h)); }",
                    "2 abc 31 13 -1 0"},
        // The results C's library gives for these inputs, count and value.
        BuiltinCase{"a hexadecimal prefix without digits reads as 0",
                    "void main() { unsigned int v[1]; int n[1];\n"
                    " printf(\"%d %u \", sscanf(\"0x\", \"%x\", v), v[0]); v[0] = 7; printf(\"%d %u \", sscanf(\"0xg\", \"%x%n\", v, n), v[0]);\n"
                    " printf(\"%d \", n[0]); v[0] = 7; printf(\"%d %u \", sscanf(\"0X\", \"%i%n\", v, n), v[0]); printf(\"%d \", n[0]);\n"
                    " v[0] = 7; printf(\"%d %u \", sscanf(\"+0x1f\", \"%2x%n\", v, n), v[0]); printf(\"%d \", n[0]);\n"
                    " printf(\"%d %u\", sscanf(\"-0x1f\", \"%x\", v), v[0]); }",
                    "1 0 1 0 2 1 0 2 1 0 2 1 65505"},
        BuiltinCase{"the input's end where a conversion begins is EOF, a failed match is 0",
                    "void main() { int v[1]; float f[1]; printf(\"%d %d %d %d \", sscanf(\"-\", \"%d\", v),\n"
                    " sscanf(\"  \", \"%d\", v), sscanf(\"a\", \"a%d\", v), sscanf(\"5 -\", \"%d %d\", v, v));\n"
                    " printf(\"%d %d %d\", sscanf(\".\", \"%f\", f), sscanf(\"infin\", \"%f\", f), sscanf(\"\", \"%c\", v)); }",
                    "0 -1 -1 1 0 0 -1"},
        BuiltinCase{"reals: infinities, not-a-number, hexadecimal digits and cut exponents",
                    "void Scan(char t[], char format[]) { float f[1]; int n[1]; int r; f[0] = 7; n[0] = -1;\n"
                    " r = sscanf(t, format, f, n); printf(\"%d %g %d,\", (long)r, f[0], (long)n[0]); }\n"
                    "void main() { Scan(\"inf\", \"%f%n\"); Scan(\"-INFINITY\", \"%f%n\"); Scan(\"infx\", \"%f%n\");\n"
                    " Scan(\"nan(1)\", \"%f%n\"); Scan(\"0x1.8p1x\", \"%f%n\"); Scan(\"1e+\", \"%f%n\"); Scan(\"0x.p1\", \"%f%n\");\n"
                    " Scan(\"infin\", \"%f%n\"); Scan(\"0x\", \"%f%n\"); Scan(\".\", \"%f%n\"); Scan(\"infinity\", \"%3f%n\"); }",
                    "1 inf 3,1 -inf 9,1 inf 3,1 nan 3,1 3 7,1 1 3,1 0 3,0 7 -1,0 7 -1,0 7 -1,1 inf 3,"},
        BuiltinCase{"a value where an array belongs is refused",
                    "void main() { int x; sscanf(\"5\", \"%d\", x); }", "",
                    "sscanf():  Argument 3 is not an array: scanned values are stored only into arrays"}));

// Streams: written, read back, positioned, and scanned.
TEST_F(CompiledScriptTest, StreamsWriteReadAndPosition)
{
    // The file holds "abc" and a newline, the word 258, " 77" and a newline, then "wxyz". The
    // reads follow that layout: two characters, the rest of the line by fgets (length 2), the
    // word, the number, one fgetc for the newline that fscanf leaves, and the block. The expected
    // "-1 32" also needs printf's arguments evaluated from left to right, since feof reports the
    // end only after fgetc has met it.
    const std::string out = Run(
        "void main() { unsigned long f; char b[16]; int n[1]; char blk[4];\n"
        " f = fopen(\"s.txt\", \"w\"); fputs(\"ab\", f); fputc('c', f); putc('\\n', f); putw(258, f);\n"
        " fprintf(f, \" %d\\n\", 77); fwrite(\"wxyz\", 1, 4, f); fflush(f); fclose(f);\n"
        " f = fopen(\"s.txt\", \"r\"); printf(\"%d \", fileno(f) > 2); printf(\"%c%c \", fgetc(f), getc(f));\n"
        " fgets(b, 16, f); printf(\"%d \", strlen(b)); printf(\"%d \", getw(f)); printf(\"%d \", fscanf(f, \"%d\", n));\n"
        " printf(\"%d \", n[0]); fgetc(f); printf(\"%d \", fread(blk, 1, 4, f)); printf(\"%c \", blk[3]);\n"
        " printf(\"%d %d \", fgetc(f), feof(f)); clearerr(f); printf(\"%d %d \", feof(f), ferror(f));\n"
        " fseek(f, 1, SEEK_SET); printf(\"%ld \", ftell(f)); rewind(f); printf(\"%c \", fgetc(f));\n"
        " f = freopen(\"s.txt\", \"r\", f); printf(\"%c\", fgetc(f)); fclose(f); }");
    EXPECT_EQ(out, "1 ab 2 258 1 77 4 z -1 32 0 0 1 a a") << fixture.Errors();
    EXPECT_EQ(fixture.Errors(), "");
    // freopen has taken over the second stream, so the one fclose after it must leave nothing
    // open.
    EXPECT_EQ(OpenScriptStreamCount(), 0u);
}

TEST_F(CompiledScriptTest, AStreamTheScriptDidNotOpenIsRefused)
{
    // An unknown stream raises a script error, unlike an unknown handle, which is answered with -1
    // alone in the handle tests below.
    Run("void main() { rewind(12345); }");
    EXPECT_EQ(FirstErrorLine(), "rewind():  Invalid stream id");
}

// Handles: a new file's permissions follow the umask, as C's open with 0666.
TEST_F(CompiledScriptTest, HandlesReadWriteSeekLockAndDate)
{
    // The umask belongs to the whole process. It is put back right after the run, before any check
    // that could leave the test early, so that other tests do not inherit it.
    const mode_t old = ::umask(027);
    // Reading 5 bytes from offset 1 of the 6 written reaches the end, hence eof gives 1. The file
    // time is set and read back as one packed value, 0x5A210000 + 0x6000 = 0x5A216000. dup2 of a
    // handle onto itself must give the same handle and leave it usable, because fdopen takes it
    // next. Closing that stream comes before the rename.
    const std::string out = Run(
        "void main() { int h; char b[8]; unsigned long t; unsigned long f;\n"
        " h = open(\"h.bin\", O_RDWR | O_CREAT); printf(\"%d \", write(h, \"abcdef\", 6)); printf(\"%ld \", lseek(h, 1, SEEK_SET));\n"
        " printf(\"%ld %ld \", tell(h), filelength(h)); printf(\"%d \", read(h, b, 5)); b[5] = 0; printf(\"%s \", b);\n"
        " printf(\"%d %d \", eof(h), isatty(h)); printf(\"%d %d %d \", lock(h, 0L, 2L), unlock(h, 0L, 2L), locking(h, LK_UNLCK, 1L));\n"
        " printf(\"%d %d \", setmode(h, O_BINARY), setmode(h, O_TEXT)); printf(\"%d \", setmode(h, 7));\n"
        " t = getftime(h); printf(\"%d \", setftime(h, 0x5A210000L + 0x6000)); printf(\"%d \", getftime(h) == 0x5A216000L);\n"
        " printf(\"%d \", dup2(h, h) == h); f = fdopen(h, \"r\"); printf(\"%d \", f != 0); fclose(f);\n"
        " printf(\"%d %d\", rename(\"h.bin\", \"g.bin\"), open(\"none.bin\", O_RDONLY)); }");
    ::umask(old);
    EXPECT_EQ(out, "6 1 1 6 5 bcdef 1 0 0 0 0 16384 32768 -1 0 1 1 1 0 -1") << fixture.Errors();
    EXPECT_EQ(fixture.Errors(), "");
    struct stat st;
    ASSERT_EQ(::stat((fixture.Dir() / "g.bin").c_str(), &st), 0);
    // 0666 without the bits of 027 leaves 0640. The file is looked up under its new name, so this
    // also shows that the rename took effect.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A handle of the program (here a pipe of the test, as the program's signal pipe) is out of a
// script's reach: refused as C refuses a bad handle, -1 with EBADF and no message. The script's
// own handles, the standard ones and those behind its streams work; a stream over a standard
// handle leaves the handle open when it is closed.
TEST_F(CompiledScriptTest, HandlesTheScriptDidNotOpenAreRefusedWithoutAWord)
{
    // O_NONBLOCK lets the read at the end of the test return at once from an empty pipe instead of
    // hanging.
    int program[2];
    ASSERT_EQ(::pipe2(program, O_NONBLOCK | O_CLOEXEC), 0);
    // The identity of standard error is noted first, because the script tries both to replace
    // handle 2 with dup2 and to close it.
    struct stat errorsBefore;
    ASSERT_EQ(::fstat(2, &errorsBefore), 0);
    const std::string in = std::to_string(program[0]), out = std::to_string(program[1]);
    // The pipe's numbers are pasted into the source, so the script names handles that are really
    // open in this process. The loop then tries to close everything from 3 to 63 except its own h,
    // and the writes through h and its duplicate d must still work afterwards. Once d is closed a
    // write to it gives -1 again. The last two results show handle 1 still accepting a write after
    // the stream over it was closed.
    EXPECT_EQ(Run("void main() { int h; int d; char b[4];\n"
                  " errno = 0; printf(\"%d %d \", write(" + out + ", \"x\", 1), errno);\n"
                  " printf(\"%d %d %ld \", read(" + in + ", b, 1), close(" + out + "), lseek(" + out + ", 0L, SEEK_SET));\n"
                  " printf(\"%d %d %ld \", isatty(" + out + "), dup(" + out + "), tell(" + in + "));\n"
                  " printf(\"%d %d \", fdopen(" + out + ", \"w\") == 0, chsize(" + out + ", 0L));\n"
                  " h = open(\"own.bin\", O_RDWR | O_CREAT); printf(\"%d %d %d \", dup2(h, " + out + "), dup2(h, 2), close(2));\n"
                  " for (d = 3; d < 64; d++) if (d != h) close(d);\n"
                  " printf(\"%d \", write(h, \"ab\", 2)); d = dup(h); printf(\"%d %d \", write(d, \"c\", 1), close(d));\n"
                  " printf(\"%d %d %d \", write(d, \"d\", 1), write(1, \"\", 0), close(h));\n"
                  " printf(\"%d %d\", fclose(fdopen(1, \"w\")), write(1, \"\", 0)); }"),
              "-1 9 -1 -1 -1 0 -1 -1 1 -1 -1 -1 -1 2 1 0 -1 0 0 0 0")
        << fixture.Errors();
    EXPECT_EQ(fixture.Errors(), "");
    // F_GETFD fails on a closed descriptor, so a result of 0 or more proves that neither close nor
    // the loop reached the pipe.
    EXPECT_GE(::fcntl(program[1], F_GETFD), 0) << "the program's handle stays open";
    char got;
    // While the write end is open, an empty pipe gives -1; a single byte written by the script
    // would give 1 here.
    EXPECT_EQ(::read(program[0], &got, 1), -1) << "nothing reached the program's pipe";
    struct stat errorsAfter;
    ASSERT_EQ(::fstat(2, &errorsAfter), 0);
    // Device and inode together identify the open file, so a successful dup2 onto handle 2 would
    // show up as a different pair.
    EXPECT_TRUE(errorsAfter.st_ino == errorsBefore.st_ino && errorsAfter.st_dev == errorsBefore.st_dev)
        << "standard error still goes where it went";
    ::close(program[0]);
    ::close(program[1]);
}

// The handle behind a script's stream is the script's while the stream is open; once it is
// closed, the number may be the program's again.
TEST_F(CompiledScriptTest, AStreamsHandleIsTheScriptsWhileTheStreamIsOpen)
{
    // Writing through the bare handle works while f is open. The script prints the handle's number
    // last, after fclose, so that the test can reuse it.
    const std::string first = Run("void main() { unsigned long f; int h; f = fopen(\"s.bin\", \"w+\"); h = fileno(f);\n"
                                  " printf(\"%d %d \", write(h, \"abc\", 3), lseek(h, 0L, SEEK_SET) == 0L);\n"
                                  " fclose(f); printf(\"%d\", h); }",
                                  "S1");
    // The text after the last blank is the handle number, which varies from run to run; the part
    // before it is fixed and is compared on its own.
    const size_t space = first.rfind(' ');
    ASSERT_EQ(first.substr(0, space), "3 1") << fixture.Errors();
    const std::string number = first.substr(space + 1);
    // The program opens a file of its own under the number the stream had.
    int programs = ::open((fixture.Dir() / "program.bin").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // open gives the lowest free number, which need not be the one the stream had. dup3 moves the
    // file there, and it must be skipped when the numbers already agree, since it rejects equal
    // descriptors. The close-on-exec flag is passed again because a duplicate does not inherit it.
    if (programs != std::stoi(number)) {
        const int opened = programs;
        programs = ::dup3(opened, std::stoi(number), O_CLOEXEC);
        ::close(opened);
    }
    ASSERT_EQ(std::to_string(programs), number);
    // Run returns the output gathered so far, so without this the second result would begin with
    // the first script's text.
    Messages().clear();
    EXPECT_EQ(Run("void main() { printf(\"%d %d\", write(" + number + ", \"x\", 1), errno); }", "S2"), "-1 9");
    struct stat st;
    // The size is read from the descriptor itself, so the check concerns exactly the file the
    // second script aimed at.
    ASSERT_EQ(::fstat(programs, &st), 0);
    EXPECT_EQ(st.st_size, 0) << "the program's file is untouched";
    ::close(programs);
}

TEST_F(CompiledScriptTest, ScanfAsksTheOperatorForTheLine)
{
    std::string title;
    // Run does not return while the prompt is open, so the answer has to be queued beforehand; it
    // fires once the event loop runs with the box on top. An ASSERT in here leaves only the
    // lambda, not the test.
    QTimer::singleShot(0, [&] {
        auto* box = dynamic_cast<PromptBox*>(ActiveDialogs().back());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle().toStdString();
        // The line feeds both conversions: 41 goes to n, and "x" with its closing zero exactly
        // fills c.
        box->Combo()->Combo()->setEditText("41 x");
        box->CmOk();
    });
    EXPECT_EQ(Run("void main() { int n[1]; char c[2]; printf(\"%d \", scanf(\"%d %s\", n, c)); printf(\"%d %s\", n[0], c); }"),
              "2 41 x")
        << fixture.Errors();
    // The title is made of the script's name and the function that asks.
    EXPECT_EQ(title, "T: scanf()");
    // Cancelling the box makes pscanf return 0. The messages are not cleared between the two runs,
    // so that 0 appears right behind the earlier "2 41 x".
    QTimer::singleShot(0, [] { ActiveDialogs().back()->reject(); });
    EXPECT_EQ(Run("void main() { int n[1]; printf(\"%d\", pscanf(\"Count\", \"%d\", n)); }"), "2 41 x0");
}

TEST_F(CompiledScriptTest, ExecRunsAProgramWithAnArgumentVectorNeverAShell)
{
    // Blanks in quotes stay in one argument; a semicolon is no command separator.
    const std::string out =
        Run("void main() { printf(\"%d %d\", exec(\"/usr/bin/touch\", \"\\\"a b.txt\\\" c;d\", \"\", 1) > 32,\n"
            " exec(\"/nonexistent/program\", \"\", \"\", 1)); }");
    EXPECT_EQ(out, "1 2") << fixture.Errors();
    // exec does not wait for the program here, so the test polls for up to 500 times 10 ms, or 5
    // seconds. It waits for the second argument's file, which touch creates after the first, so
    // both exist once it is seen.
    for (int i = 0; i < 500 && !std::filesystem::exists(fixture.Dir() / "c;d"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(fixture.Dir() / "a b.txt"));
    EXPECT_TRUE(std::filesystem::exists(fixture.Dir() / "c;d"));
}

} // namespace
