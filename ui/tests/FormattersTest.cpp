#include "ui/CustomContentFormatter.h"
#include "ui/CustomFieldFormatter.h"
#include "ui/OnlyDoubleValueFormatter.h"
#include "ui/OnlyIntegerValueFormatter.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Outcome
{
    bool accepted;
    QString text;
    qsizetype caret;
};

// One edit: the text before it, the range it replaced and what was put there.
Outcome
edit(Formatter &formatter, const QString &before, TextRange replaced, const QString &inserted)
{
    QString proposed = before;
    proposed.replace(replaced.location, replaced.length, inserted);
    TextRange selection{replaced.location + inserted.size(), 0};
    const bool accepted
        = formatter.isPartialStringValid(&proposed, &selection, before, replaced, nullptr);
    return {accepted, proposed, selection.location};
}

// Types text at the end of the current text, as the field does, keeping what is taken.
QString type(Formatter &formatter, QString text, const QString &keys)
{
    for (const QChar key : keys) {
        const Outcome outcome = edit(formatter, text, TextRange{text.size(), 0}, QString(key));
        if (outcome.accepted)
            text += key;
        else if (outcome.text != text + key)
            text = outcome.text;
    }
    return text;
}

} // namespace

TEST(LengthFormatterTest, KeepsOnlyWhatFits)
{
    CustomContentFormatter content;
    content.setMaximumLength(5);
    CustomFieldFormatter field;
    field.setMaximumLength(5);

    Outcome o = edit(content, "abcd", {4, 0}, "xyz");
    EXPECT_FALSE(o.accepted);
    EXPECT_EQ(o.text, "abcdx");
    EXPECT_EQ(o.caret, 5);

    o = edit(field, "abcd", {4, 0}, "xyz");
    EXPECT_EQ(o.text, "ABCDX");
    EXPECT_EQ(o.caret, 5);

    // Text that fits is taken as typed, never upper-cased.
    o = edit(field, "abc", {3, 0}, "e");
    EXPECT_TRUE(o.accepted);
    EXPECT_EQ(o.text, "abce");

    // A full field with two characters selected: a long paste keeps its first two characters.
    o = edit(content, "abcde", {1, 2}, "12345");
    EXPECT_EQ(o.text, "a12de");
    EXPECT_EQ(o.caret, 3);

    // Text already beyond the maximum outside the selection: the edit is refused.
    CustomContentFormatter three;
    three.setMaximumLength(3);
    o = edit(three, "abcde", {5, 0}, "f");
    EXPECT_FALSE(o.accepted);
    EXPECT_EQ(o.text, "abcdef");

    // A character written as two code units is never cut in half.
    o = edit(three, "ab", {2, 0}, QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(o.text, "ab");
    EXPECT_EQ(o.caret, 2);
}

TEST(OnlyIntegerValueFormatterTest, AcceptanceTable)
{
    OnlyIntegerValueFormatter formatter;
    formatter.setMaximumLength(3);
    int beeps = 0;
    formatter.setBeep([&] { ++beeps; });
    const struct
    {
        const char *text;
        bool accepted;
        bool beep;
    } cases[] = {
        {"", true, false},
        {"12", true, false},
        {"1234", false, false},
        {"12a", false, true},
        {"0", false, false},
        {"00", false, false},
        {"-5", true, false},
        {"+7", true, false},
        {" 7", true, false},
        {"-", false, true},
        {"a", false, true},
        {"1.5", false, true},
    };
    for (const auto &c : cases) {
        beeps = 0;
        QString replacement;
        EXPECT_EQ(formatter.isPartialStringValid(QString(c.text), &replacement, nullptr),
                  c.accepted)
            << c.text;
        EXPECT_EQ(beeps, c.beep ? 1 : 0) << c.text;
    }
    EXPECT_EQ(OnlyIntegerValueFormatter::scanInt("99999999999"), 2147483647);
    EXPECT_EQ(OnlyIntegerValueFormatter::scanInt("-2147483648"), -2147483647 - 1);
}

TEST(OnlyDoubleValueFormatterTest, TypingADecimalNumber)
{
    OnlyDoubleValueFormatter formatter;
    // The point never comes first, and says so in the log.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(edit(formatter, "", {0, 0}, ".").accepted);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("第一个数字不能为小数点"),
              std::string::npos);

    EXPECT_EQ(type(formatter, "", "1.5"), "1.5");
    EXPECT_TRUE(formatter.hasPoint());
    // A further digit at the end, and a second point, are refused.
    EXPECT_FALSE(edit(formatter, "1.5", {3, 0}, "5").accepted);
    EXPECT_FALSE(edit(formatter, "1.5", {3, 0}, ".").accepted);
    // Digits go only directly before or after the point.
    EXPECT_TRUE(edit(formatter, "1.5", {1, 0}, "2").accepted);
    EXPECT_FALSE(edit(formatter, "1.5", {0, 0}, "2").accepted);
    EXPECT_FALSE(edit(formatter, "12.5", {1, 0}, "3").accepted);
    EXPECT_FALSE(edit(formatter, "1.5", {3, 0}, "x").accepted);
    // Deleting is always allowed; once the point is gone a new one is taken.
    EXPECT_TRUE(edit(formatter, "1.5", {1, 1}, "").accepted);
    EXPECT_TRUE(edit(formatter, "15", {2, 0}, ".").accepted);
    // A paste is judged by its first character.
    EXPECT_TRUE(edit(formatter, "", {0, 0}, "3.14").accepted);
}

TEST(OnlyDoubleValueFormatterTest, TextThatArrivedWithAPointTakesNoSecondOne)
{
    OnlyDoubleValueFormatter formatter;
    // "3.14" was set by the program (or pasted after a digit): the formatter never saw its point.
    EXPECT_FALSE(edit(formatter, "3.14", {4, 0}, ".").accepted);
    EXPECT_FALSE(edit(formatter, "3.14", {0, 0}, "9").accepted);
}

TEST(FormatterTest, ObjectValuesAreCopiesOfStrings)
{
    CustomContentFormatter formatter;
    EXPECT_EQ(formatter.stringForObjectValue(QString("abc")), "abc");
    EXPECT_TRUE(formatter.stringForObjectValue(QVariant(12)).isEmpty());
    QVariant value;
    EXPECT_TRUE(formatter.getObjectValue(&value, "abc", nullptr));
    EXPECT_EQ(value.toString(), "abc");
}

TEST(FormatterTest, FieldsJudgeTypingAndPasting)
{
    QLineEdit content;
    auto *contentFormatter = new CustomContentFormatter(&content);
    contentFormatter->setMaximumLength(5);
    contentFormatter->attachTo(&content);
    content.show();
    QTest::keyClicks(&content, "abcdxyz");
    EXPECT_EQ(content.text(), "abcdx");
    content.setSelection(1, 2);
    content.insert("12345");
    EXPECT_EQ(content.text(), "a12dx");
    EXPECT_EQ(content.cursorPosition(), 3);

    QLineEdit code;
    auto *codeFormatter = new CustomFieldFormatter(&code);
    codeFormatter->setMaximumLength(4);
    codeFormatter->attachTo(&code);
    code.show();
    code.insert("abc");
    EXPECT_EQ(code.text(), "abc");
    code.insert("defg");
    EXPECT_EQ(code.text(), "ABCD");

    QLineEdit integer;
    auto *integerFormatter = new OnlyIntegerValueFormatter(&integer);
    integerFormatter->setBeep([] {});
    integerFormatter->setMaximumLength(3);
    integerFormatter->attachTo(&integer);
    integer.show();
    QTest::keyClicks(&integer, "12a34");
    EXPECT_EQ(integer.text(), "123");

    QLineEdit decimal;
    auto *decimalFormatter = new OnlyDoubleValueFormatter(&decimal);
    decimalFormatter->attachTo(&decimal);
    decimal.show();
    QTest::keyClicks(&decimal, ".1.5.5");
    EXPECT_EQ(decimal.text(), "1.5");
    // Typing just before the point is allowed.
    decimal.setCursorPosition(1);
    QTest::keyClicks(&decimal, "2");
    EXPECT_EQ(decimal.text(), "12.5");
}
