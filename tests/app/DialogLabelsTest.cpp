// The data-file and dump dialogs of the running program, shown for real: every label with a
// mnemonic focuses its control, and a disabled choice looks disabled.
#include "AppTestSupport.h"
#include "buffers/dialogs/DlgFileLoad.h"
#include "buffers/dialogs/DlgFileSave.h"
#include "buffers/dump/DumpDialog.h"
#include "buffers/dump/DumpModel.h"
#include "frame/dialog/ControlIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// Shows the load, save and dump dialogs inside a run of the program and records, for each label
// whose text holds an ampersand, its buddy widget's control id. The records are plain copies, so
// they outlive the dialogs and are checked after RunProgram returns. A second load dialog then
// gets a real Alt+L, and the control that holds the focus afterwards becomes one more record,
// under the name "load focus". The closing loop tells the records apart by dialog name and label
// text.
struct LabelSeen {
    std::string dialog, label;
    uint32_t buddyId = 0;
    bool hasBuddy = false;
};

// Qt moves the focus for a label's mnemonic only through its buddy, so a label without one is
// recorded with id 0 and hasBuddy false instead of being skipped. The search is recursive and
// includes labels nested in group boxes.
std::vector<LabelSeen> MnemonicLabels(const char* name, QWidget& dialog)
{
    std::vector<LabelSeen> seen;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().contains(u'&'))
            continue;
        QWidget* buddy = label->buddy();
        seen.push_back({name, label->text().toStdString(), buddy ? ControlId(buddy) : 0, buddy != nullptr});
    }
    return seen;
}

TEST(DialogLabels, EveryMnemonicFocusesItsControlAndDisabledChoicesLookDisabled)
{
    std::vector<LabelSeen> labels;
    std::vector<std::string> enabledLooking;
    // Without this flag a body that never ran would leave the lists of faults empty, and they
    // would look like a success.
    bool reached = false;
    RunProgram([&](ApWindow& frame) {
        reached = true;
        // Declared before the dialogs, so it is destroyed after the dump dialog built on it.
        DumpModel model;
        std::vector<std::pair<const char*, std::unique_ptr<SDialog>>> dialogs;
        dialogs.emplace_back("load", std::make_unique<DlgFileLoad>(&frame));
        dialogs.emplace_back("save", std::make_unique<DlgFileSave>(&frame));
        dialogs.emplace_back("dump", std::make_unique<DumpDialog>(model, &frame));
        for (auto& [name, dialog] : dialogs) {
            dialog->show();
            QApplication::processEvents();
            for (const LabelSeen& l : MnemonicLabels(name, *dialog))
                labels.push_back(l);
            // A disabled radio button or check box draws its text in the disabled colour.
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                // Only buttons placed directly in a group box are checked; the others are passed
                // over.
                if (!qobject_cast<QGroupBox*>(button->parentWidget()))
                    continue;
                button->setEnabled(false);
                const QPalette pal = button->palette();
                if (pal.color(QPalette::Disabled, QPalette::WindowText) ==
                    pal.color(QPalette::Active, QPalette::WindowText))
                    enabledLooking.push_back(std::string(name) + ": " + button->text().toStdString());
            }
            dialog->reject();
        }
        // The load dialog's letters reach the lists below the labels.
        DlgFileLoad load(&frame);
        load.show();
        load.activateWindow();
        // A shortcut needs an active window. The wait is bounded: at most five rounds of up to 20
        // ms each.
        for (int i = 0; i < 5 && QApplication::activeWindow() != &load; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::keyClick(&load, Qt::Key_L, Qt::AltModifier);
        // With no focus widget no record is added, so focusMoved stays false below.
        if (QWidget* focus = QApplication::focusWidget())
            labels.push_back({"load focus", "Alt+L", ControlId(focus), true});
        load.reject();
    });
    ASSERT_TRUE(reached);
    std::vector<std::string> missing;
    bool bufferLabelFound = false, focusMoved = false;
    for (const LabelSeen& l : labels) {
        if (!l.hasBuddy)
            missing.push_back(l.dialog + ": " + l.label);
        // The label is compared with its ampersand. The flag proves that the id check really ran,
        // since a renamed label would otherwise skip it silently.
        if (l.dialog == "load" && l.label == "B&uffer to load file to:") {
            bufferLabelFound = true;
            EXPECT_EQ(l.buddyId, DlgFileLoad::IdBuffers);
        }
        if (l.dialog == "dump" && l.label == "Sub-&level:") {
            EXPECT_EQ(l.buddyId, DumpDialog::IdLevels);
        }
        if (l.dialog == "load focus") {
            focusMoved = true;
            EXPECT_EQ(l.buddyId, DlgFileLoad::IdLevels);
        }
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    EXPECT_TRUE(bufferLabelFound);
    EXPECT_TRUE(focusMoved) << "no control took the focus";
    EXPECT_TRUE(enabledLooking.empty()) << ::testing::PrintToString(enabledLooking);
}

} // namespace
