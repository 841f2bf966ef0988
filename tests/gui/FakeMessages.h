#pragma once

#include "ui/MessageSeam.h"

#include <QStringList>
#include <deque>

// Records every message box the windows show and answers Yes/No questions from a queue
// (an empty queue answers No). Installed for its lifetime.
class FakeMessages : public MessageSeam
{
public:
    FakeMessages() { SetMessages(this); }
    ~FakeMessages() override { SetMessages(nullptr); }

    void showError(QWidget*, const QString& text) override { errors << text; }
    void showMessage(QWidget*, const QString& text) override { messages << text; }
    bool askYesNo(QWidget*, const QString& caption, const QString& text) override
    {
        questions << caption + QLatin1Char('|') + text;
        if (answers.empty()) {
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QStringList errors;
    QStringList messages;
    QStringList questions;
    std::deque<bool> answers;
};
