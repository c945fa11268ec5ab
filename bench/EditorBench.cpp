// The editor on a 100,000-line, 6 MB UTF-8 file: open, type 10,000 characters at its middle, undo
// them all, save; open and save against read() and write() of the same bytes. A 10 MB file opened
// in a real editor window against cat of the same file.
#include "common/FileSave.h"
#include "editor/EditorDocument.h"
#include "editor/EditorFile.h"
#include "editor/EditorOptions.h"
#include "editor/FileHistory.h"
#include "editor/SimpleEditorWindow.h"
#include "editor/TextEncoding.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowKinds.h"
#include "platform/RecordingPresenter.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A Linux user's source of the given number of lines: UTF-8 with Cyrillic in its comments.
std::filesystem::path MakeSource(const char* name, int lines)
{
    auto p = std::filesystem::temp_directory_path() / (name + std::to_string(getpid()) + ".c");
    std::ofstream out(p, std::ios::binary);
    const std::string body = "    value = table[index] + offset * scale; /* \xD1\x88\xD0\xB0\xD0\xB3 */";
    for (int i = 0; i < lines; ++i)
        out << body << (i % 10) << "\r\n";
    return p;
}

const std::filesystem::path& SourceFile()
{
    static const std::filesystem::path path = MakeSource("zenta-editor-bench-", 100000);
    return path;
}

// About 10 MB.
const std::filesystem::path& LargeFile()
{
    static const std::filesystem::path path = MakeSource("zenta-editor-bench-large-", 170000);
    return path;
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path Target()
{
    return std::filesystem::temp_directory_path() / ("zenta-editor-bench-out-" + std::to_string(getpid()) + ".c");
}

// The file's bytes, read with one read() into a buffer of its size.
std::string ReadWithOneCall(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    const ssize_t n = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    bytes.resize(static_cast<size_t>(std::max<ssize_t>(n, 0)));
    return bytes;
}

// The peers: the same bytes read with one read() into a buffer of the file's size, and written
// with one write().
void BM_PlainRead(benchmark::State& state)
{
    const std::string path = SourceFile().string();
    for (auto _ : state) {
        const std::string bytes = ReadWithOneCall(path);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(SourceFile())));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_PlainWrite(benchmark::State& state)
{
    const std::string bytes = ReadAll(SourceFile());
    const std::string path = Target().string();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        ::close(fd);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

// The least a save that keeps the old file whole until the new one is on the disk must do: the
// bytes written with one write() to a temporary file, flushed, and renamed over the old file. Not
// the goal's peer: it shows how much of a save's time is that safety.
void BM_PlainWriteFlushRename(benchmark::State& state)
{
    const std::string bytes = ReadAll(SourceFile());
    const std::string path = Target().string();
    const std::string temp = path + ".part";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                        ::fsync(fd) == 0 && ::close(fd) == 0 && ::rename(temp.c_str(), path.c_str()) == 0;
        if (!ok) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainWriteFlushRename)->Unit(benchmark::kMillisecond);

// The least an open that makes lines must do: the bytes read with one read() and each line found
// with memchr. Not the goal's peer either: it shows what finding the lines alone costs.
void BM_PlainReadAndFindLines(benchmark::State& state)
{
    const std::string path = SourceFile().string();
    for (auto _ : state) {
        const std::string bytes = ReadWithOneCall(path);
        std::vector<std::string_view> lines;
        lines.reserve(bytes.size() / 32);
        for (const char *p = bytes.data(), *end = p + bytes.size(); p < end;) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* next = lf ? lf : end;
            lines.emplace_back(p, static_cast<size_t>(next - p));
            p = next + 1;
        }
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(SourceFile())));
}
BENCHMARK(BM_PlainReadAndFindLines)->Unit(benchmark::kMillisecond);

// What every save costs whatever it writes: the same bytes through the program's save helper
// (a temporary file flushed to the disk, then renamed over the old one).
void BM_SaveHelperAlone(benchmark::State& state)
{
    const std::string bytes = ReadAll(SourceFile());
    const std::string path = Target().string();
    for (auto _ : state) {
        if (!SaveFileContents(path, bytes, FileSave::Name::Native)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_SaveHelperAlone)->Unit(benchmark::kMillisecond);

// As the window opens a file: read in pieces, each taken through the UTF-8 edge into lines.
void BM_EditorOpen(benchmark::State& state)
{
    for (auto _ : state) {
        DecodedFile loaded;
        uint64_t bytes = 0;
        if (!LoadEditorFile(SourceFile().string(), 8, loaded, bytes) || loaded.text.lines.Count() != 100000) {
            state.SkipWithError("open failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(SourceFile())));
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);

void BM_EditorSave(benchmark::State& state)
{
    DecodedFile loaded = DecodeEditorFile(ReadAll(SourceFile()), 8);
    for (auto _ : state) {
        int error = 0;
        if (!SaveEditorFile(Target().string(), loaded.text.lines, {loaded.text.lfOnly, false, true}, loaded.encoding,
                            loaded.byteOrderMark, error)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(Target())));
}
BENCHMARK(BM_EditorSave)->Unit(benchmark::kMillisecond);

// Per keystroke: typing 10,000 characters (words and blanks) at the middle of the text, then
// undoing every one of them.
void BM_TypeAndUndoAtTheMiddle(benchmark::State& state)
{
    ResetEditorOptions();
    UndoLimit = 10000;
    EditorDocument doc;
    doc.View().SetVisible(40, 100);
    doc.SetLines(std::move(DecodeEditorFile(ReadAll(SourceFile()), 8).text.lines));
    const std::string typed = "count += step; ";
    const uint32_t length = doc.lines[50000].Length();
    for (auto _ : state) {
        doc.GotoLine(50000);
        doc.GotoColumn(4, 1);
        for (int i = 0; i < 10000; ++i)
            doc.CharTyped(typed[static_cast<size_t>(i) % typed.size()]);
        while (doc.UndoCount())
            doc.CmUndo();
        if (doc.lines[50000].Length() != length) {
            state.SkipWithError("undo did not restore the line");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    ResetEditorOptions();
}
BENCHMARK(BM_TypeAndUndoAtTheMiddle)->Unit(benchmark::kMillisecond);

// The peer of the window: cat copying the file to /dev/null, a process of its own each time.
void BM_CatLargeFile(benchmark::State& state)
{
    const std::string path = LargeFile().string();
    char cat[] = "cat";
    char* const argv[] = {cat, const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ) != 0 || ::waitpid(pid, &status, 0) != pid ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("cat failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(LargeFile())));
}
BENCHMARK(BM_CatLargeFile)->Unit(benchmark::kMillisecond);

// As the user opens a file: a new editor window in the MDI area, the file loaded into it and the
// window painted. Closing it is not timed.
void BM_WindowOpenLargeFile(benchmark::State& state)
{
    ResetEditorOptions();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    if (!GetWindowKindDescr(SimpleEditorKind))
        RegisterEditorWindowKind();
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    QApplication::processEvents();
    const std::string path = LargeFile().string();
    for (auto _ : state) {
        auto* frame = new BaseWindow32(GetWindowKindDescr(SimpleEditorKind));
        area.addSubWindow(frame);
        auto* pane = new SimpleEditorWindow(GetWindowKindDescr(SimpleEditorKind));
        frame->SplitPane(pane, nullptr, SplitNone, 50);
        frame->Display(true);
        pane->LoadFile(true, path);
        QApplication::processEvents();
        if (pane->doc.LineCount() != 170000) {
            state.SkipWithError("the file did not load");
            break;
        }
        state.PauseTiming();
        QPointer<BaseWindow32> open = frame;
        frame->close();
        QApplication::processEvents();
        delete open.data();
        FilePositionHistory().records.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(LargeFile())));
    ResetEditorOptions();
}
BENCHMARK(BM_WindowOpenLargeFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(SourceFile());
    std::filesystem::remove(LargeFile());
    std::filesystem::remove(Target());
    return 0;
}
