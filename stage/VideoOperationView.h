#pragma once

#include "bridge/MedalPraiseDelegate.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "roomstate/RoomAccess.h"
#include "stage/OperationStrips.h"
#include "stage/PraiseReceiver.h"
#include "stage/StageGeometry.h"
#include "stage/TileOperations.h"
#include "ui/StateButton.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>

class PictureButton;
class RoomManager;
class RoomState;
class TileOperationHost;

// The tile operation menu: one strip of picture buttons over the tile under the pointer, chosen
// by the viewer, the tile's user and the presenter (OperationStrips), and the receiver of the
// praise events (PraiseReceiver). It keeps user ids only and fetches the records again for each
// layout and each click. The host sizes and places it by the visible strip
// (StageGeometry::menuWidth, menuFrame). Main thread only.
class VideoOperationView
    : public QWidget
    , public MedalPraiseDelegate
{
    Q_OBJECT
public:
    // The facade defaults to the process's one; the room state to the room made last.
    explicit VideoOperationView(QWidget *parent = nullptr,
                                RoomManager *facade = nullptr,
                                const RoomState *state = nullptr);

    // This client's record: only its id is kept.
    const UserInfo *myUser() const;
    void setMyUser(const UserInfo *user) { m_myUserId = user ? user->m_userId : 0; }
    void setMyUserId(int64_t userId) { m_myUserId = userId; }
    void setMyUserInfo(const UserInfo * /*user*/) {}
    // Chooses and fills the strip for the tile of the user.
    void setViewLayout(int64_t userId);
    int64_t operationId() const { return m_operationId; }
    // The tile user's record, fetched now; null when the user is not in the room.
    const UserInfo *operationUser() const;
    // Hides every strip.
    void initView();
    StageGeometry::MenuPanel visiblePanel() const { return m_panel; }

    // Where the menu reaches the room; not owned.
    void setOperationHost(TileOperationHost *host);
    TileOperations &operations() { return m_operations; }
    PraiseReceiver &praise() { return m_praise; }
    const OperationStrips &strips() const { return m_strips; }

    // The strip of a panel, its buttons, and the like strip's controls.
    QWidget *strip(StageGeometry::MenuPanel panel) const;
    QList<PictureButton *> buttons(StageGeometry::MenuPanel panel) const;
    StateButton *likeBtn() const { return m_likeBtn; }
    QLabel *numberTextField() const { return m_numberTextField; }

    // The seat operations the room calls when the own user leaves the class.
    void setUserOffRostrum(int64_t userId) { m_operations.setUserOffRostrum(userId); }
    void setUserOffAskView(int64_t userId);
    // Shows the like strip, and gives the tile's teacher one like.
    void setStuToTeacherVideoOperation();
    void giveTheTeacherPraise();
    // A click on button `tag` of the visible strip.
    void clickButton(int tag);

    // --- praise events, handled by the praise receiver --------------------------------------------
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

private:
    OperationStrips::Context context() const;
    void showStrip(StageGeometry::MenuPanel panel);
    void fillStrip(StageGeometry::MenuPanel panel);
    void drawLikeStrip();
    void confirm(int64_t type, int64_t userId);

    RoomAccess m_room;
    int64_t m_myUserId = 0;
    int64_t m_operationId = 0;
    StageGeometry::MenuPanel m_panel = StageGeometry::MenuPanel::None;
    OperationStrips m_strips;
    TileOperations m_operations;
    PraiseReceiver m_praise;
    QList<QPointer<QWidget>> m_stripViews; // by MenuPanel, None excepted
    QPointer<StateButton> m_likeBtn;
    QPointer<QLabel> m_numberTextField;
};
