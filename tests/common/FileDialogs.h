// Names a file in an open file dialog as the operator types it.
#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QString>

// QFileDialog::selectFile leaves the name box alone while the box has the focus, and the box
// takes the focus whenever the window system activates the dialog: a test that names its file
// after that moment would accept the name the dialog opened with. Taking the focus away first
// makes the name stand, whenever the dialog was activated.
inline void TypeFileName(QFileDialog* dialog, const QString& name)
{
    if (auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); box && box->hasFocus())
        box->clearFocus();
    dialog->selectFile(name);
}
