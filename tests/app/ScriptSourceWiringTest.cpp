// The running program reaches the script source window: command 20550 opens it, and a compile
// error marks its line in the editor window of the file.
#include "AppTestSupport.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/main/MainMenu.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/messages/ConsoleList.h"
#include "frame/window/WindowList.h"
#include "platform/RecordingPresenter.h"
#include "script/CompilePath.h"
#include "script/windows/EProcWindow.h"

#include <fstream>

TEST(ScriptSourceWiring, TheMenuCommandOpensASourceWindowAndCompileErrorsMarkTheirLine)
{
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    size_t sourceWindows = 0;
    uint32_t kind = 0;
    uint32_t sourceCaretLine = 0, editorCaretLine = 0;
    bool reported = false;
    RunProgram([&](ApWindow& frame) {
        RouteCommand(frame, CM_SCRIPTSOURCE);
        EProcWindow* window = nullptr;
        for (PWindow* pane : ListedPanes())
            if (auto* source = dynamic_cast<EProcWindow*>(pane)) {
                window = source;
                ++sourceWindows;
            }
        ASSERT_NE(window, nullptr);
        kind = window->WindowKind();

        // Line 3 has no semicolon: the compiler reports it, and the file's editor window marks it.
        std::ofstream("BROKEN.CMD") << "void main()\n{\n    int n = 1\n    n = 2;\n}\n";
        auto* editor = dynamic_cast<SimpleEditorWindow*>(
            static_cast<EditorWindow*>(Neighbour::OpenEditorFile("BROKEN.CMD", false)));
        ASSERT_NE(editor, nullptr);
        const size_t before = TheConsoleList().Count();
        RunCommandFile("BROKEN", "", "", 0);
        for (size_t i = before; i < TheConsoleList().Count(); ++i)
            reported = reported || TheConsoleList()[i].text.find("BROKEN.CMD") != std::string::npos;
        sourceCaretLine = window->doc.CaretLine() + 1;
        editorCaretLine = editor->doc.CaretLine() + 1;
    });
    EXPECT_EQ(sourceWindows, 1u);
    EXPECT_EQ(kind, uint32_t{ScriptSourceKind});
    EXPECT_TRUE(reported) << ::testing::PrintToString(presenter.Lines());
    // The statement after the missing semicolon; the source window shows another text.
    EXPECT_EQ(editorCaretLine, 4u);
    EXPECT_EQ(sourceCaretLine, 1u);
}
