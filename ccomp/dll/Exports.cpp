// The entry points of the compiler library, as the compile path calls them:
//   uint16_t COMPILE(void (*error)(const char*), const char* defines, const char* includes, const char* path)
//     0 only when the pseudo-code file was written; every message goes through error.
//   void SL(uint8_t language)
//     the language of the messages (0 English, 1 Russian); messages are given in English.
#include "ccomp/Compiler.h"

#include <cstdint>
#include <dlfcn.h>
#include <string>

namespace {

uint8_t g_language = 0;

std::string LibraryDir()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryDir), &info) == 0 || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

extern "C" __attribute__((visibility("default"))) uint16_t COMPILE(void (*error)(const char*), const char* defines,
                                                                   const char* includes, const char* path)
{
    if (!path)
        return 1;
    ccomp::CompileRequest request;
    request.source = path;
    request.defines = defines ? defines : "";
    request.includes = includes ? includes : "";
    request.programDir = LibraryDir();
    request.message = [error](const char* text) {
        if (error)
            error(text);
    };
    try {
        return static_cast<uint16_t>(ccomp::Compile(request));
    } catch (...) { // nothing may unwind into the caller
        return 1;
    }
}

extern "C" __attribute__((visibility("default"))) void SL(uint8_t language)
{
    g_language = language;
}
