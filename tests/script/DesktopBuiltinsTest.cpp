// The window, message and desktop built-ins from compiled scripts on a real main window.
#include "ScriptWindowFixture.h"

#include "frame/options/SessionFiles.h"
#include "frame/window/BaseWindow32.h"
#include "frame/dialog/SDialog.h"
#include "platform/QtPresenter.h"
#include "script/windows/StreamWindow.h"
#include "script/windows/UserWindow.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

using namespace scripttest;

namespace {

class DesktopBuiltins : public ScriptWindowTest {};

TEST_F(DesktopBuiltins, WindowsByKindAndHandle)
{
    const BuiltinCase cases[] = {
        {"a user window opened by kind and found again",
         "void main() { unsigned long h; h = OpenWindow(20); printf(\"%d %d\", h == FindWindow(20), FindWindow(19)); }",
         "1 0"},
        {"a kind without windows", "void main() { OpenWindow(99); }", "", "OpenWindow():  Unable to open window of type 99"},
        {"clearing a stream window and colouring its text",
         "void main() { unsigned long h; h = OpenStreamWindow(\"S\"); wprintf(h, \"x\"); SetTextColor(h, 0xFF);\n"
         " ClearWindow(h); printf(\"ok\"); }",
         "ok"},
        {"a stale handle", "void main() { ClearWindow(12345); }", "", "ClearWindow():  Window with handle 0x3039 not found"},
        {"the client size follows SetWindowSize",
         "void main() { unsigned long h; h = OpenUserWindow(\"U\"); SetWindowSize(h, 120, 70);\n"
         " printf(\"%d %d\", GetWindowWidth(h), GetWindowHeight(h)); }",
         "120 70"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        fixture.Output();
        Messages().clear();
        EXPECT_EQ(Run(cases[i].source, "D" + std::to_string(i)), cases[i].output) << cases[i].what << "\n" << fixture.Errors();
        EXPECT_EQ(FirstErrorLine(), cases[i].error) << cases[i].what;
    }
    Messages().clear();
    EXPECT_EQ(Run("void main() { printf(\"%d\", MessageBox(\"a|b %d\", 1)); }", "BOX"), "1");
    bool shownWhole = false;
    for (const Shown& s : Messages())
        shownWhole = shownWhole || s.text == "a|b 1";
    EXPECT_TRUE(shownWhole) << ScriptFixture::Errors();
}

TEST_F(DesktopBuiltins, ExecMenuListsTheTextsAndKeepsTheChoice)
{
    QtPresenter real;
    ScopedPresenter shown(&real);
    const char* source = "char items[6];\n"
                         "void main() { items[0] = 'A'; items[2] = 'B'; items[3] = 'c';\n"
                         " printf(\"%d \", ExecMenu(\"Pick\", items, 5)); printf(\"[%s]\", SelectedString); }";
    struct Answer {
        bool ok;
        const char* output;
    } answers[] = {{true, "0 [A]"}, {false, "-1 []"}};
    for (const Answer& a : answers) {
        std::vector<std::string> listed;
        int preselected = -1;
        QTimer::singleShot(0, qApp, [&] {
            auto* dialog = dynamic_cast<SDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* list = dialog->findChild<QListWidget*>();
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i)
                listed.push_back(list->item(i)->text().toStdString());
            preselected = list->currentRow();
            if (a.ok)
                dialog->CmOk();
            else
                dialog->CmCancel();
        });
        Messages().clear();
        EXPECT_EQ(Run(source, a.ok ? "PICK" : "DROP"), a.output) << fixture.Errors();
        EXPECT_EQ(listed, (std::vector<std::string>{"A", "Bc"})) << "an empty text ends the list";
        EXPECT_EQ(preselected, 0) << "a default past the list selects the first text";
    }
}

TEST_F(DesktopBuiltins, ConfigFilesRefuseLongNamesAndLoadsDuringARun)
{
    ConfigNames().options = "KEEP.OPS";
    Run("void main() { char n[300]; memset(n, 'a', 299); n[299] = 0; SaveOptions(n); }", "LONG");
    EXPECT_EQ(FirstErrorLine().substr(0, 23), "File name too long: aaa");
    EXPECT_EQ(ConfigNames().options, "KEEP.OPS");

    Messages().clear();
    FrameHooks().chipIsRunning = [] { return true; };
    Run("void main() { LoadOptions(\"OTHER.OPS\"); printf(\"goes on\"); }", "LOAD");
    EXPECT_EQ(fixture.Output(), "goes on");
    EXPECT_NE(ScriptFixture::Errors().find("LoadOptions(): not possible while a programmer operation is running"),
              std::string::npos)
        << ScriptFixture::Errors();
    EXPECT_EQ(ConfigNames().options, "KEEP.OPS");
    FrameHooks().chipIsRunning = nullptr;
}

// A size past what the screen shows is kept within it, by size and by cells: no error, the script
// goes on, and the picture behind the window is no larger than the screen.
TEST_F(DesktopBuiltins, AWindowSizeStaysWithinTheScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->virtualSize();
    const char* const calls[] = {"SetWindowSize(h, 30000, 30000)", "SetWindowSizeT(h, 30000, 30000)"};
    for (const char* call : calls) {
        Messages().clear();
        const std::string source = std::string("void main() { unsigned long h; h = OpenUserWindow(\"BIG\"); ") + call +
                                   "; printf(\"%d %d\", GetWindowWidth(h) > 0, GetWindowHeight(h) > 0); }";
        EXPECT_EQ(Run(source, "BIG"), "1 1") << call << "\n" << fixture.Errors();
        EXPECT_EQ(fixture.Errors(), "") << call;
        auto* window = LastWindowOf<UserWindow>();
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        EXPECT_LE(window->Frame32()->width(), screen.width()) << call;
        EXPECT_LE(window->Frame32()->height(), screen.height()) << call;
        EXPECT_LE(window->Picture().width(), screen.width()) << call;
        EXPECT_LE(window->Picture().height(), screen.height()) << call;
        window->Frame32()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
