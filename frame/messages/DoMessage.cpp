// DoMessage: builds the text from the flag letters, lists it, logs it and decides on a box.
#include "frame/messages/DoMessage.h"

#include "common/FrameOptions.h"
#include "common/LangText.h"
#include "common/ProgramName.h"
#include "common/TraceLog.h"
#include "frame/main/ApWindow.h"
#include "frame/messages/ConsoleWindow.h"
#include "frame/messages/ErrorBox.h"
#include "frame/messages/MessageQueue.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/WindowKinds.h"
#include "platform/Presenter.h"
#include "resources/ResourceModule.h"

#include <QByteArray>
#include <QString>

#include <cctype>
#include <cstdio>
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// Turns a string of flag letters and the arguments behind it into one message, which is listed in
// the console, logged on request and perhaps shown in a box. MessageService takes typed arguments
// and DoMessageFromVaList a va_list; both save errno first, let ReadFlags take the letters'
// arguments in order, and pass what remains to Deliver as the arguments of the format. Deliver
// lists the text before it asks DecideMessageBox where else it goes. The wrappers near the end
// only choose letters and put the arguments in matching order.
constexpr uint32_t MB_TASKMODAL = 0x2000;

// Where the letters that take an argument find it.
class FlagArgs {
public:
    virtual ~FlagArgs() = default;
    // Each of the three readers takes the next argument, so they have to be called in the order of
    // the letters.
    virtual uint32_t Word() = 0;
    virtual const char* Text() = 0; // null when the argument is no text
    virtual const void* Pointer() = 0;
};

// Reads the letters' arguments from a typed list and counts them in next_, so that Rest can hand
// the others to the format. When the list has run out the result is 0 or null; a text or pointer
// of the wrong kind gives null too, but still uses up its place.
class TypedFlagArgs : public FlagArgs {
public:
    explicit TypedFlagArgs(FmtArgs args) : args_(args) {}
    uint32_t Word() override
    {
        const FmtArg* a = Next();
        if (!a)
            return 0;
        return a->kind == FmtArg::UInt ? static_cast<uint32_t>(a->u) : static_cast<uint32_t>(a->i);
    }
    const char* Text() override
    {
        const FmtArg* a = Next();
        if (!a || a->kind != FmtArg::Text)
            return nullptr;
        // The view may lack a terminator: keep a copy for the call.
        texts_.emplace_back(a->s);
        // Good until the next call of Text: growing texts_ can move short strings and their
        // characters with them. ReadFlags copies each text into the call before it reads on.
        return texts_.back().c_str();
    }
    const void* Pointer() override
    {
        const FmtArg* a = Next();
        return a && a->kind == FmtArg::Pointer ? a->p : nullptr;
    }
    FmtArgs Rest() const { return args_.subspan(std::min(next_, args_.size())); }

private:
    const FmtArg* Next() { return next_ < args_.size() ? &args_[next_++] : nullptr; }

    FmtArgs args_;
    size_t next_ = 0;
    std::vector<std::string> texts_{};
};

// Reads through a pointer to the caller's va_list, so that the caller can go on behind the last
// letter's argument. Nothing here can check types: each letter must have been passed exactly the
// type read for it.
class VaFlagArgs : public FlagArgs {
public:
    explicit VaFlagArgs(va_list* ap) : ap_(ap) {}
    uint32_t Word() override { return va_arg(*ap_, uint32_t); }
    const char* Text() override { return va_arg(*ap_, const char*); }
    const void* Pointer() override { return va_arg(*ap_, const void*); }

private:
    va_list* ap_;
};

// One call's reading of the flag string.
struct MessageCall {
    bool done = false; // the call ends with result
    // The same value Deliver returns when no box was run, so a skipped message looks like a
    // delivered one to the caller.
    int result = 1;
    std::string format;
    bool haveText = false;
    std::string title;
    bool titleGiven = false;
    uint32_t kind = MessageError;
    uint32_t helpId = 0;
    bool helpGiven = false;
    bool fromId = false;
    uint32_t stringId = 0;
    bool b = false, e = false, f = false, i = false, l = false, n = false, q = false, u = false;
};

// Goes through the letters from left to right, in either case, and takes an argument at the moment
// its letter is met: "sh" expects the text and then the help id, "hs" the reverse. What depends on
// several letters, such as the default title or help id, is settled after the loop, so there the
// order does not matter.
MessageCall ReadFlags(const char* flags, FlagArgs& args)
{
    MessageCall call;
    call.title = PickLangText("Error");
    const ResourceModule* module = &ProgramResources();
    // Captures the module by reference: an 'a' takes effect for each 'm' and 'r' behind it, not
    // for those before.
    auto load = [&](uint32_t id) { return std::string(LoadResString(*module, id)); };
    for (const char* p = flags ? flags : ""; *p; ++p) {
        switch (std::tolower(static_cast<unsigned char>(*p))) {
        case 'a': {
            auto* m = static_cast<const ResourceModule*>(args.Pointer());
            module = m ? m : &ProgramResources();
            break;
        }
        case 'b': call.b = true; break;
        case 'd':
            // Without the debug flag the message ends here silently, with neither a console line
            // nor a box.
            if (!DebugFlag()) {
                call.done = true;
                return call;
            }
            break;
        case 'e': call.e = true; break;
        case 'f': call.f = true; break;
        case 'h':
            // A help id of 0 counts as given too, and so keeps the string id from taking its place
            // below.
            call.helpId = args.Word();
            call.helpGiven = true;
            break;
        case 'i': call.i = true; break;
        case 'l': call.l = true; break;
        case 'm':
            call.stringId = args.Word();
            call.fromId = true;
            call.format = load(call.stringId);
            call.haveText = true;
            break;
        case 'n': call.n = true; break;
        case 'q': call.q = true; break;
        case 'r':
            call.title = load(args.Word());
            call.titleGiven = true;
            break;
        case 's': {
            const char* text = args.Text();
            // A null text still counts as a text: an empty message is delivered instead of the
            // complaint about a missing one.
            call.format = text ? PickLangText(text) : "";
            call.haveText = true;
            break;
        }
        case 't':
            // A null title keeps the default one.
            if (const char* title = args.Text()) {
                call.title = PickLangText(title);
                call.titleGiven = true;
            }
            break;
        case 'u': call.u = true; break;
        default:
            // The message is dropped and string 5008 reported in its place. That report uses the
            // single letter 'm', so it cannot end up here again.
            ErrorMsg(5008);
            call.done = true;
            return call;
        }
    }
    if (!call.haveText) {
        ErrorMsg(5008);
        call.done = true;
        return call;
    }
    if (call.i) {
        call.kind = MessageInformation;
        if (!call.titleGiven)
            call.title = PickLangText("Information");
    }
    // After the test of 'i', so 'u' wins when both are given; the title "Information" set above
    // then stays.
    if (call.u)
        call.kind = MessageUserOutput;
    // A message from a string resource uses its string id as help topic unless 'h' named one.
    if (!call.helpGiven && call.fromId)
        call.helpId = call.stringId;
    return call;
}

bool MainWindowValid()
{
    ApWindow* w = MainWindow();
    return w && !w->FrameClosed() && !Frame().frameDestroyed;
}

bool ConsoleTakesMessages()
{
    // The validity test comes first because the return below uses the main window without a null
    // check.
    if (!MainWindowValid() || !FindWindowByKind(ConsoleWindowKind, false))
        return false;
    return MainWindow()->isVisible();
}

void Cut(std::string& text)
{
    // Tested first because resize would pad a shorter text with null characters.
    if (text.size() > MessageTextLimit)
        text.resize(MessageTextLimit);
}

// Returns the result of the box when one was run, else 1. The errno value is passed in because the
// work since the call began may have changed the current one.
int Deliver(const MessageCall& call, FmtArgs printfArgs, int savedErrno)
{
    std::string text = FormatChecked(call.format, printfArgs);
    Cut(text);
    if (call.e) {
        // The error text gets only the room that is left: after 4090 characters of message, the
        // colon, the line break and four characters of it fit.
        text += ":\n";
        text += GetLastErrorText(savedErrno);
        Cut(text);
    }
    // Kinds 102, 103 and 104 become the indexes 0, 1 and 2. Listing comes before any box, so the
    // line is there while a box waits for an answer.
    AddConsoleMessage(text.c_str(), call.kind - MessageError, call.helpId);
    if (call.l)
        DebugLog("%s\n", text);
    if (TraceFlag())
        DebugLog("  Msg Box: \"%s\"\n", text);
    if (call.kind == MessageError && SoundOnError)
        SoundBeep(MB_ICONEXCLAMATION);

    MessageBoxInputs in;
    in.b = call.b;
    in.n = call.n;
    in.f = call.f;
    in.q = call.q;
    in.noInfoBox = NoInfoBox != 0;
    in.mainWindowValid = MainWindowValid();
    in.consoleTakes = in.mainWindowValid && ConsoleTakesMessages();
    const MessageBoxChoice choice = DecideMessageBox(in);
    // Applies to the queued case too; a message that wants no box stays with its console line
    // alone.
    if (choice != MessageBoxChoice::None && MessagesWithoutBoxes()) {
        SayWithoutBox(text, call.title);
        return 1;
    }
    switch (choice) {
    case MessageBoxChoice::Queued:
        QueueMessage(text.c_str(), call.title.c_str(), call.kind, call.helpId);
        return 1;
    case MessageBoxChoice::ErrorBox:
        return RunErrorBox(text, call.title, call.kind, call.helpId);
    case MessageBoxChoice::SystemBox: {
        std::string caption = Format("[%s] %s", CurrentProgramName(), call.title);
        uint32_t icon = call.kind == MessageError ? MB_ICONEXCLAMATION : MB_ICONINFORMATION;
        return SystemMessageBox(text, caption, MB_OK | icon | MB_TASKMODAL);
    }
    case MessageBoxChoice::None:
        break;
    }
    return 1;
}

// The argument sizes that matter when reading a va_list. The modifier 'h' needs no entry, since
// char and short arguments are passed as int.
enum class ArgLength { Plain, Long, LongLong, Size, LongDouble };

// An integer argument of the C type that the length modifier names, signed or not.
template <bool Signed>
FmtArg TakeInteger(va_list* ap, ArgLength length)
{
    using Int = std::conditional_t<Signed, int, unsigned>;
    using Long = std::conditional_t<Signed, long, unsigned long>;
    using LongLong = std::conditional_t<Signed, long long, unsigned long long>;
    using Size = std::conditional_t<Signed, ptrdiff_t, size_t>;
    if (length == ArgLength::Long)
        return FmtArg(va_arg(*ap, Long));
    // An 'L' before an integer conversion is read like "ll".
    if (length == ArgLength::LongLong || length == ArgLength::LongDouble)
        return FmtArg(va_arg(*ap, LongLong));
    if (length == ArgLength::Size)
        return FmtArg(va_arg(*ap, Size));
    return FmtArg(va_arg(*ap, Int));
}

// Reads the printf arguments of a C caller by the format's conversions, as the checked
// formatter will consume them.
std::vector<FmtArg> ReadVaArgs(std::string_view format, va_list* ap)
{
    // Each va_arg must name the type that was passed, or the arguments after it are misread, so
    // the scan follows printf's own order of flags, width, precision, length and conversion.
    // "%-*.2f" takes an int for the star and then a double.
    std::vector<FmtArg> out;
    size_t k = 0, n = format.size();
    while (k < n) {
        if (format[k++] != '%')
            continue;
        // "%%" prints a sign and takes no argument.
        if (k < n && format[k] == '%') {
            ++k;
            continue;
        }
        while (k < n && std::string_view("-+ #0").find(format[k]) != std::string_view::npos)
            ++k;
        // A width or a precision: digits, or '*' taking an int argument.
        auto number = [&] {
            if (k < n && format[k] == '*') {
                // A star's value becomes an entry of its own, ahead of the value it applies to.
                out.emplace_back(va_arg(*ap, int));
                ++k;
            } else {
                while (k < n && std::isdigit(static_cast<unsigned char>(format[k])))
                    ++k;
            }
        };
        number();
        if (k < n && format[k] == '.') {
            ++k;
            number();
        }
        using enum ArgLength;
        ArgLength length = Plain;
        for (bool more = true; more && k < n;) {
            switch (format[k]) {
            case 'h': ++k; break;
            // A second 'l' raises the length, so "%lld" reads a long long.
            case 'l': length = length == Long ? LongLong : Long; ++k; break;
            case 'q':
            case 'j': length = LongLong; ++k; break;
            case 'L': length = LongDouble; ++k; break;
            case 'z':
            case 't': length = Size; ++k; break;
            case 'I':
                // "I64" reads 64 bits, as in "%I64d"; "I32" and a lone 'I' leave the length as it
                // is.
                if (format.substr(k, 3) == "I64") {
                    length = LongLong;
                    k += 3;
                } else if (format.substr(k, 3) == "I32") {
                    k += 3;
                } else {
                    ++k;
                }
                break;
            default: more = false;
            }
        }
        // The format ended within a conversion, so there is no type to read an argument by.
        if (k >= n)
            break;
        char conv = format[k++];
        switch (conv) {
        case 'd':
        case 'i':
            out.push_back(TakeInteger<true>(ap, length));
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            out.push_back(TakeInteger<false>(ap, length));
            break;
        case 'c':
            // A char passed through an ellipsis arrives as an int, and below a float arrives as a
            // double.
            out.emplace_back(va_arg(*ap, int));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            if (length == LongDouble)
                out.emplace_back(static_cast<double>(va_arg(*ap, long double)));
            else
                out.emplace_back(va_arg(*ap, double));
            break;
        case 's':
            out.emplace_back(va_arg(*ap, const char*));
            break;
        case 'p':
        case 'n':
            // For 'n' the pointer is only taken along to keep the later arguments in step; nothing
            // is written through it here.
            out.emplace_back(va_arg(*ap, const void*));
            break;
        default:
            break; // not a conversion: the formatter prints it as it stands
        }
    }
    return out;
}

void ShowQueuedMessagesHook()
{
    ShowQueuedMessages();
}

} // namespace

bool MessagesWithoutBoxes()
{
    return Frame().closeBySignal;
}

void SayWithoutBox(const std::string& text, const std::string& title)
{
    // One line, in UTF-8 as a terminal or a service log reads it.
    QString line = PresenterToQt(Format("%s: %s: %s", CurrentProgramName(), title, text));
    // A message can span lines; the letter 'e', for one, puts a line break before the error text.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// The letter 'n' asks for no box and 'b' for the system box, which wins over 'n'. Otherwise a box
// is wanted when the console does not take the message, or when 'f' or NoInfoBox forces one. With
// a valid main window and a console that takes messages, no letters give None, 'f' gives ErrorBox,
// and 'f' with 'q' gives Queued.
MessageBoxChoice DecideMessageBox(const MessageBoxInputs& in)
{
    bool wanted = !in.b && !in.n && (in.noInfoBox || !in.consoleTakes || in.f);
    if (wanted && in.q)
        return MessageBoxChoice::Queued;
    // The program's own box needs the main window; before it exists the system box serves.
    if (wanted && in.mainWindowValid)
        return MessageBoxChoice::ErrorBox;
    // Reached without 'b' only when no box was wanted, or when there is no valid main window to
    // carry one.
    if (in.b || (!in.mainWindowValid && !in.n))
        return MessageBoxChoice::SystemBox;
    return MessageBoxChoice::None;
}

int MessageService(const char* flags, FmtArgs args)
{
    // Taken before anything else, since reading the flags loads strings and may change errno
    // before the letter 'e' reports it.
    int savedErrno = errno;
    TypedFlagArgs flagArgs(args);
    MessageCall call = ReadFlags(flags, flagArgs);
    if (call.done)
        return call.result;
    // Rest is right only after ReadFlags, which has moved past the letters' arguments.
    return Deliver(call, flagArgs.Rest(), savedErrno);
}

int DoMessageFromVaList(const char* flags, va_list args)
{
    int savedErrno = errno;
    va_list ap;
    // On some platforms va_list is an array type and a parameter of it is really a pointer, so
    // &args would have the wrong type. The local copy gives ReadFlags and ReadVaArgs one list to
    // advance in turn.
    va_copy(ap, args);
    VaFlagArgs flagArgs(&ap);
    MessageCall call = ReadFlags(flags, flagArgs);
    int result = call.result;
    if (!call.done) {
        std::vector<FmtArg> printfArgs = ReadVaArgs(call.format, &ap);
        result = Deliver(call, printfArgs, savedErrno);
    }
    // Needed on both paths, also when the flags ended the call early.
    va_end(ap);
    return result;
}

void KeepExportedDoMessage();

void InstallMessageServices()
{
    KeepExportedDoMessage();
    SetMessageHandler(&MessageService);
    FrameHooks().showQueuedMessages = &ShowQueuedMessagesHook;
}

int ErrorMsgId(uint16_t stringId)
{
    return DoMessage("m", static_cast<uint32_t>(stringId));
}

std::string EscapePercent(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // "50%" becomes "50%%", which the formatter turns back into "50%".
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}

namespace {

// The letters that take arguments stand in the order s, h, t, and the callers must pass text, help
// id and title in that order. The letters 'i', 'u' and 'f' take none.
const char* KindLetters(uint32_t kind, bool forced)
{
    if (kind == MessageInformation)
        return forced ? "ifsht" : "isht";
    if (kind == MessageUserOutput)
        return forced ? "ufsht" : "usht";
    return forced ? "fsht" : "sht";
}

// A null title travels as no text, so the kind's default title stays.
FmtArg TitleArg(const char* title)
{
    return title ? FmtArg(title) : FmtArg(nullptr);
}

} // namespace

int KindMessage(const char* text, uint32_t helpId, const char* title, uint32_t kind)
{
    std::string shown = EscapePercent(text ? text : "");
    // The help id travels with 'h', so a 0 stays 0 here.
    return DoMessage(KindLetters(kind, false), shown, helpId, TitleArg(title));
}

int KindMessageForced(const char* text, uint16_t helpId, const char* title, uint16_t kind)
{
    std::string shown = EscapePercent(text ? text : "");
    return DoMessage(KindLetters(kind, true), shown, static_cast<uint32_t>(helpId), TitleArg(title));
}

int KindMessageById(uint16_t stringId, uint32_t helpId, const char* title, uint32_t kind)
{
    const char* letters = kind == MessageInformation ? "imht" : kind == MessageUserOutput ? "umht" : "mht";
    // The fallback has to be made here: with 'h' among the letters, ReadFlags would take a 0 as
    // the id that was asked for.
    return DoMessage(letters, static_cast<uint32_t>(stringId), helpId ? helpId : stringId, TitleArg(title));
}

int ErrorMsgHelpArgs(uint16_t helpId, const char* format, FmtArgs args)
{
    std::string text = FormatChecked(format ? format : "", args);
    // Cut before the signs are doubled, so that no pair is split. The doubled text may exceed the
    // limit, but formatting brings it back to its cut length.
    Cut(text);
    return DoMessage("hs", static_cast<uint32_t>(helpId), EscapePercent(text));
}

void TerminateProgram()
{
    if (ApWindow* w = MainWindow())
        w->Terminate();
}

char* PStrToCStr(char* dst, size_t size, const uint8_t* src)
{
    if (!dst || size == 0)
        return dst;
    // The first byte holds the length and the characters follow it. A length of 5 with a dst of 4
    // bytes copies three characters and the terminator; a null src gives an empty string.
    size_t length = src ? src[0] : 0;
    if (length > size - 1)
        length = size - 1;
    if (length)
        std::memcpy(dst, src + 1, length);
    dst[length] = '\0';
    return dst;
}

char* OverwriteString(char* dst, size_t size, const char* src)
{
    if (!dst || !src)
        return dst;
    size_t length = std::strlen(src);
    // Only the copied bytes change: "XY" over "abcdef" leaves "XYcdef".
    std::memcpy(dst, src, length < size ? length : size);
    return dst;
}

// States 0, 0, 1 give 2. A result of 0 can mean the first button or none at all, and callers
// cannot tell which.
uint32_t CheckedRadioIndex(std::span<const uint16_t> states)
{
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i])
            return static_cast<uint32_t>(i);
    return 0;
}

char* CopyResString(uint16_t stringId, char* dst, size_t size)
{
    if (!dst || size == 0)
        return dst;
    const char* text = LoadResString(stringId);
    size_t length = std::strlen(text);
    // Leaves room for the terminator; with a size of 1 the result is the empty string.
    if (length > size - 1)
        length = size - 1;
    std::memcpy(dst, text, length);
    dst[length] = '\0';
    return dst;
}
