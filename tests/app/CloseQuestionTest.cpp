// A close that asks a question of its own, in the running program with the program's own boxes:
// after the first closing signal the operator may answer; a closing signal while the question
// waits ends it, and the program ends keeping every changed text where nothing is written over.
#include "FreshProgram.h"
#include "frame/options/SessionFiles.h"
#include "ScratchDirectory.h"
#include "editor/EditorQuestions.h"
#include "editor/FileHistory.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/main/ApWindow.h"
#include "platform/QtPresenter.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// What is done with each modal box of the close as it opens, in turn.
enum class Step { Yes, No, Signal };

// The windows, in the order the close asks them.
enum class Text { Kept, ChangedOnDisk, Untitled };

} // namespace

TEST(CloseQuestion, ASignalWhileTheCloseAsksEndsItKeepingEveryText)
{
    struct Row {
        const char* name;
        std::vector<Text> windows;
        std::vector<Step> steps;
        bool kept; // the texts were kept without an answer
    } rows[] = {
        {"a signal at the save question", {Text::Kept, Text::ChangedOnDisk, Text::Untitled}, {Step::Signal}, true},
        {"a signal at the Save As of an untitled text",
         {Text::Untitled, Text::Kept, Text::ChangedOnDisk},
         {Step::Yes, Step::Signal},
         true},
        {"a signal at the question about the file changed on disk",
         {Text::ChangedOnDisk, Text::Untitled, Text::Kept},
         {Step::Yes, Step::Signal},
         true},
        {"the operator answers No to each", {Text::Kept, Text::ChangedOnDisk, Text::Untitled},
         {Step::No, Step::No, Step::No},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartFresh();
        ResetSessionFilesForTests();
        FilePositionHistory().records.clear();
        ScratchDirectory scratch("zenta-close-question-");
        // The program's own boxes, which wait for an answer, once the start-up has chosen its
        // programmer.
        QtPresenter real;
        Presenter* before = nullptr;
        const fs::path kept = scratch.Path() / "kept.txt";
        const fs::path changed = scratch.Path() / "changed.txt";
        WriteAll(kept, "kept\n");
        WriteAll(changed, "changed\n");
        std::vector<std::string> seen;
        size_t step = 0;
        QElapsedTimer running;
        running.start();
        bool waitedForEver = false;
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, qApp, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // A close that still waits after half a minute would wait for ever: the test answers No
            // to each question, so that it fails instead of hanging.
            if (modal && running.elapsed() > 30000) {
                waitedForEver = true;
                if (auto* question = dynamic_cast<SDialog*>(modal))
                    Click(question, DlgSaveQuest::IdNo);
                else if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                return;
            }
            if (!modal || !modal->isVisible() || modal->property("seen").toBool())
                return;
            modal->setProperty("seen", true);
            seen.push_back(modal->windowTitle().toStdString());
            if (step >= row.steps.size())
                return;
            switch (row.steps[step++]) {
            case Step::Yes:
                Click(dynamic_cast<SDialog*>(modal), DlgSaveQuest::IdYes);
                break;
            case Step::No:
                Click(dynamic_cast<SDialog*>(modal), DlgSaveQuest::IdNo);
                break;
            case Step::Signal:
                kill(getpid(), SIGTERM);
                break;
            }
        });
        QTimer::singleShot(300, [&] {
            ASSERT_NE(MainWindow(), nullptr);
            before = SetPresenter(&real);
            for (Text text : row.windows) {
                EditorWindow* pane = text == Text::Untitled ? NewEditorFileWindow()
                                                            : OpenFileInEditor((text == Text::Kept ? kept : changed).string(), 0);
                ASSERT_NE(pane, nullptr);
                pane->setFocus();
                QTest::keyClicks(pane, "new ");
                if (text == Text::ChangedOnDisk) {
                    // Another program rewrites the file after the window loaded it.
                    WriteAll(changed, "other program\n");
                    fs::last_write_time(changed, fs::last_write_time(changed) - std::chrono::hours(1));
                }
            }
            poll->start(20);
            kill(getpid(), SIGTERM);
        });
        testing::internal::CaptureStderr();
        const char* argv[] = {"zenta", "/M1", nullptr};
        const int result = OwlMain(2, const_cast<char**>(argv));
        const std::string said = testing::internal::GetCapturedStderr();
        delete poll;
        SetPresenter(before);
        TheInputHistory().Clear();

        EXPECT_FALSE(waitedForEver) << "the close waited on its question";
        EXPECT_EQ(result, 0);
        EXPECT_EQ(MainWindow(), nullptr) << "the program ended";
        EXPECT_EQ(step, row.steps.size()) << "boxes seen: " << seen.size();
        EXPECT_TRUE(fs::exists(scratch.Path() / "ZENTA.SES"));
        // What another program wrote stays, whatever happened.
        EXPECT_EQ(ReadAll(changed), "other program\n");
        const fs::path changedKept = scratch.Path() / "changed.txt.recovered";
        const fs::path untitledKept = scratch.Path() / "noname.recovered";
        if (row.kept) {
            // As the program saves a text (a line break after a last line that is not empty).
            EXPECT_EQ(ReadAll(kept), "new kept\n\n");
            EXPECT_EQ(ReadAll(changedKept), "new changed\n\n");
            EXPECT_EQ(ReadAll(untitledKept), "new\n\n");
            // Each new file is named where the operator who was not there finds it.
            EXPECT_NE(said.find("the text of '" + changed.string() + "' is kept in '" + changedKept.string() + "'"),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find("the text of '?noname?' is kept in '" + untitledKept.string() + "'"), std::string::npos)
                << said;
        } else {
            EXPECT_EQ(ReadAll(kept), "kept\n");
            EXPECT_FALSE(fs::exists(changedKept));
            EXPECT_FALSE(fs::exists(untitledKept));
        }
    }
    // Later start-ups in this process name their own session.
    ResetSessionFilesForTests();
    StartFresh();
}
