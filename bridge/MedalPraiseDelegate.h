#pragma once

#include "frameworks/libPramoxOSX/include/PraiseRecords.h"

#include <cstdint>
#include <list>
#include <string>

// Receiver of the medal and praise events (the tile operation menu); every method defaults to
// doing nothing. Called on the main thread, inside the heart beat; the records are valid for the
// call only.
class MedalPraiseDelegate
{
public:
    virtual ~MedalPraiseDelegate() = default;

    virtual void OnSetPraiseInfo(int32_t /*result*/,
                                 const std::string & /*strPraiseType*/,
                                 const CPraiseUserInfo & /*userinfo*/)
    {}
    virtual void OnGetPraiseInfo(int32_t /*result*/,
                                 const std::string & /*strPraiseType*/,
                                 const CPraiseUserInfo & /*userinfo*/)
    {}
    virtual void OnSendPraise(int32_t /*result*/,
                              const std::string & /*strPraiseType*/,
                              const CPraiseUserInfo & /*userinfo*/)
    {}
    virtual void OnGetPraiseTotal(int32_t /*result*/,
                                  const std::string & /*strPraiseType*/,
                                  uint32_t /*dwTotle*/)
    {}
    virtual void OnGetPraiseRecvList(int32_t /*result*/,
                                     const std::string & /*strPraiseType*/,
                                     const std::list<CPraiseInfo> & /*praises*/)
    {}
    virtual void OnSendPraiseNotify(const std::string & /*strPraiseType*/,
                                    int64_t /*userID*/,
                                    int64_t /*toUserID*/,
                                    uint32_t /*time*/,
                                    const CPraiseUserInfo & /*srcPraiseInfo*/,
                                    const CPraiseUserInfo & /*dstPraiseInfo*/,
                                    const std::string & /*strComment*/,
                                    int32_t /*nAction*/)
    {}
    virtual void OnSendPraiseBatch(int32_t /*result*/,
                                   const std::string & /*strPraiseType*/,
                                   const CPraiseUserInfo & /*userinfo*/)
    {}
};
