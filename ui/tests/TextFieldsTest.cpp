/*
 * Drives the text field widgets with synthetic mouse and key events and checks the links they
 * report, the cursor and the pixels they draw. The link tests share a fixture whose link is too
 * wide for its field, and take their points on the link from the field's own hyperlinkInfos(), so
 * these move along with the font. Mouse events go straight to the widget and are handled before
 * the helper returns; exposure and focus depend on the window system and are waited for.
 */
#include "testsupport/TestWait.h"
#include "ui/CustomFormatTextField.h"
#include "ui/CustomTextField.h"
#include "ui/VerticaCenterFieldCell.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTextDocument>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Keeps the reported urls in order and is not cleared between clicks, so the size is a running
// total and a link reported twice by one click shows up.
struct LinkRecorder : CustomTextFieldDelegate
{
    void hyperlinkToUrl(const QString &url) override { urls.append(url); }
    QStringList urls;
};

struct ObjectLinkRecorder
    : QObject
    , LinkRecorder
{};

void click(QWidget *widget, QPointF at)
{
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(
        QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// With no button held, Qt drops a move sent to a widget without mouse tracking, so the hover
// checks also depend on the field having tracking on.
void hover(QWidget *widget, QPointF at)
{
    QMouseEvent move(
        QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// A field whose link wraps onto two lines.
struct WrappedLink
{
    WrappedLink()
    {
        field.resize(140, 100);
        AttributedString text("请访问 ");
        // The text before the link is four characters long and the link 36, which gives the range
        // {4, 36} expected below.
        text.appendLink("the download page of the new version", "https://example.org/download");
        text.append(" 下载。");
        field.setAttributedStringValue(text);
        field.setDelegate(&recorder);
        field.show();
    }
    CustomTextField field;
    LinkRecorder recorder;
};

} // namespace

TEST(CustomTextFieldTest, WrappedLinkHasOneRecordPerLine)
{
    WrappedLink f;
    const QList<CustomTextField::HyperlinkInfo> infos = f.field.hyperlinkInfos();
    ASSERT_GE(infos.size(), 2);
    for (const CustomTextField::HyperlinkInfo &info : infos) {
        EXPECT_EQ(info.url, "https://example.org/download");
        // Each record carries the range of the whole link, not the part on its own line.
        EXPECT_EQ(info.range, (TextRange{4, 36}));
        EXPECT_GT(info.rect.width(), 0);
    }
    EXPECT_LT(infos[0].rect.bottom(), infos[1].rect.bottom());
}

TEST(CustomTextFieldTest, PointingHandOverEveryLineOfTheLink)
{
    WrappedLink f;
    const QList<CustomTextField::HyperlinkInfo> infos = f.field.hyperlinkInfos();
    for (const CustomTextField::HyperlinkInfo &info : infos) {
        hover(&f.field, info.rect.center());
        EXPECT_EQ(f.field.cursor().shape(), Qt::PointingHandCursor);
    }
    // Near the bottom edge of the 100-high field, off the link: the hand must not stay once the
    // pointer has left.
    hover(&f.field, QPointF(2, 95));
    EXPECT_NE(f.field.cursor().shape(), Qt::PointingHandCursor);
}

TEST(CustomTextFieldTest, ClickOnEitherLineReportsTheLinkOnce)
{
    WrappedLink f;
    const QList<CustomTextField::HyperlinkInfo> infos = f.field.hyperlinkInfos();
    click(&f.field, infos[0].rect.center());
    EXPECT_EQ(f.recorder.urls, QStringList{"https://example.org/download"});
    click(&f.field, infos[1].rect.center());
    EXPECT_EQ(f.recorder.urls.size(), 2);

    // Outside the link nothing is reported.
    click(&f.field, QPointF(3, 8));
    click(&f.field, QPointF(130, 95));
    EXPECT_EQ(f.recorder.urls.size(), 2);
}

TEST(CustomTextFieldTest, PlainTextIsNeverMarkupAndAGoneDelegateIsNotCalled)
{
    CustomTextField field;
    field.resize(200, 40);
    field.setStringValue("<a href='x'>x</a>");
    EXPECT_EQ(field.textView()->toPlainText(), "<a href='x'>x</a>");
    EXPECT_TRUE(field.hyperlinkInfos().isEmpty());

    AttributedString text;
    text.appendLink("link", "https://example.org");
    field.setAttributedStringValue(text);
    auto recorder = std::make_unique<ObjectLinkRecorder>();
    field.setDelegate(recorder.get());
    // Destroyed while still set as the delegate; the click below lands on the link and passes by
    // not calling into it.
    recorder.reset();
    EXPECT_EQ(field.delegate(), nullptr);
    field.show();
    click(&field, field.hyperlinkInfos().first().rect.center());
}

TEST(VerticaCenterFieldCellTest, CentresOneLineVertically)
{
    const QRectF title = VerticaCenterFieldCell::titleRectForBounds(QRectF(0, 0, 100, 40), 16);
    // 12 from the top edge is 12 from the bottom edge for a 16-high line in 40.
    EXPECT_EQ(title.y(), 12);
    // Only the top edge moves: the height stays 40, so the rectangle ends at 52, below the bounds.
    EXPECT_EQ(title.height(), 40);
    EXPECT_EQ(VerticaCenterFieldCell::titleRectForBounds(QRectF(0, 10, 100, 40), 16).y(), 22);

    VerticaCenterFieldCell cell;
    cell.resize(100, 40);
    cell.setText("<b>名称</b>");
    EXPECT_EQ(cell.textFormat(), Qt::PlainText);
    EXPECT_NEAR(
        cell.titleRectForBounds(QRectF(cell.rect())).y(), (40 - cell.textHeight()) / 2, 1e-9);
}

TEST(CustomFormatTextFieldTest, LightFrameAndFocusRingWhileTyping)
{
    QWidget window;
    window.resize(200, 60);
    auto *field = new CustomFormatTextField(&window);
    field->setGeometry(10, 10, 150, 30);
    auto *other = new QLineEdit(&window);
    other->setGeometry(10, 45, 50, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
    other->setFocus();
    const QRgb highlight = field->palette().color(QPalette::Highlight).rgb();
    QImage picture = field->grab().toImage();
    // In a 30-high field (0, 15) is the middle of the left edge, where the frame is; (1, 15) is
    // one pixel further in, where the focus ring shows.
    EXPECT_EQ(picture.pixelColor(0, 15).rgb(), CustomFormatTextField::frameColor().rgb());
    EXPECT_NE(picture.pixelColor(1, 15).rgb(), highlight);

    // A widget has the focus only while its window is active, and activation arrives later from
    // the window system, hence the wait.
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(TestWait::until([&] { return field->hasFocus(); }));
    picture = field->grab().toImage();
    EXPECT_EQ(picture.pixelColor(1, 15).rgb(), highlight);
    QTest::keyClicks(field, "abc");
    EXPECT_EQ(field->text(), "abc");
}
