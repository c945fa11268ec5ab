// Small helpers of the library: bounded text copies, where the program directory is, paths.
#include "drv/Internal.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>

namespace zml {

char* CopyText(char* buffer, size_t size, std::string_view text)
{
    if (!buffer || size == 0)
        return buffer;
    size_t n = std::min(size - 1, text.size());
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return buffer;
}

const std::string& LibraryDir()
{
    // The library lies in the program directory, beside the files it reads.
    static const std::string dir = [] {
        Dl_info info{};
        std::string path;
        if (dladdr(reinterpret_cast<void*>(&LibraryDir), &info) && info.dli_fname)
            path = info.dli_fname;
        size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    }();
    return dir;
}

bool FileExists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

namespace {

// The entry of dir whose name equals name without regard to case; name itself when none does.
std::string MatchEntry(const std::string& dir, const std::string& name)
{
    if (FileExists(dir + name))
        return name;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return name;
    std::string found = name;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

} // namespace

std::string ResolvePath(const std::string& dir, std::string_view name)
{
    std::string path = dir;
    std::string part;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (!part.empty()) {
                bool last = i == name.size();
                path += MatchEntry(path, part);
                if (!last)
                    path += '/';
            }
            part.clear();
        } else {
            part += name[i];
        }
    }
    return path;
}

uint32_t UnitBytes(BuffUnit unit)
{
    return unit == UnitWord ? 2 : unit == UnitDword ? 4 : 1;
}

uint64_t UnitsToBytes(BuffUnit unit, uint64_t count)
{
    // Bits are packed eight to a byte: no count (0 included) reads more bytes than it covers.
    if (unit == UnitBit)
        return (count + 7) / 8;
    return count * UnitBytes(unit);
}

} // namespace zml
