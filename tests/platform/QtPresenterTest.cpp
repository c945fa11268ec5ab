#include "platform/QtPresenter.h"
#include "tests/platform/FileDialogListing.h"
#include "tests/common/FileDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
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

// The real file dialog: where several files may be chosen, each comes back with its full name,
// UTF-8 names and the case of their letters kept; elsewhere one name is taken.
TEST(QtPresenter, AFileDialogForSeveralFilesGivesEveryFileChosen)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zenta_qtfiles_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* name : {"a.hlp", "справка.hlp", "B.HLP"})
        std::ofstream(dir / name) << "help";
    // Names cross as UTF-8 here; the program's own code-page tables live above this layer.
    SetPresenterTextCodec([](std::string_view t) { return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())); },
                          [](const QString& t) { return t.toUtf8().toStdString(); });
    QtPresenter presenter;
    FileDialogRequest request;
    request.caption = "Attach help file(s)";
    request.directory = dir.string();
    request.filters = {{"Help files", "*.hlp;*.HLP"}};
    request.mustExist = true;
    QAbstractItemView::SelectionMode mode = QAbstractItemView::NoSelection;
    // Answers the dialog once it shows, however long that takes.
    auto choose = [&mode](const QString& typed) {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, qApp, [poll, typed, &mode] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            // The list of files lets the operator mark several only when several are asked for.
            if (auto* view = dialog->findChild<QListView*>(QStringLiteral("listView")))
                mode = view->selectionMode();
            TypeFileName(dialog, typed);
            // As OK does: accept() is the dialog's own slot.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        poll->start(20);
    };

    request.multiSelect = true;
    choose(QStringLiteral("\"справка.hlp\" \"B.HLP\""));
    FileDialogResult several = presenter.FileDialog(request);
    EXPECT_EQ(mode, QAbstractItemView::ExtendedSelection);
    ASSERT_TRUE(several.ok);
    std::vector<std::string> names = several.fileNames;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{(dir / "B.HLP").string(), (dir / "справка.hlp").string()}));
    EXPECT_EQ(several.fileName, several.fileNames.front());

    request.multiSelect = false;
    choose(QStringLiteral("\"a.hlp\" \"B.HLP\""));
    FileDialogResult one = presenter.FileDialog(request);
    EXPECT_EQ(mode, QAbstractItemView::SingleSelection);
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.fileNames, std::vector<std::string>{(dir / "a.hlp").string()});
    SetPresenterTextCodec(nullptr, nullptr);
    fs::remove_all(dir);
}
