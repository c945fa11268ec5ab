// The boxes of the running program that open with a text from their input history: the text is
// selected, so one typed character replaces it, and Enter takes it as it stands.
#include "AppTestSupport.h"
#include "buffers/dialogs/DlgFileLoad.h"
#include "buffers/dialogs/DlgFileSave.h"
#include "editor/DlgFileOpenList.h"
#include "editor/DlgReplace.h"
#include "editor/DlgSearch.h"
#include "editor/EditorWindow.h"
#include "frame/dialog/PromptBox.h"
#include "frame/main/CommandRouter.h"
#include "frame/main/NeighbourHooks.h"
#include "symbols/DlgCalc.h"
#include "tests/frame/dialog/DialogTestSupport.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QComboBox>
#include <QTest>

#include <cstring>
#include <fstream>

namespace {

struct HistoryBox {
    const char* name;
    uint32_t command; // the command that opens the dialog
    uint32_t box;     // the box that has the focus when it opens
    uint16_t history; // its input history
    const char* opens; // what it opens with; null: the file of the Open history
};

// Opens the dialog by its command and types one character into the box that has the focus;
// what the box showed before and after, or why nothing was typed.
std::pair<std::string, std::string> TypeOneCharacter(ApWindow& frame, uint32_t command, uint32_t boxId)
{
    std::pair<std::string, std::string> shown{"(no dialog)", ""};
    WhenModalOpens<SDialog>([&shown, boxId](SDialog* dialog) {
        WaitActive(dialog);
        auto* box = qobject_cast<QComboBox*>(dialog->Item(boxId));
        if (!box || dialog->focusWidget() != box) {
            shown.first = "(the box has no focus)";
        } else {
            shown.first = box->currentText().toStdString();
            QTest::keyClick(box, Qt::Key_X);
            shown.second = box->currentText().toStdString();
        }
        dialog->reject();
    });
    RouteCommand(frame, command);
    return shown;
}

// Opens the dialog by its command and presses Enter in the box that has the focus.
void PressEnter(ApWindow& frame, uint32_t command, uint32_t boxId)
{
    WhenModalOpens<SDialog>([boxId](SDialog* dialog) {
        WaitActive(dialog);
        if (auto* box = qobject_cast<QComboBox*>(dialog->Item(boxId)))
            QTest::keyClick(box, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    RouteCommand(frame, command);
}

} // namespace

TEST(HistoryBoxes, ATypedCharacterReplacesTheTextABoxOpensWithAndEnterTakesItAsItStands)
{
    const HistoryBox rows[] = {
        // The Load box opens with the file loaded last, the others with their newest entry.
        {"Load", CM_LOAD, DlgFileLoad::IdFile, DlgFileLoad::IdFile, "dd44.hex"},
        {"Save", CM_SAVE, DlgFileSave::IdFile, DlgFileSave::IdFile, "dd44"},
        {"Open", CM_EDITOROPEN, DlgFileOpenList::IdName, DlgFileOpenList::IdName, nullptr},
        // These two open empty, whatever their history holds.
        {"Calculator", CM_CALCULATOR, DlgCalc::IdExpression, DlgCalc::IdExpression, ""},
        {"Add watch", CM_ADDWATCH, PromptBox::IdCombo, 5210, ""},
        // These two need an editor window, which the Open row's Enter gives.
        {"Find", 21459, DlgSearch::IdText, DlgSearch::IdText, "dd44"},
        {"Replace", 21460, DlgSearch::IdText, DlgSearch::IdText, "dd44"},
    };
    std::vector<std::string> faults;
    bool opened = false;
    uint32_t hitLine = 0, hitColumn = 0;
    RunProgram([&](ApWindow& frame) {
        const std::string file = (std::filesystem::current_path() / "notes.txt").string();
        std::ofstream(file, std::ios::binary) << "first line\nsecond dd44 line\n";
        std::strcpy(Neighbour::LastProgram, "dd44.hex");
        for (const HistoryBox& row : rows) {
            const std::string text = row.command == CM_EDITOROPEN ? file : "dd44";
            TheInputHistory().Add(CreateHistoryItem(row.history, text.c_str()), row.history);
        }
        for (const HistoryBox& row : rows) {
            if (row.command == 21459) {
                // Enter takes the file the Open box opens with.
                PressEnter(frame, CM_EDITOROPEN, DlgFileOpenList::IdName);
                opened = FindEditorWindow(file) != nullptr;
                if (!opened)
                    return;
            }
            const auto [before, after] = TypeOneCharacter(frame, row.command, row.box);
            if (before != (row.opens ? row.opens : file) || after != "x")
                faults.push_back(std::string(row.name) + ": \"" + before + "\" then \"" + after + "\"");
        }
        // Enter searches again for the text the Find box opens with.
        EditorWindow* editor = FindEditorWindow(file);
        TheInputHistory().Add(CreateHistoryItem(DlgSearch::IdText, "dd44"), DlgSearch::IdText);
        PressEnter(frame, 21459, DlgSearch::IdText);
        hitLine = editor->doc.CaretLine();
        hitColumn = editor->doc.CaretColumn();
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(hitLine, 1u);
    EXPECT_EQ(hitColumn, 7u);
}
