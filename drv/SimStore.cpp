// Simulated chips: each area's memory kept in SIM/<manufacturer>_<device>_<tag>.bin.
#include "drv/Internal.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zml {

namespace {

std::string SimDir()
{
    const char* env = std::getenv("ZENTA_SIM_DIR");
    std::string dir = env && *env ? env : LibraryDir() + "SIM";
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

// Names from the module end up in a file name: keep them to plain characters.
std::string Plain(const std::string& text)
{
    std::string out;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        out += (std::isalnum(u) || c == '-' || c == '+') ? c : '_';
    }
    return out;
}

bool MakeDirs(const std::string& dir)
{
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/') {
            std::string part = dir.substr(0, i);
            if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
                return false;
        }
    return true;
}

// 32 hexadecimal digits from the kernel's random source; empty when it has none.
std::string RandomId()
{
    unsigned char bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        got += static_cast<size_t>(n);
    }
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        id += digits[b >> 4];
        id += digits[b & 15];
    }
    return id;
}

} // namespace

std::string SimFilePath(const DRIVER& driver, const AREA& area)
{
    return SimDir() + Plain(driver.manufacturer) + "_" + Plain(driver.device) + "_" + Plain(area.tag) + ".bin";
}

void FillBlank(std::vector<uint8_t>& image, BuffUnit unit, uint32_t blank, size_t from)
{
    uint32_t width = UnitBytes(unit);
    for (size_t i = from; i < image.size(); ++i) {
        if (unit == UnitBit)
            image[i] = blank ? 0xFF : 0x00;
        else
            image[i] = static_cast<uint8_t>(blank >> (8 * (i % width)));
    }
}

std::vector<uint8_t> LoadSimImage(const DRIVER& driver, const AREA& area)
{
    BuffUnit unit = area.defaultUnit.GetValue();
    size_t bytes = UnitsToBytes(unit, area.defaultSize.GetValue());
    std::vector<uint8_t> image(bytes);
    size_t got = 0;
    if (FILE* f = std::fopen(SimFilePath(driver, area).c_str(), "rb")) {
        got = std::fread(image.data(), 1, bytes, f);
        std::fclose(f);
    }
    // A missing or short file: the rest of the chip is blank.
    FillBlank(image, unit, area.blank.GetValue(), got);
    return image;
}

bool SaveSimImage(const DRIVER& driver, const AREA& area, const std::vector<uint8_t>& image, std::string& error)
{
    std::string path = SimFilePath(driver, area);
    std::string dir = path.substr(0, path.rfind('/') + 1);
    if (!MakeDirs(dir)) {
        error = dir + ": " + std::strerror(errno);
        return false;
    }
    // Rename only after every write succeeded: a failed save keeps the old chip. The directory
    // may be shared: the temporary file is a new file under a name no one can foresee, never a
    // file or link that someone else put there.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path + ".~" + RandomId();
        if (temp.size() == path.size() + 2)
            break;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = temp + ": " + std::strerror(errno ? errno : EEXIST);
        return false;
    }
    size_t done = 0;
    while (done < image.size()) {
        ssize_t n = ::write(fd, image.data() + done, image.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            error = temp + ": " + std::strerror(n < 0 ? errno : ENOSPC);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace zml
