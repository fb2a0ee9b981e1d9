#pragma once

#include "bridge/DocDelegate.h"
#include "bridge/PramoxLibrary.h"
#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "whiteboard/AnnoConvert.h"
#include "whiteboard/DocDrawingView.h"
#include "whiteboard/DocDrawingViewHost.h"

#include <memory>
#include <vector>

namespace annotationboard {

constexpr int64_t ClassId = 88;

// One participant with a whiteboard view: a facade over a client of its own, a document receiver
// that keeps the opened board and draws what arrives, and the view's host that sends what the
// view draws. The client goes before the facade whose sinks it holds.
class Board
    : public docDelegate
    , public DocDrawingViewHost
{
public:
    std::unique_ptr<RoomManager> facade;
    std::unique_ptr<pramox::Peer> client = pramox::openPeer();
    std::vector<ReceiverRegistration> registrations;
    NoteInfoPtr info;
    DocDrawingView view{QRect(0, 0, 400, 300)};

    // Joins the class as a user of that role; false when the library refuses.
    bool open(int64_t userId, const char *role, const std::shared_ptr<Board> &self)
    {
        PramoxLibrary library = PramoxLibrary::linked();
        library.routine = client.get();
        facade = std::make_unique<RoomManager>(library);
        registrations.push_back(facade->setDocEvent(self));
        view.setDrawingDelegate(this);
        view.setAnnoId(1);
        if (!facade->Init(pramox::makeLaunchCode(ClassId, userId, role, role)))
            return false;
        client->HeartBeat();
        return facade->Join();
    }

    // --- what the library tells the document area ---
    void OnDocOpened(RtDocument *doc) override
    {
        info = std::make_shared<NoteInfo>(doc);
        view.setNoteInfo(info);
        view.setCurrentPage(info->defaultPage());
        view.reloadPageInfo();
    }
    void OnDocReceiveAnno(uint32_t docId, uint32_t pageId, RtAnnoBase *anno) override
    {
        const NotePagePtr page = pageOf(docId, pageId);
        const VXAnnoPtr model = AnnoConvert::infoWithAnno(anno);
        if (!page || !model)
            return;
        page->addVxAnnotation(std::make_shared<NoteAnno>(model));
        view.drawWithAnno(model);
    }
    void OnDocRemoveAnno(uint32_t docId, uint32_t pageId, int64_t annoId) override
    {
        if (const NotePagePtr page = pageOf(docId, pageId)) {
            page->removeAnnotation(annoId);
            view.removeToolArray(QString::number(annoId));
        }
    }

    // --- what the view asks of its host ---
    void drawViewEnd(RtAnnoBase *anno) override
    {
        const NotePagePtr page = info ? info->defaultPage() : nullptr;
        if (!page)
            return;
        anno->m_docId = info->docid();
        anno->m_pageId = page->pageid();
        facade->DocAddAnnotation(info->docid(), page->pageid(), anno);
    }
    bool answersRefreshLodBlackBoard() const override { return false; }
    bool docRemoveAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *anno) override
    {
        return facade->DocRemoveAnnotation(docId, pageId, anno);
    }

private:
    NotePagePtr pageOf(uint32_t docId, uint32_t pageId) const
    {
        return info && info->docid() == docId ? info->queryPage(pageId) : nullptr;
    }
};

} // namespace annotationboard
