// Lines that share the block a file was loaded into: every change gives the changed line its own
// text and leaves its neighbours, its copies and the file's other lines as they were, and a line
// outlives the lines and the document it was loaded with.
#include "editor/EditorDocument.h"
#include "editor/EditorFile.h"
#include "editor/EditorOptions.h"
#include "editor/LineText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kMir = "\xD0\xBC\xD0\xB8\xD1\x80"; // "мир" in UTF-8
const std::string kMirCp = "\xEC\xE8\xF0";           // the same in the code page

std::vector<std::string> Texts(const EditorLines& lines)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < lines.Count(); ++i)
        out.emplace_back(lines[i].text.view());
    return out;
}

class LineTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("zenta-line-text-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The lines of a file of these bytes, as the editor window loads it.
    EditorLines Load(const std::string& bytes)
    {
        const fs::path file = dir / "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.c"; // "файл.c"
        std::ofstream(file, std::ios::binary) << bytes;
        DecodedFile loaded;
        uint64_t size = 0;
        EXPECT_TRUE(LoadEditorFile(file.string(), 8, loaded, size));
        return std::move(loaded.text.lines);
    }
    fs::path dir;
};

// Each change of a loaded line, against the same change of a std::string.
TEST_F(LineTextTest, AChangedLineAloneChangesAndItsCopyKeepsTheOldText)
{
    struct Case {
        const char* what;
        std::function<void(LineText&)> change;
        std::function<void(std::string&)> expected;
    };
    const Case cases[] = {
        {"cut shorter", [](LineText& t) { t.resize(3); }, [](std::string& s) { s.resize(3); }},
        {"made longer", [](LineText& t) { t.resize(12, '.'); }, [](std::string& s) { s.resize(12, '.'); }},
        {"character added", [](LineText& t) { t.push_back('!'); }, [](std::string& s) { s.push_back('!'); }},
        {"text appended", [](LineText& t) { t += " + 1"; }, [](std::string& s) { s += " + 1"; }},
        {"own piece appended", [](LineText& t) { t.append(t.view().substr(0, 2)); },
         [](std::string& s) { s.append(s.substr(0, 2)); }},
        {"own piece inserted", [](LineText& t) { t.insert(0, t.view().substr(2)); },
         [](std::string& s) { s.insert(0, s.substr(2)); }},
        {"erased", [](LineText& t) { t.erase(1, 2); }, [](std::string& s) { s.erase(1, 2); }},
        {"replaced", [](LineText& t) { t.replace(0, 1, kMirCp); }, [](std::string& s) { s.replace(0, 1, kMirCp); }},
        {"assigned", [](LineText& t) { t = "new"; }, [](std::string& s) { s = "new"; }},
        {"assigned its own piece", [](LineText& t) { t = t.view().substr(1); }, [](std::string& s) { s = s.substr(1); }},
        {"cleared", [](LineText& t) { t.clear(); }, [](std::string& s) { s.clear(); }},
        {"written through", [](LineText& t) { t[0] = 'X'; }, [](std::string& s) { s[0] = 'X'; }},
        {"taken as a string", [](LineText& t) { t.str() += '#'; }, [](std::string& s) { s += '#'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorLines lines = Load("alpha " + kMir + "\r\nbeta\r\n\tgamma\r\n");
        ASSERT_EQ(lines.Count(), 3u);
        ASSERT_TRUE(lines[1].text.Shared());
        const EditorLine copy = lines[1];
        std::string expected(lines[1].text.view());
        c.expected(expected);
        c.change(lines[1].text);
        EXPECT_EQ(lines[1].text, expected);
        EXPECT_STREQ(lines[1].text.c_str(), expected.c_str());
        EXPECT_EQ(copy.text, "beta");
        EXPECT_EQ(lines[0].text, "alpha " + kMirCp);
        EXPECT_EQ(lines[2].text, "        gamma");
        EXPECT_TRUE(lines[0].text.Shared());
    }
}

// The line operations of the editing engine on loaded lines, neighbours included.
TEST_F(LineTextTest, LineOperationsOnALoadedLineLeaveTheOthersAlone)
{
    EditorLines lines = Load("one\ntwo\nthree\nfour");
    ASSERT_EQ(Texts(lines), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_TRUE(lines[1].InsertAt(5, "X"));
    lines[2].DeleteAt(10, 2);
    EXPECT_TRUE(lines[3].text.Shared()) << "a cut end needs no copy";
    lines[3].DeleteAt(1, 1);
    EXPECT_TRUE(lines[0].OverwriteAt(1, "NE"));
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"oNE", "two  X", "th", "fur"}));
    // A refused lengthening keeps the shared text as it was.
    EXPECT_FALSE(lines[3].InsertRun(MaxLineLength, 0, 'x'));
    EXPECT_EQ(lines[3].text, "fur");
}

// A line taken out of its lines outlives them and every other line of its file.
TEST_F(LineTextTest, ALineOutlivesTheLinesItWasLoadedWith)
{
    EditorLine kept;
    EditorLines copies;
    {
        EditorLines lines = Load(std::string(100, 'a') + "\n" + kMir + "\n");
        kept = lines.Remove(1);
        copies = lines;
        lines.Clear();
        EXPECT_EQ(copies.Count(), 1u);
    }
    EXPECT_EQ(kept.text, kMirCp);
    EXPECT_STREQ(kept.text.c_str(), kMirCp.c_str());
    copies.Clear();
    // The only line left of its file takes a piece of its own text: the piece stays readable.
    kept.text.append(kept.text.view().substr(1));
    EXPECT_EQ(kept.text, kMirCp + kMirCp.substr(1));
    EditorLines solo = Load("solo\n");
    solo[0].text.insert(0, solo[0].text.view());
    EXPECT_EQ(solo[0].text, "solosolo");
    EditorLines fresh;
    fresh.Append(std::move(kept));
    EXPECT_EQ(fresh[0].text, kMirCp + kMirCp.substr(1));
}

// A deleted line comes back by undo when no line of its file shares the block any more.
TEST_F(LineTextTest, UndoBringsBackADeletedLineAfterTheLoadedBlockIsGone)
{
    ResetEditorOptions();
    EditorDocument doc;
    doc.View().SetVisible(10, 80);
    doc.SetLines(Load("first\r\nsecond " + kMir + "\r\nthird\r\n"));
    doc.GotoLine(1);
    doc.CmDeleteLine();
    ASSERT_EQ(Texts(doc.lines), (std::vector<std::string>{"first", "third"}));
    // Every line left changes: none shares the block any more.
    for (uint32_t i = 0; i < doc.lines.Count(); ++i) {
        doc.GotoLine(i);
        doc.GotoColumn(0, 1);
        doc.CharTyped('>');
    }
    for (uint32_t i = 0; i < doc.lines.Count(); ++i)
        EXPECT_FALSE(doc.lines[i].text.Shared());
    while (doc.UndoCount())
        doc.CmUndo();
    EXPECT_EQ(Texts(doc.lines), (std::vector<std::string>{"first", "second " + kMirCp, "third"}));
    // The document's lines replaced: the restored line is still whole.
    EditorLines restored = doc.lines;
    doc.SetLines(Load("other\n"));
    EXPECT_EQ(restored[1].text, "second " + kMirCp);
    ResetEditorOptions();
}

// Loaded lines read as the strings they hold: comparisons, searches, pieces and joining.
TEST_F(LineTextTest, ALoadedLineReadsAsItsString)
{
    EditorLines lines = Load("int x = 1; // " + kMir + "\nint y;\n");
    const LineText& t = lines[0].text;
    const std::string s = "int x = 1; // " + kMirCp;
    EXPECT_EQ(t.size(), s.size());
    EXPECT_EQ(t.find('='), s.find('='));
    EXPECT_EQ(t.rfind("int"), 0u);
    EXPECT_EQ(t.find_last_not_of(' '), s.size() - 1);
    EXPECT_EQ(t.substr(4, 1), "x");
    EXPECT_EQ(t + "|" + lines[1].text, s + "|int y;");
    EXPECT_TRUE(t < lines[1].text || t == lines[1].text || t > lines[1].text);
    EXPECT_EQ(std::string(t), s);
    const std::string& whole = t.str();
    EXPECT_EQ(whole, s);
    EXPECT_TRUE(lines[1].text.Shared());
}

} // namespace
