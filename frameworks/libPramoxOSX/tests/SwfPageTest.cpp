#include "frameworks/libPramoxOSX/src/SwfPage.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

#include <gtest/gtest.h>

using namespace pramox;

namespace {

std::string jpegOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes.toStdString();
}

// A tag header the way the format spells it: code in the top ten bits, short length below.
std::string tag(uint16_t code, const std::string &body)
{
    std::string out(2, '\0');
    const auto header = static_cast<uint16_t>((code << 6) | body.size());
    std::memcpy(out.data(), &header, 2);
    return out + body;
}

} // namespace

TEST(SwfPageTest, PageMovieCarriesThePictureAndOneFramePerStep)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const std::string jpeg = jpegOf(picture);
    const std::string swf = swfPage(jpeg, 64, 48, 595, 842, 3);

    ASSERT_EQ(swf.substr(0, 4), std::string("FWS\x08", 4));
    uint32_t length = 0;
    std::memcpy(&length, swf.data() + 4, 4);
    EXPECT_EQ(length, swf.size());

    const auto info = readSwf(swf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->widthTwips, 595 * 20);
    EXPECT_EQ(info->heightTwips, 842 * 20);
    EXPECT_EQ(info->frames, 3);
    ASSERT_EQ(info->jpegs.size(), 1u);
    EXPECT_EQ(info->jpegs[0], jpeg);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(info->jpegs[0]), "JPEG"));
    EXPECT_EQ(decoded.size(), QSize(64, 48));
    EXPECT_NEAR(QColor(decoded.pixel(32, 24)).red(), 200, 8);
}

TEST(SwfPageTest, BlankPageHasNoPicture)
{
    const auto info = readSwf(blankSwfPage(960, 540));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frames, 1);
    EXPECT_TRUE(info->jpegs.empty());
    EXPECT_EQ(info->widthTwips, 960 * 20);
}

TEST(SwfPageTest, MalformedMoviesAreRefused)
{
    const std::string good = blankSwfPage(100, 100);
    const auto withLength = [](std::string swf) {
        const auto length = static_cast<uint32_t>(swf.size());
        std::memcpy(swf.data() + 4, &length, 4);
        return swf;
    };
    std::string compressed = good;
    compressed[0] = 'C';
    std::string wrongLength = good;
    wrongLength[4] = static_cast<char>(wrongLength[4] + 1);
    // The End tag's two bytes removed: the tags run off the end.
    const std::string noEnd = withLength(good.substr(0, good.size() - 2));
    // A tag claiming more bytes than follow.
    const std::string overlong = withLength(good.substr(0, good.size() - 2) + tag(9, "") + "\xff");
    // One ShowFrame more than the header counts.
    const std::string extraFrame
        = withLength(good.substr(0, good.size() - 2) + tag(1, "") + tag(0, ""));
    // Script: a DoAction tag before the end.
    const std::string script
        = withLength(good.substr(0, good.size() - 2) + tag(12, std::string(1, '\0')) + tag(0, ""));
    const std::string trailing = withLength(good + "x");

    const struct
    {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 8)},
        {"compressed", compressed},
        {"length field", wrongLength},
        {"no end tag", noEnd},
        {"tag past the end", overlong},
        {"frame count", extraFrame},
        {"script", script},
        {"bytes after the end", trailing},
        {"not a movie", std::string("FWS\x08garbage")},
    };
    EXPECT_TRUE(readSwf(good));
    for (const auto &c : cases)
        EXPECT_FALSE(readSwf(c.bytes)) << c.what;
}

TEST(SwfPageTest, PageXmlIsValidAndHostileXmlIsRefused)
{
    EXPECT_TRUE(validPageXml(pageXml(3, 595, 842, 1, true)));
    EXPECT_TRUE(validPageXml(pageXml(0, 960, 540, 1, false)));
    const char *bad[] = {
        "",
        "<page>",
        "<page></pag>",
        "<slide/>",
        "not xml",
        "<?xml version=\"1.0\"?><!DOCTYPE page [<!ENTITY a \"aaaa\">]><page>&a;</page>",
        "<page/><page/>",
    };
    for (const char *xml : bad)
        EXPECT_FALSE(validPageXml(xml)) << xml;
}
