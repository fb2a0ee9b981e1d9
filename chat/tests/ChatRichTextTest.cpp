/*
 * Exercises ChatRichText in both directions and on screen. Input runs are written as a rich line
 * and a plain line, received lines are parsed into text, emoji, break and picture items, and
 * fillDocument puts such items into a QTextDocument. The small builders below make the expected
 * items, so the parser tests compare whole lists, order included. Most tests are tables of named
 * cases, and SCOPED_TRACE puts the case name into a failure. The hostile cases check limits and
 * item kinds for both parsers rather than exact content.
 */
#include "chat/ChatEmoji.h"
#include "chat/ChatRichText.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <string>

#include <gtest/gtest.h>

namespace {

ChatContentItem text(const QString &value)
{
    return {ChatContentItem::Text, value};
}
// The value is the image name from the emoji table, such as emotion.hx.png, not the key the user
// picks, such as 害羞.
ChatContentItem emoji(const QString &value)
{
    return {ChatContentItem::Emoji, value};
}
ChatContentItem picture(const QString &value)
{
    return {ChatContentItem::Picture, value};
}
// Expected both for a <BR> in a received line and for a newline that was typed and read back.
const ChatContentItem lineBreak{ChatContentItem::LineBreak, QStringLiteral("\n")};

// The parsers take UTF-8 bytes while the writers return QString, so written lines pass through
// here before being read.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

TEST(ChatRichTextTest, TextMessagesAreWrittenFromTheInputRunsInOrder)
{
    const QString tag = ChatRichText::chatStyleString();
    // Spelled out in full because the cases below build their expectation from tag itself and
    // would not notice a change in it.
    EXPECT_EQ(tag,
              "<SPAN style =\"FONT-STYLE: normal; COLOR: #ffffff; FONT-SIZE: 12; "
              "FONT-WEIGHT: normal\">");
    struct Case
    {
        const char *name;
        // In a run, false marks typed text and true marks an emoji key.
        QList<ChatInputRun> runs;
        QString body;
        QString plain;
    };
    // In the rich form spaces become &nbsp;, markup characters become entities, and both "\n" and
    // U+2028 become <BR>. An emoji becomes an IMG there and its bracketed name in the plain form,
    // so 鼓掌1 and 鼓掌 have different images but the same plain text. A key the table lacks is kept
    // as bracketed text in both forms.
    const Case cases[] = {
        {"escapes", {{false, "a & b<c>"}}, "a&nbsp;&amp;&nbsp;b&lt;c&gt;", "a & b<c>"},
        {"line breaks",
         {{false, u"one\ntwo\u2028three"_qs}},
         "one<BR>two<BR>three",
         "one\ntwo\nthree"},
        // A typed "⌘" is a character, never a place for a picture.
        {"typed marker",
         {{false, u"⌘ ok"_qs}, {true, u"害羞"_qs}},
         u"⌘&nbsp;ok<IMG src=\"emotion\\emotion.hx.gif\" thePath custom=\"false\">"_qs,
         u"⌘ ok【害羞】"_qs},
        // A path outside the 13 short names travels as the table has it.
        {"own emoji",
         {{true, u"鼓掌1"_qs}, {true, u"鼓掌"_qs}},
         u"<IMG src=\"emotion\\emotion.clap.png\" thePath custom=\"false\"><IMG "
         u"src=\"emotion\\emotion.gz.gif\" thePath custom=\"false\">"_qs,
         u"【鼓掌】【鼓掌】"_qs},
        {"unknown key", {{true, u"不在表里"_qs}}, u"【不在表里】"_qs, u"【不在表里】"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ChatRichText::Outgoing out = ChatRichText::textMessage(c.runs);
        EXPECT_EQ(out.rich, tag + c.body + "</SPAN>");
        EXPECT_EQ(out.plain, c.plain);
    }
}

TEST(ChatRichTextTest, WhatIsWrittenReadsBackAsTheSameContent)
{
    const auto out = ChatRichText::textMessage(
        {{false, u"x.png & <b>⌘</b>"_qs}, {true, u"高兴"_qs}, {false, "\nbye"}});
    // The spaces were written as &nbsp; and have to come back as ordinary ones. The typed <b>
    // stays text, and the newline before "bye" becomes an item of its own.
    EXPECT_EQ(
        ChatRichText::parserRichText(utf8(out.rich)),
        (ChatContent{
            text(u"x.png & <b>⌘</b>"_qs), emoji("emotion.laugh.png"), lineBreak, text("bye")}));
    // Picture lines and text lines go to different parsers, so a text line with an emoji IMG must
    // not be taken for a picture line.
    EXPECT_FALSE(ChatRichText::isPictureText(utf8(out.rich)));

    // The "&" in the query checks that the address survives being written into an attribute and
    // read back unchanged.
    const QString pictureLine = ChatRichText::pictureMessage("https://pic.example/s.jpg?a=1&b=2",
                                                             "https://pic.example/full.jpg");
    ASSERT_TRUE(ChatRichText::isPictureText(utf8(pictureLine)));
    EXPECT_EQ(ChatRichText::parserImageText(utf8(pictureLine)),
              (ChatContent{picture("https://pic.example/s.jpg?a=1&b=2"),
                           picture("https://pic.example/full.jpg")}));
}

TEST(ChatRichTextTest, ReceivedTextLinesGiveTextBreaksAndTableEmojiOnly)
{
    struct Case
    {
        const char *name;
        std::string rich;
        ChatContent items;
    };
    // An emoji is accepted by its whole path, not just its last part: emotion.hx.png under another
    // folder gives nothing, while %5C counts as the backslash and the .gif form maps to the
    // table's .png name. Only the first span in document order is read, and only its direct
    // children: in "a<SPAN>b</SPAN><b>c</b>d" the nested b and c are dropped and the rest joins
    // into one item, "ad".
    const Case cases[] = {
        {"entities and a break",
         "<SPAN>a &amp; b<BR>c</SPAN>",
         {text("a & b"), lineBreak, text("c")}},
        {"gif form of a short name",
         "<SPAN><IMG src=\"emotion\\emotion.hx.gif\" custom=\"false\"></SPAN>",
         {emoji("emotion.hx.png")}},
        {"escaped separator",
         "<SPAN><img src=\"emotion%5Cemotion.think.png\"></SPAN>",
         {emoji("emotion.think.png")}},
        {"name outside the table", "<SPAN><IMG src=\"emotion\\emotion.zz.gif\"></SPAN>", {}},
        {"a path out of the folder",
         "<SPAN><IMG src=\"emotion\\../../../etc/emotion.hx.png\"><IMG "
         "src=\"/usr/share/emotion.hx.png\"></SPAN>",
         {}},
        // A text run is text, whatever it reads like.
        {"text naming a file", "<SPAN>emotion.hx.png</SPAN>", {text("emotion.hx.png")}},
        {"markup in entities", "<SPAN>&lt;img src=x&gt;</SPAN>", {text("<img src=x>")}},
        {"first span in document order",
         "<p><b><span>deep</span></b></p><span>second</span>",
         {text("deep")}},
        {"only its direct children", "<SPAN>a<SPAN>b</SPAN><b>c</b>d</SPAN>", {text("ad")}},
        {"no span", "<p>hello</p>", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChatRichText::parserRichText(c.rich), c.items);
    }
}

TEST(ChatRichTextTest, PictureLinesGiveTheFirstPairOfWebAddresses)
{
    // src holds the small picture and originalsrc the full one; the parser returns them in that
    // order.
    const std::string pair
        = "<IMG src=\"http://a.example/s.png\" originalsrc=\"http://a.example/f.png\">";
    struct Case
    {
        const char *name;
        std::string rich;
        ChatContent items;
    };
    // The two addresses stand or fall together: with a script address in src, the valid
    // originalsrc is dropped as well. Repeated elements do not add up, so five pairs still give
    // two items.
    const Case cases[] = {
        {"both addresses",
         "<SPAN>" + pair + "</SPAN>",
         {picture("http://a.example/s.png"), picture("http://a.example/f.png")}},
        {"no address", "<SPAN><IMG originalsrc=\"\"></SPAN>", {}},
        {"one address", "<SPAN><IMG src=\"http://a.example/s.png\" originalsrc></SPAN>", {}},
        {"five elements",
         "<SPAN>" + pair + pair + pair + pair + pair + "</SPAN>",
         {picture("http://a.example/s.png"), picture("http://a.example/f.png")}},
        {"a file address",
         "<SPAN><IMG src=\"file:///etc/passwd\" originalsrc=\"file:///etc/passwd\"></SPAN>",
         {}},
        {"a script address",
         "<SPAN><IMG src=\"javascript:alert(1)\" originalsrc=\"http://a.example/f.png\"></SPAN>",
         {}},
        {"a relative address", "<SPAN><IMG src=\"s.png\" originalsrc=\"f.png\"></SPAN>", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChatRichText::parserImageText(c.rich), c.items);
    }
}

// Hostile rich text: each gives text, table emoji or nothing, within the caps, and returns.
TEST(ChatRichTextTest, HostileRichTextGivesPlainContentOrNothing)
{
    const auto repeat = [](const std::string &part, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += part;
        return out;
    };
    struct Case
    {
        const char *name;
        std::string rich;
        int emojiItems; // how many emoji items it must give (-1: any within the cap)
    };
    // Eight bytes of "<b>x</b>" taken 131072 times make 1 MiB. The case with 1500 images expects
    // exactly MaxEmojiItems, so it holds only while that cap is at most 1500.
    const Case cases[] = {
        {"not HTML", "just some words, no markup at all", 0},
        {"unclosed tags", "<SPAN><b><i>open <IMG src=\"emotion\\emotion.hx.gif\"", -1},
        {"a megabyte of markup", "<SPAN>" + repeat("<b>x</b>", 131072) + "</SPAN>", 0},
        {"spans ten thousand deep", repeat("<SPAN>", 10000) + "core" + repeat("</SPAN>", 10000), 0},
        {"IMG without src", "<SPAN><IMG><IMG src><IMG src=\"\"></SPAN>", 0},
        {"thousands of images",
         "<SPAN>" + repeat("<IMG src=\"emotion\\emotion.hx.gif\">", 1500) + "</SPAN>",
         ChatRichText::MaxEmojiItems},
        {"thousands of breaks", "<SPAN>" + repeat("<BR>", 5000) + "</SPAN>", 0},
        {"invalid UTF-8", "<SPAN>a\xff\xfe\xc0\x80z\xed\xa0\x80</SPAN>", 0},
        {"NUL characters", std::string("<SPAN>a\0b<IMG\0 src=x></SPAN>", 29), 0},
        {"emoji names outside the table",
         "<SPAN><IMG src=\"emotion\\emotion.evil.gif\"><IMG src=\"emotion\\..\\..\\x.png\"><IMG "
         "src=\"emotion.hx.png\"></SPAN>",
         0},
        {"a long text", "<SPAN>" + std::string(60000, 'w') + "</SPAN>", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each input goes through both parsers, since neither may fail on a line meant for the
        // other. The expected emoji count applies to the first reading only.
        const ChatContent readings[]
            = {ChatRichText::parserRichText(c.rich), ChatRichText::parserImageText(c.rich)};
        for (const ChatContent &items : readings) {
            int chars = 0, emojiItems = 0, breaks = 0;
            for (const ChatContentItem &item : items) {
                if (item.kind == ChatContentItem::Text) {
                    chars += int(item.value.size());
                    // Zero characters have to be gone from the text, not passed on to the display.
                    EXPECT_FALSE(item.value.contains(QChar(0)));
                } else if (item.kind == ChatContentItem::Emoji) {
                    ++emojiItems;
                    EXPECT_TRUE(ChatEmoji::isEmojiImage(item.value)) << item.value.toStdString();
                } else if (item.kind == ChatContentItem::LineBreak) {
                    ++breaks;
                } else {
                    // No case holds a web address, so a picture item from either parser is an
                    // error.
                    ADD_FAILURE() << "a picture address from " << c.name;
                }
            }
            EXPECT_LE(chars, ChatRichText::MaxTextChars);
            EXPECT_LE(breaks, ChatRichText::MaxLineBreaks);
            // Tells the readings apart by address, which works because the loop variable is a
            // reference; a copy would never match.
            if (c.emojiItems >= 0 && &items == &readings[0]) {
                EXPECT_EQ(emojiItems, c.emojiItems);
            }
        }
    }
    // What the cases above keep, exactly.
    EXPECT_EQ(ChatRichText::parserRichText(std::string("<SPAN>a\0b</SPAN>", 16)),
              ChatContent{text("ab")});
    // Text over the cap is cut to exactly MaxTextChars rather than refused.
    EXPECT_EQ(ChatRichText::parserRichText("<SPAN>" + std::string(60000, 'w') + "</SPAN>"),
              ChatContent{text(QString(ChatRichText::MaxTextChars, 'w'))});
    // The letters sit inside <b> elements, not directly in the span, so none of them is kept.
    EXPECT_TRUE(
        ChatRichText::parserRichText("<SPAN>" + repeat("<b>x</b>", 131072) + "</SPAN>").isEmpty());
}

TEST(ChatRichTextTest, TextItemsAreDrawnAsTextAndOnlyTableEmojiAsPictures)
{
    struct Case
    {
        const char *name;
        ChatContent items;
        QStringList style;
        QString plainText;
        int pictures;
        QColor colour;
    };
    const QStringList white = ChatRichText::currentStyleArray();
    // A picture shows up in the plain text as U+FFFC. An emoji item outside the table leaves
    // neither picture nor text, and a style list without a colour entry falls back to black
    // instead of the usual white.
    const Case cases[] = {
        {"a text naming a picture",
         {text("emotion.hx.png")},
         white,
         "emotion.hx.png",
         0,
         Qt::white},
        {"an emoji", {text("hi "), emoji("emotion.hx.png")}, white, u"hi \uFFFC"_qs, 1, Qt::white},
        {"an emoji item the table lacks", {emoji("../../etc/x.png")}, white, "", 0, Qt::white},
        {"markup stays text", {text("<b>x</b>")}, white, "<b>x</b>", 0, Qt::white},
        {"no colour entry", {text("x")}, {"12", "normal", "normal"}, "x", 0, Qt::black},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        ChatRichText::fillDocument(doc, c.items, c.style);
        // Each run of text stands between its direction isolates.
        EXPECT_EQ(doc.toPlainText().remove(QChar(0x2068)).remove(QChar(0x2069)), c.plainText);
        int pictures = 0;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            // A fragment is a stretch of one character format, so identical pictures side by side
            // could count as one; the cases hold at most one each.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isImageFormat())
                    ++pictures;
                else
                    EXPECT_EQ(format.foreground().color(), c.colour);
            }
        }
        EXPECT_EQ(pictures, c.pictures);
    }
}

// A direction override in a message turns its own run of text only: what follows an emoji stays
// in reading order after it, and the bubble reads left to right.
TEST(ChatRichTextTest, DirectionMarksStayInsideTheirRunOfText)
{
    QTextDocument doc;
    // U+202E forces right-to-left order until it is closed. Without isolates around the first run
    // it would reach on past the emoji and put "xyz" to its left.
    ChatRichText::fillDocument(doc,
                               {text(u"\u202Eabc"_qs), emoji("emotion.hx.png"), text("xyz")},
                               ChatRichText::currentStyleArray());
    doc.setTextWidth(400);
    ASSERT_GT(doc.size().width(), 0); // lays the text out
    const QTextBlock block = doc.begin();
    const QTextLine line = block.layout()->lineAt(0);
    ASSERT_TRUE(line.isValid());
    const QString shown = block.text();
    // The picture occupies a single replacement character in the block's text, so its index can be
    // looked up like a letter's.
    const int picture = int(shown.indexOf(QChar::ObjectReplacementCharacter));
    // Only the last run contains an "x", so this finds the start of "xyz".
    const int x = int(shown.indexOf(u'x'));
    ASSERT_GE(picture, 0);
    // First the stored order is confirmed, then the drawn order: cursorToX turns the two indexes
    // into horizontal positions, which must increase the same way.
    ASSERT_GT(x, picture);
    EXPECT_LT(line.cursorToX(picture), line.cursorToX(x));
    EXPECT_EQ(block.layout()->textOption().textDirection(), Qt::LeftToRight);
}
