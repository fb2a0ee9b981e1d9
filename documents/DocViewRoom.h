#pragma once

#include "roomstate/RoomState.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

// What the document view asks of the room it sits in, beyond the shared room state: whether the
// room counts me as the presenter, whether the stage has a teacher-seat tile for a user, where
// the key of the last downloaded picture goes, and the room's confirmation and upload tips
// windows. The room controller answers it; the defaults are a room without a presenter record, a
// stage or windows, which asks nothing and answers no.
class DocViewRoom
{
public:
    virtual ~DocViewRoom() = default;

    virtual bool isPresentor() const { return false; }
    virtual bool hasRostrumView(int64_t /*userId*/) const { return false; }
    virtual void setDownloadKey(const QString & /*key*/) {}
    // Whether a user sits on a teacher seat, as the room's seat list tells.
    virtual bool userWhoOnRostrum(const UserInfo *user) const
    {
        const RoomState *room = RoomState::shareRoomState();
        return room && room->userWhoOnRostrum(user);
    }
    // The picture server's address and the phone upload page (ending in "?").
    virtual QString baseURL() const { return {}; }
    virtual QString scanURL() const { return {}; }

    // The room's confirmation window over `over` (one per asking window, kept for its later
    // questions): type 1 closes the whiteboard page `docId`, 2 deletes the document `docId` (0: the
    // upload entries named `name`), 3 clears the shown page's annotations, 4 only tells that a
    // published document cannot be deleted (one button). Confirming carries out the library's part
    // (closing the page or the document); done(true) follows, so that the asker does its own
    // (clearing the page, dropping the entries). done(false) when the user cancels or closes the
    // window. The answer comes later, on the main thread.
    virtual void confirmDocumentAction(QWidget * /*over*/,
                                       int64_t /*tipType*/,
                                       uint32_t /*docId*/,
                                       bool /*onServer*/,
                                       const QString & /*name*/,
                                       std::function<void(bool)> done)
    {
        done(false);
    }
    // The room's upload tips window over `over`: "docUP" asks whether a new upload may stop the
    // one that runs (done(true) when the user goes on, done(false) when the user stops or closes
    // the window); "docSize" tells that the file is too large (its one button: done(false)).
    virtual void showUploadTips(QWidget * /*over*/,
                                const QString & /*type*/,
                                const QString & /*tips*/,
                                std::function<void(bool)> done)
    {
        done(false);
    }
    // Hides the upload tips window over `over`, when there is one.
    virtual void hideUploadTips(QWidget * /*over*/) {}
};
