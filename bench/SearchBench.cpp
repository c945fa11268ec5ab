// Replace all of a two-alternative pattern in a 100,000-line text against a plain byte scan of
// the same text; a multi-file search over 1,000 files against reading the same files.
#include "editor/EditorDocument.h"
#include "editor/EditorFile.h"
#include "editor/EditorOptions.h"
#include "editor/MultiFileSearch.h"
#include "editor/SearchReplace.h"
#include "editor/TextEncoding.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A Linux user's source: UTF-8 with Cyrillic in its comments; every line holds one of the two
// words the pattern looks for.
std::string SourceText()
{
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        text += "    value = table[index] + ";
        text += i % 2 ? "alpha" : "omega";
        text += " * scale; /* \xD1\x88\xD0\xB0\xD0\xB3 */ ";
        text += std::to_string(i % 10);
        text += "\n";
    }
    return text;
}

// The peer: every byte visited once, each position compared with both words.
void BM_PlainByteScan(benchmark::State& state)
{
    const std::string text = DecodeFileBytes(SourceText()).text;
    for (auto _ : state) {
        size_t found = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        for (; p + 5 <= end; ++p)
            if ((p[0] == 'a' && p[1] == 'l' && p[2] == 'p' && p[3] == 'h' && p[4] == 'a') ||
                (p[0] == 'o' && p[1] == 'm' && p[2] == 'e' && p[3] == 'g' && p[4] == 'a'))
                ++found;
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PlainByteScan)->Unit(benchmark::kMillisecond);

// The editor's run: "alpha|omega" with regular expressions, every line replaced, with its undo.
void BM_ReplaceAllTwoAlternatives(benchmark::State& state)
{
    ResetEditorOptions();
    SrcRegExprs = 1;
    const DecodedText source = DecodeEditorText(DecodeFileBytes(SourceText()).text, 8);
    size_t bytes = 0;
    for (uint32_t i = 0; i < source.lines.Count(); ++i)
        bytes += source.lines[i].text.size() + 1;
    SearchRun run;
    run.replaceAll = true;
    run.report = false;
    run.fromCursor = false;
    run.replace = true;
    run.search = "alpha|omega";
    run.replacement = "beta";
    for (auto _ : state) {
        state.PauseTiming();
        EditorDocument doc;
        EditorLines lines;
        lines.Reserve(source.lines.Count());
        for (uint32_t i = 0; i < source.lines.Count(); ++i)
            lines.Append(source.lines[i].text);
        doc.SetLines(std::move(lines));
        state.ResumeTiming();
        if (SearchReplace(doc, run) != 100000) {
            state.SkipWithError("not every line was replaced");
            break;
        }
        state.PauseTiming();
        doc.SetLines(EditorLines());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    ResetEditorOptions();
}
BENCHMARK(BM_ReplaceAllTwoAlternatives)->Unit(benchmark::kMillisecond);

// 1,000 source files of about 6 KB; every tenth holds the word on its last line.
const std::filesystem::path& Tree()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("zenta-search-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        std::string body;
        for (int i = 0; i < 100; ++i)
            body += "    value = table[index] + offset * scale; /* \xD1\x88\xD0\xB0\xD0\xB3 */\n";
        for (int f = 0; f < 1000; ++f) {
            std::ofstream out(d / ("file" + std::to_string(f) + ".c"), std::ios::binary);
            out << body << (f % 10 == 0 ? "needle();\n" : "done();\n");
        }
        return d;
    }();
    return dir;
}

std::vector<std::string> TreeFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Tree()))
        files.push_back(entry.path().string());
    return files;
}

// The peer: each file opened, read whole and closed.
void BM_ReadThousandFiles(benchmark::State& state)
{
    const std::vector<std::string> files = TreeFiles();
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string& path : files) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            struct stat st {};
            ::fstat(fd, &st);
            std::string bytes(static_cast<size_t>(st.st_size), '\0');
            total += static_cast<size_t>(::read(fd, bytes.data(), bytes.size()));
            ::close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}
BENCHMARK(BM_ReadThousandFiles)->Unit(benchmark::kMillisecond);

// A run without windows: every file is read as an editor window reads it.
class QuietHost : public MultiFileHost {
public:
    EditorDocument* WindowText(const std::string&, bool&) override { return nullptr; }
    EditorDocument* ShowFile(const std::string&) override { return nullptr; }
    uint32_t RunInWindow(EditorDocument& text, const SearchRun& run) override { return SearchReplace(text, run); }
    bool SaveWindow(EditorDocument&) override { return false; }
    void CloseWindow(EditorDocument&) override {}
    int AskReplace(EditorDocument&) override { return PromptReplaceCancel; }
    void Message(const std::string&, bool) override {}
    bool Overwrite(const std::string&) override { return false; }
};

// The whole run: the wildcard's list, each file read, decoded and searched, the results kept.
void BM_MultiFileSearchThousandFiles(benchmark::State& state)
{
    ResetEditorOptions();
    SearchWildcards = 1;
    std::snprintf(SearchWildcardsString, sizeof SearchWildcardsString, "*.c");
    std::snprintf(SearchStartPath, sizeof SearchStartPath, "%s", Tree().string().c_str());
    for (auto _ : state) {
        QuietHost host;
        MultiFileTotals totals;
        RunMultiFile(host, "needle", "", false, totals);
        if (totals.files != 100) {
            state.SkipWithError("the run did not find the hundred files");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    ClearMultiFileResults();
    ResetEditorOptions();
}
BENCHMARK(BM_MultiFileSearchThousandFiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(Tree());
    return 0;
}
