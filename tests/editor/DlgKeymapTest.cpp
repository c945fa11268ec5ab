// The key-map dialogs on the real Qt presenter: the lists in step, the buttons a command binding
// disables, a new script binding edited (a name leaving KEYCMD refused, a key defined) and
// KEYMAP.INI written on OK.
#include "editor/DlgKeymap.h"

#include "editor/KeyMap.h"
#include "frame/dialog/ControlIds.h"
#include "frame/window/QtText.h"
#include "platform/Directories.h"
#include "platform/QtPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Runs action on the modal dialog once its loop has started.
void OnModal(std::function<void(SDialog*)> action)
{
    QTimer::singleShot(0, qApp, [action = std::move(action)] {
        auto* dialog = dynamic_cast<SDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        action(dialog);
    });
}

void Click(SDialog* dialog, uint32_t id)
{
    auto* button = qobject_cast<QAbstractButton*>(dialog->Item(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

QStringList Rows(SDialog* dialog, uint32_t id)
{
    QStringList rows;
    auto* list = qobject_cast<QListWidget*>(dialog->Item(id));
    for (int i = 0; list && i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

int Current(SDialog* dialog, uint32_t id)
{
    auto* list = qobject_cast<QListWidget*>(dialog->Item(id));
    return list ? list->currentRow() : -2;
}

TEST(DlgKeymap, ListsButtonsEditAndSave)
{
    namespace fs = std::filesystem;
    const std::string oldDir = ProgramDir();
    const fs::path dir = fs::temp_directory_path() / ("keymapdlg-" + std::to_string(getpid()));
    fs::create_directories(dir);
    SetProgramDir(dir.string() + "/");
    QtPresenter real;
    ScopedPresenter qt(&real);

    KeyMap& map = TheKeyMap();
    map.items.clear();
    map.items.push_back(std::make_unique<EditorCommand>(37, kKeyCtrl));
    map.items.back()->name = "Word left";
    map.items.back()->Command = 21297;
    map.items.push_back(std::make_unique<EditorCommand>(75, kKeyCtrl | kKeyAlt));
    // The key map holds its texts in the program's code page, as KEYMAP.INI has them.
    map.items.back()->name = FromQ(QString::fromUtf8("Сборка"));
    map.items.back()->Command = 0;
    map.items.back()->Script = FromQ(QString::fromUtf8("ПРОБА"));

    bool pressKeptOpenOnShift = false;
    bool refusedKeptOpen = false;
    bool emptyKeptOpen = false;
    OnModal([&](SDialog* keymap) {
        EXPECT_EQ(Rows(keymap, DlgKeymap::IdNames), (QStringList{"Word left", "Сборка"}));
        EXPECT_EQ(Rows(keymap, DlgKeymap::IdOperations), (QStringList{"Command", "Script:  'ПРОБА'"}));
        EXPECT_EQ(Rows(keymap, DlgKeymap::IdKeys), (QStringList{"Ctrl+Left", "Ctrl+Alt+K"}));
        // A command binding can be neither deleted nor opened as a script.
        EXPECT_EQ(Current(keymap, DlgKeymap::IdOperations), 0);
        EXPECT_FALSE(keymap->Item(DlgKeymap::IdDelete)->isEnabled());
        EXPECT_FALSE(keymap->Item(DlgKeymap::IdEditScript)->isEnabled());
        // Choosing in one list chooses in all three.
        qobject_cast<QListWidget*>(keymap->Item(DlgKeymap::IdKeys))->setCurrentRow(1);
        EXPECT_EQ(Current(keymap, DlgKeymap::IdNames), 1);
        EXPECT_EQ(Current(keymap, DlgKeymap::IdOperations), 1);
        EXPECT_TRUE(keymap->Item(DlgKeymap::IdDelete)->isEnabled());

        // Add opens the edit dialog on the new binding.
        OnModal([&](SDialog* edit) {
            auto* script = qobject_cast<QComboBox*>(edit->Item(DlgEditKey::IdScript));
            auto* description = qobject_cast<QComboBox*>(edit->Item(DlgEditKey::IdDescription));
            ASSERT_TRUE(script && description);
            // A new binding names no script yet: its box starts empty and shows the placeholder
            // whole as a hint.
            EXPECT_EQ(script->currentText(), "");
            EXPECT_EQ(script->lineEdit()->placeholderText(), "<Undefined>");
            Click(edit, IDOK);
            emptyKeptOpen = edit->isVisible();
            description->setEditText("Run the tool");
            script->setEditText("../TOOL");
            Click(edit, IDOK);
            refusedKeptOpen = edit->isVisible();
            script->setEditText("TOOL");
            OnModal([&](SDialog* press) {
                QTest::keyClick(press, Qt::Key_Shift);
                pressKeptOpenOnShift = press->isVisible();
                QTest::keyClick(press, Qt::Key_F5);
            });
            Click(edit, DlgEditKey::IdDefineKey);
            EXPECT_EQ(qobject_cast<QLabel*>(edit->Item(DlgEditKey::IdKeyText))->text(), "F5");
            Click(edit, IDOK);
        });
        Click(keymap, DlgKeymap::IdAdd);
        EXPECT_EQ(Rows(keymap, DlgKeymap::IdKeys), (QStringList{"Ctrl+Left", "Ctrl+Alt+K", "F5"}));
        EXPECT_EQ(Current(keymap, DlgKeymap::IdNames), 2);
        // Delete takes the script binding out, the last line stays chosen.
        Click(keymap, DlgKeymap::IdDelete);
        EXPECT_EQ(Rows(keymap, DlgKeymap::IdNames), (QStringList{"Word left", "Сборка"}));
        EXPECT_EQ(Current(keymap, DlgKeymap::IdNames), 1);
        Click(keymap, DlgKeymap::IdDelete);
        Click(keymap, DlgKeymap::IdOk);
    });
    DlgKeymap dialog;
    dialog.Execute();
    EXPECT_TRUE(refusedKeptOpen);
    EXPECT_TRUE(emptyKeptOpen);
    EXPECT_TRUE(pressKeptOpenOnShift);

    std::ifstream in(dir / "KEYMAP.INI", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[Word left]\nKey=37\nControlKeys=2\nCommand=21297\n") << text.str();

    map.items.clear();
    SetProgramDir(oldDir);
    fs::remove_all(dir);
}

} // namespace
