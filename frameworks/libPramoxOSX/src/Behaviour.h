#pragma once

#include "frameworks/libPramoxOSX/include/IBhvUpload.h"

#include <functional>
#include <string>

namespace pramox {

class ServiceLink;
struct Message;

// The folder in which uploaders keep their task lines (see setCacheFolder).
std::string behaviourFolder();

// A client's behaviour uploader: keeps each task as one JSON line in the cache folder, then
// reports it to the class service over the client's line.
class BhvUploader : public IBhvUpload
{
public:
    // call sends one request over the client's current line.
    explicit BhvUploader(std::function<Message(const Message &)> call);
    bool Upload(BhvTask *task) override;

private:
    std::function<Message(const Message &)> m_call;
};

// A client's behaviour requester; answers arrive as events and go to the registered sink.
class BhvRequester : public IBhvRequest
{
public:
    explicit BhvRequester(std::function<Message(const Message &)> call);
    void RegisterSink(IBhvRquestSink *sink) override { m_sink = sink; }
    bool Request(int32_t type, int64_t userId, const std::string &param) override;
    IBhvRquestSink *sink() const { return m_sink; }

private:
    std::function<Message(const Message &)> m_call;
    IBhvRquestSink *m_sink = nullptr;
};

} // namespace pramox
