// zccomp: the script compiler on the command line, and the lister of pseudo-code files.
//   zccomp [-D defines] [-I includes] FILE.CMD    compile; messages on standard error; exit 0 on success
//   zccomp -l FILE.PRO                            list a pseudo-code file
//   zccomp --builtins                             print the built-in declarations every script gets
#include "ccomp/Builtins.h"
#include "ccomp/Compiler.h"
#include "ccomp/ProLister.h"
#include "ccomp/ProWriter.h"
#include "script/pcode/ProRead.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string ExeDir()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.find_last_of('/') + 1);
}

int Usage()
{
    std::fprintf(stderr, "usage: zccomp [-D defines] [-I includes] FILE.CMD | zccomp -l FILE.PRO | zccomp --builtins\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    ccomp::CompileRequest request;
    std::string list;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "-D" || a == "-I" || a == "-l") && i + 1 < argc) {
            (a == "-D" ? request.defines : a == "-I" ? request.includes : list) = argv[++i];
        } else if (a == "--builtins") {
            std::fputs(ccomp::BuiltinHeaderText().c_str(), stdout);
            return 0;
        } else if (!a.empty() && a[0] != '-' && request.source.empty()) {
            request.source = a;
        } else {
            return Usage();
        }
    }
    if (!list.empty()) {
        std::ifstream in(list, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "Unable to open file: '%s'\n", list.c_str());
            return 1;
        }
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ccomp::ProImage image;
        pro::ProReadError error;
        if (!pro::ReadPro(bytes, image, error)) {
            std::fprintf(stderr, "%s: %s\n", list.c_str(), error.problem.c_str());
            return 1;
        }
        std::fputs(ccomp::ListPro(image).c_str(), stdout);
        return 0;
    }
    if (request.source.empty())
        return Usage();
    request.programDir = ExeDir();
    request.message = [](const char* text) { std::fprintf(stderr, "%s\n", text); };
    return ccomp::Compile(request);
}
