#pragma once

#include <QAbstractButton>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

// The answer to a question the room asks in one of its dialogs on behalf of a subsystem (the
// participants' confirmation window, the stage's upload tips window): true once the dialog's yes
// button has done its work, false when a no button is clicked or the dialog is closed. The dialog
// is reused for later questions: each question takes its answer over, and a question still
// unanswered is answered false first. The answer lives as long as its dialog. Main thread only.
class DialogAnswer : public QObject
{
public:
    // The dialog's answer, made on first use over its loaded buttons. The dialog's own actions,
    // connected when it loaded, run before the answer is given.
    static DialogAnswer *
    of(QWidget *dialog, QAbstractButton *yes, const QList<QAbstractButton *> &no)
    {
        if (auto *found
            = dialog->findChild<QObject *>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly))
            return static_cast<DialogAnswer *>(found);
        return new DialogAnswer(dialog, yes, no);
    }

    // The question now shown: `done` gets its answer, once.
    void ask(std::function<void(bool)> done)
    {
        answer(false);
        m_done = std::move(done);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            answer(false);
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr const char *Name = "dialogAnswer";

    DialogAnswer(QWidget *dialog, QAbstractButton *yes, const QList<QAbstractButton *> &no)
        : QObject(dialog)
    {
        setObjectName(QString::fromLatin1(Name));
        connect(yes, &QAbstractButton::clicked, this, [this] { answer(true); });
        for (QAbstractButton *button : no)
            connect(button, &QAbstractButton::clicked, this, [this] { answer(false); });
        dialog->installEventFilter(this);
    }

    void answer(bool yes)
    {
        // Taken out first: the answer may ask the next question.
        std::function<void(bool)> done = std::exchange(m_done, nullptr);
        if (done)
            done(yes);
    }

    std::function<void(bool)> m_done;
};
