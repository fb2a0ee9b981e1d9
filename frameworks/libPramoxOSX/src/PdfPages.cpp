/*
 * Converts documents and pictures into page records, each with a SWF page, its XML and a JPEG
 * thumbnail. The file name's extension gives the type number; office files first go through an
 * external program that makes a PDF. PDF pages are drawn by Poppler and pictures are read by Qt,
 * and both routes end in an image and a size in points, which makePage turns into the record.
 * Sizes are checked before anything is drawn or decoded. The office program setting is the one
 * state shared between calls, and a mutex guards it.
 */
#include "frameworks/libPramoxOSX/src/PdfPages.h"

#include "frameworks/libPramoxOSX/src/JpegHeader.h"
#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/SwfPage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include <poppler-qt6.h>

namespace pramox {

namespace {

constexpr int JpegQuality = 80;
constexpr int ThumbnailQuality = 75;
// Two minutes, for which officeToPdf may block the calling thread.
constexpr int OfficeTimeoutMs = 120'000;

QByteArray jpegOf(const QImage &picture, int quality)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(picture);
    return jpeg;
}

// Guards the two variables below, which are read and written together.
QMutex g_officeMutex;
QString g_officeProgram;
bool g_officeProgramSet = false;

// A page size in points the page record can hold; false for anything else.
bool pagePoints(double width, double height, QSize &points)
{
    // NaN needs the explicit test, as it compares false with every bound and would pass them.
    // MaxPagePoints has to stay within int16_t, because makePage narrows the result to that.
    // Rounding turns 595.28 x 841.89 into 595 x 842.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1
        || width > MaxPagePoints || height > MaxPagePoints)
        return false;
    points = QSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
    return true;
}

} // namespace

int32_t documentTypeOf(const QString &fileName)
{
    // The part after the last dot, in any case: "a.b.PDF" gives "pdf". The content is not looked
    // at, and a name with no known extension ends as 0.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == "ppt" || extension == "pptx")
        return 1;
    if (extension == "doc" || extension == "docx")
        return 2;
    if (extension == "txt")
        return 3;
    if (extension == "xls" || extension == "xlsx")
        return 4;
    if (extension == "jpg" || extension == "jpeg")
        return 5;
    if (extension == "png")
        return 6;
    if (extension == "pdf")
        return PdfType;
    if (extension == "bmp" || extension == "gif")
        return 8;
    return 0;
}

bool isOfficeType(int32_t type)
{
    // Relies on documentTypeOf giving 1 to 4 to the kinds that need the office program, plain text
    // among them.
    return type >= 1 && type <= 4;
}

bool isImageType(int32_t type)
{
    return type == 5 || type == 6 || type == 8;
}

std::unique_ptr<PdfPages> PdfPages::load(const QByteArray &bytes, std::string &error)
{
    std::unique_ptr<PdfPages> pages(new PdfPages);
    pages->m_document = Poppler::Document::loadFromData(bytes);
    if (!pages->m_document) {
        error = "not a readable PDF file";
        return nullptr;
    }
    if (pages->m_document->isLocked()) {
        error = "the PDF file is locked";
        return nullptr;
    }
    pages->m_count = pages->m_document->numPages();
    // The sign is tested first, since a negative count would turn into a huge number in the cast.
    if (pages->m_count <= 0 || static_cast<std::size_t>(pages->m_count) > limits::DocumentPages) {
        error = "the PDF file has " + std::to_string(pages->m_count) + " pages";
        return nullptr;
    }
    pages->m_document->setRenderHint(Poppler::Document::Antialiasing);
    pages->m_document->setRenderHint(Poppler::Document::TextAntialiasing);
    return pages;
}

PdfPages::~PdfPages() = default;

bool PdfPages::render(int index, QImage &picture, QSize &points) const
{
    // Pages count from 0; an index outside the document gives null and so false.
    const std::unique_ptr<Poppler::Page> page = m_document->page(index);
    if (!page)
        return false;
    const QSizeF size = page->pageSizeF();
    if (!pagePoints(size.width(), size.height(), points))
        return false;
    // Drawn so that the longer side has PagePixels pixels.
    const double dpi = 72.0 * PagePixels / std::max(size.width(), size.height());
    // A point is 1/72 inch, so a page of 612 x 792 points gets a height of 792 / 72 * dpi =
    // PagePixels. The picture's size is thus bounded however large the page is, and the check
    // above keeps the divisor at 1 or more.
    picture = page->renderToImage(dpi, dpi);
    return !picture.isNull();
}

bool imagePage(const QByteArray &bytes, QImage &picture, QSize &points, std::string &error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Comes from the picture's header, so oversized claims are refused before memory is taken for
    // the pixels. A format that cannot tell its size is refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        error = "not a readable picture";
        return false;
    }
    // The product is taken in 64 bits: 100000 x 100000 would overflow an int. One pixel counts as
    // one point.
    if (static_cast<int64_t>(size.width()) * size.height() > MaxImagePixels
        || !pagePoints(size.width(), size.height(), points)) {
        error = "the picture claims " + std::to_string(size.width()) + "x"
                + std::to_string(size.height()) + " pixels";
        return false;
    }
    // Must be set before the read. It only ever shrinks, and points keeps the unscaled size.
    if (std::max(size.width(), size.height()) > PagePixels)
        reader.setScaledSize(size.scaled(PagePixels, PagePixels, Qt::KeepAspectRatio));
    if (!reader.read(&picture) || picture.isNull()) {
        error = "the picture does not decode: " + reader.errorString().toStdString();
        return false;
    }
    return true;
}

ConvertedPage makePage(uint32_t pageId, const QImage &picture, QSize points)
{
    // JPEG has no transparency: transparent parts of the page show white.
    QImage flat(picture.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before the page is drawn over it.
    flat.fill(Qt::white);
    {
        // The block ends the painter before flat is encoded and scaled.
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    const QByteArray jpeg = jpegOf(flat, JpegQuality);
    // Only scaled down, with the longer side becoming ThumbnailPixels, which keeps it within the
    // dimensions validThumbnail accepts.
    const QImage small
        = std::max(flat.width(), flat.height()) > ThumbnailPixels ? flat.scaled(
              ThumbnailPixels, ThumbnailPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                                                  : flat;
    const QByteArray thumbnail = jpegOf(small, ThumbnailQuality);

    ConvertedPage page;
    page.width = static_cast<int16_t>(points.width());
    page.height = static_cast<int16_t>(points.height());
    page.swf = swfPage(std::string_view(jpeg.constData(), static_cast<std::size_t>(jpeg.size())),
                       flat.width(),
                       flat.height(),
                       points.width(),
                       points.height());
    page.xml = pageXml(pageId, points.width(), points.height(), 1, true);
    page.thumbnail.assign(thumbnail.constData(), static_cast<std::size_t>(thumbnail.size()));
    return page;
}

bool validThumbnail(std::string_view bytes)
{
    // Read from the file's markers: the class service checks thumbnails on its own threads, where
    // Qt's picture readers (plugins whose objects would belong to a thread that ends before the
    // program) have no place.
    int width = 0;
    int height = 0;
    return bytes.size() <= limits::ThumbnailBytes && jpegSize(bytes, width, height) && width > 0
           && height > 0 && width <= ThumbnailPixels && height <= ThumbnailPixels;
}

void setOfficeProgram(const QString &program)
{
    QMutexLocker lock(&g_officeMutex);
    g_officeProgram = program;
    // An empty path clears the setting, and officeToPdf searches for a program again.
    g_officeProgramSet = !program.isEmpty();
}

QByteArray officeToPdf(const QByteArray &bytes, const QString &extension, std::string &error)
{
    QString program;
    {
        // Held only while the path is chosen, so a long conversion does not block setOfficeProgram
        // or other conversions.
        QMutexLocker lock(&g_officeMutex);
        program = g_officeProgram;
        if (!g_officeProgramSet) {
            program = QStandardPaths::findExecutable("soffice");
            if (program.isEmpty())
                program = QStandardPaths::findExecutable("libreoffice");
        }
    }
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        error = "no office program is installed to convert the document";
        return {};
    }
    // The converter reads a copy under a fixed name in a private folder, so the uploaded file's
    // own name never reaches its command line.
    QTemporaryDir folder;
    // The folder and all in it are deleted when the function returns, on failures too, so the PDF
    // has to be read into memory before that.
    if (!folder.isValid()) {
        error = "no temporary folder for the conversion";
        return {};
    }
    const QString input = folder.filePath("document." + extension);
    QFile file(input);
    // A short write, as on a full disk, counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        error = "cannot write the document for the conversion";
        return {};
    }
    // Flushes the bytes to disk before the converter opens the file.
    file.close();
    QProcess process;
    process.setProgram(program);
    // A profile of its own keeps this run apart from other running instances, which would
    // otherwise contend for the same profile. The arguments go to the program as a list, with no
    // shell in between.
    process.setArguments({"--headless",
                          "--norestore",
                          "-env:UserInstallation=file://" + folder.filePath("profile"),
                          "--convert-to",
                          "pdf",
                          "--outdir",
                          folder.path(),
                          input});
    process.start();
    // False on a timeout and also when the program did not start.
    if (!process.waitForFinished(OfficeTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        // After a timeout the program is still running; it is killed and given a second to go
        // before its folder is removed.
        process.kill();
        process.waitForFinished(1000);
        error = "the office program could not convert the document";
        return {};
    }
    QFile pdf(folder.filePath("document.pdf"));
    // A missing file has size 0 and fails at the open instead. The bound limits what readAll takes
    // into memory.
    if (pdf.size() > static_cast<qint64>(limits::UploadFileBytes) * 4
        || !pdf.open(QIODevice::ReadOnly)) {
        error = "the office program gave no PDF file";
        return {};
    }
    return pdf.readAll();
}

} // namespace pramox
