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
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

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

// What of a control's caption its width cuts off: a bitmap button needs room for its bitmap and
// its caption, any other button and a label their size hint (text, icon and margins).
std::string CutCaption(SDialog& dialog, QWidget* control)
{
    int needed = 0;
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        BButton* bitmap = dialog.FindBitmapButton(ControlId(button));
        needed = bitmap ? bitmap->NeededSize().width() : button->sizeHint().width();
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            return "";
        needed = label->sizeHint().width();
    }
    if (control->width() >= needed)
        return "";
    return std::to_string(dialog.templateId) + "/" + std::to_string(ControlId(control)) + " \"" +
           CaptionWithoutMnemonics(control->property("text").toString().toStdString()) + "\" " +
           std::to_string(control->width()) + " < " + std::to_string(needed);
}

TEST(DialogButtons, NoPushButtonOfAnyTemplateShowsASingleCharacter)
{
    std::vector<std::string> oneLetter, cut;
    size_t templates = 0, bitmapButtons = 0, iconButtons = 0;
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
                if (!button->isVisibleTo(&dialog))
                    continue;
                iconButtons += button->icon().isNull() ? 0 : 1;
                const QString shown = Shown(dialog, button);
                // An empty text is filled when the dialog runs (a driver message's answers).
                if (shown.size() == 1)
                    oneLetter.push_back(std::to_string(id) + "/" + std::to_string(ControlId(button)) + ": \"" +
                                        shown.toStdString() + "\"");
            }
            // Every caption whole, in the dialog's font and in a larger one that a window of a
            // kind with its own font would give the page.
            for (const double scale : {1.0, 1.5}) {
                if (scale != 1.0) {
                    QFont larger = dialog.font();
                    larger.setPointSizeF(larger.pointSizeF() * scale);
                    dialog.setFont(larger);
                    dialog.adjustSize();
                    QApplication::processEvents();
                }
                for (QWidget* control : dialog.findChildren<QWidget*>())
                    if (control->isVisibleTo(&dialog) && (qobject_cast<QPushButton*>(control) || qobject_cast<QLabel*>(control)))
                        if (std::string c = CutCaption(dialog, control); !c.empty())
                            cut.push_back(c + (scale != 1.0 ? " (larger font)" : ""));
            }
            dialog.done(IDCANCEL);
        }
    });
    ASSERT_TRUE(reached);
    EXPECT_GT(templates, 40u);
    EXPECT_GT(bitmapButtons, 0u);
    EXPECT_TRUE(oneLetter.empty()) << ::testing::PrintToString(oneLetter);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

} // namespace

namespace {

// The Colors dialog of the running program names every colour set and entry whole: each item's
// text fits between its indentation and the tree's visible edge, its sets opened or not.
TEST(DialogButtons, TheColorsTreeShowsEveryNameWhole)
{
    std::vector<std::string> cut;
    size_t items = 0;
    RunProgram([&](ApWindow& frame) {
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* tree = qobject_cast<QTreeWidget*>(FindControl(dialog, 20867));
            ASSERT_NE(tree, nullptr);
            tree->expandAll();
            QApplication::processEvents();
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                ++items;
                tree->scrollToItem(*it);
                const QRect rect = tree->visualItemRect(*it);
                // The text beside the item's image, with the view's margins on either side.
                const int icon = (*it)->icon(0).isNull() ? 0 : tree->iconSize().width() + 4;
                const int needed = icon + tree->fontMetrics().horizontalAdvance((*it)->text(0)) + 6;
                if (rect.left() + needed > tree->viewport()->width())
                    cut.push_back((*it)->text(0).toStdString());
            }
            dialog->close();
        });
        RunDlgColors(&frame);
    });
    EXPECT_GT(items, 10u);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

} // namespace
