#pragma once

#include <cstdint>
#include <string>

// Question events. This class service offers no question channel, so none is ever sent.
class IQaEvent
{
public:
    virtual ~IQaEvent() = default;
    virtual void OnQaJoinConfirm(bool success) = 0;
    virtual void OnQaSettingUpdate(int32_t result, bool bAutoPublishQuestion, bool bQAEnable) = 0;
    virtual void OnQaQuestion(const std::string &question, int32_t state) = 0;
};
