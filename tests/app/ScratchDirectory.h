// The program writes its session, options and desktop files into the current directory: a
// start-up in a test runs in a scratch directory of its own, made current for its lifetime and
// removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class ScratchDirectory {
public:
    // The directory is the prefix and the process id under the temporary directory; withSim
    // adds a SIM directory in it and names that to the simulated programmer (ZENTA_SIM_DIR).
    explicit ScratchDirectory(const std::string& prefix, bool withSim = false)
        : old_(std::filesystem::current_path())
        , dir_(std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid())))
        , withSim_(withSim)
    {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(withSim_ ? dir_ / "SIM" : dir_);
        std::filesystem::current_path(dir_);
        if (withSim_)
            setenv("ZENTA_SIM_DIR", (dir_ / "SIM").c_str(), 1);
    }
    ~ScratchDirectory()
    {
        if (withSim_)
            unsetenv("ZENTA_SIM_DIR");
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& Path() const { return dir_; }

private:
    std::filesystem::path old_;
    std::filesystem::path dir_;
    bool withSim_;
};
