// The editor toolbar of the running program: the insert mode and the status text stand right
// of the last button, where the laid-out buttons end.
#include "FreshProgram.h"
#include "ScratchDirectory.h"
#include "editor/SimpleEditorWindow.h"
#include "common/FrameOptions.h"
#include "frame/main/ApWindow.h"
#include "frame/main/CommandRouter.h"
#include "frame/main/ControlBars.h"
#include "platform/RecordingPresenter.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(EditorToolbarStatus, TheInsertModeShowsRightOfTheLastButton)
{
    StartFresh();
    ScratchDirectory scratch("zenta-editor-toolbar-");
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    int buttonsEnd = 0, undoRight = -1, insertPixels = 0;
    QTimer::singleShot(300, [&] {
        ApWindow* window = MainWindow();
        ASSERT_NE(window, nullptr);
        EditToolbar = 1;
        RebuildBars(*window);
        RouteCommand(*window, 21447);
        ASSERT_NE(LastSimpleEditorWindow(), nullptr);
        LastSimpleEditorWindow()->Status("Block marked.");
        QApplication::processEvents();
        HControlBar* bar = EditorControlBar();
        ASSERT_NE(bar, nullptr);
        QToolButton* undo = bar->Button(21799);
        ASSERT_NE(undo, nullptr);
        buttonsEnd = bar->ButtonsRight();
        undoRight = undo->geometry().right();
        // " Insert " is written in pure blue; the buttons and the status text use darker blues.
        const QImage picture = bar->grab().toImage();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = undoRight + 1; x < picture.width(); ++x) {
                const QColor c(picture.pixel(x, y));
                if (c.blue() > 200 && c.red() < 100 && c.green() < 100)
                    ++insertPixels;
            }
        EditToolbar = 0;
        window->close();
    });
    char program[] = "zenta", demo[] = "/M1";
    char* argv[] = {program, demo, nullptr};
    EXPECT_EQ(OwlMain(2, argv), 0);
    EXPECT_GT(buttonsEnd, undoRight);
    EXPECT_GT(insertPixels, 0);
    StartFresh();
}
