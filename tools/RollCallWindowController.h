#pragma once

#include "tools/RollCallDataModel.h"
#include "ui/ToolWindow.h"

#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <memory>

// The teacher's roll-call start: the time to sign in, and the start button, which starts the roll
// call in the class and hands the model to the completion block.
class RollCallWindowController : public ToolWindow
{
    Q_OBJECT
public:
    using CompleteCallBack = std::function<void(std::shared_ptr<RollCallDataModel>)>;

    explicit RollCallWindowController(const QString &nibName = "RollCallWindowController",
                                      QWidget *parent = nullptr);
    void setCompleteCallBack(CompleteCallBack block) { m_complete = std::move(block); }
    QPushButton *startButton() const { return m_startButton; }
    QSpinBox *secondsBox() const { return m_secondsBox; }
    void startButtonClick();

private:
    CompleteCallBack m_complete;
    QPointer<QSpinBox> m_secondsBox;
    QPointer<QPushButton> m_startButton;
};
