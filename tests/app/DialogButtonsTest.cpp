// Every dialog template of the running program, shown as the dialog base shows it: no push
// button reads as a single character.
#include "AppTestSupport.h"
#include "buffers/blockops/BlkOpsDlg.h"
#include "buffers/cpu/CpuFileDialogs.h"
#include "buffers/dialogs/DlgFileLoad.h"
#include "buffers/dialogs/DlgFileSave.h"
#include "buffers/dump/DumpDialog.h"
#include "buffers/dump/DumpModel.h"
#include "editor/DlgCondensed.h"
#include "editor/DlgEditorOptions.h"
#include "editor/DlgFileOpenList.h"
#include "editor/DlgKeymap.h"
#include "editor/DlgMultiFileResults.h"
#include "editor/DlgReplace.h"
#include "editor/DlgSearch.h"
#include "editor/DlgWordPane.h"
#include "editor/EditorQuestions.h"
#include "editor/KeyMap.h"
#include "frame/dialog/BButton.h"
#include "frame/dialog/ControlIds.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/messages/ErrorBox.h"
#include "frame/options/DisplayOptions.h"
#include "frame/options/DlgColors.h"
#include "frame/options/HelpControl.h"
#include "frame/window/SimpleList.h"
#include "programmer/ChooseCommP.h"
#include "programmer/DrvMsgDlg.h"
#include "programmer/program/DlgBuffers.h"
#include "programmer/program/DlgEditAuto.h"
#include "programmer/program/OptionsDlg.h"
#include "programmer/program/SelectDeviceDlg.h"
#include "script/windows/CFilesList.h"
#include "symbols/BreakpointDialogs.h"
#include "symbols/Breakpoints.h"
#include "symbols/DlgCalc.h"
#include "symbols/WatchWindow.h"

#include <QApplication>
#include <QPushButton>

#include <memory>

namespace {

// Each dialog made once, so that every template a dialog registers on first use is there.
void MakeEveryDialogOnce(ApWindow& frame)
{
    RegisterDisplayOptionsLayouts();
    RegisterDlgColorsLayout();
    RegisterSimpleListLayout();
    RegisterErrorBoxLayout();
    RegisterDrvMsgDlgLayout();
    RegisterChooseCommPLayout();
    // The Program window registers its pages.
    if (QAction* program = frame.FindCommandAction(CM_PROGRAMWINDOW))
        program->trigger();
    bool replaceAll = false;
    DumpModel dump;
    EditorCommand binding(0x41, 2);
    Watch watch("x", 1, 0);
    Buffer buffer("scratch");
    CplxBreakPoints breaks;
    MABreakPoint dataBreak;
    std::vector<std::unique_ptr<QWidget>> made;
    made.emplace_back(new DlgKeymap(&frame));
    made.emplace_back(new DlgPressKey(&frame));
    made.emplace_back(new DlgEditKey(TheKeyMap(), binding, &frame));
    made.emplace_back(new DlgFileOpenList(&frame));
    made.emplace_back(new DlgOptions(&frame));
    made.emplace_back(new DlgSearch(false, &frame));
    made.emplace_back(new DlgReplace(false, replaceAll, &frame));
    made.emplace_back(new DlgPromptReplace(&frame, 0, 10));
    made.emplace_back(new DlgCondensed(&frame));
    made.emplace_back(new DlgSearchResults(&frame));
    made.emplace_back(new DlgRightPaneSetup(&frame));
    made.emplace_back(new DlgSaveQuest(6456, "a.c", 0, &frame));
    made.emplace_back(new DlgFileChangedQuest("a.c", &frame));
    made.emplace_back(new DlgCalc(&frame));
    made.emplace_back(new UbrkRange("Range", 0, &frame));
    made.emplace_back(new UbrkList(0, false, &frame));
    made.emplace_back(new CbrkLst(breaks, 5316, nullptr, &frame));
    made.emplace_back(new MbrkDlg(dataBreak, true, &frame));
    made.emplace_back(new DlgSetAt(&frame));
    made.emplace_back(new ModOpt(watch, &frame));
    made.emplace_back(new BlkOpsDlg(0, BlockOpHost{}, &frame));
    made.emplace_back(new DlgDataFound(0, &frame));
    made.emplace_back(new DlgDataMismatch(BlockMismatch{}, &frame));
    made.emplace_back(new DumpDialog(dump, &frame));
    made.emplace_back(new DlgFileLoad(&frame));
    made.emplace_back(new DlgFileSave(&frame));
    made.emplace_back(new CpuMemory::FileLoad(&frame));
    made.emplace_back(new CpuMemory::FileSave(&frame));
    made.emplace_back(new CFilesList(&frame));
    made.emplace_back(new OptionsDlg(&frame));
    made.emplace_back(new DlgEditBuffer(buffer, &frame));
    made.emplace_back(new DlgBuffers(&frame));
    made.emplace_back(new SelectDeviceDlg(&frame));
    made.emplace_back(new DlgEditAuto(&frame));
    made.emplace_back(new DlgHelpCtrl(&frame));
}

// What a push button shows: a bitmap button its caption, any other its text; mnemonic marks
// are not shown.
QString Shown(SDialog& dialog, QPushButton* button)
{
    if (BButton* bitmap = dialog.FindBitmapButton(ControlId(button)))
        return QString::fromStdString(CaptionWithoutMnemonics(bitmap->Caption()));
    return QString::fromStdString(CaptionWithoutMnemonics(button->text().toStdString()));
}

TEST(DialogButtons, NoPushButtonOfAnyTemplateShowsASingleCharacter)
{
    std::vector<std::string> oneLetter;
    size_t templates = 0, bitmapButtons = 0;
    bool reached = false;
    RunProgram([&](ApWindow& frame) {
        reached = true;
        MakeEveryDialogOnce(frame);
        for (uint32_t id : DialogLayoutIds()) {
            SDialog dialog(id, &frame);
            dialog.show();
            QApplication::processEvents();
            ++templates;
            bitmapButtons += dialog.bitmapButtons.size();
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (!button->isVisibleTo(&dialog) || !button->icon().isNull())
                    continue;
                const QString shown = Shown(dialog, button);
                // An empty text is filled when the dialog runs (a driver message's answers).
                if (shown.size() == 1)
                    oneLetter.push_back(std::to_string(id) + "/" + std::to_string(ControlId(button)) + ": \"" +
                                        shown.toStdString() + "\"");
                // A bitmap button is wide enough for its bitmap and its whole caption.
                if (BButton* bitmap = dialog.FindBitmapButton(ControlId(button))) {
                    EXPECT_GE(button->width(), bitmap->bitmap.width() + button->fontMetrics().horizontalAdvance(shown))
                        << id << "/" << ControlId(button);
                }
            }
            dialog.done(IDCANCEL);
        }
    });
    ASSERT_TRUE(reached);
    EXPECT_GT(templates, 40u);
    EXPECT_GT(bitmapButtons, 0u);
    EXPECT_TRUE(oneLetter.empty()) << ::testing::PrintToString(oneLetter);
}

} // namespace
