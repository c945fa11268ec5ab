#include "platform/QtPresenter.h"
#include "tests/platform/FileDialogListing.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Presses Enter's button of the modal box once it is open.
void AcceptModalSoon(bool cancel = false)
{
    QTimer::singleShot(50, [cancel] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->defaultButton()->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            if (cancel)
                dialog->reject();
            else
                dialog->accept();
        }
    });
}

} // namespace

TEST(QtPresenter, MessageBoxAnswersWithTheButtonPressed)
{
    QtPresenter presenter;
    MessageBoxRequest request;
    request.caption = "Question";
    request.text = "Overwrite?";
    request.style = MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2;
    AcceptModalSoon();
    EXPECT_EQ(presenter.MessageBox(request), IDNO);
    request.style = MB_OK | MB_ICONSTOP;
    AcceptModalSoon();
    EXPECT_EQ(presenter.MessageBox(request), IDOK);
}

TEST(QtPresenter, ListChoiceReturnsThePreselectedItemOrMinusOne)
{
    QtPresenter presenter;
    ListChoiceRequest request;
    request.caption = "Choose";
    request.items = {"one", "two", "three"};
    request.selected = 2;
    AcceptModalSoon();
    EXPECT_EQ(presenter.ChooseFromList(request), 2);
    AcceptModalSoon(true);
    EXPECT_EQ(presenter.ChooseFromList(request), -1);
    request.selected = 3; // beyond the list: OK with nothing selected
    AcceptModalSoon();
    EXPECT_EQ(presenter.ChooseFromList(request), -1);
}

// Each filter shows its label once, its patterns match what they say on a case-sensitive file
// system, and "All files" lists names without a dot too.
TEST(QtPresenter, FileDialogFiltersShowTheirLabelsAndMatchTheirPatterns)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("presenter-filters-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* name : {"Makefile", "a.hex", "b.s", "c.mot", "заметки.txt"})
        std::ofstream(dir / name) << "x\n";
    QtPresenter presenter;
    FileDialogRequest request;
    request.caption = "Load file";
    request.directory = dir.string();
    request.filters = {{"Intel HEX files (*.hex)", "*.hex"}, {"Motorola S files", "*.hex;*.s;*.mot"},
                       {"All files (*.*)", "*"}};
    request.filterIndex = 1;
    QStringList labels, motorola, all;
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [&, poll] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        labels = FilterLabels(dialog);
        motorola = ListedNames(dialog);
        PickFilter(dialog, 2);
        all = ListedNames(dialog);
        // The name typed into the dialog's name box.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(QStringLiteral("Makefile"));
        static_cast<QDialog*>(dialog)->accept();
    });
    poll->start(20);
    const FileDialogResult result = presenter.FileDialog(request);
    EXPECT_EQ(labels, (QStringList{"Intel HEX files (*.hex)", "Motorola S files", "All files (*.*)"}));
    EXPECT_EQ(motorola, (QStringList{"a.hex", "b.s", "c.mot"}));
    EXPECT_EQ(all, (QStringList{"Makefile", "a.hex", "b.s", "c.mot", QString::fromUtf8("заметки.txt")}));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.filterIndex, 2);
    EXPECT_EQ(fs::path(result.fileName).filename(), "Makefile");
    fs::remove_all(dir);
}
