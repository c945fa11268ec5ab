#include "platform/QtPresenter.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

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
