#pragma once

#include "tools/RollCallDataModel.h"
#include "ui/ToolWindow.h"
#include "ui/VxCircleProgressView.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

class CustomButton;
class QAbstractButton;
class QTableWidget;

// The teacher's roll call while it runs and its result. Counting: a ring fills over the whole
// roll call while the clock label counts from the duration down to 00:01, one tick a second; the
// window cannot be closed. Every sign-in ("receiveRollCallNotification") goes to the model and
// refreshes the signed count "signed/students" and the rate, during the count-down and after it.
// At the last tick the result shows: the students not signed in at that moment, each with a
// private-chat button, and a button that calls the roll again. Closing hands the close block
// whether the teacher asked to call again.
class RollCallTimeWindowController : public ToolWindow
{
    Q_OBJECT
public:
    static constexpr QSize ContentSize{420, 400};

    RollCallTimeWindowController(const QString &nibName,
                                 std::shared_ptr<RollCallDataModel> model,
                                 QWidget *parent = nullptr);
    ~RollCallTimeWindowController() override;

    void setWindowCloseCallBack(std::function<void(bool)> block)
    {
        m_closeBlock = std::move(block);
    }

    // One second of the roll call: the clock goes down by one, or the result shows when it is
    // at 1 or less.
    void timerUpdateProgress();
    void showResultView();
    void reCallButtonClick();
    // A result row's chat button (its tag is the row + 1000).
    void chatButtonClick(int tag);

    std::shared_ptr<RollCallDataModel> dataModel() const { return m_dataModel; }
    int32_t currentSec() const { return m_currentSec; }
    bool reCallFlag() const { return m_reCallFlag; }
    bool counting() const { return m_timer.isActive(); }
    QTimer *timer() { return &m_timer; }
    QStringList notSignArray() const { return m_notSignArray; }
    // The rows of the result table and their chat buttons.
    int numberOfRowsInTableView() const { return int(m_notSignArray.size()); }
    QAbstractButton *chatButton(int row) const;

    QLabel *signInNumLabel() const { return m_signInNumLabel; }
    QLabel *inClassRateLabel() const { return m_inClassRateLabel; }
    QLabel *timerLabel() const { return m_timerLabel; }
    QWidget *countDownView() const { return m_countDownView; }
    QWidget *resultView() const { return m_resultView; }
    QTableWidget *resTableView() const { return m_resTableView; }
    CustomButton *reCallButton() const { return m_reCallButton; }
    VxCircleProgressView *proView() const { return m_proView; }
    // The title strip's close button: hidden while the roll call counts down.
    QAbstractButton *windowCloseButton() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void updateProgress();
    void updateLabelInfo();
    void receiveRollCall(const QVariantMap &info);
    void reloadTable();
    void setWindowButtonsShown(bool closeShown);

    std::shared_ptr<RollCallDataModel> m_dataModel;
    std::function<void(bool)> m_closeBlock;
    QTimer m_timer;
    QStringList m_notSignArray;
    bool m_reCallFlag = false;
    bool m_closed = false;
    int32_t m_currentSec = 0;

    QPointer<QLabel> m_signInTitleLabel;
    QPointer<QLabel> m_signInNumLabel;
    QPointer<QLabel> m_inClassTitleLabel;
    QPointer<QLabel> m_inClassRateLabel;
    QPointer<QWidget> m_countDownView;
    QPointer<QWidget> m_progressView;
    QPointer<VxCircleProgressView> m_proView;
    QPointer<QLabel> m_timerLabel;
    QPointer<QLabel> m_countDownLabel;
    QPointer<QWidget> m_resultView;
    QPointer<QLabel> m_resTitleLabel;
    QPointer<QTableWidget> m_resTableView;
    QPointer<CustomButton> m_reCallButton;
};
