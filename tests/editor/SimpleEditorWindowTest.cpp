// The main window's operations that create editor windows, in a real MDI area: a new or opened
// window in a maximised area, and the word pane that AutoWatchPane gives a new window.
#include "editor/EditorOptions.h"
#include "editor/EditorRightPane.h"
#include "editor/FileHistory.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/PFrameWindow.h"
#include "frame/window/WindowKinds.h"
#include "platform/RecordingPresenter.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SimpleEditorWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorOptions();
        if (!GetWindowKindDescr(SimpleEditorKind))
            RegisterEditorWindowKind();
        FilePositionHistory().records.clear();
        dir = fs::temp_directory_path() / ("zenta-simple-editor-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        area = std::make_unique<QMdiArea>();
        area->resize(900, 700);
        area->show();
        keptClient = Frame().client;
        // New frames join the main window's MDI area, as in the running program.
        Frame().client = area.get();
    }

    void TearDown() override
    {
        Frame().client = keptClient;
        area.reset();
        QApplication::processEvents();
        fs::remove_all(dir);
        FilePositionHistory().records.clear();
        ResetEditorOptions();
    }

    std::string File(const char* name)
    {
        std::ofstream(dir / name, std::ios::binary) << "text\n";
        return (dir / name).string();
    }

    fs::path dir;
    std::unique_ptr<QMdiArea> area;
    QMdiArea* keptClient = nullptr;
    RecordingPresenter presenter;
    ScopedPresenter scope{&presenter};
};

// Over a maximised editor window a new or opened one comes up maximised over the whole area,
// and restored it has the size of a new window.
TEST_F(SimpleEditorWindowTest, ANewWindowOverAMaximisedOneComesUpMaximised)
{
    // Each window has its word pane, as the option gives it by default.
    AutoWatchPane = 1;
    EditorWindow* first = OpenFileInEditor(File("первый.txt"), 0);
    ASSERT_NE(first, nullptr);
    const QSize normal = first->Frame32()->size();
    first->Frame32()->showMaximized();
    QApplication::processEvents();
    struct Row {
        const char* name;
        std::function<EditorWindow*()> open;
    };
    const Row rows[] = {
        {"new file", [] { return NewEditorFileWindow(); }},
        {"opened file", [&] { return OpenFileInEditor(File("второй.txt"), 0); }},
    };
    for (const Row& row : rows) {
        EditorWindow* window = row.open();
        ASSERT_NE(window, nullptr) << row.name;
        QApplication::processEvents();
        BaseWindow32* frame = window->Frame32();
        EXPECT_TRUE(frame->QMdiSubWindow::isMaximized()) << row.name;
        EXPECT_EQ(frame->geometry(), area->viewport()->rect()) << row.name;
        EXPECT_EQ(area->currentSubWindow(), frame) << row.name;
        // The window it covers is a normal one behind it, of its own size.
        for (QMdiSubWindow* other : area->subWindowList())
            if (other != frame) {
                EXPECT_FALSE(other->isMaximized()) << row.name;
                EXPECT_EQ(other->size(), normal) << row.name;
            }
        frame->showNormal();
        QApplication::processEvents();
        EXPECT_EQ(frame->size(), normal) << row.name;
        frame->showMaximized();
        QApplication::processEvents();
    }
}

// With AutoWatchPane on a new or opened window has its word pane, where "Right pane on" puts
// it; the command takes it away and the next window opens without one.
TEST_F(SimpleEditorWindowTest, AutoWatchPaneGivesANewWindowItsWordPane)
{
    AutoWatchPane = 1;
    struct Row {
        const char* name;
        std::function<EditorWindow*()> open;
    };
    const Row rows[] = {
        {"new file", [] { return NewEditorFileWindow(); }},
        {"opened file", [&] { return OpenFileInEditor(File("слова.c"), 0); }},
    };
    for (const Row& row : rows) {
        EditorWindow* window = row.open();
        ASSERT_NE(window, nullptr) << row.name;
        QApplication::processEvents();
        EditorRightPane* pane = window->RightPane();
        ASSERT_NE(pane, nullptr) << row.name;
        BaseWindow32* frame = window->Frame32();
        EXPECT_EQ(pane->Frame32(), frame) << row.name;
        EXPECT_EQ(frame->panes.count, 2u) << row.name;
        EXPECT_TRUE(pane->isVisible()) << row.name;
        // To the right of the text, the narrower of the two.
        const QRect text = window->PaneFrame()->geometry(), words = pane->PaneFrame()->geometry();
        EXPECT_GE(words.left(), text.right()) << row.name;
        EXPECT_LT(words.width(), text.width()) << row.name;
        EXPECT_EQ(words.top(), text.top()) << row.name;
    }
    EditorWindow* last = LastSimpleEditorWindow();
    ASSERT_NE(last, nullptr);
    last->EvCommand(22165, false);
    QApplication::processEvents();
    EXPECT_EQ(last->RightPane(), nullptr);
    EXPECT_EQ(AutoWatchPane, 0);
    EditorWindow* plain = NewEditorFileWindow();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->RightPane(), nullptr);
    EXPECT_EQ(plain->Frame32()->panes.count, 1u);
}

} // namespace
