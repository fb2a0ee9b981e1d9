/*
 * Passes red-envelope and tip callbacks to whichever receiver the RoomManager holds at that
 * moment. Each handler asks the manager anew, tests the answer and calls the method of the same
 * name with the same arguments. Nothing is cached here, so a receiver swapped in the manager takes
 * effect with the next event. While there is none, events are dropped, not queued for later.
 */
#include "bridge/HongBaoOSX.h"

#include "bridge/RoomManager.h"

// Stores the pointer without calling through it, so the manager may still be under construction at
// this point. The handlers use it unchecked, so it must not be null.
HongBaoOSX::HongBaoOSX(RoomManager *manager)
    : m_manager(manager)
{}

void HongBaoOSX::OnHongbaoCreate(int32_t result, const std::string &hongbaoId)
{
    if (const auto receiver = m_manager->hongbaoReceiver())
        receiver->OnHongbaoCreate(result, hongbaoId);
}

void HongBaoOSX::OnHongbaoGrabHongbao(int32_t result, const std::string &hongbaoId, uint32_t money)
{
    // The result is not examined here: the receiver hears of the grab whatever the code says, and
    // has to check it before relying on money.
    if (const auto receiver = m_manager->hongbaoReceiver())
        receiver->OnHongbaoGrabHongbao(result, hongbaoId, money);
}

void HongBaoOSX::OnHongbaoQueryHongbaoList(const std::string &list)
{
    if (const auto receiver = m_manager->hongbaoReceiver())
        receiver->OnHongbaoQueryHongbaoList(list);
}

void HongBaoOSX::OnHongbaoQueryHongbaoGrabList(const std::string &hongbaoId,
                                               const std::string &grabs)
{
    if (const auto receiver = m_manager->hongbaoReceiver())
        receiver->OnHongbaoQueryHongbaoGrabList(hongbaoId, grabs);
}

void HongBaoOSX::OnHongbaoQuerySelfGrabList(const std::string &list)
{
    if (const auto receiver = m_manager->hongbaoReceiver())
        receiver->OnHongbaoQuerySelfGrabList(list);
}

void HongBaoOSX::OnHongbaoQueryBalance(int32_t result, uint32_t balance)
{
    if (const auto receiver = m_manager->hongbaoReceiver())
        receiver->OnHongbaoQueryBalance(result, balance);
}

void HongBaoOSX::OnHongbaoComingNotify(const std::string &hongbaoId)
{
    if (const auto receiver = m_manager->hongbaoReceiver())
        receiver->OnHongbaoComingNotify(hongbaoId);
}

void HongBaoOSX::OnHongbaoGrabbedNotify(const std::string &hongbaoId,
                                        const std::string &grabInfo,
                                        int32_t hongbaoType)
{
    if (const auto receiver = m_manager->hongbaoReceiver())
        receiver->OnHongbaoGrabbedNotify(hongbaoId, grabInfo, hongbaoType);
}

void HongBaoOSX::OnTipQueryTotalAmount(int32_t result, uint32_t dwAmount)
{
    if (const auto receiver = m_manager->hongbaoReceiver())
        receiver->OnTipQueryTotalAmount(result, dwAmount);
}

void HongBaoOSX::OnTipQueryTopList(int32_t result, const std::string &tips)
{
    if (const auto receiver = m_manager->hongbaoReceiver())
        receiver->OnTipQueryTopList(result, tips);
}

void HongBaoOSX::OnTipComingNotify(const std::string &tip, uint32_t totalAmount)
{
    if (const auto receiver = m_manager->hongbaoReceiver())
        receiver->OnTipComingNotify(tip, totalAmount);
}
