#pragma once

#include "frameworks/libPramoxOSX/src/PdfPages.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pramox {

// Upload statuses as the client's document list knows them.
namespace UploadStatus {
constexpr int32_t Started = 0;
constexpr int32_t Uploading = 1;
constexpr int32_t Transcoding = 2;
constexpr int32_t Done = 3;
constexpr int32_t UploadFailed = 4;
constexpr int32_t TranscodingFailed = 5;
} // namespace UploadStatus

// A file turned into document pages.
struct ConvertedDocument
{
    std::string file; // the path the upload was asked for
    std::string name;
    int32_t type = 0;
    std::vector<ConvertedPage> pages;
};

// Turns an uploaded file into pages on a worker thread of its own and reports each step:
// Started 0 %; Uploading while the file is read (its percentages, ending at 100); Transcoding
// from 0 % to 100 % page by page; then the document, or a failure: UploadFailed for a file that
// is missing, unreadable or too large, TranscodingFailed for one that does not convert (its kind
// is not a document, the PDF or picture does not load, no office program is installed). Every
// failure also writes a log line. Done is the caller's to report, once the class has the
// document.
//
// The callbacks run on the worker thread. A new start, cancel() and the destructor stop the
// running conversion between two steps; a stopped conversion reports the failure of the step
// it was in and gives no document.
class DocumentConverter
{
public:
    using Report = std::function<void(int32_t status, int32_t percent)>;
    using Finished = std::function<void(std::optional<ConvertedDocument> document)>;

    DocumentConverter() = default;
    ~DocumentConverter();
    DocumentConverter(const DocumentConverter &) = delete;
    DocumentConverter &operator=(const DocumentConverter &) = delete;

    void start(std::string file, std::string name, Report report, Finished finished);
    void cancel();

    // The conversion itself, on the calling thread.
    static std::optional<ConvertedDocument> convert(const std::string &file,
                                                    const std::string &name,
                                                    const Report &report,
                                                    const std::atomic<bool> &cancelled);

private:
    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};

} // namespace pramox
