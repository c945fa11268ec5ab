// The main window's operations that create editor windows, in a real MDI area: a new or opened
// window in a maximised area, and the word pane that AutoWatchPane gives a new window.
#include "tests/editor/EditorWindowFixture.h"
#include "editor/EditorRightPane.h"
#include "frame/window/PFrameWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <utility>
#include <vector>

namespace {

class SimpleEditorWindowTest : public EditorWindowFixture {
protected:
    SimpleEditorWindowTest() : EditorWindowFixture("zenta-simple-editor") {}

    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        FramesJoinTheArea();
    }

    std::string File(const char* name)
    {
        std::ofstream(dir / name, std::ios::binary) << "text\n";
        return (dir / name).string();
    }

    // The two ways to a new window: a new text, and a file opened.
    std::vector<std::pair<const char*, std::function<EditorWindow*()>>> NewAndOpened(const char* name)
    {
        return {{"new file", [] { return NewEditorFileWindow(); }},
                {"opened file", [this, name] { return OpenFileInEditor(File(name), 0); }}};
    }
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
    for (const auto& [name, open] : NewAndOpened("второй.txt")) {
        EditorWindow* window = open();
        ASSERT_NE(window, nullptr) << name;
        QApplication::processEvents();
        BaseWindow32* frame = window->Frame32();
        EXPECT_TRUE(frame->QMdiSubWindow::isMaximized()) << name;
        EXPECT_EQ(frame->geometry(), area->viewport()->rect()) << name;
        EXPECT_EQ(area->currentSubWindow(), frame) << name;
        // The window it covers is a normal one behind it, of its own size.
        for (QMdiSubWindow* other : area->subWindowList())
            if (other != frame) {
                EXPECT_FALSE(other->isMaximized()) << name;
                EXPECT_EQ(other->size(), normal) << name;
            }
        frame->showNormal();
        QApplication::processEvents();
        EXPECT_EQ(frame->size(), normal) << name;
        frame->showMaximized();
        QApplication::processEvents();
    }
}

// With AutoWatchPane on a new or opened window has its word pane, where "Right pane on" puts
// it; the command takes it away and the next window opens without one.
TEST_F(SimpleEditorWindowTest, AutoWatchPaneGivesANewWindowItsWordPane)
{
    AutoWatchPane = 1;
    for (const auto& [name, open] : NewAndOpened("слова.c")) {
        EditorWindow* window = open();
        ASSERT_NE(window, nullptr) << name;
        QApplication::processEvents();
        EditorRightPane* pane = window->RightPane();
        ASSERT_NE(pane, nullptr) << name;
        BaseWindow32* frame = window->Frame32();
        EXPECT_EQ(pane->Frame32(), frame) << name;
        EXPECT_EQ(frame->panes.count, 2u) << name;
        EXPECT_TRUE(pane->isVisible()) << name;
        // To the right of the text, the narrower of the two.
        const QRect text = window->PaneFrame()->geometry(), words = pane->PaneFrame()->geometry();
        EXPECT_GE(words.left(), text.right()) << name;
        EXPECT_LT(words.width(), text.width()) << name;
        EXPECT_EQ(words.top(), text.top()) << name;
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
