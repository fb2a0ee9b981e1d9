#pragma once

#include <cstdint>
#include <string>

// Receiver of the behaviour requester's answers (the room controller); every method defaults to
// doing nothing. Called on the main thread, inside the heart beat.
class IBhvRquestSinkDelegate
{
public:
    virtual ~IBhvRquestSinkDelegate() = default;

    virtual void OnRequestResult(const std::string & /*key*/, int32_t /*type*/, int32_t /*result*/)
    {}
    virtual void OnRequestResultString(const std::string & /*key*/, const std::string & /*strJson*/)
    {}
};
