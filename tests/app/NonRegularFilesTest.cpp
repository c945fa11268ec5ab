// Names that lead to a directory or a pipe instead of a file: every place where the running
// program reads a file by a name it was given or found refuses them at once, before anything is
// cleared, and a regular file of the same kind still works.
#include "AppTestSupport.h"

#include "buffers/BufferFiles.h"
#include "buffers/formats/DataFormat.h"
#include "common/INIStream.h"
#include "frame/main/UserMenu.h"
#include "frame/messages/ConsoleList.h"
#include "platform/Directories.h"
#include "platform/RecordingPresenter.h"
#include "programmer/Chip.h"
#include "script/CommandFile.h"
#include "script/CompilePath.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

enum class Kind { Regular, Directory, Pipe };

const char* KindName(Kind kind)
{
    return kind == Kind::Regular ? "regular file" : kind == Kind::Directory ? "directory" : "pipe";
}

// Puts an entry of the kind under the name; a regular file holds text.
void Make(const std::string& name, Kind kind, const std::string& text)
{
    fs::remove_all(name);
    if (kind == Kind::Regular)
        std::ofstream(name, std::ios::binary) << text;
    else if (kind == Kind::Directory)
        fs::create_directory(name);
    else
        ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
}

// A read that waits on a pipe would hold the test for ever: past a generous time the pipe is
// opened for writing and closed again, again and again until the read is done, so that the read
// sees an empty pipe and goes on; Waited then says that it had to.
class PipeGuard {
public:
    explicit PipeGuard(std::string pipe) : pipe_(std::move(pipe)), thread_([this] { Watch(); }) {}
    ~PipeGuard()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    bool Waited() const { return waited_; }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; }))
            return;
        waited_ = true;
        while (!done_) {
            lock.unlock();
            const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            lock.lock();
            wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; });
        }
    }

    std::string pipe_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> waited_{false};
    std::thread thread_;
};

// Whether a box or a console line holds both texts.
bool Said(const RecordingPresenter& presenter, const std::string& text, const std::string& also = {})
{
    auto holds = [&](const std::string& line) {
        return line.find(text) != std::string::npos && line.find(also) != std::string::npos;
    };
    for (const PresentedBox& box : presenter.Boxes())
        if (holds(box.text))
            return true;
    for (size_t i = 0; i < TheConsoleList().Count(); ++i)
        if (holds(TheConsoleList()[i].text))
            return true;
    return false;
}

// The first four bytes of buffer 0.
std::string BufferStart()
{
    uint8_t bytes[4] = {};
    TheChip()->ReadUnits(bytes, 0, 4, 0);
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

struct Place {
    const char* what;
    const char* name;
    const char* text; // a regular file's contents
    // What the place made of the name: compared with regular, or with refused for the others.
    std::function<std::string(const std::string& name, RecordingPresenter& presenter)> use;
    const char* regular;
    const char* refused;
};

std::string LoadInto(uint16_t format, const std::string& name, RecordingPresenter& presenter)
{
    const uint8_t marks[4] = {0x5A, 0x5A, 0x5A, 0x5A};
    TheChip()->WriteUnits(marks, 0, 4, 0);
    const bool loaded = LoadProgramFile(name, format, 0, 0);
    return std::string(loaded ? "loaded " : "not loaded ") + BufferStart() +
           (Said(presenter, "Unable to open file: '", "/" + name + "'") ? ", said so" : "");
}

const Place kPlaces[] = {
    {"binary data file", "IMAGE.BIN", "\x11\x22\x33\x44",
     [](const std::string& name, RecordingPresenter& p) { return LoadInto(kFormatBinary, name, p); },
     "loaded 11223344", "not loaded 5A5A5A5A, said so"},
    {"Intel HEX data file", "IMAGE.HEX", ":040000001122334452\n:00000001FF\n",
     [](const std::string& name, RecordingPresenter& p) { return LoadInto(kFormatIntelHex, name, p); },
     "loaded 11223344", "not loaded 5A5A5A5A, said so"},
    {"configuration file", "SETTINGS.INI", "[Main]\nKey=value\n",
     [](const std::string& name, RecordingPresenter&) {
         INIStream stream(name, 1);
         stream.section = "Main";
         char value[32] = "";
         stream.GetString("Key", "none", value, sizeof value);
         return std::string(stream.opened ? "opened " : "not opened ") + value;
     },
     "opened value", "not opened none"},
    {"User menu", "TOOLS.CMD", "/// Tools\nvoid main() {}\n",
     [](const std::string& name, RecordingPresenter&) {
         for (const UserMenuEntry& e : ScanUserMenuScripts(fs::current_path().string(), ProgramDir()).current)
             if (e.file == name)
                 return "listed as '" + e.text + "'";
         return std::string("not listed");
     },
     "listed as 'Tools'", "not listed"},
    {"command file", "QUIET.CMD", "void main() { WaitExprTrue(\"0\"); }\n",
     [](const std::string& name, RecordingPresenter&) {
         const std::string script = name.substr(0, name.find('.'));
         RunCommandFile(script, "", "", 0);
         return std::string(FindCommandFile(script) ? "runs" : "does not run");
     },
     "runs", "does not run"},
};

TEST(NonRegularFiles, EveryPlaceThatReadsAGivenNameRefusesDirectoriesAndPipes)
{
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    RunProgram([&](ApWindow&) {
        ASSERT_NE(TheChip(), nullptr);
        for (const Place& place : kPlaces)
            for (const Kind kind : {Kind::Directory, Kind::Pipe, Kind::Regular}) {
                SCOPED_TRACE(std::string(place.what) + ", " + KindName(kind));
                Make(place.name, kind, place.text);
                presenter.Clear();
                TheConsoleList().Clear();
                std::string outcome;
                bool waited = false;
                {
                    PipeGuard guard(place.name);
                    outcome = place.use(place.name, presenter);
                    waited = guard.Waited();
                }
                EXPECT_FALSE(waited) << "the read waited on the pipe";
                EXPECT_EQ(outcome, kind == Kind::Regular ? place.regular : place.refused);
            }
    });
}

// A pipe or a directory named START.CMD in the start-up directory is no start-up script: the
// program comes up and closes as without one.
TEST(NonRegularFiles, AStartCmdThatIsNoFileDoesNotHoldTheStartUp)
{
    for (const Kind kind : {Kind::Directory, Kind::Pipe}) {
        SCOPED_TRACE(KindName(kind));
        RecordingPresenter presenter;
        ScopedPresenter scope(&presenter);
        StartFresh();
        ScratchDirectory scratch("zenta-nonregular-");
        Make("START.CMD", kind, "");
        bool checked = false;
        bool waited = false;
        {
            PipeGuard guard("START.CMD");
            QTimer::singleShot(1000, [&checked] {
                checked = true;
                if (ApWindow* frame = MainWindow())
                    if (QAction* exit = frame->FindCommandAction(CM_EXIT))
                        exit->trigger();
            });
            const char* argv[] = {"zenta", "/M1", nullptr};
            EXPECT_EQ(OwlMain(2, const_cast<char**>(argv)), 0);
            waited = guard.Waited();
        }
        TheInputHistory().Clear();
        EXPECT_TRUE(checked);
        EXPECT_FALSE(waited) << "the start-up waited on the pipe";
        EXPECT_FALSE(Said(presenter, "START")) << "no script was compiled";
    }
}

} // namespace
