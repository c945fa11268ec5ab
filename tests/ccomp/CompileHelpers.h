// Compiling script texts in a scratch directory for the compiler's tests.
#pragma once

#include "ccomp/Compiler.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ccomp_test {

// Owns a fresh directory and removes it with its contents when it dies. A copy would remove the
// same directory, so it is passed by reference.
class ScratchDir {
public:
    ScratchDir()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "ccompXXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    ~ScratchDir()
    {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::string path = dir_ + "/" + name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    const std::string& Path() const { return dir_; }

private:
    std::string dir_;
};

struct Result {
    int status = -1;
    std::vector<std::string> messages;
    ccomp::ProImage image;
    std::string path;
};

inline Result CompileText(const ScratchDir& dir, const std::string& text, const std::string& name = "T.CMD",
                          bool write = false, const std::string& defines = {}, const std::string& includes = {})
{
    Result r;
    r.path = dir.Write(name, text);
    ccomp::CompileRequest req;
    req.source = r.path;
    req.defines = defines;
    req.includes = includes;
    req.write = write;
    req.message = [&r](const char* m) { r.messages.emplace_back(m); };
    r.status = ccomp::Compile(req, &r.image);
    return r;
}

} // namespace ccomp_test
