/*
 * Keeps a class's documents and whiteboards, checks what members ask to do with them, and sends
 * the resulting events to the members who may see the document. handle passes each request to one
 * method, which answers a refusal with reply(false) or a DocOpenAnswer that is not ok. An upload
 * runs through uploadBegin, uploadPage in page order and uploadEnd; a translation starts with
 * translateBegin and shares the other two steps. m_documents holds what is open or being uploaded,
 * m_saved the copies, m_annotations the drawings, and the m_shown fields the position that later
 * joiners are sent to.
 */
#include "frameworks/libPramoxOSX/src/DocumentArea.h"

#include "frameworks/libPramoxOSX/src/AnnoCodec.h"
#include "frameworks/libPramoxOSX/src/Checks.h"
#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/PdfPages.h"
#include "frameworks/libPramoxOSX/src/SwfPage.h"

#include <algorithm>
#include <string>
#include <utility>

namespace pramox {

namespace {

// why ends the line, as in "page 3 of document 7 dropped: out of order".
void logDropped(uint32_t doc, int64_t page, const char *why)
{
    logLine("documents: page " + std::to_string(page) + " of document " + std::to_string(doc)
            + " dropped: " + why);
}

// The document types an upload may carry: office files, text, pictures and PDF.
bool uploadType(int64_t type)
{
    return type >= 1 && type <= 8;
}

} // namespace

DocumentArea::DocumentArea(std::mt19937 &random)
    : m_random(random)
{
    // The class's board counts towards limits::Documents like the others, because newBoard,
    // uploadBegin and openSaved compare the size of the whole list.
    addBoard("白板", ClassBoardType, 0);
}

// A board is complete at once with its one blank page, so it skips the upload steps. The answered
// reference points into m_documents and holds only until that list next grows or loses an element.
// Checking the limit on documents is left to the caller.
DocumentArea::Document &DocumentArea::addBoard(const std::string &name, int32_t type, int64_t owner)
{
    Document board;
    board.id = m_nextId++;
    board.type = type;
    board.name = name;
    board.owner = owner;
    board.complete = true;
    Page page;
    page.width = BoardWidth;
    page.height = BoardHeight;
    page.swf = blankSwfPage(BoardWidth, BoardHeight);
    page.xml = pageXml(0, BoardWidth, BoardHeight, 1, false);
    board.pages.push_back(std::move(page));
    m_documents.push_back(std::move(board));
    return m_documents.back();
}

// An upload that has not ended is found only with completeOnly false, which uploadPage and
// uploadEnd pass. The pointer leads into m_documents, so it must not be used after an insertion or
// an erasure there.
DocumentArea::Document *DocumentArea::find(uint32_t id, bool completeOnly)
{
    for (auto &document : m_documents) {
        if (document.id == id && (document.complete || !completeOnly))
            return &document;
    }
    return nullptr;
}

bool DocumentArea::isBoard(const Document &document)
{
    return document.type == ClassBoardType || document.type == AddedBoardType;
}

// An unfinished document is hidden from everybody, the teacher side included. An unpublished
// upload is seen by the teacher side alone, while boards need no publishing.
bool DocumentArea::sees(const Member &member, const Document &document)
{
    return document.complete && (isBoard(document) || document.published || member.teacherSide());
}

// Tells only whether the member may draw at all; whether the document can be seen is checked
// separately through visible.
bool DocumentArea::mayAnnotate(const Member &member)
{
    return member.teacherSide() || (member.user.m_status & UserStatus::AnnotationRight) != 0;
}

// An unknown id and a hidden document both give null, so the caller's answer does not tell them
// apart.
DocumentArea::Document *DocumentArea::visible(Member &caller, uint32_t id)
{
    Document *document = find(id);
    return document && sees(caller, *document) ? document : nullptr;
}

// Visibility is judged at the moment of sending: the document's new state must be set before the
// call, and the document must still exist. Each queue gets its own copy of the event.
void DocumentArea::sendToViewers(RoomCore &core, const Document &document, const Message &event)
{
    core.forEach([&](Member &m) {
        if (sees(m, document))
            m.queue->post(Message(event));
    });
}

// Page ids are the positions in the list, the same numbers uploadPage demands and DocReplica::page
// looks up.
msg::DocumentHeader DocumentArea::header(const Document &document)
{
    msg::DocumentHeader header;
    header.id = document.id;
    header.type = document.type;
    header.name = document.name;
    header.owner = document.owner;
    header.saved = document.saved;
    header.published = document.published;
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        const Page &page = document.pages[i];
        header.pages.push_back({static_cast<uint32_t>(i), page.width, page.height, page.xml});
    }
    return header;
}

// The opening event has to go first, because DocReplica::open empties the pages' SWF data and
// annotations, and anything delivered before it would be lost. replaces keeps its default false,
// so stored entries that share an id all arrive as additions.
void DocumentArea::sendDocument(RoomCore &core, int64_t userId, const Document &document)
{
    core.sendTo(userId, msg::EvDocOpened{.document = header(document)});
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        const auto pageId = static_cast<uint32_t>(i);
        core.sendTo(userId,
                    msg::EvDocPageReady{
                        .docId = document.id, .pageId = pageId, .swf = document.pages[i].swf});
        for (const auto &entry : m_annotations.entries(document.id, pageId))
            core.sendTo(
                userId,
                msg::EvDocAnno{.docId = document.id, .pageId = pageId, .anno = entry.record});
    }
    if (!document.extInfo.empty())
        core.sendTo(userId, msg::EvDocExtInfo{.docId = document.id, .extInfo = document.extInfo});
}

void DocumentArea::showTo(RoomCore &core, const Document &document)
{
    core.forEach([&](Member &m) {
        if (sees(m, document))
            sendDocument(core, m.id(), document);
    });
}

void DocumentArea::welcome(RoomCore &core, Member &joiner)
{
    for (const auto &document : m_documents) {
        if (sees(joiner, document))
            sendDocument(core, joiner.id(), document);
    }
    // Sent after the documents, so the joiner knows the page before being moved to it. The
    // position is skipped when the joiner may not see that document.
    if (m_shown) {
        if (const Document *document = find(m_shownDoc); document && sees(joiner, *document))
            core.sendTo(
                joiner.id(),
                msg::EvDocGoto{.docId = m_shownDoc, .pageId = m_shownPage, .step = m_shownStep});
    }
}

// presenter matters to go alone. A type without a case here is refused.
Message
DocumentArea::handle(RoomCore &core, Member &caller, const Message &request, int64_t presenter)
{
    switch (request.type()) {
    case msg::DocNewBoard::Type:
        return newBoard(core, caller, request.as<msg::DocNewBoard>());
    case msg::DocUploadBegin::Type:
        return uploadBegin(caller, request.as<msg::DocUploadBegin>());
    case msg::DocTranslateBegin::Type:
        return translateBegin(caller, request.as<msg::DocTranslateBegin>());
    case msg::DocUploadPage::Type:
        return uploadPage(caller, request.as<msg::DocUploadPage>());
    case msg::DocUploadEnd::Type:
        return uploadEnd(core, caller, request.as<msg::DocUploadEnd>());
    case msg::DocGoto::Type:
        return go(core, caller, request.as<msg::DocGoto>(), presenter);
    case msg::DocPublish::Type: {
        const auto &publish = request.as<msg::DocPublish>();
        // The local variable hides the method of the same name, hence this->; close and rename
        // below do the same.
        return this->publish(core, caller, publish.docId, publish.publish);
    }
    case msg::DocSave::Type:
        return save(core, caller, request.as<msg::DocSave>().docId);
    case msg::DocClose::Type: {
        const auto &close = request.as<msg::DocClose>();
        return this->close(core, caller, close.docId, close.onServer);
    }
    case msg::DocOpenSaved::Type:
        return openSaved(core, caller, request.as<msg::DocOpenSaved>().name);
    case msg::DocRename::Type: {
        const auto &rename = request.as<msg::DocRename>();
        return this->rename(core, caller, rename.docId, rename.name);
    }
    case msg::AnnoAdd::Type: {
        const auto &add = request.as<msg::AnnoAdd>();
        return annotate(core, caller, add.docId, add.pageId, add.anno, false);
    }
    case msg::AnnoModify::Type: {
        const auto &modify = request.as<msg::AnnoModify>();
        return annotate(core, caller, modify.docId, modify.pageId, modify.anno, true);
    }
    case msg::AnnoRemove::Type: {
        const auto &remove = request.as<msg::AnnoRemove>();
        return removeAnnotations(core, caller, remove.docId, remove.pageId, remove.annoId, false);
    }
    case msg::AnnoRemoveAll::Type: {
        const auto &remove = request.as<msg::AnnoRemoveAll>();
        return removeAnnotations(core, caller, remove.docId, remove.pageId, 0, true);
    }
    default:
        return reply(false);
    }
}

Message DocumentArea::newBoard(RoomCore &core, Member &caller, const msg::DocNewBoard &request)
{
    if (!caller.teacherSide() || request.type != AddedBoardType || !validName(request.name))
        return reply(false);
    // With once, a repeated request gets the open board's id and sends no events, not even for go.
    // It comes before the limit check, so it also works when the list is full.
    if (request.once) {
        for (const Document &document : m_documents) {
            if (document.type == AddedBoardType && document.name == request.name)
                return reply(true, document.id);
        }
    }
    if (m_documents.size() >= limits::Documents)
        return reply(false);
    const Document &board = addBoard(request.name, AddedBoardType, caller.id());
    sendToViewers(core, board, msg::EvDocOpened{.document = header(board)});
    sendToViewers(core,
                  board,
                  msg::EvDocPageReady{.docId = board.id, .pageId = 0, .swf = board.pages[0].swf});
    // go with sync moves the viewers and becomes the position for later joiners; go alone moves
    // just the caller; sync without go moves nobody.
    const Message shown = msg::EvDocGoto{.docId = board.id, .pageId = 0, .step = 0};
    if (request.go && request.sync) {
        m_shown = true;
        m_shownDoc = board.id;
        m_shownPage = 0;
        m_shownStep = 0;
        sendToViewers(core, board, shown);
    } else if (request.go) {
        core.sendTo(caller.id(), shown);
    }
    return reply(true, board.id);
}

// Reserves the id and the number of pages. The document takes up a place in m_documents from now
// on, though the other requests do not find it until uploadEnd completes it.
Message DocumentArea::uploadBegin(Member &caller, const msg::DocUploadBegin &request)
{
    if (!caller.teacherSide() || !uploadType(request.type) || !validName(request.name)
        || request.pages == 0 || request.pages > limits::DocumentPages
        || m_documents.size() >= limits::Documents)
        return reply(false);
    Document document;
    document.id = m_nextId++;
    document.type = request.type;
    document.name = request.name;
    document.owner = caller.id();
    document.expectedPages = request.pages;
    m_documents.push_back(std::move(document));
    return reply(true, m_documents.back().id);
}

// Replacement pages are collected in newPages beside the present ones, which stay in use until
// uploadEnd swaps them. Beginning again throws away what was collected so far.
Message DocumentArea::translateBegin(Member &caller, const msg::DocTranslateBegin &request)
{
    Document *document = find(request.docId);
    if (!document || !caller.teacherSide() || document->owner != caller.id() || isBoard(*document)
        || request.pages == 0 || request.pages > limits::DocumentPages)
        return reply(false);
    document->translating = true;
    document->expectedPages = request.pages;
    document->newPages.clear();
    return reply(true);
}

Message DocumentArea::uploadPage(Member &caller, const msg::DocUploadPage &request)
{
    const uint32_t id = request.docId;
    Document *document = find(id, false);
    // Pages are accepted in two states: a new upload, with both flags false, and a translation of
    // a complete document, with both true. Differing flags mean a finished document that awaits no
    // pages.
    if (!document || document->owner != caller.id() || document->complete != document->translating)
        return reply(false);
    // Both lists fill under the same rule: with 2 of 3 expected pages present only pageId 2 is
    // accepted, and after it a fourth page is refused.
    std::vector<Page> &pages = document->translating ? document->newPages : document->pages;
    // Pages arrive in order: their ids are their positions.
    if (request.pageId != pages.size() || pages.size() >= document->expectedPages) {
        logDropped(id, request.pageId, "out of order");
        return reply(false);
    }
    if (request.width < 1 || request.height < 1) {
        logDropped(id, request.pageId, "no page size");
        return reply(false);
    }
    if (request.swf.size() > limits::PageDataBytes) {
        logDropped(id, request.pageId, "its SWF data is larger than a page may be");
        return reply(false);
    }
    // Parsed only after the size check, so oversized data costs no parsing. The frame count found
    // here later bounds the steps in go.
    const std::optional<SwfInfo> movie = readSwf(request.swf);
    if (!movie) {
        logDropped(id, request.pageId, "its SWF data does not parse");
        return reply(false);
    }
    if (!validPageXml(request.xml)) {
        logDropped(id, request.pageId, "its description does not parse");
        return reply(false);
    }
    Page page;
    page.width = request.width;
    page.height = request.height;
    page.xml = request.xml;
    page.swf = request.swf;
    page.frames = movie->frames;
    // A bad thumbnail costs only the thumbnail; the page itself is still accepted. Translated
    // pages carry none, since uploadEnd queues thumbnails for new uploads only.
    if (!request.thumbnail.empty() && !document->translating) {
        if (validThumbnail(request.thumbnail))
            page.thumbnail = request.thumbnail;
        else
            logLine("documents: the thumbnail of page " + std::to_string(request.pageId)
                    + " of document " + std::to_string(id)
                    + " dropped: it is not a small JPEG picture");
    }
    pages.push_back(std::move(page));
    return reply(true);
}

Message DocumentArea::uploadEnd(RoomCore &core, Member &caller, const msg::DocUploadEnd &request)
{
    Document *document = find(request.docId, false);
    if (!document || document->owner != caller.id() || document->complete != document->translating)
        return msg::DocOpenAnswer{};
    if (document->translating) {
        // A translation that is given up or misses a page leaves the document as it was.
        document->translating = false;
        // Taken out before the checks, so a failed translation leaves no collected pages behind
        // either.
        std::vector<Page> pages = std::move(document->newPages);
        document->newPages.clear();
        if (!request.ok || pages.size() != document->expectedPages)
            return msg::DocOpenAnswer{};
        // The new pages need not match the old ones in number or content, so everything tied to
        // the old ones goes: extra information, annotations and the shown position. showTo comes
        // last and therefore sends the cleaned state.
        document->pages = std::move(pages);
        // The thumbnails showed the pages that went.
        document->extInfo.clear();
        // With no flag pending, a late thumbnailsPublished for the old pictures no longer matches
        // this document.
        document->pendingFlag.clear();
        m_annotations.removeDocument(document->id);
        if (m_shown && m_shownDoc == document->id)
            m_shown = false;
        showTo(core, *document);
        return msg::DocOpenAnswer{.ok = true, .document = header(*document)};
    }
    if (!request.ok || document->pages.size() != document->expectedPages) {
        // An upload with a missing or dropped page ends without a document.
        m_documents.erase(m_documents.begin() + (document - m_documents.data()));
        return msg::DocOpenAnswer{};
    }
    // Held: the document stays unfinished, so the class never hears of it.
    if (m_uploadsHeld)
        return msg::DocOpenAnswer{.ok = true, .document = header(*document)};
    // Must precede showTo, because sees refuses an unfinished document and nobody would receive
    // it.
    document->complete = true;
    queueThumbnails(*document);
    showTo(core, *document);
    return msg::DocOpenAnswer{.ok = true, .document = header(*document)};
}

// Moves the pictures out of the pages, so copies made by save do not carry them. Each goes with
// its page number because pages without one are skipped: thumbnails on pages 0 and 2 give entries
// 0 and 2. Without pictures nothing is queued and no flag is made.
void DocumentArea::queueThumbnails(Document &document)
{
    ThumbnailSet set;
    set.docId = document.id;
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        std::string &thumbnail = document.pages[i].thumbnail;
        if (!thumbnail.empty())
            set.pictures.emplace_back(static_cast<uint32_t>(i), std::move(thumbnail));
        // A moved-from string has no guaranteed content, so it is emptied explicitly.
        thumbnail.clear();
    }
    if (set.pictures.empty())
        return;
    // 64 random bits in hexadecimal: the keys of one upload are not those of another.
    static constexpr char Digits[] = "0123456789abcdef";
    std::uniform_int_distribution<int> digit(0, 15);
    for (int i = 0; i < 16; ++i)
        set.flag += Digits[digit(m_random)];
    // Remembered so that thumbnailsPublished can tell this set from any other of the same
    // document.
    document.pendingFlag = set.flag;
    m_thumbnails.push_back(std::move(set));
}

// Leaves the queue empty, so a set is handed out once.
std::vector<ThumbnailSet> DocumentArea::takeThumbnails()
{
    return std::exchange(m_thumbnails, {});
}

void DocumentArea::thumbnailsPublished(RoomCore &core, uint32_t docId, const std::string &flag)
{
    // A copy saved on the server while the thumbnails were on their way gets them too.
    for (Document &copy : m_saved) {
        if (copy.id == docId && !flag.empty() && copy.pendingFlag == flag) {
            copy.extInfo = ThumbnailPublisher::extInfo(flag);
            copy.pendingFlag.clear();
        }
    }
    Document *document = find(docId);
    // The empty flag is tested on its own because a document with nothing pending has an empty
    // pendingFlag too, and the comparison alone would let it through. A document closed in the
    // meantime is not found, and only its saved copy was updated above.
    if (!document || flag.empty() || document->pendingFlag != flag)
        return;
    document->extInfo = ThumbnailPublisher::extInfo(flag);
    document->pendingFlag.clear();
    sendToViewers(core, *document, msg::EvDocExtInfo{.docId = docId, .extInfo = document->extInfo});
}

Message
DocumentArea::go(RoomCore &core, Member &caller, const msg::DocGoto &request, int64_t presenter)
{
    // The step must lie below the page's frame count: a page with 3 frames takes steps 0 to 2.
    Document *document = visible(caller, request.docId);
    if (!document || request.pageId >= document->pages.size()
        || request.step >= static_cast<uint32_t>(document->pages[request.pageId].frames))
        return reply(false);
    const Message event = msg::EvDocGoto{.docId = request.docId,
                                         .pageId = request.pageId,
                                         .step = static_cast<int32_t>(request.step)};
    // Without sync any member who sees the document may turn pages for himself, and the shown
    // position stays as it is.
    if (!request.sync) {
        core.sendTo(caller.id(), event);
        return reply(true);
    }
    // Moving the others is the presenter's alone; the position is then kept for welcome.
    if (caller.id() != presenter)
        return reply(false);
    m_shown = true;
    m_shownDoc = request.docId;
    m_shownPage = request.pageId;
    m_shownStep = static_cast<int32_t>(request.step);
    sendToViewers(core, *document, event);
    return reply(true);
}

Message DocumentArea::publish(RoomCore &core, Member &caller, uint32_t id, bool on)
{
    Document *document = find(id);
    if (!caller.teacherSide() || !document || isBoard(*document))
        return reply(false);
    // The flag is set before sending, so the header already says published. Only members outside
    // the teacher side get the content, as the teacher side saw the document before. Publishing a
    // second time does not send it again.
    if (on && !document->published) {
        document->published = true;
        core.forEach([&](Member &m) {
            if (!m.teacherSide())
                sendDocument(core, m.id(), *document);
        });
    }
    document->published = on;
    // Addressed to all rather than to the viewers: after a withdrawal sees is false for the very
    // members who have to hear of it.
    core.sendAll(msg::EvDocPublish{.docId = id, .ok = true, .published = on, .by = caller.id()});
    return reply(true);
}

Message DocumentArea::save(RoomCore &core, Member &caller, uint32_t id)
{
    Document *document = find(id);
    if (!caller.teacherSide() || !document)
        return reply(false);
    document->saved = true;
    // A saved copy is found by id and overwritten, so saving again works even when the list of
    // copies is full. Apart from its thumbnail information, the copy then stays as it is until the
    // next save.
    auto copy = std::find_if(
        m_saved.begin(), m_saved.end(), [&](const Document &d) { return d.id == id; });
    if (copy != m_saved.end())
        *copy = *document;
    else if (m_saved.size() < limits::Documents)
        m_saved.push_back(*document);
    else
        return reply(false);
    sendToViewers(core, *document, msg::EvDocSaved{.docId = id, .ok = true, .by = caller.id()});
    return reply(true);
}

Message DocumentArea::close(RoomCore &core, Member &caller, uint32_t id, bool onServer)
{
    Document *document = find(id);
    if (!caller.teacherSide() || !document)
        return reply(false);
    // Sent while the document still exists, because choosing the receivers reads it.
    sendToViewers(core, *document, msg::EvDocClosed{.docId = id});
    m_annotations.removeDocument(id);
    if (m_shown && m_shownDoc == id)
        m_shown = false;
    // The pointer's distance from the start of the list is the element's index. document is
    // invalid from here on, so whatever needs it stands above.
    m_documents.erase(m_documents.begin() + (document - m_documents.data()));
    // Without onServer the saved copy stays, and openSaved can bring the document back.
    if (onServer)
        std::erase_if(m_saved, [&](const Document &d) { return d.id == id; });
    return reply(true);
}

Message DocumentArea::openSaved(RoomCore &core, Member &caller, const std::string &name)
{
    if (!caller.teacherSide())
        return msg::DocOpenAnswer{};
    // Where several copies have the same name, the first in the list is taken.
    const auto copy = std::find_if(
        m_saved.begin(), m_saved.end(), [&](const Document &d) { return d.name == name; });
    if (copy == m_saved.end())
        return msg::DocOpenAnswer{};
    // An open document is answered as it is.
    if (const Document *open = find(copy->id))
        return msg::DocOpenAnswer{.ok = sees(caller, *open), .document = header(*open)};
    if (m_documents.size() >= limits::Documents)
        return msg::DocOpenAnswer{};
    // The copy keeps its id, which is how the search above recognises it as already open. It comes
    // back unpublished and without a half-done translation, so showTo reaches the teacher side
    // only, unless it is a board.
    Document document = *copy;
    document.published = false;
    document.translating = false;
    document.newPages.clear();
    m_documents.push_back(std::move(document));
    showTo(core, m_documents.back());
    return msg::DocOpenAnswer{.ok = true, .document = header(m_documents.back())};
}

Message DocumentArea::rename(RoomCore &core, Member &caller, uint32_t id, const std::string &name)
{
    Document *document = find(id);
    if (!caller.teacherSide() || !document || !validName(name))
        return reply(false);
    // A saved copy keeps its earlier name until the next save, and openSaved goes by that one.
    document->name = name;
    sendToViewers(core, *document, msg::EvDocRename{.docId = id, .name = name});
    return reply(true);
}

Message DocumentArea::annotate(RoomCore &core,
                               Member &caller,
                               uint32_t id,
                               uint32_t pageId,
                               const std::string &record,
                               bool modify)
{
    const Document *document = visible(caller, id);
    if (!mayAnnotate(caller) || !document || pageId >= document->pages.size())
        return reply(false);
    if (record.size() > limits::AnnotationBytes) {
        logLine("documents: an annotation record larger than the limit was dropped");
        return reply(false);
    }
    // The record is decoded, checked and encoded anew, so what is stored and sent on is the
    // service's own encoding and not the bytes received.
    std::unique_ptr<RtAnnoBase> anno = decodeAnno(record);
    if (!anno) {
        logLine("documents: an annotation record that does not decode was dropped");
        return reply(false);
    }
    // What is checked depends on the kind of annotation: the text of the two text kinds, the
    // address of a picture. Other kinds pass with the decoding alone.
    if (const auto *text = dynamic_cast<const RtAnnoTextF *>(anno.get());
        text && !validText(text->m_text))
        return reply(false);
    if (const auto *text = dynamic_cast<const RtAnnoText *>(anno.get());
        text && !validText(text->m_text))
        return reply(false);
    if (const auto *picture = dynamic_cast<const RtAnnoPicF *>(anno.get());
        picture && !validUrl(picture->m_url))
        return reply(false);
    // The record names its true page and author.
    anno->m_docId = id;
    anno->m_pageId = pageId;
    anno->m_ownerId = caller.id();
    // A change is stored under the id the record came with. A new record goes through assignId
    // before it is encoded, so the stored bytes, the event and the answer agree on the id.
    if (modify) {
        if (!m_annotations.modify(id, pageId, anno->m_annoId, encodeAnno(*anno)))
            return reply(false);
    } else {
        m_annotations.assignId(*anno);
        if (!m_annotations.add(id, pageId, anno->m_annoId, encodeAnno(*anno)))
            return reply(false);
    }
    // The author has the record, with its id, from the answer; everybody else receives it.
    const Message event = msg::EvDocAnno{
        .docId = id, .pageId = pageId, .replaces = modify, .anno = encodeAnno(*anno)};
    core.forEach([&](Member &m) {
        if (m.id() != caller.id() && sees(m, *document))
            m.queue->post(Message(event));
    });
    return reply(true, anno->m_annoId);
}

// Serves both removal requests. With all, handle passes annoId 0, which in the event stands for
// every annotation of the page.
Message DocumentArea::removeAnnotations(
    RoomCore &core, Member &caller, uint32_t id, uint32_t pageId, int64_t annoId, bool all)
{
    const Document *document = visible(caller, id);
    if (!mayAnnotate(caller) || !document || pageId >= document->pages.size())
        return reply(false);
    // Clearing a page succeeds whether or not it had annotations. A single removal refuses ids of
    // 0 and below, otherwise a 0 would reach the receivers as a removal of everything.
    if (all)
        m_annotations.removeAll(id, pageId);
    else if (annoId <= 0 || !m_annotations.remove(id, pageId, annoId))
        return reply(false);
    sendToViewers(
        core, *document, msg::EvDocAnnoRemove{.docId = id, .pageId = pageId, .annoId = annoId});
    return reply(true);
}

} // namespace pramox
