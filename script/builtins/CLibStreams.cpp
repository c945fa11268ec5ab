// The C library's file handles and buffered streams for scripts, with the scanf family over
// the scripts' own scanner.
#include "script/builtins/CLibArgs.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "common/Paths.h"
#include "frame/dialog/PromptBox.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/builtins/ArgChecks.h"
#include "script/builtins/CLibHandles.h"
#include "script/builtins/ScriptScanner.h"
#include "script/pcode/ProFormat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only the low 32 bits survive, with their sign: -1 reaches the script as 0xFFFFFFFF, which is how
// the system calls below report failure.
uint32_t IntResult(long long value)
{
    return uint32_t(int32_t(value));
}

// ---- Handles ----

// The access flags of the scripts' open: the runtime's own values, translated to this system's.
enum : uint32_t {
    kOpenRead = 0x0001,
    kOpenWrite = 0x0002,
    kOpenReadWrite = 0x0004,
    kOpenCreate = 0x0100,
    kOpenTruncate = 0x0200,
    kOpenExclusive = 0x0400,
    kOpenAppend = 0x0800,
    // These two bits never reach the system's open. Open stores them in HandleModes, and Setmode
    // reads them back as the previous mode.
    kOpenText = 0x4000,
    kOpenBinary = 0x8000,
};

// Read-write wins over write, and with neither bit the file opens for reading, so kOpenRead itself
// is not tested. The remaining flags add up: 0x0302 gives O_WRONLY | O_CREAT | O_TRUNC.
int NativeOpenFlags(uint32_t access)
{
    int flags = (access & kOpenReadWrite) ? O_RDWR : (access & kOpenWrite) ? O_WRONLY : O_RDONLY;
    if (access & kOpenCreate)
        flags |= O_CREAT;
    if (access & kOpenTruncate)
        flags |= O_TRUNC;
    if (access & kOpenExclusive)
        flags |= O_EXCL;
    if (access & kOpenAppend)
        flags |= O_APPEND;
    return flags;
}

// The text or binary mode a script gave each handle; this system reads both alike.
std::map<int, uint32_t>& HandleModes()
{
    // Built on first use and kept until the program ends, so what Open records is still there for
    // a later Setmode.
    static std::map<int, uint32_t> modes;
    return modes;
}

uint32_t Open(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    // All the flags lie in the low 16 bits; anything above them is dropped.
    const uint32_t access = ArgWord(1) & 0xFFFF;
    // A new file gets read and write for everyone as far as the umask allows, as C's open does
    // when it is given 0666.
    int handle = KeepScriptHandle(OpenPathFdAnyKind(StringArg(0, frame), NativeOpenFlags(access), 0666));
    // Assigned rather than inserted, because the system reuses handle numbers: a new file must not
    // inherit the mode recorded for an earlier one. An access with neither mode bit stores 0,
    // which Setmode takes as text.
    if (handle >= 0)
        HandleModes()[handle] = access & (kOpenText | kOpenBinary);
    return IntResult(handle);
}

uint32_t Read(StackFrame& frame)
{
    // The count is checked against the array in argument 1 before the system call writes into it.
    // The result is the number of bytes actually read, which may be less than n: 0 at the end of
    // the file, -1 on failure.
    const uint32_t n = IntArg(ArgWord(2));
    CFSymbol* buffer = CheckArrayArgLength(n, 1, frame);
    return buffer ? IntResult(::read(ScriptHandle(0), buffer->Data(), n)) : 0;
}

uint32_t Write(StackFrame& frame)
{
    // The same check as in Read, here so that no bytes beyond the array are written out. A short
    // write returns its smaller count.
    const uint32_t n = IntArg(ArgWord(2));
    CFSymbol* buffer = CheckArrayArgLength(n, 1, frame);
    return buffer ? IntResult(::write(ScriptHandle(0), buffer->Data(), n)) : 0;
}

uint32_t Dup2(StackFrame&)
{
    // A source that resolves to a negative handle skips both Dup2Target and dup2; the negative
    // value itself goes on to KeepScriptHandle.
    const int from = ScriptHandle(0);
    return IntResult(KeepScriptHandle(from < 0 ? from : ::dup2(from, Dup2Target(1))));
}

uint32_t Eof(StackFrame&)
{
    const int h = ScriptHandle(0);
    // Seeking by 0 from the current position only reports it. This fails on a pipe or terminal,
    // which have no position, and the script then gets -1 instead of a yes or no.
    const off_t at = ::lseek(h, 0, SEEK_CUR);
    struct stat st;
    if (at < 0 || ::fstat(h, &st) != 0)
        return IntResult(-1);
    // At or beyond, not just equal: a seek may leave the position past the end, and that counts as
    // the end too.
    return at >= st.st_size ? 1 : 0;
}

uint32_t Filelength(StackFrame&)
{
    // Taking the size from fstat leaves the file position alone, which seeking to the end would
    // not.
    struct stat st;
    return ::fstat(ScriptHandle(0), &st) == 0 ? IntResult(st.st_size) : IntResult(-1);
}

// The packed date and time of the runtime: seconds / 2, minutes and hours in the low word, day,
// month and years since 1980 in the high word.
uint32_t Getftime(StackFrame&)
{
    struct stat st;
    std::tm t{};
    if (::fstat(ScriptHandle(0), &st) != 0 || !::localtime_r(&st.st_mtime, &t))
        return uint32_t(-1);
    // Halving the seconds makes them fit five bits. For 13:45:30 the fields are 15, 45 << 5 and 13
    // << 11, together 0x6DAF.
    const uint32_t time = uint32_t(t.tm_sec / 2) | uint32_t(t.tm_min) << 5 | uint32_t(t.tm_hour) << 11;
    // The C library counts months from 0 and years from 1900, hence the + 1 and the - 80. Years
    // before 1980 become 0, since a negative number would fill the bits above its field.
    const uint32_t date = uint32_t(t.tm_mday) | uint32_t(t.tm_mon + 1) << 5 | uint32_t(std::max(t.tm_year - 80, 0)) << 9;
    return date << 16 | time;
}

uint32_t Setftime(StackFrame&)
{
    // Undoes the packing of Getftime field by field. Seconds come back even, so a time read at :31
    // is set as :30.
    const uint32_t packed = ArgWord(1);
    std::tm t{};
    t.tm_sec = int(packed & 0x1F) * 2;
    t.tm_min = int(packed >> 5 & 0x3F);
    t.tm_hour = int(packed >> 11 & 0x1F);
    t.tm_mday = int(packed >> 16 & 0x1F);
    t.tm_mon = int(packed >> 21 & 0x0F) - 1;
    t.tm_year = int(packed >> 25 & 0x7F) + 80;
    // A negative value lets mktime work out whether summer time applies on that day; the packed
    // form has no bit for it.
    t.tm_isdst = -1;
    // mktime carries fields outside their range into the neighbouring ones instead of refusing
    // them, so a day of 0 means the last day of the month before.
    const std::time_t when = std::mktime(&t);
    if (when == std::time_t(-1)) {
        errno = EINVAL;
        return IntResult(-1);
    }
    // Both the access time and the modification time are set, in whole seconds.
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    return IntResult(::futimens(ScriptHandle(0), times));
}

uint32_t Isatty(StackFrame&)
{
    return ::isatty(ScriptHandle(0)) ? 1 : 0;
}

// Locks never wait: the scripts run on the user-interface thread.
uint32_t LockRegion(int handle, short type, off_t start, off_t length, int whence)
{
    // With F_SETLK a region held by another process makes the call fail at once, giving -1. These
    // locks belong to the process, so two handles of this program on the same file do not shut
    // each other out.
    struct flock region{};
    region.l_type = type;
    region.l_whence = short(whence);
    region.l_start = start;
    // A length of 0 reaches to the end of the file, however far it grows.
    region.l_len = length;
    return IntResult(::fcntl(handle, F_SETLK, &region));
}

uint32_t Lock(StackFrame&)
{
    // A write lock needs a handle that is open for writing; on a read-only one fcntl fails and the
    // script gets -1.
    return LockRegion(ScriptHandle(0), F_WRLCK, int32_t(ArgWord(1)), int32_t(ArgWord(2)), SEEK_SET);
}

uint32_t Unlock(StackFrame&)
{
    return LockRegion(ScriptHandle(0), F_UNLCK, int32_t(ArgWord(1)), int32_t(ArgWord(2)), SEEK_SET);
}

// (handle, mode, length) from the current position: 0 unlocks, 1 and 2 lock, 3 and 4 lock
// for reading.
uint32_t Locking(StackFrame&)
{
    const uint32_t mode = ArgWord(1) & 0xFFFF;
    // Modes above 4 fall in with 3 and 4 and lock for reading.
    const short type = mode == 0 ? F_UNLCK : mode >= 3 ? F_RDLCK : F_WRLCK;
    return LockRegion(ScriptHandle(0), type, 0, int32_t(ArgWord(2)), SEEK_CUR);
}

uint32_t Lseek(StackFrame&)
{
    // The offset is signed, so a script can move backwards from the current position or the end.
    // The origin is taken from the low 16 bits of its word and handed to lseek unchanged.
    return IntResult(::lseek(ScriptHandle(0), int32_t(ArgWord(1)), int(int16_t(ArgWord(2)))));
}

uint32_t Tell(StackFrame&)
{
    return IntResult(::lseek(ScriptHandle(0), 0, SEEK_CUR));
}

uint32_t Rename(StackFrame& frame)
{
    // Both names are checked before either path is resolved. An existing file under the new name
    // is replaced, as rename does on this system.
    if (!CheckStringArg(0, frame) || !CheckStringArg(1, frame))
        return 0;
    return IntResult(std::rename(ResolvePath(StringArg(0, frame)).c_str(), ResolvePath(StringArg(1, frame)).c_str()));
}

// The previous mode, or -1 for a mode that is neither text nor binary.
uint32_t Setmode(StackFrame&)
{
    const uint32_t mode = ArgWord(1) & 0xFFFF;
    const int handle = ScriptHandle(0);
    // F_GETFD changes nothing; it serves to find out whether the handle is open, so that no mode
    // is recorded for a closed one.
    if (handle < 0 || ::fcntl(handle, F_GETFD) < 0)
        return IntResult(-1);
    if (mode != kOpenText && mode != kOpenBinary) {
        errno = EINVAL;
        return IntResult(-1);
    }
    // A handle that did not come from Open has no entry yet and starts as text; an existing entry
    // is left as it is. After an open with 0x0002 alone the stored mode is 0, so setting binary
    // returns 0x4000, and setting text after that returns 0x8000.
    auto [at, fresh] = HandleModes().try_emplace(handle, kOpenText);
    const uint32_t previous = at->second ? at->second : kOpenText;
    at->second = mode;
    return previous;
}

// ---- Streams ----

// Registers a stream the script opened; the handle behind it becomes the script's to use.
uint32_t RegisteredStream(std::FILE* stream, StackFrame& frame)
{
    // The registration comes first because KeepStreamHandle needs the id it returns.
    const uint32_t id = RegisterScriptStream(stream, frame.running);
    KeepStreamHandle(id, stream);
    return id;
}

uint32_t Fopen(StackFrame& frame)
{
    if (!CheckStringArg(0, frame) || !CheckStringArg(1, frame))
        return 0;
    // The mode is copied into a string because the C call needs a terminating zero, which a view
    // does not promise.
    std::FILE* stream = OpenPathAnyKind(StringArg(0, frame), std::string(StringArg(1, frame)).c_str());
    return stream ? RegisteredStream(stream, frame) : 0;
}

uint32_t Fdopen(StackFrame& frame)
{
    if (!CheckStringArg(1, frame))
        return 0;
    // A stream over a standard handle takes a copy of it: closing the stream leaves the
    // program's standard handle open.
    int handle = ScriptHandle(0);
    const bool standard = handle >= 0 && handle <= 2;
    // The 3 asks for the lowest free handle from 3 up, so the copy can never land on a standard
    // handle that happens to be closed.
    if (standard)
        handle = ::fcntl(handle, F_DUPFD_CLOEXEC, 3);
    std::FILE* stream = handle < 0 ? nullptr : ::fdopen(handle, std::string(StringArg(1, frame)).c_str());
    // Only the copy made here is closed when fdopen fails; a handle the script passed in stays
    // open and remains the script's.
    if (!stream && standard && handle >= 0) {
        const int error = errno;
        ::close(handle);
        // close may overwrite errno, and the reason that matters is the one from fdopen.
        errno = error;
    }
    return stream ? RegisteredStream(stream, frame) : 0;
}

uint32_t Freopen(StackFrame& frame)
{
    // All three arguments are checked before anything is closed, so a refused call leaves the old
    // stream open.
    if (!CheckStringArg(0, frame) || !CheckStringArg(1, frame) || !CheckFileStream(ArgWord(2)))
        return 0;
    // The name and mode sit in arguments 0 and 1 as Fopen expects, so it can run on the same
    // frame. If it fails, the script gets 0 and the old stream is already closed.
    CloseScriptStream(ArgWord(2));
    return Fopen(frame);
}

uint32_t Fclose(StackFrame&)
{
    const uint32_t id = ArgWord(0);
    if (!CheckFileStream(id))
        return 0;
    return CloseScriptStream(id) ? 0 : uint32_t(EOF);
}

uint32_t Fprintf(StackFrame& frame)
{
    std::FILE* stream = CheckFileStream(ArgWord(0));
    if (!stream || !CheckStringArg(1, frame))
        return 0;
    std::string text = FormatScriptArgs(1, frame);
    // The text is formatted completely before any of it is written. A short write returns EOF even
    // though some characters may have gone out; an empty text returns 0.
    size_t written = std::fwrite(text.data(), 1, text.size(), stream);
    return written == text.size() ? uint32_t(written) : uint32_t(EOF);
}

// The built-ins whose only argument is the stream.
template <uint32_t (*Act)(std::FILE*)>
uint32_t OnStream(StackFrame&)
{
    // The stream is checked here once, so the functions passed as Act can rely on a non-null one.
    // Each becomes a handler of its own through the template argument.
    std::FILE* stream = CheckFileStream(ArgWord(0));
    return stream ? Act(stream) : 0;
}

uint32_t ClearErr(std::FILE* s)
{
    std::clearerr(s);
    return 0;
}
uint32_t Rewind(std::FILE* s)
{
    std::rewind(s);
    return 0;
}
uint32_t StreamEof(std::FILE* s)
{
    // The indicator rises only once a read has tried to go past the end: after reading exactly the
    // last byte, this still gives 0.
    return std::feof(s) ? 0x20 : 0;
}
uint32_t Error(std::FILE* s)
{
    return std::ferror(s) ? 0x10 : 0;
}
uint32_t Flush(std::FILE* s)
{
    return IntResult(std::fflush(s));
}
uint32_t GetChar(std::FILE* s)
{
    // A byte comes back as 0 to 255, so it cannot be confused with EOF, which becomes 0xFFFFFFFF.
    return IntResult(std::fgetc(s));
}
uint32_t FileNo(std::FILE* s)
{
    return IntResult(::fileno(s));
}
uint32_t StreamTell(std::FILE* s)
{
    return IntResult(std::ftell(s));
}
// A word is the runtime's int: four bytes, low byte first.
uint32_t GetWord(std::FILE* s)
{
    // Putting the word together by shifts makes the result independent of this machine's byte
    // order: 34 12 00 00 gives 0x1234. A stored word of -1 looks the same as EOF, and StreamEof
    // tells the two apart.
    uint8_t bytes[4];
    if (std::fread(bytes, 1, 4, s) != 4)
        return uint32_t(EOF);
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// (value, stream).
uint32_t Fputc(StackFrame&)
{
    std::FILE* stream = CheckFileStream(ArgWord(1));
    return stream ? IntResult(std::fputc(int(ArgWord(0) & 0xFF), stream)) : 0;
}

uint32_t Putw(StackFrame&)
{
    std::FILE* stream = CheckFileStream(ArgWord(1));
    if (!stream)
        return 0;
    // The low 16 bits are sign-extended to the four bytes written: 0xFFFE goes out as FE FF FF FF,
    // which GetWord reads back as -2. The extended word is also the result.
    const uint32_t word = uint32_t(int32_t(int16_t(ArgWord(0))));
    const uint8_t bytes[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
    return std::fwrite(bytes, 1, 4, stream) == 4 ? word : uint32_t(EOF);
}

uint32_t Fputs(StackFrame& frame)
{
    std::FILE* stream = CheckFileStream(ArgWord(1));
    if (!stream || !CheckStringArg(0, frame))
        return 0;
    // Written by its length: neither the terminating zero nor a line end is added.
    const std::string_view text = StringArg(0, frame);
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() ? 0 : uint32_t(EOF);
}

// (buffer, n, stream): 1 when a line (or its first n - 1 characters) was read, else 0.
uint32_t Fgets(StackFrame& frame)
{
    const uint32_t n = IntArg(ArgWord(1));
    std::FILE* stream = CheckFileStream(ArgWord(2));
    if (!stream)
        return 0;
    CFSymbol* buffer = CheckArrayArgLength(n, 0, frame);
    // With n at 0 there is no room even for the terminating zero, so nothing is read and the
    // stream stays where it was.
    if (!buffer || n == 0)
        return 0;
    return std::fgets(reinterpret_cast<char*>(buffer->Data()), int(n), stream) ? 1 : 0;
}

// (buffer, size, n, stream): the buffer holds size x n bytes.
template <bool Writing>
uint32_t BlockIo(StackFrame& frame)
{
    const uint32_t size = IntArg(ArgWord(1)), n = IntArg(ArgWord(2));
    std::FILE* stream = CheckFileStream(ArgWord(3));
    if (!stream)
        return 0;
    CFSymbol* buffer = CheckArrayArgLength(size * n, 0, frame);
    if (!buffer)
        return 0;
    // The result counts whole items, not bytes: reading 10 items of 4 bytes with 22 bytes left
    // returns 5.
    return uint32_t(Writing ? std::fwrite(buffer->Data(), size, n, stream) : std::fread(buffer->Data(), size, n, stream));
}

uint32_t Fseek(StackFrame&)
{
    std::FILE* stream = CheckFileStream(ArgWord(0));
    // The offset and origin are converted as in Lseek, but the result is 0 for success, not the
    // new position.
    return stream ? IntResult(std::fseek(stream, int32_t(ArgWord(1)), int(int16_t(ArgWord(2))))) : 0;
}

// ---- The scanf family ----

bool IsFloatType(uint16_t type)
{
    return type == pro::BT_FLOAT || type == pro::BT_DOUBLE || type == pro::BT_LDOUBLE;
}

// Stores a scanned value by the array's element type: a number into element 0, converted as an
// assignment converts it; characters into its bytes, cut to fit (with a zero after %s and %[).
void StoreScanned(const ScanValue& value, CFSymbol& array)
{
    uint8_t* data = array.Data();
    const uint32_t bytes = ArrayBytes(array);
    const uint32_t size = GetBaseTypeSize(array.type);
    if (value.kind == ScanValue::Chars) {
        // One byte is held back for the zero: "hello" from %s into a 4-byte array stores "hel" and
        // a zero. Without a terminator all 4 bytes take characters. An empty array receives
        // nothing in either case.
        const uint32_t keep = value.terminated ? (bytes ? bytes - 1 : 0) : bytes;
        const uint32_t n = std::min<uint32_t>(keep, uint32_t(value.chars.size()));
        std::memcpy(data, value.chars.data(), n);
        if (value.terminated && bytes)
            data[n] = 0;
        return;
    }
    // An array too small for one element, or a type without a size, is left untouched.
    if (bytes < size || size == 0)
        return;
    if (IsFloatType(array.type)) {
        const float f = value.kind == ScanValue::Real ? float(value.real) : float(value.integer);
        std::memcpy(data, &f, 4);
        return;
    }
    int64_t integer = value.integer;
    // Converting a real outside the range of int64_t is undefined in C++, so the limit lies just
    // below 2^63, and larger values, infinities and NaN become 0. Others lose their fraction: -2.7
    // becomes -2.
    if (value.kind == ScanValue::Real)
        integer = std::isfinite(value.real) && std::fabs(value.real) < 9.2e18 ? int64_t(value.real) : 0;
    // Only the low 32 bits go on to the element, so 2^32 + 5 is stored as 5.
    const uint32_t word = uint32_t(integer);
    CopyElement(data, &word, size);
}

// Scans into the arrays after the format; a value where an array belongs refuses the call.
uint32_t ScanInto(uint16_t formatIndex, ScanSource& input, StackFrame& frame)
{
    const std::string_view format = StringArg(formatIndex, frame);
    std::vector<CFSymbol*> destinations;
    // Every destination is checked before the scan starts, so a refused call takes nothing from
    // the input and changes no array. The error counts arguments from 1, hence i + 1.
    for (size_t i = size_t(formatIndex) + 1; i < frame.locals.size(); ++i) {
        CFSymbol* array = ArgArray(unsigned(i), frame);
        if (!array) {
            RaiseBuiltinError(6872, unsigned(i + 1));
            return 0;
        }
        destinations.push_back(array);
    }
    std::vector<ScanValue> values;
    // The loop below pairs values with destinations by position, so the scanner must not yield
    // more values than the count given here. Arrays change only after the whole scan has ended.
    const int result = ScanFormatted(format, input, destinations.size(), values);
    for (size_t i = 0; i < values.size(); ++i)
        StoreScanned(values[i], *destinations[i]);
    return IntResult(result);
}

uint32_t Sscanf(StackFrame& frame)
{
    if (!CheckStringArg(0, frame) || !CheckStringArg(1, frame))
        return 0;
    TextScanSource input(StringArg(0, frame));
    return ScanInto(1, input, frame);
}

uint32_t Fscanf(StackFrame& frame)
{
    std::FILE* stream = CheckFileStream(ArgWord(0));
    if (!stream || !CheckStringArg(1, frame))
        return 0;
    StreamScanSource input(stream);
    return ScanInto(1, input, frame);
}

// Asks the operator for a line and scans it; 0 when the operator cancels.
uint32_t ScanAnswer(uint16_t formatIndex, const std::string& title, const std::string& prompt, StackFrame& frame)
{
    char answer[256] = "";
    // The operator is asked before ScanInto checks the destinations. A cancel leaves the arrays as
    // they were.
    if (!PromptString(answer, title.c_str(), prompt.c_str(), 21369, ""))
        return 0;
    TextScanSource input(answer);
    return ScanInto(formatIndex, input, frame);
}

uint32_t Scanf(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    // Without a running file the name is empty and the title is just ": scanf()". The format text
    // itself is put into the prompt, to show what input is expected.
    const std::string name = frame.running ? frame.running->name : std::string();
    return ScanAnswer(0, name + ": scanf()", Format(LoadResString(5262), StringArg(0, frame)), frame);
}

uint32_t Pscanf(StackFrame& frame)
{
    if (!CheckStringArg(0, frame) || !CheckStringArg(1, frame))
        return 0;
    // Argument 0 is the title and argument 1 the format, so the destinations begin at argument 2.
    return ScanAnswer(1, std::string(StringArg(0, frame)), "", frame);
}

// Where handles and streams share an operation, the plain function serves the handle: Bi_eof and
// Bi_tell lead to Eof and Tell, Bi_feof and Bi_ftell to StreamEof and StreamTell.
constexpr NamedHandler kHandlers[] = {
    {"Bi_dup2", &Dup2},
    {"Bi_eof", &Eof},
    {"Bi_filelength", &Filelength},
    {"Bi_getftime", &Getftime},
    {"Bi_setftime", &Setftime},
    {"Bi_isatty", &Isatty},
    {"Bi_lock", &Lock},
    {"Bi_unlock", &Unlock},
    {"Bi_locking", &Locking},
    {"Bi_lseek", &Lseek},
    {"Bi_open", &Open},
    {"Bi_read", &Read},
    {"Bi_write", &Write},
    {"Bi_rename", &Rename},
    {"Bi_setmode", &Setmode},
    {"Bi_tell", &Tell},
    {"Bi_clearerr", &OnStream<&ClearErr>},
    {"Bi_fclose", &Fclose},
    {"Bi_fdopen", &Fdopen},
    {"Bi_feof", &OnStream<&StreamEof>},
    {"Bi_ferror", &OnStream<&Error>},
    {"Bi_fflush", &OnStream<&Flush>},
    {"Bi_fgetc", &OnStream<&GetChar>},
    {"Bi_fgets", &Fgets},
    {"Bi_fileno", &OnStream<&FileNo>},
    {"Bi_fopen", &Fopen},
    {"Bi_fprintf", &Fprintf},
    {"Bi_fputc", &Fputc},
    {"Bi_fputs", &Fputs},
    {"Bi_fread", &BlockIo<false>},
    {"Bi_freopen", &Freopen},
    {"Bi_fscanf", &Fscanf},
    {"Bi_fseek", &Fseek},
    {"Bi_ftell", &OnStream<&StreamTell>},
    {"Bi_fwrite", &BlockIo<true>},
    {"Bi_getw", &OnStream<&GetWord>},
    {"Bi_putw", &Putw},
    {"Bi_rewind", &OnStream<&Rewind>},
    {"Bi_scanf", &Scanf},
    {"Bi_pscanf", &Pscanf},
    {"Bi_sscanf", &Sscanf},
};

} // namespace

std::span<const NamedHandler> CLibStreamHandlers()
{
    // The table lives as long as the program, so the span stays valid for whoever keeps it.
    return kHandlers;
}
