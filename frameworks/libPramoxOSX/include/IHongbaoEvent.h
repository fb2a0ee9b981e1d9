#pragma once

#include <cstdint>
#include <string>

// Red-envelope and tip events. This class service offers neither, so none is ever sent; the
// interface is here for clients that register a sink all the same. Lists travel as JSON text.
class IHongbaoEvent
{
public:
    virtual ~IHongbaoEvent() = default;
    virtual void OnHongbaoCreate(int32_t result, const std::string &hongbaoId) = 0;
    virtual void OnHongbaoGrabHongbao(int32_t result, const std::string &hongbaoId, uint32_t money)
        = 0;
    virtual void OnHongbaoQueryHongbaoList(const std::string &list) = 0;
    virtual void OnHongbaoQueryHongbaoGrabList(const std::string &hongbaoId,
                                               const std::string &grabs)
        = 0;
    virtual void OnHongbaoQuerySelfGrabList(const std::string &list) = 0;
    virtual void OnHongbaoQueryBalance(int32_t result, uint32_t balance) = 0;
    virtual void OnHongbaoComingNotify(const std::string &hongbaoId) = 0;
    virtual void OnHongbaoGrabbedNotify(const std::string &hongbaoId,
                                        const std::string &grabInfo,
                                        int32_t hongbaoType)
        = 0;
    virtual void OnTipQueryTotalAmount(int32_t result, uint32_t dwAmount) = 0;
    virtual void OnTipQueryTopList(int32_t result, const std::string &tips) = 0;
    virtual void OnTipComingNotify(const std::string &tip, uint32_t totalAmount) = 0;
    virtual void OnHongbaoReserved1() = 0; // never sent
};
