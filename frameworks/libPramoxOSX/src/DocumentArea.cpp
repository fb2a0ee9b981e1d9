#include "frameworks/libPramoxOSX/src/DocumentArea.h"

#include "frameworks/libPramoxOSX/src/AnnoCodec.h"
#include "frameworks/libPramoxOSX/src/Checks.h"
#include "frameworks/libPramoxOSX/src/SwfPage.h"

#include <algorithm>
#include <cstdio>

namespace pramox {

namespace {

void logDropped(uint32_t doc, int64_t page, const char *why)
{
    std::fprintf(stderr,
                 "[Documents] page %lld of document %u dropped: %s\n",
                 static_cast<long long>(page),
                 doc,
                 why);
}

// The document types an upload may carry: office files, text, pictures and PDF.
bool uploadType(int64_t type)
{
    return type >= 1 && type <= 8;
}

} // namespace

DocumentArea::DocumentArea()
{
    addBoard("白板", ClassBoardType, 0);
}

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

bool DocumentArea::sees(const Member &member, const Document &document)
{
    return document.complete && (isBoard(document) || document.published || member.teacherSide());
}

bool DocumentArea::mayAnnotate(const Member &member)
{
    return member.teacherSide() || (member.user.m_status & UserStatus::AnnotationRight) != 0;
}

DocumentArea::Document *DocumentArea::visible(Member &caller, uint32_t id)
{
    Document *document = find(id);
    return document && sees(caller, *document) ? document : nullptr;
}

void DocumentArea::sendToViewers(RoomCore &core, const Document &document, const Message &event)
{
    core.forEach([&](Member &m) {
        if (sees(m, document))
            m.queue->post(Message(event));
    });
}

Message DocumentArea::openedEvent(const Document &document) const
{
    DocumentHeader header;
    header.id = document.id;
    header.type = document.type;
    header.name = document.name;
    header.owner = document.owner;
    header.saved = document.saved ? 1 : 0;
    header.published = document.published ? 1 : 0;
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        const Page &page = document.pages[i];
        header.pages.push_back({static_cast<uint32_t>(i), page.width, page.height, page.xml});
    }
    Message event(MsgType::EvDocOpened);
    event.record = encodeDocument(header);
    return event;
}

void DocumentArea::sendDocument(RoomCore &core, int64_t userId, const Document &document)
{
    core.sendTo(userId, openedEvent(document));
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        const auto pageId = static_cast<uint32_t>(i);
        Message ready = numberEvent(MsgType::EvDocPageReady, document.id, pageId);
        ready.record = document.pages[i].swf;
        core.sendTo(userId, std::move(ready));
        for (const auto &entry : m_annotations.entries(document.id, pageId)) {
            Message anno = numberEvent(MsgType::EvDocAnno, document.id, pageId);
            anno.record = entry.record;
            core.sendTo(userId, std::move(anno));
        }
    }
}

void DocumentArea::welcome(RoomCore &core, Member &joiner)
{
    for (const auto &document : m_documents) {
        if (sees(joiner, document))
            sendDocument(core, joiner.id(), document);
    }
    if (m_shown) {
        if (const Document *document = find(m_shownDoc); document && sees(joiner, *document))
            core.sendTo(joiner.id(),
                        numberEvent(MsgType::EvDocGoto, m_shownDoc, m_shownPage, m_shownStep));
    }
}

Message
DocumentArea::handle(RoomCore &core, Member &caller, const Message &request, int64_t presenter)
{
    const auto id = static_cast<uint32_t>(request.num[0]);
    switch (request.type) {
    case MsgType::DocNewBoard:
        return newBoard(core, caller, request);
    case MsgType::DocUploadBegin:
        return uploadBegin(caller, request);
    case MsgType::DocUploadPage:
        return uploadPage(caller, request);
    case MsgType::DocUploadEnd:
        return uploadEnd(core, caller, request);
    case MsgType::DocGoto:
        return go(core, caller, request, presenter);
    case MsgType::DocPublish:
        return publish(core, caller, id, request.num[1] != 0);
    case MsgType::DocSave:
        return save(core, caller, id);
    case MsgType::DocClose:
        return close(core, caller, id);
    case MsgType::DocRename:
        return rename(core, caller, id, request.text[0]);
    case MsgType::AnnoAdd:
    case MsgType::AnnoModify:
        return annotate(core, caller, request);
    case MsgType::AnnoRemove:
    case MsgType::AnnoRemoveAll:
        return removeAnnotations(core, caller, request);
    default:
        return reply(false);
    }
}

Message DocumentArea::newBoard(RoomCore &core, Member &caller, const Message &request)
{
    if (!caller.teacherSide() || request.num[0] != AddedBoardType || !validName(request.text[0])
        || m_documents.size() >= limits::Documents)
        return reply(false);
    const Document &board = addBoard(request.text[0], AddedBoardType, caller.id());
    sendToViewers(core, board, openedEvent(board));
    Message ready = numberEvent(MsgType::EvDocPageReady, board.id, 0);
    ready.record = board.pages[0].swf;
    sendToViewers(core, board, ready);
    const bool go = request.num[1] != 0;
    const bool sync = request.num[2] != 0;
    if (go && sync) {
        m_shown = true;
        m_shownDoc = board.id;
        m_shownPage = 0;
        m_shownStep = 0;
        sendToViewers(core, board, numberEvent(MsgType::EvDocGoto, board.id, 0, 0));
    } else if (go) {
        core.sendTo(caller.id(), numberEvent(MsgType::EvDocGoto, board.id, 0, 0));
    }
    Message answer = reply(true);
    answer.num[1] = board.id;
    return answer;
}

Message DocumentArea::uploadBegin(Member &caller, const Message &request)
{
    const int64_t pages = request.num[1];
    if (!caller.teacherSide() || !uploadType(request.num[0]) || !validName(request.text[0])
        || pages <= 0 || pages > static_cast<int64_t>(limits::DocumentPages)
        || m_documents.size() >= limits::Documents)
        return reply(false);
    Document document;
    document.id = m_nextId++;
    document.type = static_cast<int32_t>(request.num[0]);
    document.name = request.text[0];
    document.owner = caller.id();
    document.expectedPages = static_cast<uint32_t>(pages);
    m_documents.push_back(std::move(document));
    Message answer = reply(true);
    answer.num[1] = m_documents.back().id;
    return answer;
}

Message DocumentArea::uploadPage(Member &caller, const Message &request)
{
    const auto id = static_cast<uint32_t>(request.num[0]);
    Document *document = find(id, false);
    if (!document || document->complete || document->owner != caller.id())
        return reply(false);
    // Pages arrive in order: their ids are their positions.
    if (request.num[1] != static_cast<int64_t>(document->pages.size())
        || document->pages.size() >= document->expectedPages) {
        logDropped(id, request.num[1], "out of order");
        return reply(false);
    }
    if (request.num[2] < 1 || request.num[2] > MaxPagePoints || request.num[3] < 1
        || request.num[3] > MaxPagePoints) {
        logDropped(id, request.num[1], "no page size");
        return reply(false);
    }
    const std::optional<SwfInfo> movie
        = request.record.size() <= limits::PageDataBytes ? readSwf(request.record) : std::nullopt;
    if (!movie) {
        logDropped(id, request.num[1], "its SWF data does not parse");
        return reply(false);
    }
    if (!validPageXml(request.text[0])) {
        logDropped(id, request.num[1], "its description does not parse");
        return reply(false);
    }
    Page page;
    page.width = static_cast<int16_t>(request.num[2]);
    page.height = static_cast<int16_t>(request.num[3]);
    page.xml = request.text[0];
    page.swf = request.record;
    page.frames = movie->frames;
    document->pages.push_back(std::move(page));
    return reply(true);
}

Message DocumentArea::uploadEnd(RoomCore &core, Member &caller, const Message &request)
{
    const auto id = static_cast<uint32_t>(request.num[0]);
    Document *document = find(id, false);
    if (!document || document->complete || document->owner != caller.id())
        return reply(false);
    if (document->pages.size() != document->expectedPages) {
        // An upload with a missing or dropped page ends without a document.
        m_documents.erase(m_documents.begin() + (document - m_documents.data()));
        return reply(false);
    }
    document->complete = true;
    core.forEach([&](Member &m) {
        if (sees(m, *document))
            sendDocument(core, m.id(), *document);
    });
    return reply(true);
}

Message DocumentArea::go(RoomCore &core, Member &caller, const Message &request, int64_t presenter)
{
    const auto id = static_cast<uint32_t>(request.num[0]);
    const int64_t pageId = request.num[1];
    const int64_t step = request.num[2];
    const bool sync = request.num[3] != 0;
    Document *document = visible(caller, id);
    if (!document || pageId < 0 || pageId >= static_cast<int64_t>(document->pages.size())
        || step < 0 || step >= document->pages[static_cast<std::size_t>(pageId)].frames)
        return reply(false);
    const Message event = numberEvent(MsgType::EvDocGoto, id, pageId, step);
    if (!sync) {
        core.sendTo(caller.id(), event);
        return reply(true);
    }
    if (caller.id() != presenter)
        return reply(false);
    m_shown = true;
    m_shownDoc = id;
    m_shownPage = static_cast<uint32_t>(pageId);
    m_shownStep = static_cast<int32_t>(step);
    sendToViewers(core, *document, event);
    return reply(true);
}

Message DocumentArea::publish(RoomCore &core, Member &caller, uint32_t id, bool on)
{
    Document *document = find(id);
    if (!caller.teacherSide() || !document || isBoard(*document))
        return reply(false);
    if (on && !document->published) {
        document->published = true;
        core.forEach([&](Member &m) {
            if (!m.teacherSide())
                sendDocument(core, m.id(), *document);
        });
    }
    document->published = on;
    Message event = numberEvent(MsgType::EvDocPublish, id, 1, on ? 1 : 0);
    event.num[3] = caller.id();
    core.sendAll(event);
    return reply(true);
}

Message DocumentArea::save(RoomCore &core, Member &caller, uint32_t id)
{
    Document *document = find(id);
    if (!caller.teacherSide() || !document)
        return reply(false);
    document->saved = true;
    Message event = numberEvent(MsgType::EvDocSaved, id, 1);
    event.num[3] = caller.id();
    sendToViewers(core, *document, event);
    return reply(true);
}

Message DocumentArea::close(RoomCore &core, Member &caller, uint32_t id)
{
    Document *document = find(id);
    if (!caller.teacherSide() || !document)
        return reply(false);
    sendToViewers(core, *document, numberEvent(MsgType::EvDocClosed, id));
    m_annotations.removeDocument(id);
    if (m_shown && m_shownDoc == id)
        m_shown = false;
    m_documents.erase(m_documents.begin() + (document - m_documents.data()));
    return reply(true);
}

Message DocumentArea::rename(RoomCore &core, Member &caller, uint32_t id, const std::string &name)
{
    Document *document = find(id);
    if (!caller.teacherSide() || !document || !validName(name))
        return reply(false);
    document->name = name;
    Message event = numberEvent(MsgType::EvDocRename, id);
    event.text[0] = name;
    sendToViewers(core, *document, event);
    return reply(true);
}

Message DocumentArea::annotate(RoomCore &core, Member &caller, const Message &request)
{
    const auto id = static_cast<uint32_t>(request.num[0]);
    const int64_t pageId = request.num[1];
    const Document *document = visible(caller, id);
    if (!mayAnnotate(caller) || !document || pageId < 0
        || pageId >= static_cast<int64_t>(document->pages.size())
        || request.record.size() > limits::AnnotationBytes)
        return reply(false);
    std::unique_ptr<RtAnnoBase> anno = decodeAnno(request.record);
    if (!anno) {
        std::fprintf(stderr, "[Documents] an annotation record that does not decode was dropped\n");
        return reply(false);
    }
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
    const auto page = static_cast<uint32_t>(pageId);
    anno->m_docId = id;
    anno->m_pageId = page;
    anno->m_ownerId = caller.id();
    if (request.type == MsgType::AnnoModify) {
        if (!m_annotations.modify(id, page, anno->m_annoId, encodeAnno(*anno)))
            return reply(false);
    } else {
        m_annotations.assignId(*anno);
        if (!m_annotations.add(id, page, anno->m_annoId, encodeAnno(*anno)))
            return reply(false);
    }
    // The author has drawn it already; everybody else receives it.
    Message event
        = numberEvent(MsgType::EvDocAnno, id, page, request.type == MsgType::AnnoModify ? 1 : 0);
    event.record = encodeAnno(*anno);
    core.forEach([&](Member &m) {
        if (m.id() != caller.id() && sees(m, *document))
            m.queue->post(Message(event));
    });
    Message answer = reply(true);
    answer.num[1] = anno->m_annoId;
    return answer;
}

Message DocumentArea::removeAnnotations(RoomCore &core, Member &caller, const Message &request)
{
    const auto id = static_cast<uint32_t>(request.num[0]);
    const int64_t pageId = request.num[1];
    const Document *document = visible(caller, id);
    if (!mayAnnotate(caller) || !document || pageId < 0
        || pageId >= static_cast<int64_t>(document->pages.size()))
        return reply(false);
    const auto page = static_cast<uint32_t>(pageId);
    int64_t annoId = 0;
    if (request.type == MsgType::AnnoRemove) {
        annoId = request.num[2];
        if (annoId <= 0 || !m_annotations.remove(id, page, annoId))
            return reply(false);
    } else {
        m_annotations.removeAll(id, page);
    }
    sendToViewers(core, *document, numberEvent(MsgType::EvDocAnnoRemove, id, page, annoId));
    return reply(true);
}

} // namespace pramox
