#pragma once

#include "frameworks/libPramoxOSX/include/IQaEvent.h"

class RoomManager;

// Forwards the library's question events to the facade's question receiver.
class QAEventOSX final : public IQaEvent
{
public:
    explicit QAEventOSX(RoomManager *manager);

    void OnQaJoinConfirm(bool success) override;
    void OnQaSettingUpdate(int32_t result, bool bAutoPublishQuestion, bool bQAEnable) override;
    void OnQaQuestion(const std::string &question, int32_t state) override;

private:
    RoomManager *m_manager;
};
