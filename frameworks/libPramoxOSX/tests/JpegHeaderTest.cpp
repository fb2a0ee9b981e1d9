/*
 * Checks that jpegSize finds the picture size by walking the segment markers, without decoding
 * pixels. One table mixes JPEGs encoded by Qt with byte strings built by hand, where each refused
 * entry breaks the marker sequence in one way.
 */
#include "frameworks/libPramoxOSX/src/JpegHeader.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <string>

#include <gtest/gtest.h>

using namespace pramox;

namespace {

// Encodes a real picture, so that the reader also meets the tables and application segments of an
// actual encoder. Progressive writing gives the frame header a different marker from the baseline
// one.
std::string jpeg(int width, int height, bool progressive = false)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(picture));
    return bytes.toStdString();
}

// A JPEG start, the segments given, then the start of a scan.
std::string segments(const std::string &body)
{
    return std::string("\xFF\xD8", 2) + body + std::string("\xFF\xDA\x00\x02", 4);
}

} // namespace

TEST(JpegHeaderTest, ReadsTheFrameSizeFromTheMarkersAndRefusesWhatIsNoFrame)
{
    // A baseline frame header of 300 × 200 (SOF0: length 11, precision 8, lines, samples, one
    // component).
    const std::string frame("\xFF\xC0\x00\x0B\x08\x00\xC8\x01\x2C\x01\x01\x11\x00", 13);
    const std::string huffman("\xFF\xC4\x00\x04\x00\x00", 6); // DHT, whose code lies in SOF's range
    const std::string comment(std::string("\xFF\xFE\x00\x05", 4) + "abc");
    std::string cutShort = jpeg(40, 30);
    // Keeps the JPEG start but ends before the frame header.
    cutShort.resize(30);
    // In the hand-made frame the lines come first: 00 C8 is 200 and 01 2C is 300, so reading them
    // in the wrong order would give 200 × 300. The overlong comment claims 0x4000, or 16384 bytes,
    // with only the scan start behind it.
    const struct
    {
        const char *what;
        std::string bytes;
        int width; // -1: refused
        int height;
    } cases[] = {
        {"a baseline JPEG", jpeg(240, 135), 240, 135},
        {"a progressive JPEG", jpeg(17, 240, true), 17, 240},
        {"a frame after a comment and a table", segments(comment + huffman + frame), 300, 200},
        {"fill bytes before a marker", segments(std::string("\xFF\xFF", 2) + frame), 300, 200},
        {"a restart marker, which has no length",
         segments(std::string("\xFF\xD0", 2) + frame),
         300,
         200},
        {"the scan before any frame", segments(comment), -1, -1},
        {"a segment longer than the file", segments(std::string("\xFF\xFE\x40\x00", 4)), -1, -1},
        {"a frame header cut short",
         segments(std::string("\xFF\xC0\x00\x05\x08\x00\xC8", 7)),
         -1,
         -1},
        {"a file cut before its frame", cutShort, -1, -1},
        {"bytes between the segments", segments(comment + "x" + frame), -1, -1},
        {"no JPEG start", frame, -1, -1},
        {"nothing", std::string(), -1, -1},
    };
    for (const auto &c : cases) {
        int width = -1;
        int height = -1;
        EXPECT_EQ(jpegSize(c.bytes, width, height), c.width >= 0) << c.what;
        // For refused input only the return value is checked, not what width and height hold.
        if (c.width >= 0) {
            EXPECT_EQ(width, c.width) << c.what;
            EXPECT_EQ(height, c.height) << c.what;
        }
    }
}
