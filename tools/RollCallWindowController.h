#pragma once

#include "tools/RollCallDataModel.h"
#include "ui/ToolWindow.h"

#include <QPointer>

#include <functional>
#include <memory>

class CustomButton;

// The teacher's roll-call start: three round buttons choose 10, 20 or 30 seconds, and the start
// button (enabled once a duration is chosen) starts the roll call in the class. The service's
// refusal shows as a toast and the window stays; once started the window closes and hands its
// model, with the class's students as they were when the window opened, to the completion block.
// Closing it without a started roll call ends the teacher's roll call (the tool store's
// rollCallStart).
class RollCallWindowController : public ToolWindow
{
    Q_OBJECT
public:
    using CompleteCallBack = std::function<void(std::shared_ptr<RollCallDataModel>)>;

    // The window's content below its title strip.
    static constexpr QSize ContentSize{360, 190};

    explicit RollCallWindowController(const QString &nibName = "RollCallWindowController",
                                      QWidget *parent = nullptr);
    ~RollCallWindowController() override;

    void setCompleteCallBack(CompleteCallBack block) { m_complete = std::move(block); }
    std::shared_ptr<RollCallDataModel> dataModel();
    bool rollCallContinue() const { return m_rollCallContinue; }

    void tenSButtonClick();
    void twentySButtonClick();
    void thirtySButtonClick();
    void startButtonClick();
    // The start button is enabled exactly when a duration is chosen.
    void updateStartButtonState();

    CustomButton *tenSButton() const { return m_tenSButton; }
    CustomButton *twentySButton() const { return m_twentySButton; }
    CustomButton *thirtySButton() const { return m_thirtySButton; }
    CustomButton *startButton() const { return m_startButton; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseDuration(int32_t seconds, CustomButton *chosen);
    void showToastWindow(const QString &text);

    QPointer<CustomButton> m_tenSButton;
    QPointer<CustomButton> m_twentySButton;
    QPointer<CustomButton> m_thirtySButton;
    QPointer<CustomButton> m_startButton;
    std::shared_ptr<RollCallDataModel> m_dataModel;
    bool m_rollCallContinue = false;
    bool m_closed = false;
    CompleteCallBack m_complete;
};
