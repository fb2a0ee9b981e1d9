/*
 * Declares the adapter that the library calls for votes and answer cards, with a RoomManager
 * pointer as its only state. It keeps no list of open votes or cards, so whoever needs that
 * history has to build it from the events.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/IVoteEvent.h"

class RoomManager;

// Forwards the library's vote and answer-card events to the facade's vote receiver.
class IVoteEventOSX final : public IVoteEvent
{
public:
    explicit IVoteEventOSX(RoomManager *manager);

    void OnVoteJoinConfirm(bool success) override;
    void OnVoteAdd(const CVoteGroup &group, int64_t optUser) override;
    void OnVoteDel(const CVoteGroup &group, int64_t optUser) override;
    void OnVotePublish(const CVoteGroup &group, int64_t optUser) override;
    void OnVotePublishResult(const CVoteGroup &group, int64_t optUser) override;
    void OnVoteSubmit(const CVoteGroup &group, int64_t optUser) override;
    void OnVoteDeadline(const CVoteGroup &group, int64_t optUser) override;
    void OnVotePostUrl(const std::string &url, int64_t optUser) override;
    void OnVoteClose() override;
    void OnCardPublish(int32_t type, const CardItemList &items, int32_t timeout) override;
    void
    OnCardResultPublish(int32_t type, int32_t totalSubmitted, const CardResultList &items) override;
    void OnCardSubmit(int64_t userId, const CardIdList &itemIds) override;
    void OnCardEnd() override;
    // The reserved callbacks stop here with empty bodies and do not look up a receiver.
    void OnVoteReserved1() override {}
    void OnVoteReserved2() override {}
    void OnVoteReserved3() override {}

private:
    // Borrowed, not owned; it must stay valid for as long as vote events can arrive.
    RoomManager *m_manager;
};
