// The message entry and the fallback service used until the frame installs its own.
#include "common/Message.h"

#include "common/LangText.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Fallback: reads the flag letters and their arguments, formats the text, writes it to stderr.
int FallbackMessage(const char* flags, FmtArgs args)
{
    // The system's error, as it stood when the message was asked for.
    const int error = errno;
    bool withError = false;
    size_t next = 0;
    std::string text;
    bool haveText = false;
    bool quiet = false;
    for (const char* f = flags ? flags : ""; *f; ++f) {
        char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(*f)));
        switch (letter) {
        case 'a':
        case 'h':
        case 'r':
        case 't':
            ++next;
            break;
        case 'm':
            text = next < args.size() ? LoadResString(static_cast<uint32_t>(args[next].u + static_cast<uint64_t>(args[next].i))) : "";
            ++next;
            haveText = true;
            break;
        case 's':
            text = next < args.size() ? std::string(args[next].s) : "";
            text = PickLangText(text.c_str());
            ++next;
            haveText = true;
            break;
        case 'd':
            quiet = true;
            break;
        case 'e':
            withError = true;
            break;
        default:
            break;
        }
    }
    if (quiet || !haveText)
        return 1;
    std::string line = FormatChecked(text, args.subspan(next < args.size() ? next : args.size()));
    if (withError) {
        char buffer[512];
        // The GNU strerror_r may give a static text instead of filling the buffer.
        line += ":\n";
        line += strerror_r(error, buffer, sizeof buffer);
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
}

MessageHandler g_handler = FallbackMessage;

} // namespace

int DoMessageArgs(const char* flags, FmtArgs args)
{
    return g_handler(flags, args);
}

void SetMessageHandler(MessageHandler handler)
{
    g_handler = handler ? handler : FallbackMessage;
}

MessageHandler GetMessageHandler()
{
    return g_handler;
}
