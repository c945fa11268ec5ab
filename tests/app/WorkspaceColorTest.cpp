// The main window's workspace shows the "Main window workspace" colour: the one a desktop file
// saved, at start, and the one chosen in the Colors dialog, once it is OK'd.
#include "AppTestSupport.h"
#include "frame/main/CommandRouter.h"
#include "frame/options/ColorSet.h"
#include "frame/options/SessionFiles.h"
#include "platform/RecordingPresenter.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QAbstractButton>
#include <QImage>
#include <QMdiArea>
#include <QPixmap>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

constexpr uint16_t kWorkspace = 20781;

// The workspace's colour as set and as painted, in a corner that no window covers.
struct Shown {
    QColor set, painted;
};

Shown WorkspaceOf(ApWindow& window)
{
    QMdiArea* client = window.Client();
    const QImage image = client->viewport()->grab().toImage();
    return {client->background().color(), image.pixelColor(image.width() - 2, image.height() - 2)};
}

// Each test leaves the shared colour as the program starts with it.
class WorkspaceColor : public testing::Test {
protected:
    void TearDown() override
    {
        *MiscColorSet().FindEntry(kWorkspace) = saved_;
        ResetSessionFilesForTests();
    }

    ColorEntry saved_ = *MiscColorSet().FindEntry(kWorkspace);
};

} // namespace

TEST_F(WorkspaceColor, ASavedColourShowsAtStart)
{
    Shown shown;
    StartFresh();
    // The session of an earlier start-up in this process is not this one's.
    ResetSessionFilesForTests();
    ScratchDirectory scratch("zenta-workspace-", true);
    // The session names a desktop that holds a colour of its own, as the program saves one:
    // inherited no more, value 0x00BBGGRR.
    std::ofstream("ZENTA.SES") << "[Session]\nDesktopFile=WORK.DSK\n";
    std::ofstream("WORK.DSK") << "[Colors]\nScheme name=Default\n[Color_03E8512D]\nValue=3368601\n";
    QTimer::singleShot(300, [&] {
        ApWindow* window = MainWindow();
        ASSERT_NE(window, nullptr);
        shown = WorkspaceOf(*window);
        window->FindCommandAction(CM_EXIT)->trigger();
    });
    const char* argv[] = {"zenta", "/M1", nullptr};
    EXPECT_EQ(OwlMain(2, const_cast<char**>(argv)), 0);
    TheInputHistory().Clear();
    EXPECT_EQ(shown.set, QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(shown.painted, QColor(0x99, 0x66, 0x33));
}

// The colour chosen and OK'd shows at once; one chosen and cancelled leaves the workspace as it was.
TEST_F(WorkspaceColor, TheColorsDialogsChoiceShowsAfterOkAndNotAfterCancel)
{
    const QColor grey(128, 128, 128), chosen(0x99, 0x66, 0x33);
    const struct {
        uint32_t button;
        QColor shown;
    } rows[] = {{IDOK, chosen}, {IDCANCEL, grey}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        RecordingPresenter presenter;
        ScopedPresenter scope(&presenter);
        Shown before, after;
        RunProgram([&](ApWindow& window) {
            before = WorkspaceOf(window);
            presenter.AnswerColor(0x00336699);
            WhenModalOpens<SDialog>([&row](SDialog* dialog) {
                auto* tree = qobject_cast<QTreeWidget*>(dialog->Item(20867));
                ASSERT_NE(tree, nullptr);
                const QList<QTreeWidgetItem*> found =
                    tree->findItems("Main window workspace", Qt::MatchExactly | Qt::MatchRecursive);
                ASSERT_EQ(found.size(), 1);
                tree->setCurrentItem(found[0]);
                // "Inherit Windows color" off, then "Edit..." takes the presenter's colour.
                Click(dialog, 20864);
                Click(dialog, 505);
                Click(dialog, row.button);
            });
            RouteCommand(window, CM_COLORS);
            after = WorkspaceOf(window);
        });
        // The inherited workspace colour of the classic scheme before.
        EXPECT_EQ(before.set, grey);
        EXPECT_EQ(before.painted, grey);
        EXPECT_EQ(after.set, row.shown);
        EXPECT_EQ(after.painted, row.shown);
        *MiscColorSet().FindEntry(kWorkspace) = saved_;
    }
}
