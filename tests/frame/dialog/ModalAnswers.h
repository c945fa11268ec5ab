// Answers the program's modal dialogs in tests. Each answer runs once its dialog is open: a timer
// that fired before the dialog's own loop started would find nothing and leave it open for ever.
#pragma once

#include "frame/dialog/SDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QString>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Runs answer on the next modal dialog of type Dialog once it is open and shown.
template <class Dialog, class Answer>
void WhenModalOpens(Answer answer)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = dynamic_cast<Dialog*>(modal); dialog && modal->isVisible()) {
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start(20);
}

using ModalAnswer = std::function<void(SDialog*)>;

// Answers each modal dialog of the program once it is open, in turn.
inline void AnswerModals(std::vector<ModalAnswer> answers)
{
    auto queue = std::make_shared<std::deque<ModalAnswer>>(answers.begin(), answers.end());
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, queue] {
        auto* dialog = dynamic_cast<SDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
            return;
        dialog->setProperty("answered", true);
        ModalAnswer next = std::move(queue->front());
        queue->pop_front();
        if (queue->empty()) {
            poll->stop();
            poll->deleteLater();
        }
        next(dialog);
    });
    poll->start(20);
}

// Clicks the dialog's button of that id.
inline void Click(SDialog* dialog, uint32_t id)
{
    auto* button = qobject_cast<QAbstractButton*>(dialog->Item(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// Types UTF-8 text into the dialog's combo box of that id.
inline void SetText(SDialog* dialog, uint32_t id, const std::string& utf8)
{
    auto* box = qobject_cast<QComboBox*>(dialog->Item(id));
    ASSERT_NE(box, nullptr) << id;
    box->setEditText(QString::fromStdString(utf8));
}
