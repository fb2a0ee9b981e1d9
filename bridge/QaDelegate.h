#pragma once

#include <cstdint>
#include <string>

// Receiver of the question events; every method defaults to doing nothing. Called on the main
// thread, inside the heart beat.
class qaDelegate
{
public:
    virtual ~qaDelegate() = default;

    virtual void OnQaJoinConfirm(bool /*success*/) {}
    virtual void
    OnQaSettingUpdate(int32_t /*result*/, bool /*bAutoPublishQuestion*/, bool /*bQAEnable*/)
    {}
    virtual void OnQaQuestion(const std::string & /*question*/, int32_t /*state*/) {}
};
