/*
 * Opens the answer-time picker, turns its four digit wheels by button or by direct call, and
 * checks the digits shown and the answer given. Each test builds an OpenPicker, which shows the
 * window and records each callback. Confirming turns the digits into seconds, and a confirmed
 * 00:00 counts as no limit. An answer is given once, even if the window is shown again.
 */
#include "votes/VoteAskTimeWindowController.h"

#include <gtest/gtest.h>

namespace {

struct PickerAnswer
{
    bool noLimit = false;
    bool isAuto = false;
    int64_t seconds = -1;
};

// A picker opened as the paper list opens it, with every answer recorded.
struct OpenPicker
{
    explicit OpenPicker(int64_t paperTime)
        : picker("VoteAskTimeWindowController", paperTime)
    {
        // The callback captures this, so an OpenPicker has to stay where it was built and must not
        // be copied or moved.
        picker.setTimeCallBack([this](bool noLimit, bool isAuto, int64_t seconds) {
            answers.push_back({noLimit, isAuto, seconds});
        });
        picker.showWindow();
    }
    QString shown() const
    {
        using W = VoteEditRules::AnswerTimeWheels;
        return QStringLiteral("%1%2:%3%4")
            .arg(picker.shownDigit(W::TenMinutes))
            .arg(picker.shownDigit(W::Minutes))
            .arg(picker.shownDigit(W::TenSeconds))
            .arg(picker.shownDigit(W::Seconds));
    }
    VoteAskTimeWindowController picker;
    std::vector<PickerAnswer> answers;
};

} // namespace

TEST(VoteAskTimeWindowControllerTest, OpensAt0500WhateverThePapersTime)
{
    // The value 330 would read 05:30 if the paper's time were used; the negative and the huge
    // value must not disturb the start either.
    for (int64_t paperTime : {int64_t(0), int64_t(330), int64_t(-5), int64_t(1) << 40}) {
        OpenPicker open(paperTime);
        EXPECT_EQ(open.shown(), "05:00") << paperTime;
        EXPECT_FALSE(open.picker.isAuto());
        EXPECT_FALSE(open.picker.autoButton()->isChecked());
    }
}

TEST(VoteAskTimeWindowControllerTest, TheButtonsTurnTheirOwnWheelAndTheNumbersFollow)
{
    using W = VoteEditRules::AnswerTimeWheels;
    OpenPicker open(0);
    // From 05:00: seconds down wraps to 9, tens of seconds up from 5 wraps to 0, minutes up from
    // 9 wraps to 0 without touching the tens.
    open.picker.downButton(W::Seconds)->click();
    EXPECT_EQ(open.shown(), "05:09");
    // Tens of seconds run from 0 to 5, so six steps make a full turn back to 05:09.
    for (int i = 0; i < 6; ++i)
        open.picker.upButton(W::TenSeconds)->click();
    EXPECT_EQ(open.shown(), "05:09");
    open.picker.tenSecDownButtonClick();
    EXPECT_EQ(open.shown(), "05:59");
    // Five steps take the minutes from 5 over 9 to 0, with no carry into the tens of minutes.
    for (int i = 0; i < 5; ++i)
        open.picker.minUpButtonClick();
    EXPECT_EQ(open.shown(), "00:59");
    // The tens of minutes go down to 9, not 5, which makes 99:59 the largest time.
    open.picker.tenMinDownButtonClick();
    EXPECT_EQ(open.shown(), "90:59");
    open.picker.minDownButtonClick();
    EXPECT_EQ(open.shown(), "99:59");

    open.picker.sureButton()->click();
    ASSERT_EQ(open.answers.size(), 1u);
    EXPECT_FALSE(open.answers[0].noLimit);
    // 99 * 60 + 59 = 5999.
    EXPECT_EQ(open.answers[0].seconds, 5999);
    EXPECT_FALSE(open.picker.isVisible());
}

TEST(VoteAskTimeWindowControllerTest, NoLimitAnswersAndEachAnswerComesOnce)
{
    struct Case
    {
        const char *name;
        bool tickAuto;
        bool byNoLimitButton;
        PickerAnswer expected;
    };
    // Both buttons report no limit with 0 seconds here; the automatic flag follows the box.
    const Case cases[] = {
        {"00:00 confirmed is no limit", false, false, {true, false, 0}},
        {"no-limit button with the box", true, true, {true, true, 0}},
        {"no-limit button without it", false, true, {true, false, 0}},
    };
    for (const Case &c : cases) {
        OpenPicker open(300);
        // Five steps down from the opening 05:00 reach 00:00.
        for (int i = 0; i < 5; ++i)
            open.picker.minDownButtonClick();
        ASSERT_EQ(open.shown(), "00:00") << c.name;
        if (c.tickAuto)
            open.picker.autoButton()->click();
        EXPECT_EQ(open.picker.isAuto(), c.tickAuto) << c.name;
        CustomButton *button
            = c.byNoLimitButton ? open.picker.noLimitButton() : open.picker.sureButton();
        button->click();
        // A second press on a window reopened by hand answers nothing more.
        open.picker.show();
        button->click();
        ASSERT_EQ(open.answers.size(), 1u) << c.name;
        EXPECT_EQ(open.answers[0].noLimit, c.expected.noLimit) << c.name;
        EXPECT_EQ(open.answers[0].isAuto, c.expected.isAuto) << c.name;
        EXPECT_EQ(open.answers[0].seconds, c.expected.seconds) << c.name;
    }
}
