#include "ui/TransferString.h"

#include <gtest/gtest.h>

TEST(TransferStringTest, EscapesMarkupSpacesAndLineBreaksOnce)
{
    const struct
    {
        QString text;
        QString escaped;
    } cases[] = {
        {"a<b & c", "a&lt;b&nbsp;&amp;&nbsp;c"},
        {"x > y", "x&nbsp;&gt;&nbsp;y"},
        // A typed entity is escaped, but the entities written by the table are not escaped again.
        {"&lt;", "&amp;lt;"},
        // CR LF is one line break.
        {"one\r\ntwo", "one<BR>two"},
        {"one\ntwo\rthree", "one<BR>two<BR>three"},
        {QString("one") + QChar(0x2028) + "two", "one<BR>two"},
        {"\r\n\r\n", "<BR><BR>"},
        {"", ""},
        {"纯文本", "纯文本"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TransferString::getEscapeString(c.text), c.escaped) << c.text.toStdString();
}

TEST(TransferStringTest, UnescapesEachStepOnceInOrder)
{
    const struct
    {
        QString escaped;
        QString text;
    } cases[] = {
        // "&amp;" turns into "&" after "&lt;" was looked for: the result stays "&lt;".
        {"&amp;lt;", "&lt;"},
        {"a&lt;b&gt;c&nbsp;d&amp;e", "a<b>c d&e"},
        {"one<BR>two<br>three", "one\ntwo\nthree"},
        // Tags are matched as written: only the line break comes in both cases.
        {"<Br>", "<Br>"},
        {"<DIV>x</DIV>", "<DIV>x</DIV>"},
        {"<div>x</div>", "x"},
        // Only the opening paragraph tag is a line break; the closing one stays.
        {"<p>x</p>", "\nx</p>"},
        {"&#47;&#92;&quot;&#39;", "/\\\"'"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TransferString::getOriginaString(c.escaped), c.text) << c.escaped.toStdString();
}

TEST(TransferStringTest, TypedTextComesBackAsTyped)
{
    const QString typed = "if a < b && c > d:\n  print(\"<ok>\") // 完成 &amp;";
    EXPECT_EQ(TransferString::getOriginaString(TransferString::getEscapeString(typed)), typed);
}

TEST(TransferStringTest, EscapingMatchesTheTableAppliedStepByStep)
{
    // The table, each step over the whole text in order.
    const std::pair<QString, QString> table[] = {
        {"&", "&amp;"},
        {"<", "&lt;"},
        {">", "&gt;"},
        {" ", "&nbsp;"},
        {"\r\n", "<BR>"},
        {"\n", "<BR>"},
        {"\r", "<BR>"},
        {QString(QChar(0x2028)), "<BR>"},
    };
    const QString alphabet = QString("&<> \r\nab;lt") + QChar(0x2028);
    quint32 seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = round % 12;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            text += alphabet[int((seed >> 16) % quint32(alphabet.size()))];
        }
        QString expected = text;
        for (const auto &[from, to] : table)
            expected.replace(from, to);
        ASSERT_EQ(TransferString::getEscapeString(text), expected) << text.toStdString();
    }
}
