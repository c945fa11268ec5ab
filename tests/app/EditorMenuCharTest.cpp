// Alt with a character in the running program: a menu's mnemonic opens its menu; any other
// character reaches the key map of the active editor window, from the pane and from the frame.
#include "FreshProgram.h"
#include "ScratchDirectory.h"
#include "editor/KeyMap.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/main/ApWindow.h"
#include "frame/main/CommandRouter.h"
#include "frame/window/QtText.h"
#include "platform/RecordingPresenter.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The letters that the menu bar's titles mark as their mnemonics.
std::set<QChar> MnemonicLetters(QMenuBar* bar)
{
    std::set<QChar> letters;
    for (QAction* action : bar->actions()) {
        const QString text = action->text();
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        if (amp >= 0 && amp + 1 < text.size())
            letters.insert(text[amp + 1].toUpper());
    }
    return letters;
}

TEST(EditorMenuChar, AMnemonicOpensItsMenuAndAnyOtherAltKeyReachesTheKeyMap)
{
    StartFresh();
    ScratchDirectory scratch("zenta-editor-menu-char-");
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    KeyMap& map = TheKeyMap();
    auto kept = std::move(map.items);
    map.items.clear();

    QChar mnemonic, free;
    std::string openedMenu, afterPane, afterFrame;
    bool menuOpened = false, lineKeptByMenu = false;
    QTimer::singleShot(300, [&] {
        ApWindow* window = MainWindow();
        ASSERT_NE(window, nullptr);
        const std::set<QChar> letters = MnemonicLetters(window->menuBar());
        ASSERT_FALSE(letters.empty());
        mnemonic = *letters.begin();
        // A letter no menu uses and no accelerator of the editor takes (Alt+A, Alt+T).
        for (const QChar c : QStringLiteral("KJQZXYVUW"))
            if (!letters.count(c)) {
                free = c;
                break;
            }
        ASSERT_FALSE(free.isNull());
        // Alt+<free letter>: delete the caret's line.
        map.items.push_back(std::make_unique<EditorCommand>(free.unicode(), kKeyAlt));
        map.items.back()->Command = 21452;
        map.items.push_back(std::make_unique<EditorCommand>(mnemonic.unicode(), kKeyAlt));
        map.items.back()->Command = 21452;

        RouteCommand(*window, 21447);
        EditorWindow* editor = LastSimpleEditorWindow();
        ASSERT_NE(editor, nullptr);
        editor->Perform([&] {
            editor->doc.InsertText(FromQ(QStringLiteral("один")));
            editor->doc.CmNewLine();
            editor->doc.InsertText(FromQ(QStringLiteral("два")));
            editor->doc.CmNewLine();
            editor->doc.InsertText(FromQ(QStringLiteral("три")));
            editor->doc.GotoLine(0);
        });
        editor->setFocus();
        QApplication::processEvents();

        // The mnemonic opens its menu, bound or not; the text stays.
        QTest::keyClick(editor, static_cast<Qt::Key>(mnemonic.unicode()), Qt::AltModifier);
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menuOpened = true;
            openedMenu = popup->title().toStdString();
            popup->close();
        }
        lineKeptByMenu = editor->doc.lines[0].text == FromQ(QStringLiteral("один"));

        // From the pane.
        editor->setFocus();
        QTest::keyClick(editor, static_cast<Qt::Key>(free.unicode()), Qt::AltModifier);
        afterPane = editor->doc.lines[0].text;
        // From the frame while the editor window is the active one.
        window->setFocus();
        QTest::keyClick(window, static_cast<Qt::Key>(free.unicode()), Qt::AltModifier);
        afterFrame = editor->doc.lines[0].text;

        presenter.Answer(IDNO);
        window->close();
    });
    char program[] = "zenta", demo[] = "/M1";
    char* argv[] = {program, demo, nullptr};
    EXPECT_EQ(OwlMain(2, argv), 0);
    EXPECT_TRUE(menuOpened) << "Alt+" << QString(mnemonic).toStdString();
    EXPECT_FALSE(openedMenu.empty());
    EXPECT_TRUE(lineKeptByMenu);
    EXPECT_EQ(afterPane, FromQ(QStringLiteral("два")));
    EXPECT_EQ(afterFrame, FromQ(QStringLiteral("три")));
    map.items = std::move(kept);
    StartFresh();
}

} // namespace
