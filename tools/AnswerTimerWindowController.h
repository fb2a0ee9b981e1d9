#pragma once

#include "tools/CardDataConnectModel.h"
#include "ui/AttributedString.h"
#include "ui/CommonTitleView.h"
#include "ui/CustomButton.h"
#include "ui/ToolWindow.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <memory>

class CardRateView;

// The teacher's running card: a clock since the window opened, the answers against the class's
// students, the right answer, the share of right answers, one rate view per option and a table of
// every student's answer. The button stops the card (publishes the result and files the report)
// and, pressed again, asks for a new card; closing the window ends the card and calls the close
// block with whether a new card was asked for. A result the library does not take (the room is
// reconnecting, or it refuses) leaves the card running with a notice.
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
    void stopButtonClick();
    // One second of the clock.
    void tick();
    // Hides the window for good without ending the card (another teacher published one): its
    // later closing ends nothing and calls nothing.
    void orderOut()
    {
        m_closed = true;
        m_timer.stop();
        hide();
    }

    bool completeCard() const { return m_completeCard; }
    bool openFlag() const { return m_openFlag; }
    QString clockText() const;
    // The title with the clock: "答题卡" in grey, then the time.
    AttributedString titleString() const;
    CommonTitleView *titleView() const { return m_titleView; }
    QTimer *timer() { return &m_timer; }
    CustomButton *stopButton() const { return m_stopButton; }
    QWidget *ansStatisticalView() const { return m_ansStatisticalView; }
    QWidget *bottomView() const { return m_bottomView; }
    QLabel *ansPersonNumLabel() const { return m_ansPersonNumLabel; }
    QLabel *correctAnsLabel() const { return m_correctAnsLabel; }
    QLabel *rateAnsLabel() const { return m_rateAnsLabel; }
    QTableWidget *ansTableView() const { return m_ansTableView; }
    const QList<CardRateView *> &rateViews() const { return m_rateViews; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void updateStuAnsResult(const QVariantMap &info);
    void addRateViews();
    void updateRateViews();
    void updateTopInfos();
    void reloadTable();
    void showCloseButton(bool shown);

    std::shared_ptr<CardDataConnectModel> m_model;
    std::function<void(bool)> m_closeBlock;
    bool m_completeCard = false;
    bool m_openFlag = false;
    bool m_closed = false;
    uint64_t m_seconds = 0;
    QTimer m_timer;
    QPointer<CommonTitleView> m_titleView;
    QPointer<QLabel> m_ansPersonNumLabel;
    QPointer<QLabel> m_correctAnsLabel;
    QPointer<QLabel> m_rateAnsLabel;
    QPointer<QWidget> m_ansStatisticalView;
    QPointer<QTableWidget> m_ansTableView;
    QPointer<QWidget> m_bottomView;
    QPointer<CustomButton> m_stopButton;
    QList<CardRateView *> m_rateViews;
};
