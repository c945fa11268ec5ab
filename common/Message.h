// DoMessage: the one path through which every part of the program reports to the operator.
#pragma once

#include "common/Format.h"

// The flag string chooses the text source, title, kind, help id and display (see the message
// service in frame/); the arguments that the flag letters take come first, in letter order,
// then the printf arguments of the text. Returns the answer of the box shown, or 1.
int DoMessageArgs(const char* flags, FmtArgs args);

template <class... A>
int DoMessage(const char* flags, const A&... args)
{
    auto packed = MakeFmtArgs(args...);
    return DoMessageArgs(flags, packed);
}

// The frame installs the full message service at start-up; until then (and in tests of the
// lower layers) messages are formatted, listed in RecentMessages() and written to stderr.
using MessageHandler = int (*)(const char* flags, FmtArgs args);
void SetMessageHandler(MessageHandler handler);
MessageHandler GetMessageHandler();
