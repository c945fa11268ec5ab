// The Script Files dialog through the real Qt presenter: its list of the loaded scripts,
// terminating, restarting and starting scripts, and a name that finds no file.
#include "ScriptWindowFixture.h"

#include "platform/QtPresenter.h"
#include "script/windows/CFilesList.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QTimer>

using namespace scripttest;

namespace {

class ScriptFilesDialog : public ScriptWindowTest {};

// Runs the action on the dialog from inside the dialog's own event loop. It has to be called
// before OpenScriptFilesDialog, which returns once the dialog is closed: the zero timer stays
// queued until that loop fires it. The action therefore has to end with a click that closes the
// dialog.
void OnModal(std::function<void(CFilesList*)> action)
{
    QTimer::singleShot(0, qApp, [action = std::move(action)] {
        auto* dialog = dynamic_cast<CFilesList*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        action(dialog);
    });
}

std::vector<std::string> Lines(CFilesList* dialog)
{
    std::vector<std::string> out;
    auto* list = qobject_cast<QListWidget*>(dialog->Item(CFilesList::IdList));
    // A failed cast leaves list null, and the result is then an empty vector.
    for (int i = 0; list && i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

void Click(CFilesList* dialog, uint32_t id)
{
    auto* button = qobject_cast<QAbstractButton*>(dialog->Item(id));
    ASSERT_NE(button, nullptr) << id;
    // click() runs the connected slots before it returns, so a caller can read the changed list on
    // its next line. A disabled button ignores it.
    button->click();
}

TEST_F(ScriptFilesDialog, ListsTerminatesRestartsAndStartsScripts)
{
    QtPresenter real;
    ScopedPresenter shown(&real);
    // The script parks on an event of its own window and so stays loaded. If a wait ended, "woke"
    // would show up in the output compared below.
    const char* waiting = "void main() { WaitWindowEvent(OpenUserWindow(\"W\")); printf(\"woke\"); }";
    Run(waiting, "ALPHA");
    Run(waiting, "BETA");
    Write("NEW.CMD", "void main() { printf(\"new ran\"); }");
    ASSERT_EQ(StateOf("ALPHA"), ScriptState::Waiting) << fixture.Errors();

    std::vector<std::string> before, afterTerminate, afterMissing;
    bool missingStayedOpen = false;
    OnModal([&](CFilesList* dialog) {
        before = Lines(dialog);
        // The test selects no row itself: Terminate takes ALPHA from the first row, and Restart
        // then takes BETA, the one left.
        Click(dialog, CFilesList::IdTerminate);
        afterTerminate = Lines(dialog);
        Click(dialog, CFilesList::IdRestart);
        auto* name = qobject_cast<QComboBox*>(dialog->Item(CFilesList::IdName));
        name->setEditText("Missing");
        Click(dialog, CFilesList::IdStart);
        // A name without a file must leave the dialog open for another try. The start of NEW that
        // follows succeeds and closes it.
        missingStayedOpen = dialog->isVisible();
        name->setEditText("NEW");
        Click(dialog, CFilesList::IdStart);
    });
    OpenScriptFilesDialog();

    ASSERT_EQ(before.size(), 2u);
    // The name is padded to 13 columns: 5 letters and 8 spaces.
    EXPECT_EQ(before[0].substr(0, 13), "ALPHA        ");
    EXPECT_NE(before[0].find("Waiting"), std::string::npos) << before[0];
    EXPECT_EQ(afterTerminate.size(), 1u);
    EXPECT_EQ(afterTerminate[0].substr(0, 4), "BETA");
    EXPECT_TRUE(missingStayedOpen);
    EXPECT_NE(ScriptFixture::Errors().find("Unable to find script file: Missing"), std::string::npos) << fixture.Errors();
    EXPECT_EQ(fixture.Output(), "new ran");
    EXPECT_EQ(StateOf("ALPHA"), ScriptState::Cancelled);
    EXPECT_EQ(StateOf("BETA"), ScriptState::Waiting) << "restarted, it waits again";

    // With no script loaded the script buttons are disabled.
    ScriptFixture::TerminateAllCommandFilesForTests();
    // Starts as true, so that the check after the dialog also fails when the action never ran.
    bool enabled = true;
    OnModal([&](CFilesList* dialog) {
        enabled = dialog->Item(CFilesList::IdTerminate)->isEnabled() || dialog->Item(CFilesList::IdRestart)->isEnabled();
        EXPECT_TRUE(Lines(dialog).empty());
        Click(dialog, CFilesList::IdClose);
    });
    OpenScriptFilesDialog();
    EXPECT_FALSE(enabled);
}

TEST_F(ScriptFilesDialog, TheStatesOfTheListStartAtOnePlace)
{
    QtPresenter real;
    ScopedPresenter shown(&real);
    const char* waiting = "void main() { WaitWindowEvent(OpenUserWindow(\"W\")); }";
    // Twelve wide letters against a single narrow one: padding with spaces lines these up in a
    // fixed-pitch font, while a proportional one would shift the states.
    for (const char* name : {"LIB", "STEPX", "MMMMMMMMMMMM", "I"})
        Run(waiting, name);
    std::vector<int> starts;
    std::vector<std::string> lines;
    bool fixed = false;
    OnModal([&](CFilesList* dialog) {
        auto* list = qobject_cast<QListWidget*>(dialog->Item(CFilesList::IdList));
        ASSERT_NE(list, nullptr);
        // QFontInfo tells about the font really in use after matching, not the one asked for.
        fixed = QFontInfo(list->font()).fixedPitch();
        // Where each line's state starts, as the list draws its text.
        for (int i = 0; i < list->count(); ++i) {
            const QString text = list->item(i)->text();
            // An item's own font takes precedence over the list's when drawn; without one the
            // variant is invalid.
            const QVariant own = list->item(i)->data(Qt::FontRole);
            const QFont font = own.isValid() ? own.value<QFont>() : list->font();
            starts.push_back(QFontMetrics(font).horizontalAdvance(text.left(text.indexOf("Id:"))));
            lines.push_back(text.toStdString());
        }
        Click(dialog, CFilesList::IdClose);
    });
    OpenScriptFilesDialog();

    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 16), "LIB          Id:") << "the line text stays";
    EXPECT_TRUE(fixed);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_EQ(starts[i], starts[0]) << lines[i] << "\n" << lines[0];
}

} // namespace
