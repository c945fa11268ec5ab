/*
 * Drives the file list dialog through a load with a preselected name and a save with an overlong
 * one, checking what reaches the caller's name buffer.
 */
#include "frame/dialog/DlgFileList.h"

#include "DialogTestSupport.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

TEST(DlgFileListTest, SelectionFillsTheNameAndOkStoresIt)
{
    char name[kFileListNameSize] = "b.hex";
    // The name already in the buffer selects its row, here row 1.
    DlgFileList dialog({"a.hex", "b.hex", "c.hex"}, name, 1);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Load file");
    EXPECT_EQ(dialog.List()->currentRow(), 1);
    EXPECT_EQ(dialog.NameBox()->currentText().toStdString(), "b.hex");
    dialog.List()->setCurrentRow(2);
    EXPECT_EQ(dialog.NameBox()->currentText().toStdString(), "c.hex");
    emit dialog.List()->itemDoubleClicked(dialog.List()->item(2));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_STREQ(name, "c.hex");

    char saved[kFileListNameSize] = "";
    DlgFileList save({"x"}, saved, 0);
    save.show();
    EXPECT_EQ(save.windowTitle().toStdString(), "Save file");
    save.NameBox()->setEditText(QString(600, 'n'));
    save.accept();
    // Of 600 characters 511 are stored; the std::string conversion relies on a terminating zero
    // after them.
    EXPECT_EQ(std::string(saved), std::string(511, 'n'));
}

} // namespace
