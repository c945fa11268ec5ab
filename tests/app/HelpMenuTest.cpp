// The Help menu of the running program: the programmer's name where the main window names it,
// and the help system control through the real Qt dialogs.
#include "AppTestSupport.h"
#include "frame/dialog/ControlIds.h"
#include "frame/messages/BusyScope.h"
#include "frame/messages/ConsoleList.h"
#include "frame/options/HelpControl.h"
#include "platform/QtPresenter.h"
#include "platform/help/HelpService.h"
#include "tests/frame/dialog/ModalAnswers.h"
#include "tests/common/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Chooses the names in the next file dialog once it is open, as typed in its name field.
void ChooseInFileDialog(const QString& typed)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, typed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        TypeFileName(dialog, typed);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    poll->start(20);
}

// The caption and the Information box name the programmer as its configuration file does; the
// About item keeps the programmer's short name.
TEST(HelpMenu, TheMainWindowNamesTheProgrammerByItsConfigurationName)
{
    std::string caption, about;
    std::vector<std::string> information;
    bool reached = false;
    RunProgram([&](ApWindow& frame) {
        reached = true;
        caption = frame.windowTitle().toStdString();
        if (QAction* item = frame.FindCommandAction(CM_ABOUT))
            about = item->text().toStdString();
        TheConsoleList().Clear();
        QAction* command = frame.FindCommandAction(CM_INFORMATION);
        ASSERT_NE(command, nullptr);
        command->trigger();
        for (size_t i = 0; i < TheConsoleList().Count(); ++i)
            information.push_back(TheConsoleList()[i].text);
    });
    ASSERT_TRUE(reached);
    EXPECT_EQ(caption.rfind("ZP48 Universal Programmer [", 0), 0u) << caption;
    ASSERT_FALSE(information.empty());
    EXPECT_EQ(information[0], "ZP48 Universal Programmer version: Undefined");
    EXPECT_EQ(about, "&About ZP48...");
}

// Presses Enter's button of every message box that opens while the scope lasts (the help
// engine tells that the program's help file is missing).
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer()
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
                texts_.push_back(box->text().toStdString());
                box->defaultButton() ? box->defaultButton()->click() : box->accept();
            }
        });
        poll_.start(20);
    }
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    QTimer poll_;
    std::vector<std::string> texts_;
};

// Command 22218 runs the dialog as the program's dialogs run: "Dialog" in the main bar while it
// is open, F1 for its topic, and several help files chosen at once in the real file dialog.
TEST(HelpMenu, HelpSystemControlRunsAsTheProgramsDialog)
{
    const fs::path kit = fs::temp_directory_path() / ("zenta_helpkit_" + std::to_string(getpid()));
    fs::create_directories(kit);
    for (const char* name : {"C51.HLP", "справка.hlp"})
        std::ofstream(kit / name) << "help";
    std::string busy;
    std::vector<HelpRequestRecord> help;
    std::vector<std::string> attached;
    std::string initDir;
    bool reached = false;
    RunProgram([&](ApWindow& frame) {
        reached = true;
        // The real dialogs from here on: start-up's boxes took their default answers.
        QtPresenter real;
        ScopedPresenter scope(&real);
        MessageBoxAnswerer boxes;
        HCInitDir = kit.string();
        ClearHelpRequests();
        WhenModalOpens<DlgHelpCtrl>([&](DlgHelpCtrl* dialog) {
            if (const MSControl* scope = InnermostBusyScope())
                busy = scope->text;
            QTest::keyClick(static_cast<QWidget*>(dialog->ListBox()), Qt::Key_F1);
            help = HelpRequests();
            ChooseInFileDialog(QStringLiteral("\"C51.HLP\" \"справка.hlp\""));
            Click(dialog, DlgHelpCtrl::IdAttach);
            attached = dialog->List().Paths();
            initDir = HCInitDir;
            // Cancel: the program directory's list stays as it was.
            Click(dialog, kIdCancel);
        });
        QAction* command = frame.FindCommandAction(CM_HELPCONTROL);
        ASSERT_NE(command, nullptr);
        command->trigger();
    });
    fs::remove_all(kit);
    ASSERT_TRUE(reached);
    EXPECT_EQ(busy, "Dialog");
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].command, HELP_CONTEXT);
    EXPECT_EQ(help[0].context, 22218u);
    std::sort(attached.begin(), attached.end());
    ASSERT_EQ(attached.size(), 2u);
    EXPECT_EQ(attached[0], (kit / "C51.HLP").string());
    EXPECT_EQ(initDir, kit.string());
}

} // namespace
