/*
 * Declares the adapter that the library calls for red-envelope and tip events. It implements the
 * library's interface and holds one pointer to the facade, through which the handlers find their
 * receiver. A new event needs an override here, its forwarding body, and a method in the receiver
 * class.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/IHongbaoEvent.h"

// A declaration is enough because only a pointer is stored; the source file includes the full
// class.
class RoomManager;

// Forwards the library's red-envelope and tip events to the facade's red-envelope receiver.
class HongBaoOSX final : public IHongbaoEvent
{
public:
    explicit HongBaoOSX(RoomManager *manager);

    void OnHongbaoCreate(int32_t result, const std::string &hongbaoId) override;
    void
    OnHongbaoGrabHongbao(int32_t result, const std::string &hongbaoId, uint32_t money) override;
    void OnHongbaoQueryHongbaoList(const std::string &list) override;
    void OnHongbaoQueryHongbaoGrabList(const std::string &hongbaoId,
                                       const std::string &grabs) override;
    void OnHongbaoQuerySelfGrabList(const std::string &list) override;
    void OnHongbaoQueryBalance(int32_t result, uint32_t balance) override;
    void OnHongbaoComingNotify(const std::string &hongbaoId) override;
    void OnHongbaoGrabbedNotify(const std::string &hongbaoId,
                                const std::string &grabInfo,
                                int32_t hongbaoType) override;
    void OnTipQueryTotalAmount(int32_t result, uint32_t dwAmount) override;
    void OnTipQueryTopList(int32_t result, const std::string &tips) override;
    void OnTipComingNotify(const std::string &tip, uint32_t totalAmount) override;
    // Answered with an empty body, so this callback stops here and no receiver hears of it.
    void OnHongbaoReserved1() override {}

private:
    RoomManager *m_manager;
};
