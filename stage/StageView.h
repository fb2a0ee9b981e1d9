#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "stage/StageTileView.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <cstdint>

// The stage in its row layout: the teachers' rostrum seats and the students' interactive seats.
// The room controller tells it about users and their video; it keeps what it is told (my
// record, whose video has stopped) and draws no tiles.
class StageView : public QWidget
{
    Q_OBJECT
public:
    explicit StageView(QWidget *parent = nullptr);

    // My record (the library's; not owned).
    const UserInfo *myUserInfo() const { return m_myUserInfo; }
    void setMyUserInfo(const UserInfo *user);

    void resetView();
    QWidget *fastGoStageView() const { return m_fastGoStageView; }
    void setFastGoStageView();
    void setVideoReloultionAndFps();

    RostrumView *getRostrumView(int64_t userId) const;
    CustomAskerView *getAskView(int64_t userId) const;
    const QList<RostrumView *> &rostromViewArray() const { return m_rostromViewArray; }
    const QList<CustomAskerView *> &askViewArray() const { return m_askViewArray; }

    void updateUserInfo(int64_t userId);
    void updateUserPresentor();
    // Marks a teacher-seat user's video as stopped (true) or running (false).
    void userVideoUserId(int64_t userId, bool leave);
    void askerVideoJoin(int64_t userId);
    void askerVedioLeave(int64_t userId);
    bool isVideoStopped(int64_t userId) const { return m_stoppedVideos.contains(userId); }

protected:
    QList<RostrumView *> m_rostromViewArray;
    QList<CustomAskerView *> m_askViewArray;

private:
    const UserInfo *m_myUserInfo = nullptr;
    QPointer<QWidget> m_fastGoStageView;
    QSet<int64_t> m_stoppedVideos;
};
