#pragma once

#include "ui/CustomButton.h"
#include "ui/WindowController.h"
#include "votes/VoteEditRules.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <functional>

// The answer-time picker: four digit wheels (mm:ss, up to 99:59), each turned by its own up and
// down buttons, an auto box, a confirm button and a no-limit button. It opens at 05:00 with the
// box cleared and stores nothing itself: the time callback runs at most once, just before the
// window closes (00:00 counts as no limit).
class VoteAskTimeWindowController : public WindowController
{
    Q_OBJECT
public:
    using TimeCallBack = std::function<void(bool noLimit, bool isAuto, int64_t seconds)>;
    using Wheel = VoteEditRules::AnswerTimeWheels::Wheel;

    // time: the paper's answer time in whole seconds; the picker still opens at 05:00.
    VoteAskTimeWindowController(const QString &windowNibName,
                                int64_t time,
                                QWidget *parent = nullptr);

    void setTimeCallBack(TimeCallBack callBack) { m_timeCallBack = std::move(callBack); }

    int64_t tenMinNum() const
    {
        return m_wheels.digit(VoteEditRules::AnswerTimeWheels::TenMinutes);
    }
    int64_t minNum() const { return m_wheels.digit(VoteEditRules::AnswerTimeWheels::Minutes); }
    int64_t tenSecNum() const
    {
        return m_wheels.digit(VoteEditRules::AnswerTimeWheels::TenSeconds);
    }
    int64_t secNum() const { return m_wheels.digit(VoteEditRules::AnswerTimeWheels::Seconds); }
    bool isAuto() const { return m_isAuto; }

    CustomButton *upButton(Wheel wheel) const { return m_upButtons[wheel]; }
    CustomButton *numButton(Wheel wheel) const { return m_numButtons[wheel]; }
    CustomButton *downButton(Wheel wheel) const { return m_downButtons[wheel]; }
    CustomButton *autoButton() const { return m_autoButton; }
    CustomButton *sureButton() const { return m_sureButton; }
    CustomButton *noLimitButton() const { return m_noLimitButton; }
    // The digit each number button shows.
    int64_t shownDigit(Wheel wheel) const;

    void tenMinUpButtonClick() { turn(VoteEditRules::AnswerTimeWheels::TenMinutes, true); }
    void tenMinDownButtonClick() { turn(VoteEditRules::AnswerTimeWheels::TenMinutes, false); }
    void minUpButtonClick() { turn(VoteEditRules::AnswerTimeWheels::Minutes, true); }
    void minDownButtonClick() { turn(VoteEditRules::AnswerTimeWheels::Minutes, false); }
    void tenSecUpButtonClick() { turn(VoteEditRules::AnswerTimeWheels::TenSeconds, true); }
    void tenSecDownButtonClick() { turn(VoteEditRules::AnswerTimeWheels::TenSeconds, false); }
    void secUpButtonClick() { turn(VoteEditRules::AnswerTimeWheels::Seconds, true); }
    void secDownButtonClick() { turn(VoteEditRules::AnswerTimeWheels::Seconds, false); }
    void autoButtonClick();
    void sureButtonClick();
    void noLimitButtonClick();

    // The ten digit pictures "countdown_0" … "countdown_9".
    static QList<QPixmap> numImageArray();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    void turn(Wheel wheel, bool up);
    void showDigit(Wheel wheel);
    void finish(bool noLimit, int64_t seconds);

    VoteEditRules::AnswerTimeWheels m_wheels;
    bool m_isAuto = false;
    TimeCallBack m_timeCallBack;
    std::array<QPointer<CustomButton>, 4> m_upButtons;
    std::array<QPointer<CustomButton>, 4> m_numButtons;
    std::array<QPointer<CustomButton>, 4> m_downButtons;
    QPointer<CustomButton> m_colonButton;
    QPointer<CustomButton> m_autoButton;
    QPointer<QLabel> m_autoLabel;
    QPointer<CustomButton> m_sureButton;
    QPointer<CustomButton> m_noLimitButton;
};
