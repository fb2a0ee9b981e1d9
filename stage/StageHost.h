#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "roomstate/RoomAccess.h"

#include <QRectF>
#include <QString>

class QWidget;

#include <cstdint>
#include <functional>
#include <string>

// What the stage's views (the tiles, the row stage and the wall) ask of the class and of the room
// around them. The stage never includes the room controller: the room sets its own host here, and
// tests set theirs. Without one, the class questions go to the classroom facade, the settings and
// seat lists come from the room state, and the room's windows count as absent. Main thread only.
class StageHost
{
public:
    virtual ~StageHost() = default;

    // The host in force: the one set last, else the default.
    static StageHost &current();
    // Puts a host in force; null returns to the default. The caller keeps it alive meanwhile.
    static void setCurrent(StageHost *host);

    // --- the class ------------------------------------------------------------------------------
    // The library's record of a user, read at once and never kept; null when there is none.
    virtual const UserInfo *user(int64_t userId);
    virtual int64_t presenter();
    virtual void setPresenter(int64_t userId);
    virtual void videoSetParam(int64_t userId, int32_t width, int32_t height, int32_t fps);
    // Asks for a user's praise count of a type ("favour" likes, "medal" medals).
    virtual void getPraiseInfo(const std::string &type, int64_t userId);
    virtual void setRoomData(const QString &key, const QString &value);
    // Files a seat behaviour report: action 1 seated, 2 taken off.
    virtual void uploadPodiumTask(int64_t userId, int64_t optUserId, int32_t action);

    // --- the room's settings and seat lists -------------------------------------------------------
    virtual int64_t myUserId() const;
    virtual bool joinSucess() const;
    virtual int64_t resolutionIndex() const;
    virtual int64_t fps() const;
    virtual QString rostrumIdStr() const;
    virtual QString askerIdStr() const;
    // The annotation right goes with an interactive seat.
    virtual bool anno() const;
    // The class has started (0 not started).
    virtual int64_t isStart() const;

    // --- the room's views ---------------------------------------------------------------------------
    // The wall is shown (the row stage's container is hidden).
    virtual bool wallShown() const;
    // The media-file panel's playback state: "start", "pause", "stop" or empty.
    virtual QString lodStatus() const { return {}; }
    // My taking a teacher seat also makes me presenter.
    virtual bool isNeedSetPresentor() const { return false; }
    virtual void resetPresentorEndAsBroswer(int64_t /*userId*/) {}
    // The placeholder's cell on the row stage: the room view's width, and its height less the
    // document strip and document view.
    virtual QSizeF placeholderArea() const { return {}; }

    // The floating video window: shows a user, whose tile's count text it copies.
    virtual void showViewPrewviewWindow(int64_t /*userId*/, const QString & /*countText*/) {}
    virtual void hiddenVideoPreViewWindow(int64_t /*userId*/) {}
    // The user the floating window shows, 0 none; and whether its window is visible.
    virtual int64_t previewId() const { return 0; }
    virtual bool previewWindowVisible() const { return false; }

    // The tile operation menu, placed over a tile's frame in the window's content coordinates
    // (Qt's, origin at the top left).
    virtual void showViewOperaView(int64_t /*userId*/, const QRectF & /*frame*/) {}
    virtual void hiddenVideoOperationView() {}
    virtual bool videoOperaViewHidden() const { return true; }
    // The pointer is over the menu.
    virtual bool isInVideoOperation() const { return false; }
    // My screen share's tool window shows raised hands in its pane: the row stage opens no menu.
    virtual bool shareShowsRaisedHands() const { return false; }

    // The room's confirmation window, over the window of `over`, asks whether the presenter right
    // changes: type 5 hands it to the user, 6 takes it from whoever holds it. Confirming changes
    // the presenter and shows the room's notice of it; done(true) follows, done(false) when the
    // user cancels or closes the window. The answer is given asynchronously, on the main thread; without a
    // room nothing is asked and it is no at once.
    virtual void confirmPresenterChange(int64_t /*tipType*/,
                                        int64_t /*userId*/,
                                        QWidget * /*over*/,
                                        std::function<void(bool)> done)
    {
        done(false);
    }

    // The seat coordinator takes a stale tile's user off a seat.
    virtual void getoffRostrum(int64_t /*userId*/) {}
    virtual void getoffAsker(int64_t /*userId*/) {}
    // Both participant lists redraw from the current seats.
    virtual void reloadUserLists() {}
    // I left a teacher seat: my screen share stops.
    virtual void stopMyScreenShare() {}
    // I left a seat: the document view's drawing tool goes off.
    virtual void resetCursorStatus() {}
    // The placeholder was pressed: the first-use guide goes, the class guide may show.
    virtual void hideGuideView() {}
    virtual void showClassGuideView() {}

private:
    // What the defaults ask and read: the process's facade and the room made last.
    RoomAccess m_access;
};
