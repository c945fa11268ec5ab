// The compiler's .PRO file under a failing write, flush, flush to the disk or rename: the old
// file stays whole and the failure is said, or the new one is whole.
#include "ccomp/ProWriter.h"
#include "tests/common/SaveFaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

TEST(ProSaveFaults, TheOldFileStaysWhole)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zenta-pro-faults-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::vector<uint8_t> bytes(70000, 0x5A);
    savefaults::CheckEveryFault((dir / "START.PRO").string(), "old pseudo-code", [&](const std::string& path) {
        std::string error;
        bool saved = ccomp::SaveProFile(path, bytes, error);
        return savefaults::Outcome{saved, error.empty() ? 0 : 1};
    });
    fs::remove_all(dir);
}
