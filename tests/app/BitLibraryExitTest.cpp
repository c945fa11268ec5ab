// The real program on a programmer whose bit library cannot serve the power-on tests: it shows
// why and ends with status 255, instead of waiting for ever at its exit.
#include "platform/Directories.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A program directory of its own beside the build's: the program, the driver library and the
// sample drivers, with one .DEV file naming the bit library of the case.
class ProgramDirectory {
public:
    explicit ProgramDirectory(const std::string& name)
        : dir_(fs::path(ProgramDir()).parent_path().parent_path() / (name + "-" + std::to_string(::getpid())))
    {
        const fs::path bin = ProgramDir();
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "DEV");
        fs::create_directories(dir_ / "work");
        fs::create_directories(dir_ / "SIM");
        // Linked, not copied: the program is large. Its directory is where it was started from.
        for (const char* file : {"zenta", "libdrv.so"}) {
            std::error_code error;
            fs::create_hard_link(bin / file, dir_ / file, error);
            if (error)
                fs::copy_file(bin / file, dir_ / file);
        }
        for (const char* file : {"RES.DLL", "LANGDEF.INI", "CPU.DEF", "VERSION.INI"})
            fs::copy_file(bin / file, dir_ / file);
        fs::copy(bin / "DRIVERS", dir_ / "DRIVERS", fs::copy_options::recursive);
    }
    ~ProgramDirectory() { fs::remove_all(dir_); }
    ProgramDirectory(const ProgramDirectory&) = delete;
    ProgramDirectory& operator=(const ProgramDirectory&) = delete;

    void Write(const std::string& relative, const std::string& text) const
    {
        std::ofstream(dir_ / relative, std::ios::binary) << text;
    }
    const fs::path& Path() const { return dir_; }

private:
    fs::path dir_;
};

struct Outcome {
    bool exited = false;
    int status = -1;
    std::string errors; // what the program wrote to standard error: its boxes among them
};

// Starts the program in demonstration mode and waits for it; a program that has not ended
// after a minute is killed and reported as hanging.
Outcome RunProgram(const ProgramDirectory& program)
{
    const std::string exe = (program.Path() / "zenta").string();
    const std::string work = (program.Path() / "work").string();
    const std::string errorsFile = (program.Path() / "stderr.txt").string();
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "LD_LIBRARY_PATH=" + program.Path().string(),
                                    "ZENTA_SIM_DIR=" + (program.Path() / "SIM").string(),
                                    "ASAN_OPTIONS=detect_leaks=0", "HOME=" + work, "XDG_RUNTIME_DIR=" + work};
    if (const char* path = std::getenv("PATH"))
        env.push_back(std::string("PATH=") + path);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = "zenta", arg1 = "/M";
    char* argv[] = {arg0.data(), arg1.data(), nullptr};

    const pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(work.c_str()) != 0)
            ::_exit(120);
        ::execve(exe.c_str(), argv, envp.data());
        ::_exit(121);
    }
    Outcome outcome;
    if (pid < 0)
        return outcome;
    int status = 0;
    pid_t done = 0;
    for (int waited = 0; waited < 600 && (done = ::waitpid(pid, &status, WNOHANG)) == 0; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    } else if (done == pid && WIFEXITED(status)) {
        outcome.exited = true;
        outcome.status = WEXITSTATUS(status);
    }
    std::ifstream in(errorsFile);
    outcome.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return outcome;
}

} // namespace

TEST(BitLibraryExit, AProgrammerWhoseBitLibraryFailsEndsTheProgramWithItsReason)
{
    struct Case {
        const char* dllName;
        const char* library; // the library's text, or null: no such file
        const char* shown;
    } cases[] = {
        {"MISSING.DLL", nullptr, "Unable to load DLL: '"},
        {"", nullptr, "names no bit-resource library (DLLName)"},
        {"OTHER.DLL", "RCDATA 0x300\t5A 50 00\n", "Cannot find bit resource with id 0x100"},
        {"EMPTY.DLL", "RCDATA 0x100\t\n", "Error handling bit resource with id 0x100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dllName);
        ProgramDirectory program("zenta-bitlib");
        program.Write("DEV/BROKEN.DEV", std::string("[Options]\nName=Broken programmer\nDLLName=") + c.dllName +
                                            "\n\n[Power-On Tests]\nD1=SELFTEST,SELFTEST,MPU,0\n\n"
                                            "[AMD]\nD1=EPROM27,AM27C256,EPROM,0x12,DIP28\n");
        if (c.library)
            program.Write(c.dllName, c.library);
        const Outcome outcome = RunProgram(program);
        EXPECT_TRUE(outcome.exited) << "the program did not end:\n" << outcome.errors;
        EXPECT_EQ(outcome.status, 255) << outcome.errors;
        EXPECT_NE(outcome.errors.find(c.shown), std::string::npos) << outcome.errors;
    }
}
