// The maths and character built-ins from compiled scripts: float precision, the 16- and 32-bit
// arguments, the exponent stored into an array, domain and range errors in errno, and the
// character classes of bytes above 0x7F.
#include "BuiltinCaseSupport.h"

#include <gtest/gtest.h>

using namespace scripttest;

namespace {

// Each case runs a small script that prints the results of maths or character functions, and Check
// compares the print with fixed text. Results that are awkward to print, such as the error state,
// are turned into numbers by the script itself, which clears errno before each call so that an
// earlier error cannot pass for a new one.
class MathCases : public BuiltinCases {};

TEST_P(MathCases, PrintOrReport)
{
    Check(GetParam());
}

// The square root of 2 prints as 1.4142135 from a float but would round to 1.4142136 from a
// double, so the last digit tells the precision. exp(100.0) is about 2.7e43: a double holds it, a
// float ends near 3.4e38, hence infinity and ERANGE (34). frexp splits 8 into 0.5 times 2 to the
// power 4. toascii clears the top bit, 0xC1 becoming 0x41, while toupper leaves 0xE0 as it is.
INSTANTIATE_TEST_SUITE_P(Builtins, MathCases,
    ::testing::Values(
        BuiltinCase{"sqrt in float precision", "void main() { printf(\"%.7f\", sqrt(2.0)); }", "1.4142135"},
        BuiltinCase{"the functions of one float",
                    "void main() { printf(\"%.3f %.3f %.3f %.3f %.3f %.3f %.3f\", sin(1.0), asin(0.5), cos(1.0), acos(0.5),"
                    " tan(1.0), tanh(1.0), atan(1.0)); }",
                    "0.841 0.524 0.540 1.047 1.557 0.762 0.785"},
        BuiltinCase{"logarithms, powers and rounding",
                    "void main() { printf(\"%.3f %g %g %g %g %g %g\", log(10.0), log10(1000.0), exp(0.0), ceil(1.2),"
                    " floor(-1.2), fabs(-3.5), fmod(7.5, 2.0)); }",
                    "2.303 3 1 2 -2 3.5 1.5"},
        BuiltinCase{"pow takes both values, pow10 a negative int",
                    "void main() { printf(\"%g %g %g\", pow(2.0, 10.0), pow10(-1), pow10(3)); }", "1024 0.1 1000"},
        BuiltinCase{"abs of a long beyond 16 bits", "void main() { printf(\"%ld\", abs(-70000L)); }", "70000"},
        BuiltinCase{"frexp stores the exponent into element 0",
                    "void main() { int e[1]; float m; m = frexp(8.0, e); printf(\"%g %d\", m, e[0]); }", "0.5 4"},
        BuiltinCase{"a domain error gives NaN and EDOM, a range error infinity and ERANGE",
                    "void main() { float r; errno = 0; r = sqrt(-1.0); printf(\"%g %d \", r, errno == 33);\n"
                    " errno = 0; r = exp(100.0); printf(\"%g %d \", r, errno == 34);\n"
                    " errno = 0; r = log(0.0); printf(\"%g %d\", r, errno == 34); }",
                    "-nan 1 inf 1 -inf 1"},
        BuiltinCase{"character classes of the C locale",
                    "void main() { printf(\"%d%d%d%d%d%d%d%d%d%d%d%d\", isalnum('a'), isalpha('1'), isascii(0xC1), iscntrl(9),\n"
                    " isdigit(0x35), isdigit(0xB5), isgraph(' '), islower('a'), isprint(' '), ispunct('!'), isspace('\\n'),\n"
                    " isupper('a')); printf(\" %d%d\", isxdigit('F'), isxdigit('g')); }",
                    "100110011110 10"},
        BuiltinCase{"conversions of letters only",
                    "void main() { printf(\"%c%c%c%c %X\", tolower('A'), tolower('1'), toupper('z'), toupper(0xE0),\n"
                    " toascii(0xC1)); }",
                    "a1Z\xE0 41"}));

} // namespace
