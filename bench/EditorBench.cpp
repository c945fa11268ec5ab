// The editor on a 100,000-line, 5 MB file: open, type 10,000 characters at its middle, undo them
// all, save; open and save against a plain buffered copy of the same bytes.
#include "editor/EditorDocument.h"
#include "editor/EditorFile.h"
#include "editor/EditorOptions.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& SourceFile()
{
    static const std::filesystem::path path = [] {
        auto p = std::filesystem::temp_directory_path() / ("zenta-editor-bench-" + std::to_string(getpid()) + ".c");
        std::ofstream out(p, std::ios::binary);
        const std::string body = "    value = table[index] + offset * scale; /* ... */";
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

// The peer: the same bytes read and written through buffered streams.
void BM_PlainCopyRead(benchmark::State& state)
{
    for (auto _ : state) {
        std::string bytes = ReadAll(SourceFile());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(SourceFile())));
}
BENCHMARK(BM_PlainCopyRead)->Unit(benchmark::kMillisecond);

void BM_PlainCopyWrite(benchmark::State& state)
{
    const std::string bytes = ReadAll(SourceFile());
    for (auto _ : state) {
        std::ofstream out(Target(), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainCopyWrite)->Unit(benchmark::kMillisecond);

void BM_EditorOpen(benchmark::State& state)
{
    for (auto _ : state) {
        DecodedText text = DecodeEditorText(ReadAll(SourceFile()), 8);
        benchmark::DoNotOptimize(text.lines.Count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(SourceFile())));
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);

void BM_EditorSave(benchmark::State& state)
{
    DecodedText text = DecodeEditorText(ReadAll(SourceFile()), 8);
    size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = EncodeEditorText(text.lines, {text.lfOnly, false, true});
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
    doc.SetLines(std::move(DecodeEditorText(ReadAll(SourceFile()), 8).lines));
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
