/*
 * Turns a file into document pages on a worker thread, reporting progress as it goes. The worker
 * runs convert(), which reads the file in chunks, then makes one page from a picture or one per
 * PDF page; office files become PDF first and then take the same path. A shared flag asks the
 * worker to stop, and it is checked before each chunk and each PDF page. Failures inside convert()
 * take one exit that logs, reports a status and gives no document.
 */
#include "frameworks/libPramoxOSX/src/DocumentConverter.h"

#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/Log.h"

#include <QFile>
#include <QFileInfo>

namespace pramox {

namespace {

constexpr qint64 ConvertReadChunk = 1024 * 1024;

void logFailure(const std::string &name, const std::string &why)
{
    logLine("documents: upload of " + name + " failed: " + why);
}

} // namespace

// Joins the worker first, since destroying a std::thread that is still joinable ends the program.
DocumentConverter::~DocumentConverter()
{
    cancel();
}

// Sets the flag before joining, so the wait lasts only until the worker's next check or its end.
// It must not be called from a callback: those run on the worker, and a thread cannot join itself.
void DocumentConverter::cancel()
{
    if (m_cancelled)
        m_cancelled->store(true);
    if (m_worker.joinable())
        m_worker.join();
    m_cancelled.reset();
}

// The old worker has ended before the new one begins, so two conversions never overlap. The lambda
// owns its strings, callbacks and a share of the flag, and finished is called with an empty
// optional after a failure.
void DocumentConverter::start(std::string file, std::string name, Report report, Finished finished)
{
    cancel();
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    m_worker = std::thread(
        [file = std::move(file),
         name = std::move(name),
         report = std::move(report),
         finished = std::move(finished),
         cancelled = m_cancelled] { finished(convert(file, name, report, *cancelled)); });
}

std::optional<ConvertedDocument> DocumentConverter::convert(const std::string &file,
                                                            const std::string &name,
                                                            const Report &report,
                                                            const std::atomic<bool> &cancelled)
{
    report(UploadStatus::Started, 0);
    const auto failed = [&](int32_t status, int32_t percent, const std::string &why) {
        logFailure(name, why);
        report(status, percent);
        return std::nullopt;
    };

    // Upload: the file's bytes.
    QFile source(QString::fromStdString(file));
    if (!QFileInfo(source).isFile() || !source.open(QIODevice::ReadOnly))
        return failed(UploadStatus::UploadFailed, 0, "the file cannot be read");
    const qint64 size = source.size();
    if (size <= 0 || size > static_cast<qint64>(limits::UploadFileBytes))
        return failed(
            UploadStatus::UploadFailed, 0, "the file has " + std::to_string(size) + " bytes");
    QByteArray bytes;
    bytes.reserve(size);
    // Starting at -1 lets a first 0 % count as a change and be reported.
    int32_t reported = -1;
    while (bytes.size() < size) {
        if (cancelled)
            return failed(UploadStatus::UploadFailed, reported < 0 ? 0 : reported, "stopped");
        const QByteArray chunk = source.read(std::min(ConvertReadChunk, size - bytes.size()));
        if (chunk.isEmpty())
            return failed(
                UploadStatus::UploadFailed, std::max(reported, 0), "the file cannot be read");
        bytes += chunk;
        // Multiplying before dividing keeps the fraction: 1 MiB of 3 MiB gives 33. In large files
        // several chunks may share a percentage, which is then reported once.
        const auto percent = static_cast<int32_t>(bytes.size() * 100 / size);
        if (percent != reported)
            report(UploadStatus::Uploading, percent);
        reported = percent;
    }

    // Transcoding: page pictures.
    ConvertedDocument document;
    document.file = file;
    document.name = name;
    document.type = documentTypeOf(QString::fromStdString(file));
    report(UploadStatus::Transcoding, 0);
    if (document.type == 0)
        return failed(UploadStatus::TranscodingFailed, 0, "the file is not a document");
    std::string error;
    if (isImageType(document.type)) {
        QImage picture;
        QSize points;
        if (!imagePage(bytes, picture, points, error))
            return failed(UploadStatus::TranscodingFailed, 0, error);
        document.pages.push_back(makePage(0, picture, points));
        report(UploadStatus::Transcoding, 100);
        return document;
    }
    if (isOfficeType(document.type)) {
        bytes
            = officeToPdf(bytes, QFileInfo(QString::fromStdString(file)).suffix().toLower(), error);
        if (bytes.isEmpty())
            return failed(UploadStatus::TranscodingFailed, 0, error);
    }
    const std::unique_ptr<PdfPages> pdf = PdfPages::load(bytes, error);
    if (!pdf)
        return failed(UploadStatus::TranscodingFailed, 0, error);
    for (int i = 0; i < pdf->count(); ++i) {
        // Counts finished pages only, so a failure on the third of three pages reports 66.
        const int32_t done = i * 100 / pdf->count();
        if (cancelled)
            return failed(UploadStatus::TranscodingFailed, done, "stopped");
        QImage picture;
        QSize points;
        if (!pdf->render(i, picture, points))
            return failed(UploadStatus::TranscodingFailed,
                          done,
                          "page " + std::to_string(i + 1) + " does not draw");
        document.pages.push_back(makePage(static_cast<uint32_t>(i), picture, points));
        report(UploadStatus::Transcoding, (i + 1) * 100 / pdf->count());
    }
    return document;
}

} // namespace pramox
