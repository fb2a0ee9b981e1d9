/*
 * Relays vote and answer-card events to the vote receiver held by the RoomManager. Both families
 * share that one receiver, and an event that arrives while none is set is dropped, not kept for
 * later. Arguments pass through unchanged except for the posted address, which becomes a QString.
 */
#include "bridge/IVoteEventOSX.h"

#include "bridge/RoomManager.h"

IVoteEventOSX::IVoteEventOSX(RoomManager *manager)
    : m_manager(manager)
{}

void IVoteEventOSX::OnVoteJoinConfirm(bool success)
{
    // Fetching the receiver for every event means a replaced or cleared receiver takes effect from
    // the next event, with nothing to update in this object.
    if (const auto receiver = m_manager->voteReceiver())
        receiver->OnVoteJoinConfirm(success);
}

void IVoteEventOSX::OnVoteAdd(const CVoteGroup &group, int64_t optUser)
{
    // The group is handed on by reference with no copy made here; optUser goes along unexamined.
    if (const auto receiver = m_manager->voteReceiver())
        receiver->OnVoteAdd(group, optUser);
}

void IVoteEventOSX::OnVoteDel(const CVoteGroup &group, int64_t optUser)
{
    if (const auto receiver = m_manager->voteReceiver())
        receiver->OnVoteDel(group, optUser);
}

void IVoteEventOSX::OnVotePublish(const CVoteGroup &group, int64_t optUser)
{
    if (const auto receiver = m_manager->voteReceiver())
        receiver->OnVotePublish(group, optUser);
}

void IVoteEventOSX::OnVotePublishResult(const CVoteGroup &group, int64_t optUser)
{
    if (const auto receiver = m_manager->voteReceiver())
        receiver->OnVotePublishResult(group, optUser);
}

void IVoteEventOSX::OnVoteSubmit(const CVoteGroup &group, int64_t optUser)
{
    if (const auto receiver = m_manager->voteReceiver())
        receiver->OnVoteSubmit(group, optUser);
}

void IVoteEventOSX::OnVoteDeadline(const CVoteGroup &group, int64_t optUser)
{
    if (const auto receiver = m_manager->voteReceiver())
        receiver->OnVoteDeadline(group, optUser);
}

void IVoteEventOSX::OnVotePostUrl(const std::string &url, int64_t optUser)
{
    // QString::fromStdString reads the bytes as UTF-8 and makes its own copy, so the converted
    // text does not depend on the library's string.
    if (const auto receiver = m_manager->voteReceiver())
        receiver->OnVotePostUrl(QString::fromStdString(url), optUser);
}

void IVoteEventOSX::OnVoteClose()
{
    if (const auto receiver = m_manager->voteReceiver())
        receiver->OnVoteClose();
}

void IVoteEventOSX::OnCardPublish(int32_t type, const CardItemList &items, int32_t timeout)
{
    if (const auto receiver = m_manager->voteReceiver())
        receiver->OnCardPublish(type, items, timeout);
}

void IVoteEventOSX::OnCardResultPublish(int32_t type,
                                        int32_t totalSubmitted,
                                        const CardResultList &items)
{
    // type and totalSubmitted are both int32_t, so swapping them would still compile; keep the
    // order of the declaration.
    if (const auto receiver = m_manager->voteReceiver())
        receiver->OnCardResultPublish(type, totalSubmitted, items);
}

void IVoteEventOSX::OnCardSubmit(int64_t userId, const CardIdList &itemIds)
{
    if (const auto receiver = m_manager->voteReceiver())
        receiver->OnCardSubmit(userId, itemIds);
}

void IVoteEventOSX::OnCardEnd()
{
    if (const auto receiver = m_manager->voteReceiver())
        receiver->OnCardEnd();
}
