#pragma once

#include <QStringList>

#include <deque>
#include <functional>

#include "model/texts.h"

namespace korv::test {

// Answers message boxes in place of the user and records what was shown.
struct AnsweringSeam : MessageSeam {
    QStringList notices;
    QStringList questions;
    std::deque<bool> answers;  // Yes/No for the next questions; Yes when empty
    // Runs while a notice is on screen, as ticks do in the box's modal loop and as the
    // user would see the program then.
    std::function<void(const QString &)> whileNoticeShown;
    void notice(const QString &text) override
    {
        notices << text;
        if (whileNoticeShown)
            whileNoticeShown(text);
    }
    bool question(const QString &text) override
    {
        questions << text;
        if (answers.empty())
            return true;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
};

}  // namespace korv::test
