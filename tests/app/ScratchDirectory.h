// The program writes its session, options and desktop files into the current directory, its trace
// log into the directory it started in, and its per-device options, file positions and colour
// schemes into its program directory: a start-up in a test runs in a scratch directory of its own,
// made the current, start-up and program directory for its lifetime and removed afterwards. The
// program directory's files are laid out in it: the small ones copied, the programs and libraries
// linked.
#pragma once

#include "platform/Directories.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class ScratchDirectory {
public:
    // The directory is the prefix and the process id under the temporary directory; withSim
    // adds a SIM directory in it and names that to the simulated programmer (ZENTA_SIM_DIR).
    explicit ScratchDirectory(const std::string& prefix, bool withSim = false)
        : old_(std::filesystem::current_path())
        , oldStartup_(StartupDir())
        , oldProgram_(ProgramDir())
        , dir_(std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid())))
        , withSim_(withSim)
    {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(withSim_ ? dir_ / "SIM" : dir_);
        LayOut(oldProgram_, dir_);
        std::filesystem::current_path(dir_);
        SetStartupDir(dir_.string());
        SetProgramDir(dir_.string());
        if (withSim_)
            setenv("ZENTA_SIM_DIR", (dir_ / "SIM").c_str(), 1);
    }
    ~ScratchDirectory()
    {
        if (withSim_)
            unsetenv("ZENTA_SIM_DIR");
        SetProgramDir(oldProgram_);
        SetStartupDir(oldStartup_);
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& Path() const { return dir_; }

private:
    // The entries of the program directory, below it too, as the build lays them out; what is
    // already in the scratch directory stays.
    static void LayOut(const std::filesystem::path& from, const std::filesystem::path& to)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
            const fs::path target = to / it->path().filename();
            std::error_code e;
            if (fs::exists(fs::symlink_status(target, e)))
                continue;
            if (it->is_directory(e)) {
                fs::create_directory(target, e);
                LayOut(it->path(), target);
            } else if (it->is_regular_file(e)) {
                // A copy for what the program may write; one file under two names for the large
                // programs and libraries, which it only reads and runs (where a link cannot be
                // made, a symbolic one).
                if (it->file_size(e) < (1u << 20))
                    fs::copy_file(it->path(), target, e);
                else if (fs::create_hard_link(it->path(), target, e); e)
                    fs::create_symlink(it->path(), target, e);
            }
        }
    }

    std::filesystem::path old_;
    std::string oldStartup_;
    std::string oldProgram_;
    std::filesystem::path dir_;
    bool withSim_;
};
