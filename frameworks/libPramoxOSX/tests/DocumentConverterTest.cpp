/*
 * Turns sample files into pages of SWF data with JPEG thumbnails and checks both the pages and the
 * status steps reported on the way. Most tests go through convertFile, which converts on the
 * calling thread and gathers the steps as pairs of status and percent; one uses a started
 * converter and waits for its finish callback. The fixture replaces the office program around each
 * test, so the result for an office file does not depend on the machine. A conversion that
 * succeeds ends at Transcoding 100, while one that fails gives no document and ends with status 4
 * or 5.
 */
#include "frameworks/libPramoxOSX/src/DocumentConverter.h"
#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/SwfPage.h"
#include "frameworks/libPramoxOSX/tests/TestDataFile.h"
#include "testsupport/TestWait.h"

#include <QBuffer>
#include <QImage>

#include <condition_variable>
#include <mutex>
#include <utility>

#include <gtest/gtest.h>

using namespace pramox;

namespace {

using Steps = std::vector<std::pair<int32_t, int32_t>>;

// Steps are appended, not replaced, so each run needs a fresh vector. The flag stays false here,
// so a run ends only by itself.
std::optional<ConvertedDocument> convertFile(const std::string &path, Steps &steps)
{
    std::atomic<bool> cancelled{false};
    return DocumentConverter::convert(
        path, "name", [&](int32_t s, int32_t p) { steps.emplace_back(s, p); }, cancelled);
}

class DocumentConverterTest : public ::testing::Test
{
protected:
    // A program path that leads nowhere makes office files fail on every machine, even one with an
    // office suite installed.
    void SetUp() override { setOfficeProgram("/nonexistent/office"); }
    // The setting is not part of the fixture object, so it has to be taken back or later tests
    // would inherit it.
    void TearDown() override { setOfficeProgram({}); }
};

} // namespace

TEST_F(DocumentConverterTest, PdfBecomesOnePagePerPdfPage)
{
    Steps steps;
    const auto document = convertFile(data("two-pages.pdf"), steps);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->type, PdfType);
    // Transcoding counts finished pages: with two pages, 50 after the first and 100 after the
    // second.
    EXPECT_EQ(steps,
              (Steps{{UploadStatus::Started, 0},
                     {UploadStatus::Uploading, 100},
                     {UploadStatus::Transcoding, 0},
                     {UploadStatus::Transcoding, 50},
                     {UploadStatus::Transcoding, 100}}));
    ASSERT_EQ(document->pages.size(), 2u);
    const ConvertedPage &second = document->pages[1];
    // The two pages differ in orientation, 595 x 842 and then 842 x 595, so a size taken from the
    // first page for all would show here.
    EXPECT_EQ(second.width, 842);
    EXPECT_EQ(second.height, 595);
    EXPECT_TRUE(validPageXml(second.xml));
    // Page ids count from 0, so the second page carries 1.
    EXPECT_NE(second.xml.find("id=\"1\""), std::string::npos);
    const auto movie = readSwf(second.swf);
    ASSERT_TRUE(movie);
    // SWF measures in twips, 20 to a pixel: 842 * 20 = 16840.
    EXPECT_EQ(movie->widthTwips, 842 * 20);
    EXPECT_EQ(movie->frames, 1);
    ASSERT_EQ(movie->jpegs.size(), 1u);
    QImage page;
    ASSERT_TRUE(page.loadFromData(QByteArray::fromStdString(movie->jpegs[0]), "JPEG"));
    EXPECT_EQ(page.width(), PagePixels);
    // The PDF fills a blue rectangle from the bottom-left corner; the top-right stays white.
    EXPECT_GT(QColor(page.pixel(page.width() / 8, page.height() * 7 / 8)).blue(), 150);
    // Colours are held to bounds and not to exact values, because JPEG is lossy.
    EXPECT_LT(QColor(page.pixel(page.width() / 8, page.height() * 7 / 8)).red(), 100);
    EXPECT_GT(QColor(page.pixel(page.width() - 5, 5)).red(), 240);
}

TEST_F(DocumentConverterTest, PictureBecomesOnePageOfItsSize)
{
    Steps steps;
    const auto document = convertFile(data("picture.png"), steps);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->type, 6);
    ASSERT_EQ(document->pages.size(), 1u);
    EXPECT_EQ(document->pages[0].width, 40);
    EXPECT_EQ(document->pages[0].height, 30);
    // The converter's own last step is Transcoding 100; Done is reported only by an upload to the
    // class.
    EXPECT_EQ(steps.back(), std::make_pair(UploadStatus::Transcoding, 100));
    const auto movie = readSwf(document->pages[0].swf);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->jpegs.size(), 1u);
}

TEST_F(DocumentConverterTest, EveryPageGetsASmallPictureOfItselfAsItsThumbnail)
{
    const struct
    {
        const char *file;
        int longerSide; // of each page's thumbnail, which keeps the page's proportions
    } cases[] = {
        {"two-pages.pdf", ThumbnailPixels}, // pages of 595 x 842 and 842 x 595 points
        {"picture.png", 40},                // 40 x 30 pixels: small already, kept at its size
    };
    for (const auto &c : cases) {
        Steps steps;
        const auto document = convertFile(data(c.file), steps);
        ASSERT_TRUE(document) << c.file;
        for (const ConvertedPage &page : document->pages) {
            EXPECT_TRUE(validThumbnail(page.thumbnail)) << c.file;
            QImage thumbnail;
            ASSERT_TRUE(thumbnail.loadFromData(QByteArray::fromStdString(page.thumbnail), "JPEG"))
                << c.file;
            EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), c.longerSide) << c.file;
            // The casts matter: as integers 40 / 30 would be 1, not 1.33. The tolerance is for
            // sides rounded to whole pixels, which cannot keep 595 : 842 exactly.
            EXPECT_NEAR(double(thumbnail.width()) / thumbnail.height(),
                        double(page.width) / page.height,
                        0.02)
                << c.file;
        }
    }
    // The thumbnail shows the page: the PDF's blue rectangle at the bottom left, white at the
    // top right.
    Steps steps;
    const auto pdf = convertFile(data("two-pages.pdf"), steps);
    ASSERT_TRUE(pdf);
    QImage first;
    ASSERT_TRUE(first.loadFromData(QByteArray::fromStdString(pdf->pages[0].thumbnail), "JPEG"));
    const QColor corner = first.pixelColor(first.width() / 8, first.height() * 7 / 8);
    EXPECT_GT(corner.blue(), 150);
    EXPECT_LT(corner.red(), 100);
    EXPECT_GT(first.pixelColor(first.width() - 3, 3).red(), 240);
}

// A thumbnail has to pass on format, width, height and byte count. Width and height go over the
// limit by one pixel in separate rows, so a check that looked at only one side would fail a row.
TEST(ThumbnailCheckTest, TakesOnlySmallJpegPictures)
{
    const auto encoded = [](QSize size, const char *format) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        return bytes.toStdString();
    };
    // Zeros after the end of the JPEG data leave the picture itself as it was; the string is then
    // one byte over the limit.
    std::string padded = encoded({100, 80}, "JPEG");
    padded.resize(limits::ThumbnailBytes + 1, '\0');
    const struct
    {
        const char *what;
        std::string bytes;
        bool taken;
    } cases[] = {
        {"JPEG at the largest size", encoded({ThumbnailPixels, ThumbnailPixels}, "JPEG"), true},
        {"JPEG wider than a thumbnail", encoded({ThumbnailPixels + 1, 10}, "JPEG"), false},
        {"JPEG taller than a thumbnail", encoded({10, ThumbnailPixels + 1}, "JPEG"), false},
        {"PNG", encoded({100, 80}, "PNG"), false},
        {"JPEG beyond the byte limit", padded, false},
        {"a JPEG start and nothing more", std::string("\xFF\xD8\xFF\xE0", 4), false},
        {"nothing", std::string(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(validThumbnail(c.bytes), c.taken) << c.what;
}

// The steps tell where a file failed. A missing one goes from Started straight to 4, upload
// failed; one that can be read passes Uploading 100 and Transcoding 0 and ends with 5, transcoding
// failed, without any page progress between.
TEST_F(DocumentConverterTest, BadFilesEndWithTheirFailure)
{
    const struct
    {
        const char *file;
        Steps steps;
    } cases[] = {
        {"missing.pdf", {{0, 0}, {4, 0}}},
        {"cut-short.pdf", {{0, 0}, {1, 100}, {2, 0}, {5, 0}}},
        {"huge-page.pdf", {{0, 0}, {1, 100}, {2, 0}, {5, 0}}},
        {"pixel-bomb.png", {{0, 0}, {1, 100}, {2, 0}, {5, 0}}},
        {"not-a-picture.jpg", {{0, 0}, {1, 100}, {2, 0}, {5, 0}}},
        {"lesson.docx", {{0, 0}, {1, 100}, {2, 0}, {5, 0}}},
        {"notes.xyz", {{0, 0}, {1, 100}, {2, 0}, {5, 0}}},
    };
    for (const auto &c : cases) {
        Steps steps;
        EXPECT_FALSE(convertFile(data(c.file), steps)) << c.file;
        EXPECT_EQ(steps, c.steps) << c.file;
    }
}

TEST_F(DocumentConverterTest, WorkerThreadReportsAndCanBeStopped)
{
    // Guards everything the two callbacks write, since they run while this thread waits.
    std::mutex mutex;
    std::condition_variable finishedCondition;
    bool finished = false;
    std::optional<ConvertedDocument> result;
    Steps steps;
    // Declared after the variables its callbacks refer to, so it is destroyed before them.
    DocumentConverter converter;
    const auto mainThread = std::this_thread::get_id();
    bool offMainThread = true;
    converter.start(
        data("two-pages.pdf"),
        "two-pages.pdf",
        [&](int32_t s, int32_t p) {
            std::lock_guard lock(mutex);
            // One report on the main thread turns this false for good; later reports cannot set it
            // back.
            offMainThread = offMainThread && std::this_thread::get_id() != mainThread;
            steps.emplace_back(s, p);
        },
        [&](std::optional<ConvertedDocument> document) {
            std::lock_guard lock(mutex);
            result = std::move(document);
            finished = true;
            finishedCondition.notify_all();
        });
    {
        // The predicate covers a conversion that finished before the wait began as well as a
        // spurious wake-up. The inner block gives the mutex back before cancel() is called.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(finishedCondition.wait_for(
            lock, std::chrono::milliseconds(TestWait::deadlineMs()), [&] { return finished; }));
    }
    // Cancelling after the finish must not take away the result already delivered; both pages are
    // still expected below.
    converter.cancel();
    EXPECT_TRUE(offMainThread);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pages.size(), 2u);

    // Stopped before it begins to read: the upload fails.
    std::atomic<bool> cancelled{true};
    Steps stopped;
    EXPECT_FALSE(DocumentConverter::convert(
        data("two-pages.pdf"),
        "x",
        [&](int32_t s, int32_t p) { stopped.emplace_back(s, p); },
        cancelled));
    // These are the same two steps as for a missing file, although this PDF is a good one.
    EXPECT_EQ(stopped, (Steps{{0, 0}, {4, 0}}));
}
