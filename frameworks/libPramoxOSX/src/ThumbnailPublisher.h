#pragma once

#include "frameworks/libPramoxOSX/src/Socket.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pramox {

// The page thumbnails of one uploaded document, to go to the class's picture server.
struct ThumbnailSet
{
    int64_t classId = 0;
    uint32_t docId = 0;
    // Names the set in its pictures' keys and in the document's extra information.
    std::string flag;
    // Page positions and their JPEG pictures.
    std::vector<std::pair<uint32_t, std::string>> pictures;
};

// Uploads thumbnail sets to the picture server, one set after the other, on a worker thread of
// its own: the picture server may be served by the thread that calls the class service (the
// site stand-in runs on the program's main thread), which must not wait for it. Each set ends
// with one call of the finished function, on the worker thread: true when every picture of the
// set was taken. The worker starts with the first set; the destructor drops the waiting sets,
// breaks off the upload in progress (no call for its set) and waits for the worker.
class ThumbnailPublisher
{
public:
    using Finished = std::function<void(const ThumbnailSet &set, bool ok)>;

    explicit ThumbnailPublisher(Finished finished);
    ~ThumbnailPublisher();
    ThumbnailPublisher(const ThumbnailPublisher &) = delete;
    ThumbnailPublisher &operator=(const ThumbnailPublisher &) = delete;

    // Queues a set for the picture server at server ("http://127.0.0.1:<port>", the site setting
    // "pic.server.address").
    void publish(std::string server, ThumbnailSet set);
    // Drops the sets that wait; the one in progress ends as it would.
    void clear();

    // The key a thumbnail has on the picture server: "<document id>_<page position>_<flag>".
    static std::string imageKey(uint32_t docId, uint32_t page, const std::string &flag);
    // The document's extra information for the flag: Base64 of {"flag":"<flag>"}.
    static std::string extInfo(const std::string &flag);

    // Time one picture may take to reach the picture server and be answered.
    static constexpr std::chrono::seconds UploadTime{30};

private:
    void run();

    const Finished m_finished;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<std::string, ThumbnailSet>> m_waiting;
    bool m_stopping = false;
    // Breaks off the upload in progress when the publisher goes.
    Waker m_stop;
    std::thread m_worker;
};

// Posts one picture as the upload form of the picture server ("/info/upload/doc": the text part
// "imageKey" and the file part "file", a JPEG picture) to server, a loopback "http://" address,
// and waits for the answer until deadline or until stop wakes. True when the server answered
// status 200; otherwise false with why set.
bool uploadPicture(const std::string &server,
                   const std::string &imageKey,
                   const std::string &jpeg,
                   std::chrono::steady_clock::time_point deadline,
                   const Waker &stop,
                   std::string &why);

} // namespace pramox
