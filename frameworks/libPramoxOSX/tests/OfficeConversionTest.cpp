#include "frameworks/libPramoxOSX/src/DocumentConverter.h"
#include "frameworks/libPramoxOSX/src/SwfPage.h"
#include "frameworks/libPramoxOSX/tests/TestDataFile.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace pramox;

// Office documents go through the office program the machine has installed (scripts/install-deps
// installs one), as a teacher's upload does: two documents written by another program, each
// becoming one page per printed page, of the printed page's size.
TEST(OfficeConversionTest, TextDocumentsAndPresentationsBecomeTheirPrintedPages)
{
    setOfficeProgram({});
    ASSERT_FALSE(QStandardPaths::findExecutable("soffice").isEmpty())
        << "no office program: scripts/install-deps installs one";
    const struct
    {
        const char *file;
        size_t pages;
        int width; // points
        int height;
    } cases[] = {
        {"lesson-text.docx", 2, 595, 842}, // A4 portrait
        {"slides.pptx", 3, 720, 540},      // 4:3 slides
    };
    for (const auto &c : cases) {
        std::atomic<bool> cancelled{false};
        std::vector<int32_t> statuses;
        const auto document = DocumentConverter::convert(
            data(c.file),
            c.file,
            [&](int32_t status, int32_t) { statuses.push_back(status); },
            cancelled);
        ASSERT_TRUE(document) << c.file;
        EXPECT_EQ(statuses.back(), UploadStatus::Transcoding) << c.file;
        ASSERT_EQ(document->pages.size(), c.pages) << c.file;
        for (const ConvertedPage &page : document->pages) {
            EXPECT_EQ(page.width, c.width) << c.file;
            EXPECT_EQ(page.height, c.height) << c.file;
            const auto movie = readSwf(page.swf);
            ASSERT_TRUE(movie) << c.file;
            EXPECT_EQ(movie->jpegs.size(), 1u) << c.file;
        }
    }
}
