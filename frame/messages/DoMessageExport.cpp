// The exported C entry DoMessage for callers outside the program (their arguments carry no types).
#include <cstdarg>

int DoMessageFromVaList(const char* flags, va_list args);

extern "C" __attribute__((visibility("default"))) int DoMessage(const char* flags, ...)
{
    va_list args;
    va_start(args, flags);
    int result = DoMessageFromVaList(flags, args);
    va_end(args);
    return result;
}

// Installing the message service refers to this, so the entry is linked into the program.
void KeepExportedDoMessage()
{
}
