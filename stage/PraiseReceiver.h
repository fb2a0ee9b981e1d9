#pragma once

#include "bridge/MedalPraiseDelegate.h"
#include "roomstate/RoomAccess.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

class RoomManager;
class RoomState;

// The class's one receiver of the praise events, and the like state of a student client: how
// many likes this student may still give and the 30-second cool-down after each like. Every
// event becomes this state and the praise notifications that the tiles, the participant lists,
// the floating window, the chat and the room observe. Main thread only.
//
// A like moves: ready -> sent (awaiting the reply) -> cooling down 30 s -> ready; or -> used up
// (no likes left), where the button is greyed without a number. The count of likes left follows
// the library's replies and is never counted down here.
class PraiseReceiver
    : public QObject
    , public MedalPraiseDelegate
{
    Q_OBJECT
public:
    static constexpr int64_t LikesPerStudent = 100;
    static constexpr int64_t CoolDownSeconds = 30;

    // The facade defaults to the process's one; the room state to the room made last.
    explicit PraiseReceiver(RoomManager *facade = nullptr,
                            const RoomState *state = nullptr,
                            QObject *parent = nullptr);

    int64_t praiseNumber() const { return m_praiseNumber; }
    bool isCanPraise() const { return m_isCanPraise; }
    bool isClick() const { return m_isClick; }
    int64_t countTime() const { return m_countTime; }
    // The repeating one-second cool-down timer, for tests to drive.
    QTimer *timer() { return &m_timer; }

    // How the like strip looks now.
    enum class LikeLook {
        Ready,   // "点赞2", no number
        UsedUp,  // "点赞禁用", no number, centred
        Cooling, // "点赞禁用" with the seconds left (none once they reach 0)
    };
    LikeLook likeLook() const;
    // The like strip's number text: the seconds left while cooling down, else "".
    QString numberText() const;

    // A student gives the teacher one like; false when nothing was sent (no network, cool-down or
    // likes used up, likes off for the class, teacher gone).
    bool giveTheTeacherPraise(int64_t teacherId);
    // One tick of the cool-down.
    void refreshPraiseTime();

    // --- praise events ---------------------------------------------------------------------------
    // The reply to a set-total request, answered as the reply to a sent praise is.
    void OnSetPraiseInfo(int32_t result,
                         const std::string &strPraiseType,
                         const CPraiseUserInfo &userinfo) override;
    void OnGetPraiseInfo(int32_t result,
                         const std::string &strPraiseType,
                         const CPraiseUserInfo &userinfo) override;
    void OnSendPraise(int32_t result,
                      const std::string &strPraiseType,
                      const CPraiseUserInfo &userinfo) override;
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

signals:
    // The like state changed: the like strip is to be drawn again.
    void likeChanged();

private:
    bool enablePraise() const;
    bool isMeAsStudent(int64_t userId) const;
    void setPraiseNumber(int64_t number);
    static void logUsedUp();

    RoomAccess m_room;
    int64_t m_praiseNumber = LikesPerStudent;
    bool m_isCanPraise = true;
    bool m_isClick = false;
    int64_t m_countTime = 0;
    QTimer m_timer;
};
