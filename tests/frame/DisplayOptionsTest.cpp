#include "frame/options/DisplayOptions.h"

#include "common/FrameOptions.h"
#include "common/Message.h"
#include "frame/window/WindowKinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint32_t> g_messages;
int RecordMessage(const char* flags, FmtArgs args)
{
    g_messages.push_back(flags && std::strchr(flags, 'm') && !args.empty() ? static_cast<uint32_t>(args[0].u) : 0);
    return 1;
}

void Create() {}

class DisplayOptionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClearWindowKinds();
        Register(2, "Watches", true, 0, 1, 1);
        Register(27, "Editor pane", false, WindowKindProportional, 1, 1); // created by others
        Register(9, "Source", true, WindowKindProportional, 3, 0);
        AssignWindowKindFonts(FontSpec{"Mono", 10, 400, false, true});
        previous = GetMessageHandler();
        SetMessageHandler(&RecordMessage);
        g_messages.clear();
    }
    void TearDown() override
    {
        SetMessageHandler(previous);
        FreeWindowKindFonts();
        ClearWindowKinds();
    }
    static void Register(uint32_t kind, const char* title, bool create, uint8_t flags, uint8_t toolbar, uint8_t titleBar)
    {
        WindowKindDescr d;
        d.kind = kind;
        d.title = title;
        d.create = create ? &Create : nullptr;
        d.flags = flags;
        d.toolbarLocation = toolbar;
        d.titleBar = titleBar;
        RegisterWindowKind(d);
    }
    MessageHandler previous = nullptr;
};

} // namespace

TEST_F(DisplayOptionsTest, KindsWithoutCreateFunctionAreNotListed)
{
    FontsPageModel model;
    ASSERT_EQ(model.props.size(), 2u);
    EXPECT_EQ(model.props[0].kind, 2u);
    EXPECT_EQ(model.props[1].kind, 9u);
    EXPECT_EQ(model.props[1].toolbar, 3);
    EXPECT_EQ(model.props[1].title, 0);
    EXPECT_EQ(model.titles, (std::vector<std::string>{"Watches", "Source"}));
    // Nothing selected: the first kind.
    EXPECT_EQ(model.Selected()->kind, 2u);
    EXPECT_TRUE(model.SpreadFontEnabled());
    model.selected = 1;
    EXPECT_FALSE(model.SpreadFontEnabled());

    model.props[1].toolbar = 5;
    model.props[1].title = 1;
    model.StoreKinds();
    EXPECT_EQ(GetWindowKindDescr(9)->toolbarLocation, 5);
    EXPECT_EQ(GetWindowKindDescr(9)->titleBar, 1);
}

TEST_F(DisplayOptionsTest, FontButtonsTakeEffectAtOnce)
{
    FontsPageModel model;
    std::vector<uint32_t> applied;
    model.applyKindFont = [&](uint32_t kind) { applied.push_back(kind); };
    model.DefineFont(FontSpec{"Fixedsys", 12, 700, false, true});
    EXPECT_EQ(GetWindowKindDescr(2)->font->face, "Fixedsys");
    EXPECT_EQ(GetWindowKindDescr(9)->font->face, "Mono");
    EXPECT_EQ(applied, std::vector<uint32_t>{2});
    applied.clear();
    model.FontForAll();
    EXPECT_EQ(GetWindowKindDescr(27)->font->face, "Fixedsys");
    EXPECT_EQ(GetWindowKindDescr(9)->font->face, "Fixedsys");
    EXPECT_EQ(applied.size(), 3u);
    // Each kind got its own copy.
    EXPECT_NE(GetWindowKindDescr(9)->font.get(), GetWindowKindDescr(2)->font.get());
}

TEST_F(DisplayOptionsTest, LoggingNeedsAFileName)
{
    EXPECT_TRUE(MessageBoxPageValid(false, ""));
    EXPECT_TRUE(MessageBoxPageValid(true, "Console.Log"));
    EXPECT_TRUE(g_messages.empty());
    EXPECT_FALSE(MessageBoxPageValid(true, ""));
    EXPECT_EQ(g_messages, std::vector<uint32_t>{5119});
}

#include "frame/main/ApWindow.h"
#include "frame/main/Application.h"
#include "frame/options/SessionFiles.h"
#include "frame/window/BaseWindow32.h"
#include "frame/main/ControlBars.h"
#include "frame/window/PWindow.h"
#include "frame/window/QtText.h"
#include "frame/window/WindowList.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/PPropertySheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QApplication>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr uint32_t kSheetKind = 44;

void CreateSheetKind()
{
    const WindowKindDescr* descr = GetWindowKindDescr(kSheetKind);
    auto* frame = new BaseWindow32(descr);
    auto* pane = new PWindow(descr);
    pane->Id = kSheetKind;
    frame->SplitPane(pane, nullptr, SplitNone, 50);
    frame->Display(false);
    pane->SetToolbarPosition(1);
}

// Runs the sheet and, once it shows, clicks the controls on the page of that index, then OK.
void RunSheet(int page, std::vector<uint32_t> clicks, int listRow = -1, const char* logName = nullptr)
{
    QTimer::singleShot(0, [page, clicks, listRow, logName] {
        auto* sheet = dynamic_cast<PPropertySheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        sheet->SelectPage(sheet->Page(page));
        QApplication::processEvents();
        if (auto* name = qobject_cast<QComboBox*>(FindControl(sheet, 22168)); name && logName) {
            name->addItem(QString::fromLatin1(logName));
            name->setCurrentIndex(name->count() - 1);
        }
        if (auto* list = qobject_cast<QListWidget*>(FindControl(sheet, 20526)); list && listRow >= 0)
            list->setCurrentRow(listRow);
        for (uint32_t id : clicks)
            if (auto* b = qobject_cast<QAbstractButton*>(FindControl(sheet, id)))
                b->click();
        sheet->PressOk();
        // A page that refused OK leaves the sheet open: the test goes on without it.
        if (QApplication::activeModalWidget() == sheet) {
            ADD_FAILURE() << "the sheet refused OK: " << ::testing::PrintToString(g_messages);
            sheet->Cancel();
        }
    });
    CmDisplayOptions(nullptr);
}

} // namespace

TEST_F(DisplayOptionsTest, SheetRemovesToolbarsAndMakesTheMainBarFlat)
{
    Register(kSheetKind, "Sheet kind", false, 0, 1, 1);
    GetWindowKindDescr(kSheetKind)->create = &CreateSheetKind;
    ResetFrameStateForTests();
    FrameHooks() = ApWindowHooks();
    InstallControlBars();
    FlatMainToolbar = 0;
    {
        ApWindow frame;
        frame.resize(800, 600);
        CreateMainControlBar(frame);
        frame.show();
        CreateSheetKind();
        ASSERT_EQ(FrameList().count, 1u);
        PWindow* pane = FrameList()[0]->panes[0];
        ASSERT_NE(pane->localToolbar, nullptr);

        RunSheet(0, {21128}, 2); // "&No toolbar" for the third listed kind, ours
        EXPECT_EQ(GetWindowKindDescr(kSheetKind)->toolbarLocation, 5);
        EXPECT_EQ(pane->localToolbar, nullptr);
        EXPECT_EQ(GetWindowKindDescr(2)->toolbarLocation, 1);

        RunSheet(2, {20524}); // flat main and editor toolbars
        EXPECT_EQ(FlatMainToolbar, 1);
        ASSERT_NE(MainControlBar(), nullptr);
        EXPECT_TRUE(MainControlBar()->Button(20554)->autoRaise());
        frame.Client()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FlatMainToolbar = 0;
    ResetFrameStateForTests();
    FrameHooks() = ApWindowHooks();
    SetLocalToolbarFactory(nullptr);
    SetMainControlBarFactory(nullptr);
    ResetSessionFilesForTests();
}

// The Message Box page holds two radio groups under one parent: a choice in one leaves the
// other alone, and both reach their options at OK.
TEST_F(DisplayOptionsTest, TheMessageBoxPagesTwoRadioGroupsKeepTheirOwnChoices)
{
    const uint8_t keptBox = NoInfoBox, keptLog = CLogFile, keptAppend = CLogFileAppend;
    char keptName[sizeof CLogFileName];
    std::memcpy(keptName, CLogFileName, sizeof keptName);
    NoInfoBox = 0;
    CLogFile = 1;
    CLogFileAppend = 0;
    std::strcpy(CLogFileName, "Console.Log");
    // Always display the box, then append to the log: the first choice stays.
    RunSheet(1, {20892, 20478}, -1, "Console.Log");
    EXPECT_EQ(NoInfoBox, 1);
    EXPECT_EQ(CLogFileAppend, 1);
    // Within one group the rule still holds: the later choice wins.
    RunSheet(1, {20891, 20892, 20636}, -1, "Console.Log");
    EXPECT_EQ(NoInfoBox, 1);
    EXPECT_EQ(CLogFileAppend, 0);
    // The arrow keys move within a group and check as they go, and leave the other group alone.
    QTimer::singleShot(0, [] {
        auto* sheet = dynamic_cast<PPropertySheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        sheet->SelectPage(sheet->Page(1));
        QApplication::processEvents();
        if (auto* name = qobject_cast<QComboBox*>(FindControl(sheet, 22168))) {
            name->addItem(QStringLiteral("Console.Log"));
            name->setCurrentIndex(name->count() - 1);
        }
        auto* always = qobject_cast<QAbstractButton*>(FindControl(sheet, 20892));
        ASSERT_NE(always, nullptr);
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(always, &up);
        sheet->PressOk();
    });
    CmDisplayOptions(nullptr);
    EXPECT_EQ(NoInfoBox, 0);
    EXPECT_EQ(CLogFileAppend, 0);
    NoInfoBox = keptBox;
    CLogFile = keptLog;
    CLogFileAppend = keptAppend;
    std::memcpy(CLogFileName, keptName, sizeof keptName);
}

// The log-file box of the Message Box page shows the stored name, takes a typed one of up to
// 259 characters, and keeps the name whether logging is switched on or off.
TEST_F(DisplayOptionsTest, TheLogFileBoxShowsTakesAndKeepsTheName)
{
    const uint8_t keptLog = CLogFile;
    char keptName[sizeof CLogFileName];
    std::memcpy(keptName, CLogFileName, sizeof keptName);
    const std::string longName(300, 'n');
    struct Case {
        uint8_t logOn;
        const char* stored;
        bool tick;          // click "Log messages to file:"
        const char* typed;  // replaces the box's text; null leaves it
        uint8_t wantLog;
        std::string wantName;
    };
    const Case cases[] = {
        {0, "Console.Log", true, nullptr, 1, "Console.Log"},               // switched on with the shown name
        {1, "Console.Log", true, nullptr, 0, "Console.Log"},               // switched off: the name stays
        {1, "Console.Log", false, "журнал/Сеанс.log", 1, "журнал/Сеанс.log"}, // a typed UTF-8 name
        {0, "Old.Log", true, "New.Log", 1, "New.Log"},
        {0, "Console.Log", false, nullptr, 0, "Console.Log"},              // left alone
        {1, "Console.Log", false, longName.c_str(), 1, std::string(259, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : c.stored);
        CLogFile = c.logOn;
        std::strcpy(CLogFileName, c.stored);
        g_messages.clear();
        QString shown;
        bool refused = false;
        QTimer::singleShot(0, [&] {
            auto* sheet = dynamic_cast<PPropertySheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            sheet->SelectPage(sheet->Page(1));
            QApplication::processEvents();
            auto* name = qobject_cast<QComboBox*>(FindControl(sheet, 22168));
            auto* log = qobject_cast<QAbstractButton*>(FindControl(sheet, 21016));
            if (name && log) {
                shown = name->currentText();
                if (c.tick)
                    log->click();
                if (c.typed && name->lineEdit()) {
                    name->lineEdit()->selectAll();
                    // Key by key, as typed: Cyrillic letters have no key code of their own.
                    for (const QChar ch : QString::fromUtf8(c.typed)) {
                        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                        QApplication::sendEvent(name->lineEdit(), &key);
                    }
                }
            }
            sheet->PressOk();
            if (QApplication::activeModalWidget() == sheet) {
                refused = true;
                sheet->Cancel();
            }
        });
        CmDisplayOptions(nullptr);
        EXPECT_EQ(shown.toStdString(), c.stored) << "the box shows the stored name";
        EXPECT_FALSE(refused) << ::testing::PrintToString(g_messages);
        EXPECT_EQ(CLogFile, c.wantLog);
        // The program keeps the name in its own code page; shown again it is what was typed.
        EXPECT_EQ(ToQ(CLogFileName).toStdString(), c.wantName);
    }
    CLogFile = keptLog;
    std::memcpy(CLogFileName, keptName, sizeof keptName);
}

// Each window kind on the Fonts page shows its own toolbar place and keeps it: a kind without a
// local toolbar (the Program window's) shows "No toolbar", offers no place, and keeps none,
// whatever was shown before it.
TEST_F(DisplayOptionsTest, EachKindShowsAndKeepsItsOwnToolbarPlace)
{
    struct Step {
        int row;         // the list row chosen
        uint32_t click;  // a location button clicked there, or 0
    };
    struct Walk {
        std::vector<Step> steps;
        std::vector<uint32_t> shown;  // the checked location button at opening and after each row
        uint8_t program, watches, source;
    };
    const Walk walks[] = {
        {{}, {21128}, 0, 1, 3},
        {{{1, 0}, {0, 0}}, {21128, 21124, 21128}, 0, 1, 3},
        {{{2, 21127}, {0, 0}, {2, 0}}, {21128, 21126, 21128, 21127}, 0, 1, 4},
        {{{1, 21125}, {0, 21124}}, {21128, 21124, 21128}, 0, 2, 3},  // no place to click for the first
    };
    for (const Walk& walk : walks) {
        ClearWindowKinds();
        Register(23, "Program", true, 0, 0, 1);
        Register(2, "Watches", true, 0, 1, 1);
        Register(9, "Source", true, WindowKindProportional, 3, 0);
        std::vector<uint32_t> shown;
        std::vector<bool> offered;
        QTimer::singleShot(0, [&] {
            auto* sheet = dynamic_cast<PPropertySheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            sheet->SelectPage(sheet->Page(0));
            QApplication::processEvents();
            auto look = [&] {
                uint32_t checked = 0;
                bool enabled = false;
                for (uint32_t id : {21124u, 21125u, 21126u, 21127u, 21128u})
                    if (auto* b = qobject_cast<QAbstractButton*>(FindControl(sheet, id))) {
                        if (b->isChecked())
                            checked = checked ? 1 : id;  // two checked shows as 1
                        enabled = enabled || b->isEnabled();
                    }
                shown.push_back(checked);
                offered.push_back(enabled);
            };
            look();
            auto* list = qobject_cast<QListWidget*>(FindControl(sheet, 20526));
            ASSERT_NE(list, nullptr);
            for (const Step& step : walk.steps) {
                list->setCurrentRow(step.row);
                look();
                if (auto* b = qobject_cast<QAbstractButton*>(FindControl(sheet, step.click)))
                    b->click();
            }
            sheet->PressOk();
        });
        CmDisplayOptions(nullptr);
        EXPECT_EQ(shown, walk.shown);
        // The places are offered to every kind but the first, the one without a toolbar.
        for (size_t i = 0; i < offered.size(); ++i)
            EXPECT_EQ(offered[i], i > 0 && walk.steps[i - 1].row != 0) << "visit " << i;
        EXPECT_EQ(GetWindowKindDescr(23)->toolbarLocation, walk.program);
        EXPECT_EQ(GetWindowKindDescr(2)->toolbarLocation, walk.watches);
        EXPECT_EQ(GetWindowKindDescr(9)->toolbarLocation, walk.source);
    }
}
