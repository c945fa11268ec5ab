// The scripts' maths and character built-ins: floats widened to double for the computation and
// narrowed back, characters classified as in the C locale.
#include "script/builtins/HandlerFamilies.h"

#include "script/CommandFile.h"
#include "script/builtins/ArgChecks.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

double FloatOf(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The double result narrowed to a float's bits. A domain error (a NaN from numbers) sets errno
// to EDOM, a result too large for a float (infinite from finite arguments) to ERANGE, as C's
// functions do; the value is the one C gives, and nothing is shown.
uint32_t FloatResult(double result, std::initializer_list<double> arguments)
{
    bool finite = true, numbers = true;
    for (double a : arguments) {
        finite = finite && std::isfinite(a);
        numbers = numbers && !std::isnan(a);
    }
    const float f = static_cast<float>(result);
    if (std::isnan(f) && numbers)
        errno = EDOM;
    else if (std::isinf(f) && finite)
        errno = ERANGE;
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

template <double (*Function)(double)>
uint32_t CallMathFunction(StackFrame&)
{
    const double x = FloatOf(ArgWord(0));
    return FloatResult(Function(x), {x});
}

uint32_t Fmod(StackFrame&)
{
    const double x = FloatOf(ArgWord(0)), y = FloatOf(ArgWord(1));
    return FloatResult(std::fmod(x, y), {x, y});
}

uint32_t Pow(StackFrame& frame)
{
    CFSymbol* base = ArgLocal(0, frame);
    CFSymbol* exponent = ArgLocal(1, frame);
    const double x = base ? FloatOf(base->GetValue()) : 0, y = exponent ? FloatOf(exponent->GetValue()) : 0;
    return FloatResult(std::pow(x, y), {x, y});
}

// The C library here has no pow10: ten to the power of the int n.
uint32_t Pow10(StackFrame&)
{
    const int n = int16_t(ArgWord(0));
    return FloatResult(std::pow(10.0, n), {double(n)});
}

// (x, int array e): the mantissa; the binary exponent goes into element 0 of e.
uint32_t Frexp(StackFrame& frame)
{
    CFSymbol* e = ArgArray(1, frame);
    const uint32_t size = e ? GetBaseTypeSize(e->type) : 2;
    if (!CheckArrayArgLength(size, 1, frame))
        return 0;
    int exponent = 0;
    const double x = FloatOf(ArgWord(0));
    const uint32_t mantissa = FloatResult(std::frexp(x, &exponent), {x});
    const uint32_t word = uint32_t(exponent);
    CopyElement(e->Data(), &word, std::min<uint32_t>(size, 4));
    return mantissa;
}

// Of the 32-bit n; the most negative long stays as it is, as in C's two's complement.
uint32_t Abs(StackFrame&)
{
    const uint32_t n = ArgWord(0);
    return int32_t(n) < 0 ? 0u - n : n;
}

// ---- Characters: the low byte of the argument, classified as in the C locale ----

bool InRange(unsigned c, char first, char last)
{
    return c >= unsigned(first) && c <= unsigned(last);
}
bool IsUpper(unsigned c)
{
    return InRange(c, 'A', 'Z');
}
bool IsLower(unsigned c)
{
    return InRange(c, 'a', 'z');
}
bool IsDigit(unsigned c)
{
    return InRange(c, '0', '9');
}
bool IsAlpha(unsigned c)
{
    return IsUpper(c) || IsLower(c);
}
bool IsAlnum(unsigned c)
{
    return IsAlpha(c) || IsDigit(c);
}
bool IsAscii(unsigned c)
{
    return c < 0x80;
}
bool IsCntrl(unsigned c)
{
    return c < 0x20 || c == 0x7F;
}
bool IsGraph(unsigned c)
{
    return InRange(c, '!', '~');
}
bool IsPrint(unsigned c)
{
    return InRange(c, ' ', '~');
}
bool IsPunct(unsigned c)
{
    return IsGraph(c) && !IsAlnum(c);
}
bool IsSpace(unsigned c)
{
    return c == ' ' || InRange(c, '\t', '\r');
}
bool IsXDigit(unsigned c)
{
    return IsDigit(c) || InRange(c, 'a', 'f') || InRange(c, 'A', 'F');
}

unsigned CharArg()
{
    return ArgWord(0) & 0xFF;
}

template <bool (*Class)(unsigned)>
uint32_t CallCharFunction(StackFrame&)
{
    return Class(CharArg()) ? 1 : 0;
}

uint32_t ToLower(StackFrame&)
{
    const unsigned c = CharArg();
    return IsUpper(c) ? c - 'A' + 'a' : c;
}

uint32_t ToUpper(StackFrame&)
{
    const unsigned c = CharArg();
    return IsLower(c) ? c - 'a' + 'A' : c;
}

uint32_t ToAscii(StackFrame&)
{
    return CharArg() & 0x7F;
}

// The double overloads of the C library's functions.
template <double (*Function)(double)>
constexpr BuiltinHandler Math = &CallMathFunction<Function>;
double Sin(double x) { return std::sin(x); }
double Asin(double x) { return std::asin(x); }
double Cos(double x) { return std::cos(x); }
double Acos(double x) { return std::acos(x); }
double Tan(double x) { return std::tan(x); }
double Tanh(double x) { return std::tanh(x); }
double Atan(double x) { return std::atan(x); }
double Log(double x) { return std::log(x); }
double Log10(double x) { return std::log10(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Ceil(double x) { return std::ceil(x); }
double Floor(double x) { return std::floor(x); }
double Exp(double x) { return std::exp(x); }
double Fabs(double x) { return std::fabs(x); }

constexpr NamedHandler kHandlers[] = {
    {"Bi_sin", Math<&Sin>},
    {"Bi_asin", Math<&Asin>},
    {"Bi_cos", Math<&Cos>},
    {"Bi_acos", Math<&Acos>},
    {"Bi_tan", Math<&Tan>},
    {"Bi_tanh", Math<&Tanh>},
    {"Bi_atan", Math<&Atan>},
    {"Bi_log", Math<&Log>},
    {"Bi_log10", Math<&Log10>},
    {"Bi_sqrt", Math<&Sqrt>},
    {"Bi_ceil", Math<&Ceil>},
    {"Bi_floor", Math<&Floor>},
    {"Bi_exp", Math<&Exp>},
    {"Bi_fabs", Math<&Fabs>},
    {"Bi_fmod", &Fmod},
    {"Bi_frexp", &Frexp},
    {"Bi_abs", &Abs},
    {"Bi_pow", &Pow},
    {"Bi_pow10", &Pow10},
    {"Bi_isalnum", &CallCharFunction<&IsAlnum>},
    {"Bi_isalpha", &CallCharFunction<&IsAlpha>},
    {"Bi_isascii", &CallCharFunction<&IsAscii>},
    {"Bi_iscntrl", &CallCharFunction<&IsCntrl>},
    {"Bi_isdigit", &CallCharFunction<&IsDigit>},
    {"Bi_isgraph", &CallCharFunction<&IsGraph>},
    {"Bi_islower", &CallCharFunction<&IsLower>},
    {"Bi_isprint", &CallCharFunction<&IsPrint>},
    {"Bi_ispunct", &CallCharFunction<&IsPunct>},
    {"Bi_isspace", &CallCharFunction<&IsSpace>},
    {"Bi_isupper", &CallCharFunction<&IsUpper>},
    {"Bi_isxdigit", &CallCharFunction<&IsXDigit>},
    {"Bi_toascii", &ToAscii},
    {"Bi_tolower", &ToLower},
    {"Bi_toupper", &ToUpper},
};

} // namespace

std::span<const NamedHandler> MathHandlers()
{
    return kHandlers;
}
