// The file-list dialog.
#include "frame/dialog/DlgFileList.h"

#include "common/LangText.h"
#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

#include <cstring>

// Lets the user pick a file name from a list or type one, and hands it back in the caller's
// buffer. That buffer seeds the list row and the name box at setup; picking a row copies its text
// to the box, and OK copies the box back to the buffer. The buffer must therefore stay valid until
// OK has run.
DlgFileList::DlgFileList(const std::vector<std::string>& names, char* name, uint8_t isLoad)
    : SDialog(kFileListTemplate), names(names), name(name), isLoad(isLoad)
{
}

QListWidget* DlgFileList::List() const
{
    return qobject_cast<QListWidget*>(Item(IdList));
}

QComboBox* DlgFileList::NameBox() const
{
    return qobject_cast<QComboBox*>(Item(IdName));
}

void DlgFileList::SetupWindow()
{
    SDialog::SetupWindow();
    const std::string current = name ? name : "";
    if (QListWidget* list = List()) {
        QSignalBlocker block(list);
        list->clear();
        for (const std::string& entry : names) {
            list->addItem(ToQ(entry));
            // With duplicate names the last match ends up current; without a match no row is
            // chosen here.
            if (entry == current)
                list->setCurrentRow(list->count() - 1);
        }
    }
    if (QComboBox* box = NameBox())
        box->setEditText(ToQ(current));
    setWindowTitle(ToQ(PickLangText(isLoad ? "Load file" : "Save file")));
}

bool DlgFileList::EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode)
{
    if (id == IdList) {
        QListWidget* list = List();
        if ((notifyCode == LBN_SELCHANGE || notifyCode == LBN_SETFOCUS) && list && list->currentItem()) {
            if (QComboBox* box = NameBox())
                box->setEditText(list->currentItem()->text());
            return true;
        }
        if (notifyCode == LBN_DBLCLK) {
            CmOk();
            return true;
        }
    }
    return SDialog::EvCommand(id, control, notifyCode);
}

void DlgFileList::CmOk()
{
    if (QComboBox* box = NameBox(); box && name) {
        std::string text = FromQ(box->currentText());
        // Leaves room for the terminating zero: a name of 600 bytes is cut to 511, and the copy
        // below writes 512.
        if (text.size() > kFileListNameSize - 1)
            text.resize(kFileListNameSize - 1);
        std::memcpy(name, text.c_str(), text.size() + 1);
    }
    SDialog::CmOk();
}
