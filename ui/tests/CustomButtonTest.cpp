/*
 * Checks when and how CustomButton's properties reach what it draws. Fill, border, corners and
 * shadow are stored by setters and copied into the Layer by updateLayer, while the title has its
 * own path and takes its colour when it is built again. The enabled flags pick one of a stored
 * pair of colours or pictures. Several tests therefore read the button both before and after the
 * step that makes a change visible, and the order of their calls is part of what they check.
 */
#include "platform/ImageCatalogue.h"
#include "ui/CustomButton.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The components are divided by 256, not 255, so enabledFill's blue comes out as 254 in eight
// bits. A colour built from 2F9AFF is not equal to it.
const QColor defaultBorder = QColor::fromRgbF(91 / 256.0f, 92 / 256.0f, 99 / 256.0f);
const QColor enabledFill = QColor::fromRgbF(47 / 256.0f, 154 / 256.0f, 255 / 256.0f);
const QColor disabledFill = QColor::fromRgbF(71 / 256.0f, 75 / 256.0f, 89 / 256.0f);
const QColor disabledText = QColor::fromRgbF(120 / 256.0f, 123 / 256.0f, 128 / 256.0f);

} // namespace

// updateLayer comes first because the tests read the layer as the last update left it.
TEST(CustomButtonTest, NewButtonLook)
{
    CustomButton button;
    button.updateLayer();
    const CustomButton::Layer &layer = button.layer();
    EXPECT_EQ(layer.backgroundColor.alpha(), 0);
    EXPECT_EQ(layer.borderWidth, 1);
    EXPECT_EQ(layer.borderColor, defaultBorder);
    EXPECT_EQ(layer.cornerRadius, 2);
    EXPECT_EQ(layer.shadowOpacity, 0);
    EXPECT_EQ(button.titleColor(), QColor(Qt::white));
    EXPECT_EQ(button.storedAlignment(), Qt::AlignLeft);
    EXPECT_TRUE(button.textEnable());
}

// The offset acts as a switch only: (3, 3) still gives the fixed offset (1, 2) with radius 6, in
// the colour of the fill. Setting zero afterwards does not take the shadow away.
TEST(CustomButtonTest, AnyShadowOffsetGivesTheFixedShadowAndZeroLeavesIt)
{
    CustomButton button;
    button.setBackgroundColor(enabledFill);
    button.setShadowOffset(QSizeF(3, 3));
    button.updateLayer();
    EXPECT_EQ(button.layer().shadowOffset, QSizeF(1, 2));
    EXPECT_EQ(button.layer().shadowRadius, 6);
    EXPECT_EQ(button.layer().shadowOpacity, 1);
    EXPECT_EQ(button.layer().shadowColor, enabledFill);
    // A shadow falls outside the button's bounds, so clipping to them would hide it.
    EXPECT_FALSE(button.layer().masksToBounds);
    EXPECT_NE(button.graphicsEffect(), nullptr);

    button.setShadowOffset(QSizeF(0, 0));
    button.updateLayer();
    EXPECT_EQ(button.layer().shadowOffset, QSizeF(1, 2));
    EXPECT_EQ(button.layer().shadowRadius, 6);
    EXPECT_EQ(button.layer().shadowOpacity, 1);
}

// The old width of 1 is still in the layer after the setter; all pending values arrive together
// with the update.
TEST(CustomButtonTest, PropertiesShowOnlyAtTheNextLayerUpdate)
{
    CustomButton button;
    button.updateLayer();
    button.setBorderWidth(0);
    button.setCornerRadius(12);
    EXPECT_EQ(button.layer().borderWidth, 1);
    button.updateLayer();
    EXPECT_EQ(button.layer().borderWidth, 0);
    EXPECT_EQ(button.layer().cornerRadius, 12);
}

TEST(CustomButtonTest, DisablingShowsTheFillAtTheNextUpdateAndTheTextColourAtTheNextTitle)
{
    CustomButton button;
    button.setTextString("确定");
    button.loadEnableTextColor(Qt::white, disabledText);
    button.loadEnableBgColor(enabledFill, disabledFill);
    button.setTextEnable(true);
    button.updateLayer();
    EXPECT_EQ(button.layer().backgroundColor, enabledFill);

    button.setTextEnable(false);
    EXPECT_FALSE(button.textEnable());
    EXPECT_EQ(button.layer().backgroundColor, enabledFill);
    EXPECT_EQ(button.titleColor(), QColor(Qt::white));
    // The redisplay that follows the change of state is the next layer update.
    QCoreApplication::processEvents();
    EXPECT_EQ(button.layer().backgroundColor, disabledFill);
    EXPECT_EQ(button.titleColor(), QColor(Qt::white));

    // The text is the same as before, yet setting it builds the title again, and that is what
    // picks up the disabled colour. A shortcut for unchanged text would break this.
    button.setTextString("确定");
    EXPECT_EQ(button.titleColor(), disabledText);

    button.setTextEnable(true);
    // Setting the alignment builds the title again too, so the enabled colour returns without a
    // new text.
    button.setTextAlignment(Qt::AlignHCenter);
    EXPECT_EQ(button.titleColor(), QColor(Qt::white));
    EXPECT_EQ(button.storedAlignment(), Qt::AlignHCenter);
}

// A pair with one invalid colour is dropped whole. The valid half is not kept either: neither red
// nor disabledFill shows up, and the button keeps its white text and transparent fill.
TEST(CustomButtonTest, HalfAPairChangesNothing)
{
    CustomButton button;
    button.loadEnableTextColor(Qt::red, QColor());
    button.loadEnableBgColor(QColor(), disabledFill);
    button.setTextEnable(false);
    button.updateLayer();
    EXPECT_EQ(button.storedTextColor(), QColor(Qt::white));
    EXPECT_EQ(button.layer().backgroundColor.alpha(), 0);
}

TEST(CustomButtonTest, ImageEnableSwitchesPictureAndFill)
{
    CustomButton button;
    button.loadEnableImage("文档1-默认", "文档1-禁用");
    button.loadEnableBgColor(enabledFill, disabledFill);
    // Unlike setTextEnable, this switches the button's own picture and fill at once, with no layer
    // update or new title in between.
    button.setImageEnable(false);
    EXPECT_FALSE(button.imageEnable());
    EXPECT_EQ(button.backgroundColor(), disabledFill);
    EXPECT_EQ(button.image().toImage(), ImageCatalogue::imageNamed("文档1-禁用").toImage());
    button.setImageEnable(true);
    EXPECT_EQ(button.backgroundColor(), enabledFill);
    EXPECT_EQ(button.image().toImage(), ImageCatalogue::imageNamed("文档1-默认").toImage());
}

// The serif font at 30 pixels is there to be replaced: setTitle takes neither family nor size from
// the font the button had.
TEST(CustomButtonTest, TitleOperationUsesTheSystemFontAtTheGivenSize)
{
    CustomButton button;
    QFont serif("Noto Serif CJK SC");
    serif.setPixelSize(30);
    button.setFont(serif);
    button.setTitle("发送", QColor("#2F9AFF"), 14, Qt::AlignRight);
    EXPECT_EQ(button.text(), "发送");
    EXPECT_EQ(button.font().pixelSize(), 14);
    EXPECT_NE(button.font().family(), "Noto Serif CJK SC");
    EXPECT_EQ(button.titleColor(), QColor("#2F9AFF"));
    EXPECT_EQ(button.storedAlignment(), Qt::AlignRight);
    // The next title keeps colour, alignment and size.
    button.setTextString("重发");
    EXPECT_EQ(button.font().pixelSize(), 14);
    EXPECT_EQ(button.titleColor(), QColor("#2F9AFF"));
}

TEST(CustomButtonTest, ClickEmitsClickedAndDrawsTheFill)
{
    CustomButton button;
    button.resize(80, 30);
    button.setBackgroundColor(enabledFill);
    // Without a border, and with no title set, the middle of the 80 by 30 button at (40, 15) shows
    // nothing but the fill.
    button.setBorderWidth(0);
    button.updateLayer();
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    const QImage picture = button.grab().toImage();
    // rgb() reduces both sides to eight bits per component; the QColor itself holds sixteen, which
    // a grabbed pixel cannot give back.
    EXPECT_EQ(picture.pixelColor(40, 15).rgb(), enabledFill.rgb());
}
