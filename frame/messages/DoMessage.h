// The message service behind DoMessage, its wrappers and the small transfer helpers of dialogs.
#pragma once

#include "common/Message.h"

#include <cstdarg>
#include <cstdint>
#include <span>
#include <string>

// Message kinds: the icon of the box and, less 102, the console colour index.
enum : uint32_t { MessageError = 102, MessageInformation = 103, MessageUserOutput = 104 };
constexpr size_t MessageTextLimit = 4096;

// The service installed with SetMessageHandler: flag letters, their arguments, then the
// printf arguments of the text (see DoMessage).
int MessageService(const char* flags, FmtArgs args);
// The same for the exported C entry: the letters' arguments and then the printf arguments are
// read from the list, the latter by the conversions of the message's format.
int DoMessageFromVaList(const char* flags, va_list args);

// Installs the message service and the display of queued messages at idle time.
void InstallMessageServices();

// Where a message goes besides the console list.
enum class MessageBoxChoice { None, ErrorBox, Queued, SystemBox };
struct MessageBoxInputs {
    bool b = false, n = false, f = false, q = false; // the flag letters
    bool noInfoBox = false;    // the option NoInfoBox
    bool mainWindowValid = false;
    bool consoleTakes = false; // the Console is open, not minimised, and the main window visible
};
MessageBoxChoice DecideMessageBox(const MessageBoxInputs& in);

// A close that a closing signal started waits on no box: nobody is there to answer it. What a
// message of that close has to say goes to standard error instead (the console list has it too).
bool MessagesWithoutBoxes();
void SayWithoutBox(const std::string& text, const std::string& title);

// ---- Wrappers ----------------------------------------------------------------------------

template <class... A>
int ErrorMsg(uint32_t stringId, const A&... args)
{
    return DoMessage("m", stringId, args...);
}
int ErrorMsgId(uint16_t stringId);
// The text is shown as it stands: a per-cent sign in it is no conversion. Kinds other than
// 103 and 104 count as 102; a null title keeps the kind's default title.
int KindMessage(const char* text, uint32_t helpId, const char* title, uint32_t kind);
int KindMessageForced(const char* text, uint16_t helpId, const char* title, uint16_t kind);
// Help id 0 becomes the string id.
int KindMessageById(uint16_t stringId, uint32_t helpId, const char* title, uint32_t kind);
// Formats first (at most MessageTextLimit characters), then shows the result as it stands.
int ErrorMsgHelpArgs(uint16_t helpId, const char* format, FmtArgs args);
template <class... A>
int ErrorMsgHelp(uint16_t helpId, const char* format, const A&... args)
{
    auto packed = MakeFmtArgs(args...);
    return ErrorMsgHelpArgs(helpId, format, packed);
}
// Ends the program through the main window.
void TerminateProgram();

// Doubles every per-cent sign, so that a text can pass where a format is expected.
std::string EscapePercent(std::string_view text);

// ---- Transfer helpers of dialogs -----------------------------------------------------------

inline uint32_t BoolToCheck(uint8_t flag) { return flag ? 1 : 0; }
// An indeterminate state (2) counts as false.
inline bool CheckToBool(uint16_t state) { return state == 1; }
// A length-prefixed text into dst (at most size - 1 characters and the terminator).
char* PStrToCStr(char* dst, size_t size, const uint8_t* src);
// Copies src over the start of dst without its terminator, never past size bytes: the byte
// behind the copied characters keeps its value.
char* OverwriteString(char* dst, size_t size, const char* src);
// Index of the first non-zero state; 0 when none is set.
uint32_t CheckedRadioIndex(std::span<const uint16_t> states);
// The string resource (picked) into dst, cut to size - 1 characters.
char* CopyResString(uint16_t stringId, char* dst, size_t size);
