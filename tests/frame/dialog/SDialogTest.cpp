/*
 * Tests the dialog base class by building small dialogs from registered layouts, driving them with
 * clicks, keys and events, and reading what was recorded: messages, presented boxes, help requests
 * and log lines. A layout has to be registered before a dialog with its id is constructed, because
 * title and template id are already settled when the constructor returns. Language, hooks, bitmap
 * registrations, the trace flag and the startup directory outlive a single dialog, so the fixture
 * or the test that changes them puts them back.
 */
#include "frame/dialog/SDialog.h"

#include "DialogTestSupport.h"
#include "common/ProgramName.h"
#include "common/SContainer.h"
#include "common/TraceLog.h"
#include "common/Str.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/dialog/BButton.h"
#include "frame/dialog/DialogServices.h"
#include "frame/dialog/HComboBox.h"
#include "frame/layouts/LayoutKit.h"
#include "platform/Directories.h"
#include "platform/RecordingPresenter.h"
#include "platform/help/HelpService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

constexpr uint32_t kTemplate = 30200;
// No layout is registered for this id, so a dialog built with it takes the missing-template path.
constexpr uint32_t kMissing = 30201;

// The tests find controls by the numbers given here, so a changed id breaks them. Only the caption
// differs between the registered languages, which lets the window title tell which layout was
// built.
void BuildTestLayout(QWidget* target, const char* caption)
{
    QVBoxLayout* top = layout::DialogLayout(target, caption);
    QGroupBox* group = layout::Group(target, 300, "&Group");
    layout::GroupLayout(group)->addWidget(layout::CheckBox(group, 110, "plain"));
    layout::GroupLayout(group)->addWidget(layout::CheckBox(group, 111, "three", true));
    top->addWidget(group);
    top->addWidget(layout::ComboBox(target, 120));
    top->addWidget(layout::Button(target, 501, "&Browse"));
    top->addLayout(layout::ButtonRow(target));
}

// Records each key offered to the hook and claims only the one equal to consume. While consume is
// 0 none of the keys sent by these tests is claimed, so the dialog's own handling, such as help on
// F1, goes ahead.
class TestDialog : public SDialog {
public:
    TestDialog(uint32_t id = kTemplate) : SDialog(id) {}
    bool HookKeyDown(uint32_t virtualKey, uint32_t) override
    {
        keys.push_back(virtualKey);
        return virtualKey == consume;
    }
    std::vector<uint32_t> keys;
    uint32_t consume = 0;
};

class SDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClearHelpRequests();
        Language = 0;
    }
    void TearDown() override
    {
        Language = 0;
        ResetNeighbourHooks();
    }
    std::vector<HelpRequestRecord> Help() const { return HelpRequests(); }

    // Lives as long as the fixture, so a TestDialog with the default id finds its layout in each
    // test.
    ScopedLayout english_{kTemplate, [](QWidget* t) { BuildTestLayout(t, "English"); }};
    MessageRecorder messages_;
    RecordingPresenter presenter_;
    ScopedPresenter scope_{&presenter_};
};

TEST_F(SDialogTest, TemplateByLanguage)
{
    {
        ScopedLayout russian(kTemplate + 10000, [](QWidget* t) { BuildTestLayout(t, "Russian"); });
        // Language 1 looks for the template at the id plus 10000, here 30200 + 10000 = 40200. The
        // help context keeps the plain 30200, so both languages lead to the same topic.
        Language = 1;
        TestDialog dialog;
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Russian");
        EXPECT_EQ(dialog.templateId, kTemplate + 10000);
        EXPECT_EQ(dialog.helpContext, kTemplate);
    }
    // Language is still 1, but the layout for 40200 went away with the block above. The dialog
    // falls back to 30200 and reports nothing.
    TestDialog english;
    EXPECT_EQ(english.windowTitle().toStdString(), "English");
    EXPECT_TRUE(messages_.messages.empty());

    // Here the fallback finds no layout either. The constructor reports the failure once and still
    // leaves a usable object, whose Execute returns -1 instead of running.
    TestDialog missing(kMissing);
    ASSERT_EQ(messages_.Ids(), std::vector<uint32_t>{6484});
    EXPECT_EQ(messages_.messages[0].text,
              "Resource 30201 of type RT_DIALOG not linked. Please contact product developers");
    EXPECT_FALSE(missing.TemplateFound());
    EXPECT_EQ(missing.Execute(), -1);
}

TEST_F(SDialogTest, ModalRunEndsWithOkInsideABusyScope)
{
    std::vector<std::string> busy;
    // Both hooks write to the same list, so its order shows that the busy state is entered before
    // the modal run and left after it.
    DialogBusyHooks().enter = [&](const char* text, uint32_t, uint32_t, uint32_t icon) {
        busy.push_back(std::string(text) + " " + std::to_string(icon));
    };
    DialogBusyHooks().leave = [&] { busy.push_back("leave"); };
    TestDialog dialog;
    WhenModal([&] { Control<QPushButton>(&dialog, 1)->click(); });
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(busy, (std::vector<std::string>{"Dialog 21664", "leave"}));
    // The hooks refer to the local list, so they must be emptied before it goes out of scope.
    DialogBusyHooks() = {};
}

TEST_F(SDialogTest, StackRemovesTheClosingDialogAndKeysGoToTheNewest)
{
    TestDialog outer;
    outer.helpContext = 1111;
    outer.show();
    TestDialog inner;
    inner.helpContext = 2222;
    inner.show();
    EXPECT_EQ(ActiveDialogs(), (std::vector<SDialog*>{&outer, &inner}));

    // The key goes to the older dialog, yet the newest one handles it: its hook sees F1 and its
    // context, 2222 and not 1111, reaches the help request.
    SendKey(&outer, Qt::Key_F1);
    ASSERT_EQ(Help().size(), 1u);
    EXPECT_EQ(Help()[0].context, 2222u);
    EXPECT_EQ(Help()[0].command, static_cast<uint32_t>(HELP_CONTEXT));
    EXPECT_TRUE(outer.keys.empty());
    EXPECT_EQ(inner.keys, std::vector<uint32_t>{VK_F1});

    // The outer one closes first: the inner one stays the newest.
    outer.reject();
    EXPECT_EQ(ActiveDialogs(), std::vector<SDialog*>{&inner});
    // Once the hook claims F1, the dialog asks for no help and the count stays at 1.
    inner.consume = VK_F1;
    SendKey(&inner, Qt::Key_F1);
    EXPECT_EQ(Help().size(), 1u);
    inner.reject();
    EXPECT_TRUE(ActiveDialogs().empty());
}

TEST_F(SDialogTest, F2OffersSymbolsToTheFocusedHistoryComboBox)
{
    // Static, so that the collector below can use them without a capture and they stay alive for
    // as long as the hook is set.
    static std::vector<std::string> symbols;
    static std::vector<std::string> prefixes;
    symbols = {"value", "var x", "counter"};
    prefixes.clear();
    // Calling rfind with position 0 is a starts-with test: "va" matches "value" and "var x", and
    // an empty prefix matches all three names.
    SymbolHooks().collectSymbolNames = [](SContainer& names, const char* prefix) {
        prefixes.emplace_back(prefix);
        for (const std::string& s : symbols)
            if (s.rfind(prefix, 0) == 0)
                names.Add(new Istr(s.c_str()));
    };
    TestDialog dialog;
    HComboBox combo(&dialog, 120, 64, nullptr, 0);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(WaitActive(&dialog));
    QComboBox* box = combo.Combo();
    box->setFocus();

    struct Row {
        const char* text;
        bool ctrl;
        int answer;
        const char* after;
        size_t lists;
    };
    // Only the word after the operator is looked up. For "a+va" the prefix is "va", the list holds
    // "value" and "var x", answer 1 takes the second, and its part before the blank replaces the
    // prefix, which gives "a+var". Index 2 in the row with the empty text yields "counter", so the
    // list keeps the collector's order.
    const Row rows[] = {
        {"0x1", false, 0, "0x1", 0},       // a word that begins with a digit
        {"a+va", true, 0, "a+va", 0},      // Ctrl+F2 is not the picker
        {"a+valu", false, 0, "a+value", 0}, // one name: taken at once
        {"a+va", false, 1, "a+var", 1},     // several: chosen, cut at its blank
        {"", false, 2, "counter", 1},       // an empty word offers every symbol
        {"v", false, -1, "v", 1},           // cancelled
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The first three rows show no list and leave their answer 0 unused. If those were kept,
        // the fourth row would take one of them and pick "value" instead of "var x".
        presenter_.Clear();
        prefixes.clear();
        box->setEditText(row.text);
        presenter_.Answer(row.answer);
        SendKey(QApplication::focusWidget(), Qt::Key_F2, row.ctrl ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(box->currentText().toStdString(), row.after);
        EXPECT_EQ(presenter_.Boxes().size(), row.lists);
        if (row.lists) {
            EXPECT_EQ(presenter_.Boxes()[0].caption, "Choose symbol:");
            EXPECT_EQ(presenter_.Boxes()[0].helpId, 113u);
        }
    }
    dialog.reject();
}

TEST_F(SDialogTest, HelpContextsOfTheDialogAndItsControls)
{
    // Ids 1 and 9 give 100000 plus the id. The other ids tried here give the dialog's context in
    // the high 16 bits and the control's id in the low 16, so topics of different dialogs stay
    // apart.
    EXPECT_EQ(ControlHelpContext(20504, 1), 100001u);
    EXPECT_EQ(ControlHelpContext(20504, 9), 100009u);
    EXPECT_EQ(ControlHelpContext(20504, 20503), (20504u << 16) | 20503u);

    TestDialog dialog;
    dialog.helpContext = 20504;
    dialog.show();
    // Help asked on a single control arrives as a popup request with that control's context, while
    // EvHelp for the whole dialog asks for the full topic.
    QHelpEvent onOk(QEvent::WhatsThis, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(Control(&dialog, 1), &onOk);
    QHelpEvent onCombo(QEvent::WhatsThis, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(Control(&dialog, 120), &onCombo);
    dialog.EvHelp(20504, 0);
    ASSERT_EQ(Help().size(), 3u);
    EXPECT_EQ(Help()[0].context, 100001u);
    EXPECT_EQ(Help()[0].command, static_cast<uint32_t>(HELP_CONTEXTPOPUP));
    EXPECT_EQ(Help()[1].context, (20504u << 16) | 120u);
    EXPECT_EQ(Help()[2].context, 20504u);
    EXPECT_EQ(Help()[2].command, static_cast<uint32_t>(HELP_CONTEXT));
    Control<QPushButton>(&dialog, 9)->click();
    EXPECT_EQ(Help().size(), 4u);
    dialog.reject();
}

TEST_F(SDialogTest, ClearedMayCloseKeepsTheDialogOpen)
{
    TestDialog dialog;
    // Escape, closing the window and the Cancel button are separate ways out, and each has to
    // respect this flag.
    dialog.mayClose = 0;
    dialog.show();
    SendKey(&dialog, Qt::Key_Escape);
    dialog.close();
    Control<QPushButton>(&dialog, 2)->click();
    EXPECT_TRUE(dialog.isVisible());
    dialog.mayClose = 1;
    // With the flag set again, closing the window counts as a cancel, as the result below shows.
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDCANCEL);
}

TEST_F(SDialogTest, DoubleClickOnABoundBoxPressesOk)
{
    struct Row {
        uint32_t id;
        bool noDoubleClickOk;
        bool closes;
    };
    // The box is bound in all three rows, so what keeps the dialog open is the kind of box in the
    // second row and the flag in the third.
    const Row rows[] = {{110, false, true}, {111, false, false}, {110, true, false}};
    for (const Row& row : rows) {
        // Declared before the dialog because the binding holds its address and must not outlive
        // it.
        uint8_t value = 0;
        TestDialog dialog;
        dialog.SetChildren(new SSChildren{new DICheckBox(&value, static_cast<uint16_t>(row.id))});
        dialog.noDoubleClickOk = row.noDoubleClickOk;
        dialog.show();
        DoubleClick(Control(&dialog, row.id));
        EXPECT_EQ(!dialog.isVisible(), row.closes);
        if (row.closes) {
            EXPECT_EQ(dialog.result(), IDOK);
        }
        // Closes the dialog in the rows where the double click left it open, so that it is off the
        // screen before the next row.
        dialog.done(IDCANCEL);
    }
}

TEST_F(SDialogTest, BitmapButtonsFromResourcesAndTheirCaptions)
{
    RegisterBitmapResource(10501, [] { return SolidBitmap(16, 100, qRgb(0xC0, 0xC0, 0xC0)); });
    TestDialog dialog;
    dialog.UseWindowCaption(501);
    dialog.UseWindowCaption(777); // never gets a button: dropped
    dialog.show();
    ASSERT_EQ(dialog.bitmapButtons.size(), 1u);
    BButton* button = dialog.FindBitmapButton(501);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->useWindowCaption, 1);
    // By the end of show the request for 501 has become the flag on its button, and no id is left
    // waiting.
    EXPECT_TRUE(dialog.windowCaptionIds.empty());
    EXPECT_EQ(button->Caption(), "&Browse");
    EXPECT_EQ(CaptionWithoutMnemonics(button->Caption()), "Browse");
    // A doubled ampersand stands for a literal one; a single one only marks the mnemonic and is
    // removed.
    EXPECT_EQ(CaptionWithoutMnemonics("Save && &Exit"), "Save & Exit");
    // While this flag is set the caption comes from the control's own text, so it is cleared
    // before the string resource is tried.
    button->useWindowCaption = 0;
    dialog.SetButtonCaption(501, 5119);
    EXPECT_EQ(button->Caption(), "Empty input string");
    button->textId = 30999; // a missing string: the template's caption
    EXPECT_EQ(button->Caption(), "&Browse");
    // A bitmap taller than the button is squeezed to the button's height - 4.
    EXPECT_EQ(button->BitmapRect(QSize(80, 30), false), QRect(4, 2, 16, 26));
    // With the flag true the picture moves one pixel right and down, from (4, 2) to (5, 3). Its
    // size stays 16 by 26, where 26 is the button height 30 less 4.
    EXPECT_EQ(button->BitmapRect(QSize(80, 30), true), QRect(5, 3, 16, 26));
    EXPECT_FALSE(button->Button()->grab().isNull());
    dialog.reject();
    // The registration is not tied to the dialog, and the next test registers another picture
    // under the same id.
    UnregisterBitmapResource(10501);
}

// A bitmap whose pixels are clear keeps them clear on the button's face, and the button grows
// from its one-letter template text to show the bitmap and the whole caption.
TEST_F(SDialogTest, ABitmapButtonShowsItsClearPixelsAndItsWholeCaption)
{
    RegisterBitmapResource(10501, [] {
        QImage image(16, 15, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    });
    TestDialog dialog;
    dialog.show();
    BButton* button = dialog.FindBitmapButton(501);
    ASSERT_NE(button, nullptr);
    dialog.SetButtonCaption(501, 5119); // "Empty input string"
    // Lets the pending layout work run, so that the sizes read below are those of the button after
    // its caption changed.
    QApplication::processEvents();
    QPushButton* b = button->Button();
    const QRect bitmap = button->BitmapRect(b->size(), false);
    const QImage shown = b->grab().toImage();
    EXPECT_EQ(shown.pixelColor(bitmap.center()), b->palette().color(QPalette::Button));
    // Adding the text width to the picture's right edge demands room for the caption beside the
    // picture, not across it.
    EXPECT_GE(b->width(), bitmap.right() + b->fontMetrics().horizontalAdvance("Empty input string"));
    dialog.reject();
    UnregisterBitmapResource(10501);
}

TEST_F(SDialogTest, GroupBoxCaptionsAreColouredAndTheDialogIsCentred)
{
    TestDialog dialog;
    dialog.show();
    auto* group = Control<QGroupBox>(&dialog, 300);
    // Red is in the low byte, then green, then blue: 0x00C08040 would be red 0x40, green 0x80 and
    // blue 0xC0.
    const uint32_t c = DialogColor(kColorGroupBoxText);
    EXPECT_EQ(group->palette().color(QPalette::WindowText),
              QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c >> 16)));
    // Qt hands palettes down to child widgets, so this checks that the group's caption colour does
    // not spread to the check box inside it.
    EXPECT_EQ(Control(&dialog, 110)->palette().color(QPalette::WindowText), dialog.palette().color(QPalette::WindowText));
    const QRect area = dialog.screen()->availableGeometry();
    const QRect frame = dialog.frameGeometry();
    // Centred before the window frame exists: the frame's border may shift it by a pixel or two.
    EXPECT_NEAR(frame.center().x(), area.center().x(), 3);
    EXPECT_NEAR(frame.center().y(), area.center().y(), 3);
    dialog.reject();
}

TEST_F(SDialogTest, TheDebugLogNamesEachDialogAndItsCancel)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs that go on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("zenta_dlglog_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string oldStartup = StartupDir();
    // The log is written to the startup directory, so that is switched before tracing goes on, and
    // the old value is put back after tracing is off.
    SetStartupDir(dir.string() + "/");
    ResetDebugLog();
    SetTraceFlag(true);
    {
        TestDialog dialog;
        dialog.show();
        dialog.reject();
        // Built while tracing is on, yet it must leave no entry: the last check looks for its id
        // in vain.
        TestDialog waitBox(kWaitBoxId);
    }
    SetTraceFlag(false);
    ResetDebugLog();
    SetStartupDir(oldStartup);
    std::ifstream in(dir / (std::string(CurrentProgramName()) + ".log"), std::ios::binary);
    // The whole log is read into memory here, because the directory is removed before the checks
    // run.
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    EXPECT_NE(log.find("  (30200) "), std::string::npos);
    EXPECT_NE(log.find("Dialog:  \"English\"...\n"), std::string::npos);
    EXPECT_NE(log.find("Dialog selection: Cancel\n"), std::string::npos);
    EXPECT_EQ(log.find("(20512)"), std::string::npos);
}

} // namespace
