// The search dialog through the real Qt presenter on the offscreen platform, and the repeat.
#include "editor/DlgSearch.h"
#include "editor/EditorOptions.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowKinds.h"
#include "frame/dialog/ControlIds.h"
#include "platform/QtPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Opens the search dialog over a real editor window, answers it from code and then repeats the
// search. A timer set before Find fires while the dialog is up, records which controls are
// enabled, fills in the text and confirms. Click presses a button by its id and fails the test if
// the id belongs to no button. After Find returns, the test checks the recorded values, the global
// options the dialog wrote and the caret.
void Click(SDialog* dialog, uint32_t id)
{
    auto* button = qobject_cast<QAbstractButton*>(dialog->Item(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

TEST(SearchDialogTest, SearchesAndRepeatsInAUtf8File)
{
    ResetEditorOptions();
    if (!GetWindowKindDescr(SimpleEditorKind))
        RegisterEditorWindowKind();
    const auto file = std::filesystem::temp_directory_path() / ("zenta-search-" + std::to_string(getpid()) + ".txt");
    std::ofstream(file, std::ios::binary) << "Жили-были\nкот КОТ\n";
    QtPresenter real;
    // Declared after the presenter, so it lets go of it before it is destroyed.
    ScopedPresenter shown(&real);
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    auto* frame = new BaseWindow32(GetWindowKindDescr(SimpleEditorKind));
    area.addSubWindow(frame);
    auto* pane = new SimpleEditorWindow(GetWindowKindDescr(SimpleEditorKind));
    frame->SplitPane(pane, nullptr, SplitNone, 50);
    frame->Display(true);
    QApplication::processEvents();
    pane->LoadFile(true, file.string());

    std::string caption, okText;
    // Each starts as the opposite of its expected value, so a timer that never fired cannot pass.
    bool selectedEnabled = true, wildcardsBefore = true, wildcardsFlag = false, scopeWithMulti = true;
    // Must be queued before Find, which does not return until the dialog closes; the dialog's own
    // event loop runs the handler.
    QTimer::singleShot(0, qApp, [&] {
        auto* dialog = dynamic_cast<SDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle().toStdString();
        okText = qobject_cast<QAbstractButton*>(dialog->Item(1))->text().toStdString();
        selectedEnabled = dialog->Item(DlgSearch::IdSelected)->isEnabled();
        wildcardsBefore = dialog->Item(DlgSearch::IdUseWildcards)->isEnabled();
        Click(dialog, DlgSearch::IdMultiFile);
        wildcardsFlag = dialog->Item(DlgSearch::IdUseWildcards)->isEnabled();
        scopeWithMulti = dialog->Item(DlgSearch::IdGlobal)->isEnabled();
        // The second click switches multi-file off again, so the search stays in this window and
        // the option ends as 0.
        Click(dialog, DlgSearch::IdMultiFile);
        qobject_cast<QComboBox*>(dialog->Item(DlgSearch::IdText))->setEditText(QString::fromUtf8("кот"));
        Click(dialog, DlgSearch::IdWords);
        Click(dialog, 1);
    });
    pane->Find(21459);
    EXPECT_EQ(caption, "Search for text");
    EXPECT_EQ(okText, "Search");
    EXPECT_FALSE(selectedEnabled);
    EXPECT_FALSE(wildcardsBefore);
    EXPECT_TRUE(wildcardsFlag);
    EXPECT_FALSE(scopeWithMulti);
    EXPECT_EQ(SrcWholeWords, 1);
    EXPECT_EQ(MultiFileSearch, 0);
    EXPECT_EQ(CurrentSearchText(), "\xEA\xEE\xF2");  // "кот" in the editor's code page
    EXPECT_EQ(pane->doc.CaretLine(), 1u);
    EXPECT_EQ(pane->doc.CaretColumn(), 0u);
    // The repeat opens no dialog while a search text exists, and finds the next hit on the line.
    pane->Find(21461);
    EXPECT_EQ(pane->doc.CaretLine(), 1u);
    // Case is ignored, so the repeat stops at "КОТ". Three letters and a space come before it, one
    // byte each in the code page, hence column 4.
    EXPECT_EQ(pane->doc.CaretColumn(), 4u);

    frame->close();
    // Lets the events left by the close run before the file is removed.
    QApplication::processEvents();
    std::filesystem::remove(file);
    ResetEditorOptions();
}

} // namespace
