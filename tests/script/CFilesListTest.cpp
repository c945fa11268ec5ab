// The Script Files dialog through the real Qt presenter: its list of the loaded scripts,
// terminating, restarting and starting scripts, and a name that finds no file.
#include "ScriptWindowFixture.h"

#include "platform/QtPresenter.h"
#include "script/windows/CFilesList.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QTimer>

using namespace scripttest;

namespace {

class ScriptFilesDialog : public ScriptWindowTest {};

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
    for (int i = 0; list && i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

void Click(CFilesList* dialog, uint32_t id)
{
    auto* button = qobject_cast<QAbstractButton*>(dialog->Item(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

TEST_F(ScriptFilesDialog, ListsTerminatesRestartsAndStartsScripts)
{
    QtPresenter real;
    ScopedPresenter shown(&real);
    const char* waiting = "void main() { WaitWindowEvent(OpenUserWindow(\"W\")); printf(\"woke\"); }";
    Run(waiting, "ALPHA");
    Run(waiting, "BETA");
    Write("NEW.CMD", "void main() { printf(\"new ran\"); }");
    ASSERT_EQ(StateOf("ALPHA"), ScriptState::Waiting) << fixture.Errors();

    std::vector<std::string> before, afterTerminate, afterMissing;
    bool missingStayedOpen = false;
    OnModal([&](CFilesList* dialog) {
        before = Lines(dialog);
        Click(dialog, CFilesList::IdTerminate);
        afterTerminate = Lines(dialog);
        Click(dialog, CFilesList::IdRestart);
        auto* name = qobject_cast<QComboBox*>(dialog->Item(CFilesList::IdName));
        name->setEditText("Missing");
        Click(dialog, CFilesList::IdStart);
        missingStayedOpen = dialog->isVisible();
        name->setEditText("NEW");
        Click(dialog, CFilesList::IdStart);
    });
    OpenScriptFilesDialog();

    ASSERT_EQ(before.size(), 2u);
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
    bool enabled = true;
    OnModal([&](CFilesList* dialog) {
        enabled = dialog->Item(CFilesList::IdTerminate)->isEnabled() || dialog->Item(CFilesList::IdRestart)->isEnabled();
        EXPECT_TRUE(Lines(dialog).empty());
        Click(dialog, CFilesList::IdClose);
    });
    OpenScriptFilesDialog();
    EXPECT_FALSE(enabled);
}

} // namespace
