// The C library's conversions, environment, random numbers, clock, exit and exec for scripts.
#include "script/builtins/CLibArgs.h"

#include "common/Paths.h"
#include "platform/process/ChildProcess.h"
#include "script/CommandFile.h"
#include "script/builtins/ArgChecks.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies the text with its zero into the array argument when it fits (5250 otherwise).
bool StoreText(unsigned index, std::string_view text, StackFrame& frame)
{
    CFSymbol* array = CheckArrayArgLength(uint32_t(text.size() + 1), index, frame);
    if (!array)
        return false;
    std::memcpy(array->Data(), text.data(), text.size());
    array->Data()[text.size()] = 0;
    return true;
}

// Writes the values into the first elements of an int array argument that holds them all.
void StoreInts(unsigned index, std::initializer_list<int> values, StackFrame& frame)
{
    CFSymbol* array = ArgArray(index, frame);
    const uint32_t size = array ? GetBaseTypeSize(array->type) : 0;
    if (!array || !CheckArrayLength(uint32_t(values.size()) * size, *array) || size == 0)
        return;
    uint8_t* at = array->Data();
    for (int v : values) {
        const uint32_t word = uint32_t(v);
        CopyElement(at, &word, std::min<uint32_t>(size, 4));
        at += size;
    }
}

// The value of element i of an int array argument, sign-extended.
int IntElement(CFSymbol& array, uint32_t i)
{
    const uint32_t size = std::min<uint32_t>(GetBaseTypeSize(array.type), 4);
    const uint32_t v = LoadElement(array.Data() + i * size, size);
    return size == 1 ? int(int8_t(v)) : size == 2 ? int(int16_t(v)) : int(int32_t(v));
}

std::tm LocalNow(int& hundredths)
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    hundredths = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10);
    std::tm t{};
    localtime_r(&seconds, &t);
    return t;
}

// ---- Time ----

uint32_t Gettime(StackFrame& frame)
{
    int hundredths = 0;
    const std::tm t = LocalNow(hundredths);
    StoreInts(0, {hundredths, t.tm_sec, t.tm_min, t.tm_hour}, frame);
    return 0;
}

uint32_t Getdate(StackFrame& frame)
{
    int hundredths = 0;
    const std::tm t = LocalNow(hundredths);
    StoreInts(0, {t.tm_mday, t.tm_mon + 1, t.tm_year + 1900}, frame);
    return 0;
}

// Milliseconds from the first time of gettime to the second; across midnight it wraps.
uint32_t Difftime(StackFrame& frame)
{
    CFSymbol* first = ArgArray(0, frame);
    CFSymbol* second = ArgArray(1, frame);
    if (!first || !second || !CheckArrayLength(4 * GetBaseTypeSize(first->type), *first) ||
        !CheckArrayLength(4 * GetBaseTypeSize(second->type), *second))
        return 0;
    auto ms = [](CFSymbol& t) {
        return uint32_t(IntElement(t, 3)) * 3600000u + uint32_t(IntElement(t, 2)) * 60000u +
               uint32_t(IntElement(t, 1)) * 1000u + uint32_t(IntElement(t, 0)) * 10u;
    };
    return ms(*second) - ms(*first);
}

// ---- Conversions ----

// The number at the start of the text as the C library reads it: blanks, a sign, then decimal
// or hexadecimal digits with a point and an exponent, or inf, infinity or nan; a value too large
// is an infinity; 0 when there is none. The program reads numbers with a decimal point whatever
// the desktop's locale.
double LeadingReal(std::string_view text)
{
    return std::strtod(std::string(text).c_str(), nullptr);
}

uint32_t Atof(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    const float f = float(LeadingReal(StringArg(0, frame)));
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

uint32_t Atoi(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    const double v = std::trunc(LeadingReal(StringArg(0, frame)));
    return std::isfinite(v) && std::fabs(v) < 2147483648.0 ? uint32_t(int32_t(v)) : 0;
}

// The digits of the value in the radix (2 to 36, lower-case letters), a minus sign first when
// it is negative; an empty text for any other radix.
std::string Digits(uint32_t magnitude, bool negative, uint32_t radix)
{
    if (radix < 2 || radix > 36)
        return {};
    char buffer[40];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, int(radix));
    std::string digits(negative ? "-" : "");
    digits.append(buffer, end);
    return digits;
}

// A signed value shows its sign only in radix 10, as in C; in any other its bits are unsigned.
std::string SignedDigits(int32_t value, uint32_t bits, uint32_t radix)
{
    if (radix == 10 && value < 0)
        return Digits(uint32_t(-int64_t(value)), true, radix);
    return Digits(bits == 16 ? uint32_t(uint16_t(value)) : uint32_t(value), false, radix);
}

uint32_t Itoa(StackFrame& frame)
{
    StoreText(1, SignedDigits(int16_t(ArgWord(0)), 16, ArgWord(2) & 0xFFFF), frame);
    return 0;
}

uint32_t Ltoa(StackFrame& frame)
{
    StoreText(1, SignedDigits(int32_t(ArgWord(0)), 32, ArgWord(2) & 0xFFFF), frame);
    return 0;
}

uint32_t Ultoa(StackFrame& frame)
{
    StoreText(1, Digits(ArgWord(0), false, ArgWord(2) & 0xFFFF), frame);
    return 0;
}

// (text, end index, radix, offset): the end position goes into element 0 of the int array,
// counted from the text array's first element.
template <bool Unsigned>
uint32_t StrTo(StackFrame& frame)
{
    TextArg text;
    if (!ResolveTerminated(0, IntArg(ArgWord(3)), frame, text))
        return 0;
    CFSymbol* end = ArgArray(1, frame);
    if (!end || !CheckArrayLength(GetBaseTypeSize(end->type), *end))
        return 0;
    const int radix = int(int16_t(ArgWord(2)));
    char* stop = text.text;
    errno = 0;
    uint32_t result;
    if (Unsigned) {
        const unsigned long long v = std::strtoull(text.text, &stop, radix);
        const bool negative = std::string_view(text.text, size_t(stop - text.text)).find('-') != std::string_view::npos;
        const unsigned long long magnitude = negative ? 0 - v : v;
        if (errno == ERANGE || magnitude > 0xFFFFFFFFull) {
            errno = ERANGE;
            result = 0xFFFFFFFFu;
        } else {
            result = negative ? uint32_t(0 - magnitude) : uint32_t(magnitude);
        }
    } else {
        const long long v = std::strtoll(text.text, &stop, radix);
        const long long clamped = std::clamp<long long>(v, INT32_MIN, INT32_MAX);
        if (clamped != v)
            errno = ERANGE;
        result = uint32_t(int32_t(clamped));
    }
    const uint32_t index = IndexResult(text, stop);
    CopyElement(end->Data(), &index, std::min<uint32_t>(GetBaseTypeSize(end->type), 2));
    return result;
}

uint32_t Fullpath(StackFrame& frame)
{
    if (!CheckStringArg(1, frame))
        return 0;
    const std::string full = FullPath(StringArg(1, frame));
    if (full.size() + 1 > 260)
        return 0;
    return StoreText(0, full, frame) ? 1 : 0;
}

// ---- Environment ----

uint32_t Getenv(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    const char* value = std::getenv(std::string(StringArg(0, frame)).c_str());
    return value && StoreText(1, value, frame) ? 1 : 0;
}

// The texts handed to putenv stay as long as the program runs: the environment points into them.
uint32_t Putenv(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    static std::deque<std::unique_ptr<char[]>> kept;
    const std::string_view text = StringArg(0, frame);
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = 0;
    const int result = ::putenv(copy.get());
    kept.push_back(std::move(copy));
    return uint32_t(result);
}

// ---- Random numbers: the runtime's range, 0 to 0x7FFF ----

uint32_t Rand(StackFrame&)
{
    return uint32_t(std::rand() & 0x7FFF);
}

uint32_t Random(StackFrame&)
{
    const int n = int16_t(ArgWord(0));
    return n == 0 ? 0 : uint32_t((std::rand() & 0x7FFF) % n);
}

uint32_t Randomize(StackFrame&)
{
    std::srand(unsigned(std::time(nullptr)));
    return 0;
}

uint32_t Srand(StackFrame&)
{
    std::srand(ArgWord(0) & 0xFFFF);
    return 0;
}

// ---- Ending and starting ----

uint32_t Exit(StackFrame& frame)
{
    if (frame.running)
        frame.running->stopRequest = 1;
    return 0;
}

// Programs started by exec that may have ended: each is reaped at the next exec.
std::deque<std::unique_ptr<ChildProcess>>& StartedPrograms()
{
    static std::deque<std::unique_ptr<ChildProcess>> started;
    return started;
}

bool IsRegularFile(const std::string& path, bool& runnable)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    runnable = ::access(path.c_str(), X_OK) == 0;
    return true;
}

// (file, parameters, directory, show mode): a program runs with its parameters split into an
// argument vector, never through a shell; any other file opens with the desktop's default
// application. The result keeps the shell-execute convention: above 32 when started, else the
// code of the failure (2 file not found, 5 access denied, 31 no application).
uint32_t Exec(StackFrame& frame)
{
    if (!CheckStringArg(0, frame) || !CheckStringArg(1, frame) || !CheckStringArg(2, frame))
        return 0;
    auto& started = StartedPrograms();
    for (auto it = started.begin(); it != started.end();)
        it = (*it)->Wait(0) == ChildProcess::State::Running ? std::next(it) : started.erase(it);

    const std::string directory = StringArg(2, frame).empty() ? std::string() : ResolvePath(StringArg(2, frame));
    const std::string_view name = StringArg(0, frame);
    std::string path = ResolvePath(name);
    if (!directory.empty() && path.find('/') == std::string::npos && path.size()) {
        bool runnable = false;
        if (IsRegularFile(directory + "/" + path, runnable))
            path = directory + "/" + path;
    }
    bool runnable = false;
    std::string program = path;
    std::vector<std::string> args = SplitParameters(StringArg(1, frame));
    if (IsRegularFile(path, runnable) && !runnable) {
        program = "xdg-open";
        args = {path};
    } else if (!runnable && path.find('/') != std::string::npos) {
        return 2;
    }
    if (name.empty())
        return 2;
    auto child = std::make_unique<ChildProcess>();
    if (child->Start(program, args, directory, {}, false) != ChildProcess::Failure::None)
        return errno == EACCES ? 5 : errno == ENOENT ? (program == "xdg-open" ? 31 : 2) : 31;
    started.push_back(std::move(child));
    return 33;
}

constexpr NamedHandler kHandlers[] = {
    {"Bi_gettime", &Gettime},     {"Bi_getdate", &Getdate},   {"Bi_difftime", &Difftime},
    {"Bi_exit", &Exit},           {"Bi_exec", &Exec},         {"Bi_atof", &Atof},
    {"Bi_atoi", &Atoi},           {"Bi__fullpath", &Fullpath}, {"Bi_getenv", &Getenv},
    {"Bi_itoa", &Itoa},           {"Bi_ltoa", &Ltoa},         {"Bi_ultoa", &Ultoa},
    {"Bi_putenv", &Putenv},       {"Bi_rand", &Rand},         {"Bi_random", &Random},
    {"Bi_randomize", &Randomize}, {"Bi_srand", &Srand},       {"Bi_strtol", &StrTo<false>},
    {"Bi_strtoul", &StrTo<true>},
};

} // namespace

std::span<const NamedHandler> CLibRuntimeHandlers()
{
    return kHandlers;
}
