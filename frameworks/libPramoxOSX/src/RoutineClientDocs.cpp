#include "frameworks/libPramoxOSX/src/RoomCore.h"
#include "frameworks/libPramoxOSX/src/RoutineClient.h"

#include <cstdio>

// Documents, whiteboards and annotations. An upload is converted into pages on the converter's
// thread, which reports its steps into the client's queue; the heart beat then sends the pages
// to the class.

namespace pramox {

namespace {

Message docRequest(MsgType type, uint32_t docId, int64_t b = 0, int64_t c = 0, int64_t d = 0)
{
    Message request(type);
    request.num[0] = docId;
    request.num[1] = b;
    request.num[2] = c;
    request.num[3] = d;
    return request;
}

Message uploadStatus(const std::string &file, int32_t status, int32_t percent)
{
    Message event(MsgType::EvDocUpload);
    event.text[0] = file;
    event.num[0] = status;
    event.num[1] = percent;
    return event;
}

} // namespace

bool RoutineClient::DocRemoteOpen(const std::string &file,
                                  const std::string &strDescription,
                                  int32_t)
{
    // Pages are pictures in either transcoding mode. Only the teacher side uploads; the class
    // service checks it again when the pages arrive.
    const UserInfo *me = m_replica.mine();
    if (!m_joined || !me || !isTeacherSide(me->m_role) || file.empty())
        return false;
    const std::string name
        = strDescription.empty() ? file.substr(file.rfind('/') + 1) : strDescription;
    const std::shared_ptr<EventQueue> queue = m_queue;
    const std::shared_ptr<Converted> converted = m_converted;
    m_converter.start(
        file,
        name,
        [queue, file](int32_t status, int32_t percent) {
            queue->post(uploadStatus(file, status, percent));
        },
        [queue, converted](std::optional<ConvertedDocument> document) {
            if (!document)
                return;
            {
                std::lock_guard lock(converted->mutex);
                converted->documents.push_back(std::move(*document));
            }
            queue->post(Message(MsgType::EvDocConverted));
        });
    return true;
}

bool RoutineClient::DocRemoteOpen(const std::string &fileName, const std::string &strDescription)
{
    return DocRemoteOpen(fileName, strDescription, 0);
}

void RoutineClient::uploadConverted()
{
    std::vector<ConvertedDocument> documents;
    {
        std::lock_guard lock(m_converted->mutex);
        documents.swap(m_converted->documents);
    }
    for (const ConvertedDocument &document : documents) {
        Message begin
            = docRequest(MsgType::DocUploadBegin, 0, static_cast<int64_t>(document.pages.size()));
        begin.num[0] = document.type;
        begin.text[0] = document.name;
        const Message answer = call(begin);
        bool ok = answer.num[0] != 0;
        const auto docId = static_cast<uint32_t>(answer.num[1]);
        for (std::size_t i = 0; ok && i < document.pages.size(); ++i) {
            const ConvertedPage &page = document.pages[i];
            Message request = docRequest(
                MsgType::DocUploadPage, docId, static_cast<int64_t>(i), page.width, page.height);
            request.text[0] = page.xml;
            request.record = page.swf;
            ok = this->ok(request);
        }
        // The end also drops an upload that failed half-way.
        if (answer.num[0] != 0)
            ok = this->ok(docRequest(MsgType::DocUploadEnd, docId)) && ok;
        if (!ok)
            std::fprintf(stderr,
                         "[Documents] upload of %s failed: the class did not take it\n",
                         document.name.c_str());
        // Before the document opens, which arrives with the next beat.
        if (m_sinks.doc)
            m_sinks.doc->OnDocUploadStatus(
                document.file, ok ? UploadStatus::Done : UploadStatus::UploadFailed, 100);
    }
}

RtDocument *RoutineClient::GetDocById(uint32_t docId)
{
    return m_docs.find(docId);
}

RtDocument *RoutineClient::DocOpen(const std::string &)
{
    return nullptr;
}

RtDocument *RoutineClient::DocOpen_server(const std::string &)
{
    return nullptr;
}

RtDocument *RoutineClient::DocGetCurrentDoc()
{
    return m_docs.find(m_docs.current());
}

bool RoutineClient::DocNewBlackboard(const std::string &name, int32_t type, bool bGoto, bool bSync)
{
    Message request = docRequest(MsgType::DocNewBoard, 0, bGoto ? 1 : 0, bSync ? 1 : 0);
    request.num[0] = type;
    request.text[0] = name;
    return ok(request);
}

bool RoutineClient::DocNewWhiteboard(const std::string &, bool)
{
    return false;
}

bool RoutineClient::DocGotoPage(uint32_t docId, uint32_t pageId, bool sync2other)
{
    return ok(docRequest(MsgType::DocGoto, docId, pageId, 0, sync2other ? 1 : 0));
}

bool RoutineClient::DocGotoAnimation(uint32_t docId,
                                     uint32_t pageId,
                                     uint32_t step,
                                     bool sync2other)
{
    return ok(docRequest(MsgType::DocGoto, docId, pageId, step, sync2other ? 1 : 0));
}

bool RoutineClient::DocPublish(uint32_t docId, bool bPublished)
{
    return ok(docRequest(MsgType::DocPublish, docId, bPublished ? 1 : 0));
}

bool RoutineClient::DocSaveToServer(uint32_t docId)
{
    return ok(docRequest(MsgType::DocSave, docId));
}

bool RoutineClient::DocClose(uint32_t docId, bool)
{
    // The class keeps no copy of a document apart from the one it shows: both go.
    return ok(docRequest(MsgType::DocClose, docId));
}

bool RoutineClient::DocRename(uint32_t docId, const std::string &strNewName)
{
    Message request = docRequest(MsgType::DocRename, docId);
    request.text[0] = strNewName;
    return ok(request);
}

bool RoutineClient::annotation(MsgType type, uint32_t docId, uint32_t pageId, RtAnnoBase *anno)
{
    if (!anno)
        return false;
    Message request = docRequest(type, docId, pageId);
    request.record = encodeAnno(*anno);
    const Message answer = call(request);
    if (answer.num[0] == 0)
        return false;
    if (type == MsgType::AnnoAdd) {
        anno->m_annoId = answer.num[1];
        anno->m_docId = docId;
        anno->m_pageId = pageId;
    }
    // The author's own records are on its page too.
    if (RtPage *page = m_docs.page(docId, pageId)) {
        if (type == MsgType::AnnoAdd)
            m_docs.addAnno(*page, *anno);
        else
            m_docs.modifyAnno(*page, *anno);
    }
    return true;
}

bool RoutineClient::DocAddAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno)
{
    return annotation(MsgType::AnnoAdd, docId, pageId, pAnno);
}

bool RoutineClient::DocModifyAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno)
{
    return annotation(MsgType::AnnoModify, docId, pageId, pAnno);
}

bool RoutineClient::DocRemoveAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno)
{
    return pAnno && ok(docRequest(MsgType::AnnoRemove, docId, pageId, pAnno->m_annoId));
}

bool RoutineClient::DocRemoveAllAnnotation(uint32_t docId, uint32_t pageId)
{
    return ok(docRequest(MsgType::AnnoRemoveAll, docId, pageId));
}

void RoutineClient::deliverDocs(Message &event)
{
    IDocEvent *sink = m_sinks.doc;
    const auto docId = static_cast<uint32_t>(event.num[0]);
    const auto pageId = static_cast<uint32_t>(event.num[1]);
    switch (event.type) {
    case MsgType::EvDocOpened: {
        DocumentHeader header;
        if (!decodeDocument(event.record, header)) {
            std::fprintf(stderr, "[Documents] a document that does not decode was dropped\n");
            return;
        }
        RtDocument *document = m_docs.open(header);
        if (sink)
            sink->OnDocOpened(document);
        return;
    }
    case MsgType::EvDocPageReady: {
        RtPage *page = m_docs.page(docId, pageId);
        if (!page)
            return;
        page->m_swf = std::move(event.record);
        if (sink)
            sink->OnDocPageReady(docId, page);
        return;
    }
    case MsgType::EvDocClosed:
        if (!m_docs.find(docId))
            return;
        if (sink)
            sink->OnDocClosed(docId);
        m_docs.close(docId);
        return;
    case MsgType::EvDocGoto: {
        RtPage *page = m_docs.page(docId, pageId);
        if (!page)
            return;
        page->m_step = static_cast<int32_t>(event.num[2]);
        m_docs.setCurrent(docId);
        if (sink)
            sink->OnDocGotoPage(docId, pageId, static_cast<int32_t>(event.num[2]));
        return;
    }
    case MsgType::EvDocSaved:
        if (RtDocument *document = m_docs.find(docId)) {
            document->m_saved = event.num[1] != 0 ? 1 : document->m_saved;
            if (sink)
                sink->OnDocSavedOnServer(docId, event.num[1] != 0, event.num[3] == myUserId());
        }
        return;
    case MsgType::EvDocPublish:
        if (RtDocument *document = m_docs.find(docId)) {
            document->m_published = event.num[2] != 0 ? 1 : 0;
            if (sink)
                sink->OnDocPublish(
                    docId, event.num[1] != 0, event.num[2] != 0, event.num[3] == myUserId());
        }
        return;
    case MsgType::EvDocRename:
        if (RtDocument *document = m_docs.find(docId)) {
            document->m_name = event.text[0];
            if (sink)
                sink->OnDocRename(docId, event.text[0]);
        }
        return;
    case MsgType::EvDocAnno: {
        RtPage *page = m_docs.page(docId, pageId);
        const std::unique_ptr<RtAnnoBase> anno = decodeAnno(event.record);
        if (!page || !anno)
            return;
        if (event.num[2] != 0)
            m_docs.modifyAnno(*page, *anno);
        else
            m_docs.addAnno(*page, *anno);
        if (sink)
            sink->OnDocReceiveAnno(docId, pageId, anno.get());
        return;
    }
    case MsgType::EvDocAnnoRemove: {
        RtPage *page = m_docs.page(docId, pageId);
        if (!page)
            return;
        m_docs.removeAnno(*page, event.num[2]);
        if (sink)
            sink->OnDocRemoveAnno(docId, pageId, event.num[2]);
        return;
    }
    case MsgType::EvDocUpload:
        if (sink)
            sink->OnDocUploadStatus(event.text[0],
                                    static_cast<int32_t>(event.num[0]),
                                    static_cast<int32_t>(event.num[1]));
        return;
    case MsgType::EvDocConverted:
        uploadConverted();
        return;
    default:
        return;
    }
}

bool RoutineClient::DocTranslateBegin(uint32_t)
{
    return false;
}

bool RoutineClient::DocTranslataData(uint32_t,
                                     uint32_t,
                                     uint32_t,
                                     uint32_t,
                                     int32_t,
                                     const std::string &,
                                     const std::string &,
                                     const std::string &,
                                     const std::string &,
                                     const std::string &)
{
    return false;
}

bool RoutineClient::DocTranslateEnd(uint32_t, bool)
{
    return false;
}

} // namespace pramox
