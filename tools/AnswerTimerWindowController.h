#pragma once

#include "tools/CardDataConnectModel.h"
#include "ui/ToolWindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>

// The teacher's answer card while it runs: the submissions so far. "Again" hands YES to the close
// block, closing NO.
class AnswerTimerWindowController : public ToolWindow
{
public:
    explicit AnswerTimerWindowController(const QString &nibName = "AnswerTimerWindowController",
                                         QWidget *parent = nullptr);
    void setDataModel(std::shared_ptr<CardDataConnectModel> model);
    std::shared_ptr<CardDataConnectModel> dataModel() const { return m_model; }
    void setWindowCloseCallBack(std::function<void(bool)> block)
    {
        m_closeBlock = std::move(block);
    }
    void finish(bool again);
    QPushButton *againButton() const { return m_againButton; }
    QPushButton *closeButton() const { return m_closeButton; }

private:
    void redraw();

    std::shared_ptr<CardDataConnectModel> m_model;
    std::function<void(bool)> m_closeBlock;
    QPointer<QLabel> m_label;
    QPointer<QPushButton> m_againButton;
    QPointer<QPushButton> m_closeButton;
};
