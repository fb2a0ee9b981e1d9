#pragma once

#include <cstdint>
#include <string>

// Receiver of the red-envelope and tip events; every method defaults to doing nothing. Called on
// the main thread, inside the heart beat.
class HongbaoDelegate
{
public:
    virtual ~HongbaoDelegate() = default;

    virtual void OnHongbaoCreate(int32_t /*result*/, const std::string & /*hongbaoId*/) {}
    virtual void
    OnHongbaoGrabHongbao(int32_t /*result*/, const std::string & /*hongbaoId*/, uint32_t /*money*/)
    {}
    virtual void OnHongbaoQueryHongbaoList(const std::string & /*list*/) {}
    virtual void OnHongbaoQueryHongbaoGrabList(const std::string & /*hongbaoId*/,
                                               const std::string & /*grabs*/)
    {}
    virtual void OnHongbaoQuerySelfGrabList(const std::string & /*list*/) {}
    virtual void OnHongbaoQueryBalance(int32_t /*result*/, uint32_t /*balance*/) {}
    virtual void OnHongbaoComingNotify(const std::string & /*hongbaoId*/) {}
    virtual void OnHongbaoGrabbedNotify(const std::string & /*hongbaoId*/,
                                        const std::string & /*grabInfo*/,
                                        int32_t /*hongbaoType*/)
    {}
    virtual void OnTipQueryTotalAmount(int32_t /*result*/, uint32_t /*dwAmount*/) {}
    virtual void OnTipQueryTopList(int32_t /*result*/, const std::string & /*tips*/) {}
    virtual void OnTipComingNotify(const std::string & /*tip*/, uint32_t /*totalAmount*/) {}
};
