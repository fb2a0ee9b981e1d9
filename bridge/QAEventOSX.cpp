/*
 * Passes question events from the library to the facade's receiver. Each event asks qaReceiver()
 * afresh, so a change of receiver takes effect at the next event, and an event that finds none is
 * dropped.
 */
#include "bridge/QAEventOSX.h"

#include "bridge/RoomManager.h"

QAEventOSX::QAEventOSX(RoomManager *manager)
    : m_manager(manager)
{}

void QAEventOSX::OnQaJoinConfirm(bool success)
{
    if (const auto receiver = m_manager->qaReceiver())
        receiver->OnQaJoinConfirm(success);
}

void QAEventOSX::OnQaSettingUpdate(int32_t result, bool bAutoPublishQuestion, bool bQAEnable)
{
    if (const auto receiver = m_manager->qaReceiver())
        receiver->OnQaSettingUpdate(result, bAutoPublishQuestion, bQAEnable);
}

void QAEventOSX::OnQaQuestion(const std::string &question, int32_t state)
{
    if (const auto receiver = m_manager->qaReceiver())
        receiver->OnQaQuestion(question, state);
}
