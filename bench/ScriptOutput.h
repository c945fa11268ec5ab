// What the benchmarks' scripts print, kept instead of shown: install PrintedCapture as the
// message handler and read PrintedText() after a run.
#pragma once

#include "common/Format.h"
#include "common/Message.h"

#include <string>

inline std::string& PrintedText()
{
    static std::string printed;
    return printed;
}

// Keeps what printf shows: a plain message ("us") of a format and its arguments.
inline int PrintedCapture(const char* flags, FmtArgs args)
{
    if (flags && std::string(flags) == "us" && !args.empty() && args[0].kind == FmtArg::Text)
        PrintedText() = FormatChecked(args[0].s, args.subspan(1));
    return 1;
}
