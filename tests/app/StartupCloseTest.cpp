// A close that begins while the start-up still has work queued, in the running program with the
// program's own boxes, which wait for an answer: a closing signal at a start-up box starts nothing
// new (no START script, no command-line load or auto programming), and a window that opens while
// the close runs its termination tasks is asked as the others were.
#include "FreshProgram.h"
#include "ScratchDirectory.h"
#include "editor/EditorQuestions.h"
#include "editor/FileHistory.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/main/ApWindow.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/main/TermSubTask.h"
#include "frame/messages/ErrorBox.h"
#include "frame/options/SessionFiles.h"
#include "platform/QtPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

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

// The program's own boxes, which wait for an answer; only the demonstration programmer's list is
// answered at once, as Enter answers it.
class WaitingBoxes : public QtPresenter {
public:
    int ChooseFromList(const ListChoiceRequest& request) override { return DefaultListAnswer(request); }
};

// A real click on the button of that id.
void ClickButton(SDialog* dialog, uint32_t id)
{
    auto* button = qobject_cast<QAbstractButton*>(dialog ? dialog->Item(id) : nullptr);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Ends whatever modal box is open, so that a close that waits on one fails the test rather than
// hanging it.
void EndOpenBox(QWidget* modal)
{
    if (auto* question = dynamic_cast<DlgSaveQuest*>(modal))
        ClickButton(question, DlgSaveQuest::IdNo);
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
}

// A run that hangs is ended by the test, which then fails: a box open past 30 s is answered, a
// program still up after 60 s is closed. True when it had to step in.
bool EndedAHang(QWidget* modal, const QElapsedTimer& running)
{
    if (modal && running.elapsed() > 30000) {
        EndOpenBox(modal);
        return true;
    }
    if (running.elapsed() > 60000 && MainWindow()) {
        MainWindow()->CmExit();
        return true;
    }
    return false;
}

// A fresh program run with the command line in a scratch directory of its own; the program's
// state is put back afterwards for the start-ups that follow in this process.
int RunProgram(std::vector<std::string> args)
{
    args.insert(args.begin(), "zenta");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return OwlMain(static_cast<int>(args.size()), argv.data());
}

void Restore()
{
    TheInputHistory().Clear();
    ResetSessionFilesForTests();
    StartFresh();
}

const char* const kStartScript = "void main()\n"
                                 "{\n"
                                 "    unsigned long f;\n"
                                 "    f = fopen(\"STARTED\", \"w\");\n"
                                 "    fprintf(f, \"started\\n\");\n"
                                 "    fclose(f);\n"
                                 "}\n";

} // namespace

// A box of the start-up waits (the selected device's note, shown once the frame is visible; a
// device the options name that is not there, before the frame is painted) and a closing signal
// comes: the program ends with status 0, writes the session it read, and starts nothing after the
// signal,
// neither START.CMD nor the command line's load and auto programming.
TEST(StartupClose, AClosingSignalAtAStartUpBoxStartsNothing)
{
    const struct Row {
        const char* name;
        std::vector<std::string> args;
        int signal;
        const char* box;   // the title of the box the signal comes at
        bool sessionRead;  // the session was read before that box: it is written at the end
    } rows[] = {
        {"SIGTERM at the device's note", {"/M1", "/CSpansion^S29GL512P"}, SIGTERM, "Information", true},
        {"SIGHUP at the device's note", {"/M1", "/CSpansion^S29GL512P"}, SIGHUP, "Information", true},
        {"SIGTERM at a box before the first paint, /L and /A queued",
         {"/M1", "/CNoSuchMaker^NoSuchChip", "/LIMAGE.HEX", "/A"},
         SIGTERM,
         "Chip selection error",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetSessionFilesForTests();
        StartFresh();
        ScratchDirectory scratch("zenta-startup-box-", true);
        WriteAll(scratch.Path() / "START.CMD", kStartScript);
        WriteAll(scratch.Path() / "IMAGE.HEX", ":10000000000102030405060708090A0B0C0D0E0F78\n:00000001FF\n");
        WaitingBoxes boxes;
        ScopedPresenter presenter(&boxes);
        std::vector<std::string> seen;
        bool waitedForEver = false;
        QElapsedTimer running;
        running.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (EndedAHang(modal, running)) {
                waitedForEver = true;
                return;
            }
            auto* box = dynamic_cast<ErrorBox*>(modal);
            if (!box || !box->isVisible() || box->property("seen").toBool())
                return;
            box->setProperty("seen", true);
            seen.push_back(box->windowTitle().toStdString());
            if (seen.size() == 1)
                kill(getpid(), row.signal);
        });
        poll.start(20);
        testing::internal::CaptureStderr();
        const int result = RunProgram(row.args);
        const std::string said = testing::internal::GetCapturedStderr();
        poll.stop();
        const std::string loaded = Neighbour::LastProgram;
        Restore();

        EXPECT_FALSE(waitedForEver) << "the program waited on a box: " << said;
        EXPECT_EQ(result, 0);
        EXPECT_EQ(MainWindow(), nullptr);
        ASSERT_FALSE(seen.empty()) << "no start-up box opened";
        EXPECT_NE(seen.front().find(row.box), std::string::npos) << seen.front();
        if (row.sessionRead) {
            EXPECT_TRUE(fs::exists(scratch.Path() / "ZENTA.SES"));
        }
        EXPECT_FALSE(fs::exists(scratch.Path() / "STARTED")) << "START.CMD ran inside the close";
        EXPECT_EQ(loaded, "") << "the command line's file was loaded inside the close";
        // Nothing was erased or programmed: the simulated chips keep no file.
        EXPECT_TRUE(fs::is_empty(scratch.Path() / "SIM")) << "a device operation ran inside the close";
    }
}

namespace {

fs::path g_lateFile;

// A window that opens while the close runs its termination tasks, its text changed.
void OpenLateWindow()
{
    EditorWindow* pane = OpenFileInEditor(g_lateFile.string(), 0);
    ASSERT_NE(pane, nullptr);
    pane->setFocus();
    QTest::keyClicks(pane, "new ");
}

} // namespace

// The close asked every window and ran its termination tasks, one of which opened a window with a
// changed text: that window is asked as the others were. A second closing signal at its question
// keeps the text without an answer; the operator may answer No, or Cancel, which keeps the
// program running until the next close.
TEST(StartupClose, AWindowOpenedDuringTheCloseIsAskedAsTheOthersWere)
{
    enum class Step { No, Cancel, Signal };
    const struct Row {
        const char* name;
        std::vector<Step> steps;
        const char* text; // the file's text afterwards
    } rows[] = {
        {"a second signal at its question", {Step::Signal}, "new late\n\n"},
        {"the operator answers No", {Step::No}, "late\n"},
        {"the operator answers Cancel, then No at the next close", {Step::Cancel, Step::No}, "late\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartFresh();
        ResetSessionFilesForTests();
        FilePositionHistory().records.clear();
        ScratchDirectory scratch("zenta-late-window-");
        g_lateFile = scratch.Path() / "late.txt";
        WriteAll(g_lateFile, "late\n");
        WaitingBoxes boxes;
        Presenter* before = nullptr;
        size_t step = 0;
        bool waitedForEver = false;
        bool wentOn = false; // the program ran on after a Cancel
        QElapsedTimer running;
        running.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (EndedAHang(modal, running)) {
                waitedForEver = true;
                return;
            }
            auto* question = dynamic_cast<DlgSaveQuest*>(modal);
            if (!question || !question->isVisible() || question->property("seen").toBool() || step >= row.steps.size())
                return;
            question->setProperty("seen", true);
            switch (row.steps[step++]) {
            case Step::No:
                ClickButton(question, DlgSaveQuest::IdNo);
                break;
            case Step::Cancel:
                ClickButton(question, DlgSaveQuest::IdCancel);
                // The program goes on; the operator closes it later.
                QTimer::singleShot(500, [&] {
                    wentOn = MainWindow() && !MainWindow()->FrameClosed() && MainWindow()->isVisible();
                    if (MainWindow())
                        MainWindow()->CmExit();
                });
                break;
            case Step::Signal:
                kill(getpid(), SIGTERM);
                break;
            }
        });
        QTimer::singleShot(300, [&] {
            ASSERT_NE(MainWindow(), nullptr);
            before = SetPresenter(&boxes);
            RegisterTermSubTask(&OpenLateWindow);
            poll.start(20);
            kill(getpid(), SIGTERM);
        });
        testing::internal::CaptureStderr();
        const int result = RunProgram({"/M1"});
        const std::string said = testing::internal::GetCapturedStderr();
        poll.stop();
        SetPresenter(before);
        UnregisterTermSubTask(&OpenLateWindow);
        Restore();

        EXPECT_FALSE(waitedForEver) << said;
        EXPECT_EQ(result, 0);
        EXPECT_EQ(MainWindow(), nullptr);
        EXPECT_EQ(step, row.steps.size()) << "the window that opened during the close was not asked";
        EXPECT_EQ(ReadAll(g_lateFile), row.text);
        if (row.steps.front() == Step::Cancel) {
            EXPECT_TRUE(wentOn) << "the program did not go on after Cancel";
        }
    }
}
