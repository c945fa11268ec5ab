// Shared by the frame's tests: fresh directories, file contents, the message ids shown.
#pragma once

#include "common/Message.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace frametest {

// An empty directory named for the process, so that test programs run side by side never meet.
// System error texts in English while the scope lasts, whatever the desktop's language.
class EnglishSystemTexts {
public:
    EnglishSystemTexts()
        : saved_(std::setlocale(LC_MESSAGES, nullptr))
    {
        std::setlocale(LC_MESSAGES, "C");
    }
    ~EnglishSystemTexts() { std::setlocale(LC_MESSAGES, saved_.c_str()); }

private:
    std::string saved_;
};

inline std::filesystem::path FreshDir(const std::string& prefix)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A fresh directory from a mkdtemp name, one that ends in XXXXXX.
inline std::filesystem::path MakeTempDir(std::string pattern)
{
    return ::mkdtemp(pattern.data());
}

// A file's exact bytes; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The string ids of the messages shown, in order; 0 for a message given as text.
inline std::vector<uint32_t>& ShownIds()
{
    static std::vector<uint32_t> ids;
    return ids;
}

inline int RecordShownId(const char* flags, FmtArgs args)
{
    ShownIds().push_back(flags && std::strchr(flags, 'm') && !args.empty() ? static_cast<uint32_t>(args[0].u) : 0);
    return 1;
}

// Records the ids of the messages shown from now on; answers the handler it replaced.
inline MessageHandler RecordShownIds()
{
    ShownIds().clear();
    const MessageHandler previous = GetMessageHandler();
    SetMessageHandler(&RecordShownId);
    return previous;
}

} // namespace frametest
