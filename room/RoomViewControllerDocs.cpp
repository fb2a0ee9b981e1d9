#include "documents/DocManageWindow.h"
#include "documents/DocView.h"
#include "documents/DocViewRoom.h"
#include "room/ChildRoomViewController.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "stage/StageView.h"

namespace {

// The room's answers to the document view.
class RoomDocViewRoom : public DocViewRoom
{
public:
    explicit RoomDocViewRoom(RoomViewController *room)
        : m_room(room)
    {}

    bool isPresentor() const override { return m_room->isPresentor(); }
    bool hasRostrumView(int64_t userId) const override
    {
        StageView *stage = m_room->stageView();
        return stage && stage->getRostrumView(userId);
    }
    void setDownloadKey(const QString &key) override { m_room->setDownloadKey(key); }
    QString baseURL() const override { return m_room->baseURL(); }
    QString scanURL() const override { return m_room->scanURL(); }

private:
    RoomViewController *m_room;
};

} // namespace

void RoomViewController::wireDocView()
{
    m_docViewRoom = std::make_shared<RoomDocViewRoom>(this);
    m_docView->setRoom(m_docViewRoom.get());
    // The document management window, when open, lists the documents as they change.
    connect(m_docView, &DocView::documentListChanged, this, [this] {
        ChildRoomViewController *child = childRoom();
        TabBarView *bar = child ? child->tabbarView() : nullptr;
        DocManageWindow *window = bar ? bar->docManageWindow() : nullptr;
        if (window && m_docView)
            window->getDocumentListData(m_docView->documents());
    });
}
