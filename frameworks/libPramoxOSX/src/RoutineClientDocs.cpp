/*
 * Uploads documents to the class as converted pages, sends page, board and annotation requests,
 * and applies the service's document events to m_docs. DocRemoteOpen converts and sends on the
 * converter's thread, DocOpen on the caller's; both go through sendDocument, which sends a begin,
 * the pages in order and an end. The two threads meet only in the shared event queue, link and
 * mutex-guarded uploads. Requests such as rename or publish change nothing locally until their
 * event reaches deliverDocs. DocTranslateBegin, DocTranslataData and DocTranslateEnd have to be
 * called in that order and gather pages in m_translations before anything is sent.
 */
#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"
#include "frameworks/libPramoxOSX/src/RoutineClient.h"
#include "frameworks/libPramoxOSX/src/SwfPage.h"

#include <atomic>
#include <chrono>
#include <functional>

// Documents, whiteboards and annotations. An upload is converted into pages on the converter's
// thread, which reports its steps into the client's queue; the heart beat then sends the pages
// to the class.

namespace pramox {

namespace {

// Converts no further when set; DocOpen converts on the calling thread to its end.
const std::atomic<bool> NeverCancelled{false};

// How long an upload's call on the converter's thread may wait for the class service's answer:
// a busy service is waited for, and one that stays silent longer ends the line before.
constexpr std::chrono::milliseconds UploadCallWait{5000};

// Sends a converted document's pages to the class with call; the document once the class has
// it. begun hears the document's id as soon as the class has given one.
template<typename Call>
std::optional<msg::DocumentHeader> sendDocument(const ConvertedDocument &document,
                                                Call &&call,
                                                const std::function<void(uint32_t)> &begun)
{
    // The class learns the number of pages before the first one arrives, and its answer carries
    // the document id that the page and end messages need.
    const Message begin
        = call(msg::DocUploadBegin{.name = document.name,
                                   .type = document.type,
                                   .pages = static_cast<uint32_t>(document.pages.size())});
    const msg::Reply *started = begin.find<msg::Reply>();
    // A refused or unanswered begin needs no end message, because no document id was given.
    if (!started || !started->ok)
        return std::nullopt;
    const auto docId = static_cast<uint32_t>(started->result);
    // Told before the first page goes out, so that the caller has noted the id by the time the
    // document can open.
    if (begun)
        begun(docId);
    bool ok = true;
    // The first refused page ends the loop: if page 2 of 5 fails, pages 3 and 4 are not sent and
    // the end goes out with ok false.
    for (std::size_t i = 0; ok && i < document.pages.size(); ++i) {
        const ConvertedPage &page = document.pages[i];
        ok = replyOk(call(msg::DocUploadPage{.docId = docId,
                                             .pageId = static_cast<uint32_t>(i),
                                             .width = page.width,
                                             .height = page.height,
                                             .xml = page.xml,
                                             .swf = page.swf,
                                             .thumbnail = page.thumbnail}));
    }
    // The end also drops an upload that failed half-way.
    const Message end = call(msg::DocUploadEnd{.docId = docId, .ok = ok});
    // Success rests on the answer to the end alone: pages that were all taken still count as
    // failed when the class does not answer with an opened document.
    const msg::DocOpenAnswer *opened = end.find<msg::DocOpenAnswer>();
    if (!opened || !opened->ok)
        return std::nullopt;
    return opened->document;
}

} // namespace

bool RoutineClient::DocRemoteOpen(const std::string &file,
                                  const std::string &strDescription,
                                  int32_t)
{
    // Pages are pictures in either transcoding mode. Only the teacher side uploads; the class
    // service checks it again when the pages arrive.
    const UserInfo *me = m_replica.mine();
    if (!m_joined || !m_link || !me || !isTeacherSide(me->m_role) || file.empty())
        return false;
    // Without a description the part after the last slash is the name: "/a/b.pdf" gives "b.pdf".
    // For "b.pdf" rfind returns npos, and npos + 1 wraps to 0, so the whole string is taken.
    const std::string name
        = strDescription.empty() ? file.substr(file.rfind('/') + 1) : strDescription;
    // The callbacks below run on the converter's thread and hold these shared pointers instead of
    // the client, so the objects stay alive until the upload is over and no client member is
    // touched from there.
    const std::shared_ptr<EventQueue> queue = m_queue;
    const std::shared_ptr<ServiceLink> link = m_link;
    const std::shared_ptr<Uploads> uploads = m_uploads;
    m_converter.start(
        file,
        name,
        [queue, file](int32_t status, int32_t percent) {
            // Posted and not called directly, so that the sink hears the status from deliverDocs
            // with the other document events.
            queue->post(msg::EvDocUpload{.file = file, .status = status, .percent = percent});
        },
        [queue, link, uploads, file](std::optional<ConvertedDocument> document) {
            // Without a document there is nothing to send, and no further status is posted from
            // here.
            if (!document)
                return;
            // The pages go from the converter's thread, so that a busy class service holds no
            // window while it takes them.
            uint32_t begunId = 0;
            const bool ok = sendDocument(
                                *document,
                                [&](const Message &request) {
                                    // The wait applies to each call by itself, so an upload of
                                    // many pages may take far longer than five seconds in all.
                                    return link->callWaiting(request, UploadCallWait);
                                },
                                [&](uint32_t docId) {
                                    // The id is kept outside the map as well, because the failure
                                    // path below has to know which entry to look for. The lock is
                                    // needed since deliverDocs reads the same map.
                                    begunId = docId;
                                    std::lock_guard lock(uploads->mutex);
                                    uploads->files[docId] = file;
                                })
                                .has_value();
            // Done is told as the document opens, which the class sends before its answer.
            if (ok)
                return;
            logLine("documents: upload of " + document->name
                    + " failed: the class did not take it");
            // Decides who reports the outcome. If the entry is already gone, deliverDocs has seen
            // the document open and reported Done, and a failure after that, such as a lost
            // answer, must not be told. If no id was ever given, no entry exists and the failure
            // is always reported.
            bool unsettled = true;
            if (begunId != 0) {
                std::lock_guard lock(uploads->mutex);
                unsettled = uploads->files.erase(begunId) > 0;
            }
            if (unsettled)
                queue->post(msg::EvDocUpload{
                    .file = file, .status = UploadStatus::UploadFailed, .percent = 100});
        });
    // True means that the conversion was handed over; how it ends arrives later as upload
    // statuses.
    return true;
}

bool RoutineClient::DocRemoteOpen(const std::string &fileName, const std::string &strDescription)
{
    return DocRemoteOpen(fileName, strDescription, 0);
}

std::optional<msg::DocumentHeader> RoutineClient::upload(const ConvertedDocument &document)
{
    // The begun callback is left empty, so this upload is not entered in m_uploads and deliverDocs
    // reports no Done for it; the caller learns the result from the return value.
    return sendDocument(document, [this](const Message &request) { return call(request); }, {});
}

RtDocument *RoutineClient::GetDocById(uint32_t docId)
{
    return m_docs.find(docId);
}

RtDocument *RoutineClient::DocOpen(const std::string &file)
{
    // The file becomes the caller's own document of the class, not yet published; converted
    // here, on the calling thread.
    const UserInfo *me = m_replica.mine();
    if (!m_joined || !me || !isTeacherSide(me->m_role) || file.empty())
        return nullptr;
    // Progress is thrown away here and the conversion runs to its end, so the caller is blocked
    // for the whole conversion and the upload after it.
    const std::optional<ConvertedDocument> converted = DocumentConverter::convert(
        file, file.substr(file.rfind('/') + 1), [](int32_t, int32_t) {}, NeverCancelled);
    if (!converted)
        return nullptr;
    const std::optional<msg::DocumentHeader> document = upload(*converted);
    // The same document may also arrive as EvDocOpened, so m_docs.open has to cope with an id it
    // already has.
    return document ? m_docs.open(*document) : nullptr;
}

RtDocument *RoutineClient::DocOpen_server(const std::string &file)
{
    const Message answer = call(msg::DocOpenSaved{.name = file});
    const msg::DocOpenAnswer *opened = answer.find<msg::DocOpenAnswer>();
    // A missing answer and a refusal both give null; only an opened document is entered in m_docs.
    return opened && opened->ok ? m_docs.open(opened->document) : nullptr;
}

RtDocument *RoutineClient::DocGetCurrentDoc()
{
    return m_docs.find(m_docs.current());
}

bool RoutineClient::DocNewBlackboard(const std::string &name, int32_t type, bool bGoto, bool bSync)
{
    return ok(msg::DocNewBoard{.name = name, .type = type, .go = bGoto, .sync = bSync});
}

bool RoutineClient::DocNewWhiteboard(const std::string &name, bool createOnce)
{
    return ok(msg::DocNewBoard{.name = name, .type = DocType::AddedBoard, .once = createOnce});
}

bool RoutineClient::DocGotoPage(uint32_t docId, uint32_t pageId, bool sync2other)
{
    // Neither the step nor the current document changes here; deliverDocs sets both when EvDocGoto
    // arrives.
    return goesOutThroughSilence(
        msg::DocGoto{.docId = docId, .pageId = pageId, .sync = sync2other});
}

bool RoutineClient::DocGotoAnimation(uint32_t docId,
                                     uint32_t pageId,
                                     uint32_t step,
                                     bool sync2other)
{
    return goesOutThroughSilence(
        msg::DocGoto{.docId = docId, .pageId = pageId, .step = step, .sync = sync2other});
}

bool RoutineClient::DocPublish(uint32_t docId, bool bPublished)
{
    return ok(msg::DocPublish{.docId = docId, .publish = bPublished});
}

bool RoutineClient::DocSaveToServer(uint32_t docId)
{
    return ok(msg::DocSave{.docId = docId});
}

bool RoutineClient::DocClose(uint32_t docId, bool onServer)
{
    // The document stays in m_docs, and pointers to it stay usable, until EvDocClosed is
    // delivered.
    return ok(msg::DocClose{.docId = docId, .onServer = onServer});
}

bool RoutineClient::DocRename(uint32_t docId, const std::string &strNewName)
{
    return ok(msg::DocRename{.docId = docId, .name = strNewName});
}

bool RoutineClient::annotation(bool add, uint32_t docId, uint32_t pageId, RtAnnoBase *anno)
{
    if (!anno)
        return false;
    // Adding and changing send the same fields and differ only in the message type, which is why
    // both public methods share this one.
    const Message answer
        = add ? call(msg::AnnoAdd{.docId = docId, .pageId = pageId, .anno = encodeAnno(*anno)})
              : call(msg::AnnoModify{.docId = docId, .pageId = pageId, .anno = encodeAnno(*anno)});
    // On a failure the caller's record is left exactly as it was, so the same object can be sent
    // again.
    const msg::Reply *done = answer.find<msg::Reply>();
    if (!done || !done->ok)
        return false;
    // The class gives the record its id during the call, and names its page and author.
    if (add)
        anno->m_annoId = done->result;
    // These are filled in before the record is handed to m_docs below, so that the page receives
    // it with its id and author. A change keeps the id the record already has.
    anno->m_docId = docId;
    anno->m_pageId = pageId;
    anno->m_ownerId = myUserId();
    // The author's own records are on its page too.
    if (RtPage *page = m_docs.page(docId, pageId)) {
        if (add)
            m_docs.addAnno(*page, *anno);
        else
            m_docs.modifyAnno(*page, *anno);
    }
    // Also reached when the page is not held locally: the class has the record, and that is what
    // counts.
    return true;
}

bool RoutineClient::DocAddAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno)
{
    return annotation(true, docId, pageId, pAnno);
}

bool RoutineClient::DocModifyAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno)
{
    return annotation(false, docId, pageId, pAnno);
}

bool RoutineClient::DocRemoveAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno)
{
    // Only the id is sent. Unlike adding and changing, removing leaves the local page alone until
    // EvDocAnnoRemove arrives.
    return pAnno
           && ok(msg::AnnoRemove{.docId = docId, .pageId = pageId, .annoId = pAnno->m_annoId});
}

bool RoutineClient::DocRemoveAllAnnotation(uint32_t docId, uint32_t pageId)
{
    return ok(msg::AnnoRemoveAll{.docId = docId, .pageId = pageId});
}

void RoutineClient::deliverDocs(const Message &event)
{
    // The sink may be null; m_docs is brought up to date all the same. Events about a document or
    // page that m_docs does not hold are dropped without a callback.
    IDocEvent *sink = m_sinks.doc;
    switch (event.type()) {
    case msg::EvDocOpened::Type: {
        const msg::DocumentHeader &header = event.as<msg::EvDocOpened>().document;
        if (header.pages.size() > limits::DocumentPages) {
            logLine("documents: a document with more pages than the limit was dropped");
            return;
        }
        // The entry is taken out under the lock, but the sink is called after the lock is
        // released, so the program's code never runs while the converter's thread waits for it.
        // Erasing the entry also tells that thread that the upload has been settled.
        std::string uploaded;
        {
            std::lock_guard lock(m_uploads->mutex);
            if (const auto it = m_uploads->files.find(header.id); it != m_uploads->files.end()) {
                uploaded = std::move(it->second);
                m_uploads->files.erase(it);
            }
        }
        // This client's upload is done, just before its document opens.
        if (!uploaded.empty() && sink)
            sink->OnDocUploadStatus(uploaded, UploadStatus::Done, 100);
        RtDocument *document = m_docs.open(header);
        if (sink)
            sink->OnDocOpened(document);
        return;
    }
    case msg::EvDocPageReady::Type: {
        const auto &ready = event.as<msg::EvDocPageReady>();
        RtPage *page = m_docs.page(ready.docId, ready.pageId);
        if (!page)
            return;
        // The size is tested first, so that data over the limit is not parsed at all. A dropped
        // page keeps the contents it had.
        if (ready.swf.size() > limits::PageDataBytes || !readSwf(ready.swf)) {
            logLine("documents: a page whose SWF data does not parse was dropped");
            return;
        }
        page->m_swf = ready.swf;
        if (sink)
            sink->OnDocPageReady(ready.docId, page);
        return;
    }
    case msg::EvDocClosed::Type: {
        const uint32_t docId = event.as<msg::EvDocClosed>().docId;
        // Pages gathered for a translation are useless once the document closes, so they go even
        // if m_docs does not know the document.
        m_translations.erase(docId);
        if (!m_docs.find(docId))
            return;
        // Called before m_docs.close, so the program can still look the document up during the
        // callback; after it, pointers to the document must not be used.
        if (sink)
            sink->OnDocClosed(docId);
        m_docs.close(docId);
        return;
    }
    case msg::EvDocGoto::Type: {
        const auto &go = event.as<msg::EvDocGoto>();
        RtPage *page = m_docs.page(go.docId, go.pageId);
        // A goto to an unknown page leaves the current document as it was, so the current one is
        // not set to something that cannot be shown.
        if (!page)
            return;
        page->m_step = go.step;
        m_docs.setCurrent(go.docId);
        if (sink)
            sink->OnDocGotoPage(go.docId, go.pageId, go.step);
        return;
    }
    case msg::EvDocSaved::Type: {
        const auto &saved = event.as<msg::EvDocSaved>();
        if (RtDocument *document = m_docs.find(saved.docId)) {
            // A failed save does not clear the mark of an earlier successful one; the sink is told
            // of either result.
            if (saved.ok)
                document->m_saved = 1;
            if (sink)
                sink->OnDocSavedOnServer(saved.docId, saved.ok, saved.by == myUserId());
        }
        return;
    }
    case msg::EvDocPublish::Type: {
        const auto &publish = event.as<msg::EvDocPublish>();
        if (RtDocument *document = m_docs.find(publish.docId)) {
            document->m_published = publish.published ? 1 : 0;
            if (sink)
                sink->OnDocPublish(
                    publish.docId, publish.ok, publish.published, publish.by == myUserId());
        }
        return;
    }
    case msg::EvDocRename::Type: {
        const auto &rename = event.as<msg::EvDocRename>();
        if (RtDocument *document = m_docs.find(rename.docId)) {
            document->m_name = rename.name;
            if (sink)
                sink->OnDocRename(rename.docId, rename.name);
        }
        return;
    }
    case msg::EvDocAnno::Type: {
        const auto &received = event.as<msg::EvDocAnno>();
        RtPage *page = m_docs.page(received.docId, received.pageId);
        if (!page)
            return;
        // A record over the limit becomes a null pointer without being decoded, and so takes the
        // same way out as one that does not decode.
        const std::unique_ptr<RtAnnoBase> anno
            = received.anno.size() <= limits::AnnotationBytes ? decodeAnno(received.anno) : nullptr;
        if (!anno) {
            logLine("documents: an annotation record that does not decode was dropped");
            return;
        }
        if (received.replaces)
            m_docs.modifyAnno(*page, *anno);
        else
            m_docs.addAnno(*page, *anno);
        // The record is owned by this block and is gone after the callback, so the sink has to
        // copy what it keeps.
        if (sink)
            sink->OnDocReceiveAnno(received.docId, received.pageId, anno.get());
        return;
    }
    case msg::EvDocAnnoRemove::Type: {
        const auto &removed = event.as<msg::EvDocAnnoRemove>();
        RtPage *page = m_docs.page(removed.docId, removed.pageId);
        if (!page)
            return;
        m_docs.removeAnno(*page, removed.annoId);
        if (sink)
            sink->OnDocRemoveAnno(removed.docId, removed.pageId, removed.annoId);
        return;
    }
    // Progress and failures posted from the converter's thread reach the sink here; Done for an
    // own upload is reported when the document opens.
    case msg::EvDocUpload::Type:
        if (sink) {
            const auto &status = event.as<msg::EvDocUpload>();
            sink->OnDocUploadStatus(status.file, status.status, status.percent);
        }
        return;
    case msg::EvDocExtInfo::Type: {
        const auto &info = event.as<msg::EvDocExtInfo>();
        if (!m_docs.find(info.docId))
            return;
        if (info.extInfo.size() > limits::ExtInfoBytes) {
            logLine("documents: extra information larger than the limit was dropped");
            return;
        }
        // The extra information is only passed on and not stored in m_docs, so without a sink it
        // is lost.
        if (sink)
            sink->OnDocExtInfo(info.docId, info.extInfo);
        return;
    }
    default:
        return;
    }
}

bool RoutineClient::DocTranslateBegin(uint32_t docId)
{
    // The caller's own document gets the pages handed over until the end.
    const RtDocument *document = m_docs.find(docId);
    // Only the owner may replace a document's pages, and the two kinds of board are excluded even
    // for their owner.
    if (!document || document->m_ownerId != myUserId() || document->m_type == DocType::ClassBoard
        || document->m_type == DocType::AddedBoard)
        return false;
    // A second begin for the same document throws away the pages gathered so far and starts again
    // at page 0.
    m_translations[docId].clear();
    return true;
}

bool RoutineClient::DocTranslataData(uint32_t docId,
                                     uint32_t pageHandle,
                                     uint32_t pageWidth,
                                     uint32_t pageHeight,
                                     int32_t,
                                     const std::string &,
                                     const std::string &,
                                     const std::string &,
                                     const std::string &,
                                     const std::string &data)
{
    // Pages come in order; each is a blank page of its size, described by the data given.
    const auto it = m_translations.find(docId);
    // The handle has to equal the number of pages gathered: after pages 0 and 1 only 2 is
    // accepted, while 1 again or 3 is refused. This also makes the position in the list usable as
    // the page id in DocTranslateEnd.
    if (it == m_translations.end() || pageHandle != it->second.size()
        || it->second.size() >= limits::DocumentPages || pageWidth < 1 || pageWidth > MaxPagePoints
        || pageHeight < 1 || pageHeight > MaxPagePoints)
        return false;
    const auto width = static_cast<int>(pageWidth);
    const auto height = static_cast<int>(pageHeight);
    ConvertedPage page;
    // The narrowing to 16 bits relies on the check against MaxPagePoints above.
    page.width = static_cast<int16_t>(width);
    page.height = static_cast<int16_t>(height);
    page.swf = blankSwfPage(width, height);
    // Data from the caller replaces the whole page description; only when it is empty is one
    // generated for the page's size.
    page.xml = data.empty() ? pageXml(pageHandle, width, height, 1, false) : data;
    // Applied to given and generated descriptions alike. A refused page is not added, so the same
    // handle can be tried again with other data.
    if (!validPageXml(page.xml))
        return false;
    it->second.push_back(std::move(page));
    return true;
}

bool RoutineClient::DocTranslateEnd(uint32_t docId, bool bSuccess)
{
    const auto it = m_translations.find(docId);
    if (it == m_translations.end())
        return false;
    // Taken out of the map before any call is made, so an end can be used only once whatever its
    // outcome; trying again needs a new begin and all the pages.
    const std::vector<ConvertedPage> pages = std::move(it->second);
    m_translations.erase(it);
    // Giving up with bSuccess false returns true, as dropping the pages is all that was asked.
    // Reporting success without a single page returns false. Nothing is sent in either case.
    if (!bSuccess || pages.empty())
        return !bSuccess;
    // If the class refuses here, no page has been sent and no end message is needed.
    if (!ok(msg::DocTranslateBegin{.docId = docId, .pages = static_cast<uint32_t>(pages.size())}))
        return false;
    bool sent = true;
    for (std::size_t i = 0; sent && i < pages.size(); ++i)
        sent = ok(msg::DocUploadPage{.docId = docId,
                                     .pageId = static_cast<uint32_t>(i),
                                     .width = pages[i].width,
                                     .height = pages[i].height,
                                     .xml = pages[i].xml,
                                     .swf = pages[i].swf});
    // Sent even after a refused page, with ok false, so that the class is not left waiting for the
    // remaining pages.
    const Message end = call(msg::DocUploadEnd{.docId = docId, .ok = sent});
    const msg::DocOpenAnswer *opened = end.find<msg::DocOpenAnswer>();
    // A refused page makes the result false whatever the answer to the end says.
    return sent && opened && opened->ok;
}

} // namespace pramox
