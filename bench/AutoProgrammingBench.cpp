// Auto programming (erase, blank check, program, verify) of the sample flash devices through the
// whole path: the real chip and device selection, the buffers, the engine, the worker thread and
// the request queue, and the Program window's message pane; against a plain copy of the same bytes.
#include "tests/programmer/ProgrammerTestSupport.h"

#include "common/Message.h"
#include "frame/messages/DoMessage.h"
#include "platform/Directories.h"
#include "platform/RecordingPresenter.h"
#include "programmer/ChipConfig.h"
#include "programmer/ChipZENTA.h"
#include "programmer/driver/DriverThread.h"
#include "programmer/program/MessageWindow.h"
#include "programmer/program/ProgramCommands.h"
#include "programmer/program/ProgramEngine.h"
#include "programmer/program/ProgramOptions.h"
#include "programmer/program/ProgramWindow.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Holds the simulated chips and the options file; made in main, removed when the run ends.
fs::path g_temp;

// Not blank and not the same in every word, so that blank check, program and verify all see data.
uint8_t Pattern(size_t i)
{
    return static_cast<uint8_t>(i * 7 + 3);
}

// The operator's set-up: the demonstration programmer, the device selected, the Program window
// open on it, and the buffer filled with the image.
class Rig {
public:
    explicit Rig(const char* device)
    {
        fs::remove_all(g_temp / "SIM");
        fs::create_directories(g_temp / "SIM");
        oldHandler_ = GetMessageHandler();
        SetMessageHandler(&MessageService);
        StartDemoSelection();
        auto& hooks = DeviceSelectionHooks();
        hooks.endProgram = [this] { ended_ = true; };
        hooks.setTitle = [](const std::string&) {};
        hooks.openChipInfoWindow = [] {};
        hooks.stopProgramRun = &StopProgramRun;
        InsertTest = ReverseBytes = BlankCheck = VerifyAfterProgram = VerifyAfterRead = BeepOnOpComplete = 0;
        LastBufferNum = 0;
        chip_ = std::make_unique<ChipZENTA>();
        SetTheChip(chip_.get());
        OpenDeviceOptionsFile((g_temp / "VELTA.OPS").string());
        InstallProgramWindow();

        chip_->SelectDevice(device);
        if (ended_ || chip_->name != device || BufferList().empty()) {
            error_ = std::string("cannot select ") + device;
            return;
        }
        ProgramWindow* w = OpenProgramWindow();
        w->DeviceChanged();
        SubLevel& level = *BufferList().at(0)->subLevels.at(0);
        bytes_ = level.size;
        std::vector<uint8_t> image(bytes_);
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = Pattern(i);
        level.memory->Write(image.data(), static_cast<uint32_t>(image.size()), 0);
        if (!presenter_.Boxes().empty())
            error_ = Boxes();
        presenter_.Clear();
    }
    ~Rig()
    {
        delete TheProgramWindow();
        ProgramWindowHooks() = ProgramWindowServices{};
        CloseDeviceOptionsFile();
        TheChipDriverHost().pane = nullptr;
        SetTheChip(nullptr);
        chip_.reset();
        EndDemoSelection();
        DeviceSelectionHooks() = DeviceSelectionHookSet{};
        SetMessageHandler(oldHandler_);
        fs::remove_all(g_temp / "SIM");
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    const std::string& Error() const { return error_; }
    uint32_t Bytes() const { return bytes_; }

    // F12 as the operator presses it; the pane's last row must end the verify with "Ok".
    bool AutoProgram()
    {
        bool ok = RunAutoProgramming();
        // Let the pane paint what the run drew, as the event loop would between commands.
        QCoreApplication::processEvents();
        if (!ok || !presenter_.Boxes().empty()) {
            error_ = "auto programming failed: " + Boxes() + LastRow();
            return false;
        }
        return true;
    }

private:
    std::string Boxes() const
    {
        std::string all;
        for (auto& line : presenter_.Lines())
            all += line + "\n";
        return all;
    }
    std::string LastRow() const
    {
        const std::vector<std::string>& rows = TheProgramWindow()->Pane()->RowTexts();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (!it->empty())
                return *it;
        return {};
    }

    RecordingPresenter presenter_;
    ScopedPresenter scoped_{&presenter_};
    MessageHandler oldHandler_ = nullptr;
    std::unique_ptr<ChipZENTA> chip_;
    bool ended_ = false;
    uint32_t bytes_ = 0;
    std::string error_;
};

// Through the queue: the worker runs the driver and this thread serves its requests. Direct: the
// driver runs on this thread and each request is served as it is posted, which is the same work
// without the hand-overs between the two threads.
void BM_AutoProgramming(benchmark::State& state, const char* device, bool direct)
{
    SetDriverWorkInline(direct);
    Rig rig(device);
    if (!rig.Error().empty()) {
        state.SkipWithError(rig.Error().c_str());
        return;
    }
    for (auto _ : state)
        if (!rig.AutoProgram()) {
            state.SkipWithError(rig.Error().c_str());
            break;
        }
    state.SetBytesProcessed(state.iterations() * int64_t(rig.Bytes()));
    state.counters["MB"] = double(rig.Bytes()) / (1 << 20);
    SetDriverWorkInline(false);
}

// The floor: the same image copied once, with nothing else done to it.
void BM_Memcpy(benchmark::State& state, uint32_t bytes)
{
    std::vector<uint8_t> image(bytes);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = Pattern(i);
    std::vector<uint8_t> chip(bytes, 0xFF);
    for (auto _ : state) {
        std::memcpy(chip.data(), image.data(), bytes);
        benchmark::DoNotOptimize(chip.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
    state.counters["MB"] = double(bytes) / (1 << 20);
}

// 512 Mbit, word-wide: 64 MB. Wall time: the chip work runs on the worker thread, not this one.
BENCHMARK_CAPTURE(BM_AutoProgramming, S29GL512P, "Spansion^S29GL512P", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_AutoProgramming, S29GL512P_direct, "Spansion^S29GL512P", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Memcpy, S29GL512P, 64u << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

QtMessageHandler g_qtHandler = nullptr;

// The offscreen platform cannot raise a window; every F12 brings the Program window to the top.
void DropRaiseWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!text.contains(QLatin1String("does not support raise()")))
        g_qtHandler(type, context, text);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Data files come from the program directory (ProgramDir); chips and options go to our own.
    if (!fs::exists(ProgramDir() + "DEV/ZP48FLASH.DEV")) {
        std::fprintf(stderr, "no sample data in %s\n", ProgramDir().c_str());
        return 1;
    }
    g_temp = fs::temp_directory_path() / ("zenta-autoprog-" + std::to_string(::getpid()));
    fs::remove_all(g_temp);
    fs::create_directories(g_temp / "SIM");
    setenv("ZENTA_SIM_DIR", (g_temp / "SIM").c_str(), 1);
    int result = 0;
    {
        QApplication app(argc, argv);
        g_qtHandler = qInstallMessageHandler(&DropRaiseWarning);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    fs::remove_all(g_temp);
    return result;
}
