/*
 * Declares the sink through which the library reports praise results and notices to the bridge.
 * RoomManager::setMedalPraiseEvent makes one, passes itself in as the manager and hands the sink
 * to the library, which then calls the overrides. The object keeps no praise data, just the
 * pointer back to the facade.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/IMedalPraiseEvent.h"

class RoomManager;

// Forwards the library's medal and praise events to the facade's praise receiver.
class MedalPraiseOSX final : public IMedalPraiseEvent
{
public:
    explicit MedalPraiseOSX(RoomManager *manager);

    void OnSetPraiseInfo(int32_t result,
                         const std::string &strPraiseType,
                         const CPraiseUserInfo &userinfo) override;
    void OnGetPraiseInfo(int32_t result,
                         const std::string &strPraiseType,
                         const CPraiseUserInfo &userinfo) override;
    void OnSendPraise(int32_t result,
                      const std::string &strPraiseType,
                      const CPraiseUserInfo &userinfo) override;
    void
    OnGetPraiseTotal(int32_t result, const std::string &strPraiseType, uint32_t dwTotle) override;
    void OnGetPraiseRecvList(int32_t result,
                             const std::string &strPraiseType,
                             const std::list<CPraiseInfo> &praises) override;
    void OnSendPraiseNotify(const std::string &strPraiseType,
                            int64_t userID,
                            int64_t toUserID,
                            uint32_t time,
                            const CPraiseUserInfo &srcPraiseInfo,
                            const CPraiseUserInfo &dstPraiseInfo,
                            const std::string &strComment,
                            int32_t nAction) override;
    void OnSendPraiseBatch(int32_t result,
                           const std::string &strPraiseType,
                           const CPraiseUserInfo &userinfo) override;

private:
    // Not owned. The facade owns this sink and passes itself to the constructor, so the pointer
    // must be valid whenever the library calls in.
    RoomManager *m_manager;
};
