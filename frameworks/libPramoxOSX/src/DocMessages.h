#pragma once

#include "frameworks/libPramoxOSX/src/Message.h"

#include <cstdint>
#include <string>
#include <vector>

// The requests, answers and events of documents, whiteboards and annotations. Type numbers:
// answers 501-599, requests 600-799, events 800-999. Annotation records travel in their wire
// form (AnnoCodec.h), which the service decodes and checks; pages carry their SWF data and XML
// description as they are.

namespace pramox {

constexpr MsgType DocBlock = 500;
constexpr bool isDocMessage(MsgType type)
{
    return type >= DocBlock && type < 2 * DocBlock;
}

// Document types of whiteboards: the class's own and those added by a user.
namespace DocType {
constexpr int32_t ClassBoard = 48;
constexpr int32_t AddedBoard = 64;
} // namespace DocType

namespace msg {

// What a client learns of a page when its document opens; the SWF data follows in a
// page-ready event.
struct PageHeader
{
    uint32_t id = 0;
    int16_t width = 0;
    int16_t height = 0;
    std::string xml{};
    void fields(auto &v) { v(id, width, height, xml); }
};

// A document or whiteboard as its record describes it.
struct DocumentHeader
{
    uint32_t id = 0;
    int32_t type = 0;
    std::string name{};
    int64_t owner = 0;
    bool saved = false;
    bool published = false;
    std::vector<PageHeader> pages{};
    void fields(auto &v) { v(id, type, name, owner, saved, published, pages); }
};

// --- answers ---------------------------------------------------------------------------------

// The answer to DocUploadEnd and DocOpenSaved: the document when it opened.
struct DocOpenAnswer
{
    static constexpr MsgType Type{501};
    bool ok = false;
    DocumentHeader document{};
    void fields(auto &v) { v(ok, document); }
};

// --- requests --------------------------------------------------------------------------------

// once: nothing new when a whiteboard of that name is open
struct DocNewBoard
{
    static constexpr MsgType Type{600};
    std::string name{};
    int32_t type = 0;
    bool go = false;
    bool sync = false;
    bool once = false;
    void fields(auto &v) { v(name, type, go, sync, once); }
};

// Reply result: the new document's id.
struct DocUploadBegin
{
    static constexpr MsgType Type{601};
    std::string name{};
    int32_t type = 0;
    uint32_t pages = 0;
    void fields(auto &v) { v(name, type, pages); }
};

// One page of an upload or a translation, in page order. thumbnail: the page as a small JPEG
// picture for the page lists (empty: none), which the service publishes on the class's picture
// server.
struct DocUploadPage
{
    static constexpr MsgType Type{602};
    uint32_t docId = 0;
    uint32_t pageId = 0;
    int16_t width = 0;
    int16_t height = 0;
    std::string xml{};
    std::string swf{};
    std::string thumbnail{};
    void fields(auto &v) { v(docId, pageId, width, height, xml, swf, thumbnail); }
};

// ok false gives an upload or a translation up. Answered with DocOpenAnswer.
struct DocUploadEnd
{
    static constexpr MsgType Type{603};
    uint32_t docId = 0;
    bool ok = true;
    void fields(auto &v) { v(docId, ok); }
};

// sync: the others follow
struct DocGoto
{
    static constexpr MsgType Type{604};
    uint32_t docId = 0;
    uint32_t pageId = 0;
    uint32_t step = 0;
    bool sync = false;
    void fields(auto &v) { v(docId, pageId, step, sync); }
};

struct DocPublish
{
    static constexpr MsgType Type{605};
    uint32_t docId = 0;
    bool publish = false;
    void fields(auto &v) { v(docId, publish); }
};

struct DocSave
{
    static constexpr MsgType Type{606};
    uint32_t docId = 0;
    void fields(auto &v) { v(docId); }
};

// onServer: a copy saved on the server goes too
struct DocClose
{
    static constexpr MsgType Type{607};
    uint32_t docId = 0;
    bool onServer = false;
    void fields(auto &v) { v(docId, onServer); }
};

struct DocRename
{
    static constexpr MsgType Type{608};
    uint32_t docId = 0;
    std::string name{};
    void fields(auto &v) { v(docId, name); }
};

// Reply result: the record's id.
struct AnnoAdd
{
    static constexpr MsgType Type{609};
    uint32_t docId = 0;
    uint32_t pageId = 0;
    std::string anno{};
    void fields(auto &v) { v(docId, pageId, anno); }
};

struct AnnoModify
{
    static constexpr MsgType Type{610};
    uint32_t docId = 0;
    uint32_t pageId = 0;
    std::string anno{};
    void fields(auto &v) { v(docId, pageId, anno); }
};

struct AnnoRemove
{
    static constexpr MsgType Type{611};
    uint32_t docId = 0;
    uint32_t pageId = 0;
    int64_t annoId = 0;
    void fields(auto &v) { v(docId, pageId, annoId); }
};

struct AnnoRemoveAll
{
    static constexpr MsgType Type{612};
    uint32_t docId = 0;
    uint32_t pageId = 0;
    void fields(auto &v) { v(docId, pageId); }
};

// Opens a document saved on the server again, by its name. Answered with DocOpenAnswer.
struct DocOpenSaved
{
    static constexpr MsgType Type{613};
    std::string name{};
    void fields(auto &v) { v(name); }
};

// The caller's document gets new pages: DocUploadPage for each, then DocUploadEnd.
struct DocTranslateBegin
{
    static constexpr MsgType Type{614};
    uint32_t docId = 0;
    uint32_t pages = 0;
    void fields(auto &v) { v(docId, pages); }
};

// --- events ----------------------------------------------------------------------------------

struct EvDocOpened
{
    static constexpr MsgType Type{800};
    DocumentHeader document{};
    void fields(auto &v) { v(document); }
};

struct EvDocPageReady
{
    static constexpr MsgType Type{801};
    uint32_t docId = 0;
    uint32_t pageId = 0;
    std::string swf{};
    void fields(auto &v) { v(docId, pageId, swf); }
};

struct EvDocClosed
{
    static constexpr MsgType Type{802};
    uint32_t docId = 0;
    void fields(auto &v) { v(docId); }
};

struct EvDocGoto
{
    static constexpr MsgType Type{803};
    uint32_t docId = 0;
    uint32_t pageId = 0;
    int32_t step = 0;
    void fields(auto &v) { v(docId, pageId, step); }
};

// by: the acting user
struct EvDocSaved
{
    static constexpr MsgType Type{804};
    uint32_t docId = 0;
    bool ok = false;
    int64_t by = 0;
    void fields(auto &v) { v(docId, ok, by); }
};

struct EvDocPublish
{
    static constexpr MsgType Type{805};
    uint32_t docId = 0;
    bool ok = false;
    bool published = false;
    int64_t by = 0;
    void fields(auto &v) { v(docId, ok, published, by); }
};

struct EvDocRename
{
    static constexpr MsgType Type{806};
    uint32_t docId = 0;
    std::string name{};
    void fields(auto &v) { v(docId, name); }
};

// replaces: the record replaces the kept ones of its id
struct EvDocAnno
{
    static constexpr MsgType Type{807};
    uint32_t docId = 0;
    uint32_t pageId = 0;
    bool replaces = false;
    std::string anno{};
    void fields(auto &v) { v(docId, pageId, replaces, anno); }
};

// annoId 0: every annotation of the page
struct EvDocAnnoRemove
{
    static constexpr MsgType Type{808};
    uint32_t docId = 0;
    uint32_t pageId = 0;
    int64_t annoId = 0;
    void fields(auto &v) { v(docId, pageId, annoId); }
};

// An upload's step (made by the client itself).
struct EvDocUpload
{
    static constexpr MsgType Type{809};
    std::string file{};
    int32_t status = 0;
    int32_t percent = 0;
    void fields(auto &v) { v(file, status, percent); }
};

// A document's extra information, once its thumbnails are on the picture server: Base64 of a
// JSON object whose last value names the flag of the thumbnails' keys.
struct EvDocExtInfo
{
    static constexpr MsgType Type{811};
    uint32_t docId = 0;
    std::string extInfo{};
    void fields(auto &v) { v(docId, extInfo); }
};

using DocBodies = BodyList<DocOpenAnswer,
                           DocNewBoard,
                           DocUploadBegin,
                           DocUploadPage,
                           DocUploadEnd,
                           DocGoto,
                           DocPublish,
                           DocSave,
                           DocClose,
                           DocRename,
                           AnnoAdd,
                           AnnoModify,
                           AnnoRemove,
                           AnnoRemoveAll,
                           DocOpenSaved,
                           DocTranslateBegin,
                           EvDocOpened,
                           EvDocPageReady,
                           EvDocClosed,
                           EvDocGoto,
                           EvDocSaved,
                           EvDocPublish,
                           EvDocRename,
                           EvDocAnno,
                           EvDocAnnoRemove,
                           EvDocUpload,
                           EvDocExtInfo>;

} // namespace msg

} // namespace pramox
