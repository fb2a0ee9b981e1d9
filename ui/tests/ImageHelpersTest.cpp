/*
 * Checks the picture helpers on small images whose results can be worked out by hand. The tests
 * cover fitting a picture into an area, writing it out as raw bytes, stretching it between fixed
 * caps and copying vector paths. Each group also feeds in empty or unsuitable input and expects an
 * empty result, nullptr or no value instead of a crash. The stretching tests share a three-band
 * picture, so a pixel's colour tells which piece it came from.
 */
#include "ui/BezierPathConversions.h"
#include "ui/ImageHelper.h"
#include "ui/SizeScale.h"
#include "ui/Stretchable.h"

#include <QPainter>

#include <vector>

#include <gtest/gtest.h>

TEST(SizeScaleTest, FitsThePictureInsideTheArea)
{
    // The smaller of the two scales wins and the result is centred: 1000 / 500 = 2 and 600 / 200 =
    // 3, so 500 × 200 becomes 1000 × 400 with (600 - 400) / 2 = 100 above it. In the second row
    // 1920 × 1080 lands just under 800 × 450, is cut to 799 × 449, and the offset 75.5 is cut to
    // 75.
    const struct
    {
        QSizeF area;
        QSizeF picture;
        QRectF fitted;
    } cases[] = {
        {QSizeF(1000, 600), QSizeF(500, 200), QRectF(0, 100, 1000, 400)},
        // The scale is taken in single precision and the sizes are cut towards zero.
        {QSizeF(800, 600), QSizeF(1920, 1080), QRectF(0, 75, 799, 449)},
        {QSizeF(400, 400), QSizeF(100, 200), QRectF(100, 0, 200, 400)},
        {QSizeF(0, 0), QSizeF(100, 200), QRectF(0, 0, 0, 0)},
        // A picture without area cannot be scaled.
        {QSizeF(800, 600), QSizeF(0, 1080), QRectF(0, 0, 0, 0)},
        {QSizeF(800, 600), QSizeF(0, 0), QRectF(0, 0, 0, 0)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SizeScale::getImageScaleFromRect(c.area, c.picture), c.fitted)
            << c.picture.width() << "x" << c.picture.height();
}

TEST(ImageHelperTest, BottomUpBlueGreenRedRows)
{
    // Two different marked pixels on opposite corners reveal both the row order and the channel
    // order; one colour alone would not.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 1, QColor(10, 20, 30));
    // Rows are packed without padding: 2 pixels × 3 bytes × 2 rows = 12. The filler byte appears
    // nowhere in the expected result, so a byte left unwritten would show.
    std::vector<uint8_t> buffer(12, 0xAA);
    ASSERT_EQ(ImageHelper::convertImageToBitmapRGB(image, buffer.data(), qsizetype(buffer.size())),
              buffer.data());
    const std::vector<uint8_t> expected = {
        255,
        255,
        255,
        30,
        20,
        10, // bottom row first
        0,
        0,
        255,
        255,
        255,
        255 // the top-left red pixel is the third pixel
    };
    EXPECT_EQ(buffer, expected);
}

TEST(ImageHelperTest, TooSmallABufferIsRefusedAndLeftAlone)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // 4 × 3 pixels at 3 bytes each make 36, so the buffer below is one byte short.
    EXPECT_EQ(ImageHelper::bitmapByteCount(image), 36);
    std::vector<uint8_t> buffer(35, 0xAA);
    EXPECT_EQ(ImageHelper::convertImageToBitmapRGB(image, buffer.data(), qsizetype(buffer.size())),
              nullptr);
    // The size is checked before anything is written: a refused call leaves no partial picture.
    EXPECT_EQ(buffer, std::vector<uint8_t>(35, 0xAA));
    EXPECT_EQ(ImageHelper::convertImageToBitmapRGB(QImage(), buffer.data(), 35), nullptr);
    EXPECT_EQ(ImageHelper::convertImageToBitmapRGB(image, nullptr, 100), nullptr);
}

TEST(ImageHelperTest, TransparencyIsPremultiplied)
{
    // This format stores colour unmultiplied, so the full red of 255 survives until the conversion
    // scales it by alpha.
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 128));
    uint8_t bytes[3] = {};
    ASSERT_NE(ImageHelper::convertImageToBitmapRGB(image, bytes, 3), nullptr);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    // 255 × 128 / 255 = 128, with one step allowed for rounding. Red is last because the bytes run
    // blue, green, red.
    EXPECT_NEAR(bytes[2], 128, 1);
}

namespace {

// Three bands of ten points: red, green, blue, along the given direction.
QImage bands(Qt::Orientation orientation)
{
    // The bands run along the 30-point side; the other side is just 4 points wide.
    QImage image(orientation == Qt::Horizontal ? QSize(30, 4) : QSize(4, 30),
                 QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        const QRect band
            = orientation == Qt::Horizontal ? QRect(i * 10, 0, 10, 4) : QRect(0, i * 10, 4, 10);
        painter.fillRect(band, colors[i]);
    }
    return image;
}

} // namespace

TEST(StretchableTest, HorizontalCapsStayAndTheMiddleStretches)
{
    const QImage result
        = Stretchable::stretchableImageWithLeftCapWidth(bands(Qt::Horizontal), 10, 100, 10);
    // The result is 10 + 100 + 10 wide: red covers x = 0 to 9, green 10 to 109 and blue 110 to
    // 119.
    ASSERT_EQ(result.size(), QSize(120, 4));
    EXPECT_EQ(result.pixelColor(5, 2), QColor(Qt::red));
    // The middle ten points of the picture fill the hundred in between.
    EXPECT_EQ(result.pixelColor(25, 2), QColor(Qt::green));
    EXPECT_EQ(result.pixelColor(60, 2), QColor(Qt::green));
    EXPECT_EQ(result.pixelColor(95, 2), QColor(Qt::green));
    EXPECT_EQ(result.pixelColor(115, 2), QColor(Qt::blue));
}

TEST(StretchableTest, VerticalCapsStayAndTheMiddleStretches)
{
    const QImage result = Stretchable::stretchableImageWithTop(bands(Qt::Vertical), 10, 100, 10);
    ASSERT_EQ(result.size(), QSize(4, 120));
    EXPECT_EQ(result.pixelColor(2, 5), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(2, 60), QColor(Qt::green));
    EXPECT_EQ(result.pixelColor(2, 115), QColor(Qt::blue));
}

TEST(StretchableTest, EmptyPiecesAndOversizedCapsDoNotBreakIt)
{
    const QImage noMiddle
        = Stretchable::stretchableImageWithLeftCapWidth(bands(Qt::Horizontal), 10, 0, 10);
    // With a middle of 0 the two caps meet, so x = 15 is already in the blue right cap.
    ASSERT_EQ(noMiddle.size(), QSize(20, 4));
    EXPECT_EQ(noMiddle.pixelColor(15, 2), QColor(Qt::blue));
    // Caps of 40 exceed the 30-point picture, yet the result still has the full size asked for, 40
    // + 5 + 40 = 85.
    const QImage oversized
        = Stretchable::stretchableImageWithLeftCapWidth(bands(Qt::Horizontal), 40, 5, 40);
    EXPECT_EQ(oversized.size(), QSize(85, 4));
    // A null picture, or pieces that add up to nothing, gives a null image.
    EXPECT_TRUE(Stretchable::stretchableImageWithTop(QImage(), 1, 1, 1).isNull());
    EXPECT_TRUE(
        Stretchable::stretchableImageWithLeftCapWidth(bands(Qt::Horizontal), 0, 0, 0).isNull());
}

TEST(StretchableTest, SwatchNeedsTwoSides)
{
    EXPECT_TRUE(Stretchable::swatchWithColor(Qt::red, QSize(0, 5)).isNull());
    EXPECT_TRUE(Stretchable::swatchWithColor(Qt::red, QSize(5, 0)).isNull());
    const QImage swatch = Stretchable::swatchWithColor(QColor("#2F9AFF"), QSize(3, 2));
    ASSERT_EQ(swatch.size(), QSize(3, 2));
    // The far corner, pixel (2, 1) of a 3 × 2 swatch, shows that the fill reaches the last column
    // and row.
    EXPECT_EQ(swatch.pixelColor(2, 1), QColor("#2F9AFF"));
}

TEST(BezierPathConversionsTest, CopiesElementsAndClosesOnlyWhenAsked)
{
    // An empty path yields no value, so callers must test the optional before using it.
    EXPECT_FALSE(cgpath::CGPath(QPainterPath()).has_value());
    EXPECT_FALSE(BezierPathQuartzUtilities::quartzPath(QPainterPath()).has_value());

    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    // A curve is stored as three elements, so the path holds 1 + 1 + 3 = 5.
    path.cubicTo(15, 5, 15, 10, 10, 15);
    const QPainterPath copy = cgpath::CGPath(path).value();
    ASSERT_EQ(copy.elementCount(), path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        EXPECT_EQ(copy.elementAt(i).type, path.elementAt(i).type);
        EXPECT_EQ(QPointF(copy.elementAt(i)), QPointF(path.elementAt(i)));
    }
    // The plain copy stays open and ends where the curve ended.
    EXPECT_EQ(copy.currentPosition(), QPointF(10, 15));

    const QPainterPath closed = BezierPathQuartzUtilities::quartzPath(path).value();
    // Closing adds one line back to the start, which makes 6 elements and moves the end from (10,
    // 15) to (0, 0).
    EXPECT_EQ(closed.currentPosition(), QPointF(0, 0));
    EXPECT_EQ(closed.elementCount(), path.elementCount() + 1);
    // An already closed path gains nothing.
    const QPainterPath again = BezierPathQuartzUtilities::quartzPath(closed).value();
    EXPECT_EQ(again.elementCount(), closed.elementCount());
}
