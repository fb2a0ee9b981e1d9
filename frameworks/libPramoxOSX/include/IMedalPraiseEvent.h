#pragma once

#include "frameworks/libPramoxOSX/include/PraiseRecords.h"

#include <cstdint>
#include <list>
#include <string>

// Medal and like events, inside the client's heart beat. result is a PraiseResult code.
class IMedalPraiseEvent
{
public:
    virtual ~IMedalPraiseEvent() = default;
    // Answer to SetPraiseInfo; userinfo is the setter's figures.
    virtual void OnSetPraiseInfo(int32_t result,
                                 const std::string &strPraiseType,
                                 const CPraiseUserInfo &userinfo)
        = 0;
    // Answer to GetPraiseInfo; userinfo is the asked user's figures.
    virtual void OnGetPraiseInfo(int32_t result,
                                 const std::string &strPraiseType,
                                 const CPraiseUserInfo &userinfo)
        = 0;
    // Answer to SendPraise; userinfo is the giver's figures (m_remaining: what it may still give).
    virtual void
    OnSendPraise(int32_t result, const std::string &strPraiseType, const CPraiseUserInfo &userinfo)
        = 0;
    virtual void
    OnGetPraiseTotal(int32_t result, const std::string &strPraiseType, uint32_t dwTotle)
        = 0;
    virtual void OnGetPraiseRecvList(int32_t result,
                                     const std::string &strPraiseType,
                                     const std::list<CPraiseInfo> &praises)
        = 0;
    // To every client of the room when praise is given (action 1) or a medal taken back (2).
    virtual void OnSendPraiseNotify(const std::string &strPraiseType,
                                    int64_t userID,
                                    int64_t toUserID,
                                    uint32_t time,
                                    const CPraiseUserInfo &srcPraiseInfo,
                                    const CPraiseUserInfo &dstPraiseInfo,
                                    const std::string &strComment,
                                    int32_t nAction)
        = 0;
    // Answer to SendPraiseBatch; userinfo is the receiver's figures.
    virtual void OnSendPraiseBatch(int32_t result,
                                   const std::string &strPraiseType,
                                   const CPraiseUserInfo &userinfo)
        = 0;
};
