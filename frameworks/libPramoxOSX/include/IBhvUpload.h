#pragma once

#include "frameworks/libPramoxOSX/include/BhvTask.h"

#include <cstdint>
#include <string>

// Behaviour request types and answer codes.
namespace BhvRequestType {
constexpr int32_t ClassReport = 31;   // "classDuration", "handUp", "interactionDuration",
                                      // "answerNumber", "medalNumber"
constexpr int32_t OnlineRecord = 192; // "duration", "podium"
} // namespace BhvRequestType

namespace BhvResult {
constexpr int32_t Ok = 200;
constexpr int32_t BadRequest = 400;
constexpr int32_t Forbidden = 403; // a student asked about another user
constexpr int32_t NotFound = 404;  // the user was never in the class
} // namespace BhvResult

// Receives the requester's answers, inside the client's heart beat.
class IBhvRquestSink
{
public:
    virtual ~IBhvRquestSink() = default;
    // key: the request's parameter text; result: a BhvResult code.
    virtual void OnRequestResult(const std::string &key, int32_t type, int32_t result) = 0;
    // json: {"code": <BhvResult>, "data": {…}}.
    virtual void OnRequestResultString(const std::string &key, const std::string &strJson) = 0;
};

// Takes behaviour tasks. The uploader owns every task handed to it, whatever it answers.
class IBhvUpload
{
public:
    virtual ~IBhvUpload() = default;
    // Keeps the task as one JSON line in the library's cache folder and reports it to the class
    // service; true when the service recorded it.
    virtual bool Upload(BhvTask *task) = 0;
};

// Asks the class service about recorded behaviour; answers come through the sink.
class IBhvRequest
{
public:
    virtual ~IBhvRequest() = default;
    virtual void RegisterSink(IBhvRquestSink *sink) = 0;
    // False when the request could not be sent (not in a class); the sink then hears nothing.
    virtual bool Request(int32_t type, int64_t userId, const std::string &param) = 0;
};
