#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Poppler {
class Document;
}

namespace pramox {

// One converted page: its size in page points, SWF data, XML description and thumbnail (a
// small JPEG picture of the page for the page lists; empty for a page that has none).
struct ConvertedPage
{
    int16_t width = 0;
    int16_t height = 0;
    std::string swf;
    std::string xml;
    std::string thumbnail;
};

// Document types of uploaded files, by extension (the client's icons follow them); 0 for a file
// the class cannot show.
int32_t documentTypeOf(const QString &fileName);
bool isOfficeType(int32_t type);
bool isImageType(int32_t type);
constexpr int32_t PdfType = 7;

// The page pictures are drawn at most this many pixels along their longer side.
constexpr int PagePixels = 1600;
// A thumbnail has at most this many pixels along its longer side.
constexpr int ThumbnailPixels = 240;

// A PDF file's pages, drawn one at a time with Poppler. Files that do not load, are locked, have
// no page or more pages than a document may hold give no PdfPages.
class PdfPages
{
public:
    static std::unique_ptr<PdfPages> load(const QByteArray &bytes, std::string &error);
    ~PdfPages();

    int count() const { return m_count; }
    // The page at index as a picture, and its size in page points; false for a page that does
    // not draw or whose size is not a page size.
    bool render(int index, QImage &picture, QSize &points) const;

private:
    PdfPages() = default;
    std::unique_ptr<Poppler::Document> m_document;
    int m_count = 0;
};

// A picture file as one page: the picture scaled to PagePixels, its page size its pixel size.
// Files that do not decode, or claim more than MaxImagePixels, give false.
constexpr int64_t MaxImagePixels = 100'000'000;
bool imagePage(const QByteArray &bytes, QImage &picture, QSize &points, std::string &error);

// The page's data: the picture as a JPEG bitmap in a SWF movie of the page's size with one
// frame, the description, and the picture made small as the page's thumbnail.
ConvertedPage makePage(uint32_t pageId, const QImage &picture, QSize points);

// Whether bytes are a thumbnail the class takes: a JPEG picture of at most ThumbnailBytes
// (Limits.h) that is no larger than ThumbnailPixels along either side.
bool validThumbnail(std::string_view bytes);

// An office file converted to PDF by a headless office program, when one is installed: the
// converter found on the search path, or the one set by setOfficeProgram ("" searches again,
// a path that does not exist means none). Empty with error set when there is none or it fails.
QByteArray officeToPdf(const QByteArray &bytes, const QString &extension, std::string &error);
void setOfficeProgram(const QString &program);

} // namespace pramox
