// Every way the program saves a file, with each write, flush, flush to the disk and rename of
// the save failing in turn: the old file stays whole and the operator is told, or the new file
// is whole and nothing is said.
#include "buffers/formats/FormatDispatch.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/MemoryStore.h"
#include "common/FileHelpers.h"
#include "common/INIStream.h"
#include "common/Message.h"
#include "editor/EditorOptions.h"
#include "editor/FileHistory.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/BaseWindow32.h"
#include "frame/InputHistory.h"
#include "frame/WindowKinds.h"
#include "platform/RecordingPresenter.h"
#include "tests/common/SaveFaults.h"

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;
using savefaults::Outcome;

namespace {

int g_messages = 0;

int CountMessage(const char*, FmtArgs)
{
    ++g_messages;
    return 1;
}

class SaveFaultsTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("zenta-save-faults-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "files");
        previous_ = GetMessageHandler();
        SetMessageHandler(&CountMessage);
    }
    void TearDown() override
    {
        SetSaveFault(nullptr);
        SetMessageHandler(previous_);
        fs::remove_all(dir_);
    }
    // Runs the save with the message count from zero.
    static Outcome Counted(const std::function<bool()>& save)
    {
        g_messages = 0;
        bool saved = save();
        return {saved, g_messages};
    }
    std::string File(const char* name) const { return (dir_ / "files" / name).string(); }

    fs::path dir_;
    MessageHandler previous_ = nullptr;
};

} // namespace

TEST_F(SaveFaultsTest, IniFilesAndHistories)
{
    savefaults::CheckEveryFault(File("VELTA.OPS"), "[Options]\nk=old\n", [](const std::string& path) {
        return Counted([&] {
            INIStream ini(path);
            ini.section = "Options";
            ini.SetString("k", "new");
            bool written = ini.Flush();
            ini.macro = 1;
            return written;
        });
    });
    InputHistory store;
    store.Add(new HistoryItem("typed"), 1);
    savefaults::CheckEveryFault(File("ZP48.HST"), "[0001_0]\nT=\"old\"\n", [&](const std::string& path) {
        return Counted([&] { return store.Save(path); });
    });
}

// Data files go through the record sink: a HEX file in several writes, an image in one.
TEST_F(SaveFaultsTest, DataFiles)
{
    MemoryStore store(200000);
    for (size_t i = 0; i < store.Memory().size(); ++i)
        store.Memory()[i] = static_cast<uint8_t>(i * 7);
    for (uint16_t format : {0, 1}) {
        SCOPED_TRACE(format);
        savefaults::CheckEveryFault(File(format ? "image.bin" : "image.hex"), "old data", [&](const std::string& path) {
            return Counted([&] {
                FormatReport report(path);
                return WriteDataFile(format, path, store, 0, store.LastUnit(), report) == FormatOutcome::Done;
            });
        });
    }
}

TEST_F(SaveFaultsTest, Copies)
{
    const std::string source = (dir_ / "source.bin").string();
    std::ofstream(source, std::ios::binary) << std::string(150000, 'S');
    savefaults::CheckEveryFault(File("copy.bin"), "old copy", [&](const std::string& path) {
        return Counted([&] { return CopyFileChecked(source, path, false); });
    });
}

// The editor's save through its window, as the operator gives it.
TEST_F(SaveFaultsTest, EditorSaves)
{
    ResetEditorOptions();
    CreateBAK = 0;
    if (!GetWindowKindDescr(SimpleEditorKind))
        RegisterEditorWindowKind();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    savefaults::CheckEveryFault(File("text.c"), "int old;\n", [&](const std::string& path) {
        // Each time at the top of the file: the remembered position would move the typing.
        FilePositionHistory().records.clear();
        auto* frame = new BaseWindow32(GetWindowKindDescr(SimpleEditorKind));
        area.addSubWindow(frame);
        auto* pane = new SimpleEditorWindow(GetWindowKindDescr(SimpleEditorKind));
        frame->SplitPane(pane, nullptr, SplitNone, 50);
        frame->Display(true);
        pane->LoadFile(true, path);
        QTest::keyClicks(pane, "new ");
        Outcome outcome = Counted([&] { return pane->SaveFile(); });
        pane->doc.MarkSaved();
        frame->close();
        QApplication::processEvents();
        return outcome;
    });
    FilePositionHistory().records.clear();
    ResetEditorOptions();
}
