#pragma once

#include "tools/CardDataConnectModel.h"
#include "ui/ToolWindow.h"

#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <memory>

// The teacher's answer-card start: the number of options and the start button, which hands the
// card's model to the completion block.
class AnswerCardWindowController : public ToolWindow
{
public:
    using CompleteBlock = std::function<void(std::shared_ptr<CardDataConnectModel>)>;

    explicit AnswerCardWindowController(const QString &nibName = "AnswerCardWindowController",
                                        QWidget *parent = nullptr);
    void setCompleteBlock(CompleteBlock block) { m_complete = std::move(block); }
    void startButtonClick();
    QPushButton *startButton() const { return m_startButton; }

private:
    CompleteBlock m_complete;
    QPointer<QSpinBox> m_itemsBox;
    QPointer<QPushButton> m_startButton;
};
