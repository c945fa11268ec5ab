// The editor on a 100,000-line, 6 MB UTF-8 file: open, type 10,000 characters at its middle, undo
// them all, save; open and save against read() and write() of the same bytes.
#include "editor/EditorDocument.h"
#include "editor/EditorFile.h"
#include "editor/EditorOptions.h"
#include "editor/TextEncoding.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::filesystem::path& SourceFile()
{
    static const std::filesystem::path path = [] {
        auto p = std::filesystem::temp_directory_path() / ("zenta-editor-bench-" + std::to_string(getpid()) + ".c");
        std::ofstream out(p, std::ios::binary);
        // A Linux user's source: UTF-8 with Cyrillic in its comments.
        const std::string body = "    value = table[index] + offset * scale; /* \xD1\x88\xD0\xB0\xD0\xB3 */";
        for (int i = 0; i < 100000; ++i)
            out << body << (i % 10) << "\r\n";
        return p;
    }();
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

// The peers: the same bytes read with one read() into a buffer of the file's size, and written
// with one write().
void BM_PlainRead(benchmark::State& state)
{
    const std::string path = SourceFile().string();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat st {};
        ::fstat(fd, &st);
        std::string bytes(static_cast<size_t>(st.st_size), '\0');
        const ssize_t n = ::read(fd, bytes.data(), bytes.size());
        ::close(fd);
        benchmark::DoNotOptimize(n);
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

// As the window opens a file: one read, the UTF-8 edge, the lines.
void BM_EditorOpen(benchmark::State& state)
{
    for (auto _ : state) {
        std::string bytes;
        ReadEditorFile(SourceFile().string(), bytes);
        const LoadedText loaded = DecodeFileBytes(bytes);
        DecodedText text = DecodeEditorText(loaded.text, 8);
        benchmark::DoNotOptimize(text.lines.Count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(SourceFile())));
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);

void BM_EditorSave(benchmark::State& state)
{
    DecodedText text = DecodeEditorText(DecodeFileBytes(ReadAll(SourceFile())).text, 8);
    size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = EncodeFileBytes(EncodeEditorText(text.lines, {text.lfOnly, false, true}),
                                                  TextEncoding::Utf8, false);
        int error = 0;
        if (!WriteEditorFile(Target().string(), bytes, error)) {
            state.SkipWithError("save failed");
            break;
        }
        size = bytes.size();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_EditorSave)->Unit(benchmark::kMillisecond);

// Per keystroke: typing 10,000 characters (words and blanks) at the middle of the text, then
// undoing every one of them.
void BM_TypeAndUndoAtTheMiddle(benchmark::State& state)
{
    ResetEditorOptions();
    UndoLimit = 10000;
    EditorDocument doc;
    doc.visibleRows = 40;
    doc.visibleColumns = 100;
    doc.SetLines(std::move(DecodeEditorText(DecodeFileBytes(ReadAll(SourceFile())).text, 8).lines));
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

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(SourceFile());
    std::filesystem::remove(Target());
    return 0;
}
