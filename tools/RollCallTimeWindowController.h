#pragma once

#include "tools/RollCallDataModel.h"
#include "ui/ToolWindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

class QTimer;

// The teacher's roll call while it runs: the time left and the students who signed in (each
// "receiveRollCallNotification" counts its user once). Closing hands NO to the close block, the
// again button YES.
class RollCallTimeWindowController : public ToolWindow
{
    Q_OBJECT
public:
    RollCallTimeWindowController(const QString &nibName,
                                 std::shared_ptr<RollCallDataModel> model,
                                 QWidget *parent = nullptr);
    void setWindowCloseCallBack(std::function<void(bool)> block)
    {
        m_closeBlock = std::move(block);
    }

    std::size_t signedInCount() const { return m_signedIn.size(); }
    int32_t remaining() const { return m_remaining; }
    QPushButton *againButton() const { return m_againButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    void finish(bool again);

private:
    void redraw();

    std::shared_ptr<RollCallDataModel> m_model;
    std::function<void(bool)> m_closeBlock;
    std::set<int64_t> m_signedIn;
    int32_t m_remaining = 0;
    QTimer *m_timer = nullptr;
    QPointer<QLabel> m_label;
    QPointer<QPushButton> m_againButton;
    QPointer<QPushButton> m_closeButton;
};
