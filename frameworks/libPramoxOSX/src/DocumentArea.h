#pragma once

#include "frameworks/libPramoxOSX/src/AnnotationArea.h"
#include "frameworks/libPramoxOSX/src/DocMessages.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"
#include "frameworks/libPramoxOSX/src/ThumbnailPublisher.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace pramox {

// The class's documents and whiteboards, their pages and the annotations on them.
//
// A class starts with its whiteboard (type 48) of one blank page; the teacher side adds
// whiteboards (type 64), uploads documents page by page, publishes, withdraws, saves, renames
// and closes them. Whiteboards are everybody's; a document is the teacher side's until it is
// published, then everybody's. A saved document keeps a copy on the server, which a close
// keeps unless it closes on the server too, and which opens again by its name. The owner of a
// document may give it new pages (a translation) the way an upload gives them. A page move that others follow comes only from the presenter;
// one that nobody follows reaches only its sender. Annotating, and clearing a page, is for the
// teacher side and users holding the annotation right. Every page's SWF data and description
// are checked before they are stored (SwfPage.h): a page that does not pass is dropped with a
// log line, and the upload it belonged to ends without a document.
//
// An upload's pages may bring their thumbnails (small JPEG pictures, checked like the pages; a
// thumbnail that does not pass is dropped with a log line, its page is kept). When the document
// opens, its thumbnails wait under a fresh random flag for the class service to take them to the
// picture server; once they are there, the document gets its extra information, which names the
// flag, and every member who sees the document hears it (OnDocExtInfo) after the document
// itself, then and whenever the document is sent again. New pages from a translation have no
// thumbnails: the document's extra information goes with them.
class DocumentArea
{
public:
    explicit DocumentArea(std::mt19937 &random);

    Message handle(RoomCore &core, Member &caller, const Message &request, int64_t presenter);
    void welcome(RoomCore &core, Member &joiner);

    // Uploads are held: each is taken, answered and never opened, so that its uploader's client
    // goes on showing it under way (a service stuck on its documents, for tests of that client).
    void holdUploads() { m_uploadsHeld = true; }

    // The thumbnails of the documents opened since the last call, for the picture server.
    std::vector<ThumbnailSet> takeThumbnails();
    // The thumbnails of the set with that flag are on the picture server.
    void thumbnailsPublished(RoomCore &core, uint32_t docId, const std::string &flag);

    static constexpr uint32_t ClassBoard = 1;
    static constexpr int32_t ClassBoardType = DocType::ClassBoard;
    static constexpr int32_t AddedBoardType = DocType::AddedBoard;
    // Size of a whiteboard page, in page points.
    static constexpr int BoardWidth = 960;
    static constexpr int BoardHeight = 540;

private:
    struct Page
    {
        int16_t width = 0;
        int16_t height = 0;
        std::string xml;
        std::string swf;
        int frames = 1;
        std::string thumbnail; // until the document opens
    };
    struct Document
    {
        uint32_t id = 0;
        int32_t type = 0;
        std::string name;
        int64_t owner = 0;
        bool saved = false;
        bool published = false;
        bool complete = false;
        uint32_t expectedPages = 0;
        std::vector<Page> pages;
        // New pages of a translation in progress.
        bool translating = false;
        std::vector<Page> newPages;
        // Extra information, once the thumbnails are on the picture server; until then the
        // flag of the thumbnails on their way.
        std::string extInfo;
        std::string pendingFlag;
    };

    Document *find(uint32_t id, bool completeOnly = true);
    static bool isBoard(const Document &document);
    static bool sees(const Member &member, const Document &document);
    static bool mayAnnotate(const Member &member);
    Document *visible(Member &caller, uint32_t id);
    void sendToViewers(RoomCore &core, const Document &document, const Message &event);
    // The document, its pages' data and their annotations, to one member.
    void sendDocument(RoomCore &core, int64_t userId, const Document &document);
    static msg::DocumentHeader header(const Document &document);
    Document &addBoard(const std::string &name, int32_t type, int64_t owner);
    void showTo(RoomCore &core, const Document &document);

    Message newBoard(RoomCore &core, Member &caller, const msg::DocNewBoard &request);
    Message uploadBegin(Member &caller, const msg::DocUploadBegin &request);
    Message translateBegin(Member &caller, const msg::DocTranslateBegin &request);
    Message uploadPage(Member &caller, const msg::DocUploadPage &request);
    Message uploadEnd(RoomCore &core, Member &caller, const msg::DocUploadEnd &request);
    Message go(RoomCore &core, Member &caller, const msg::DocGoto &request, int64_t presenter);
    Message publish(RoomCore &core, Member &caller, uint32_t id, bool on);
    Message save(RoomCore &core, Member &caller, uint32_t id);
    Message close(RoomCore &core, Member &caller, uint32_t id, bool onServer);
    Message openSaved(RoomCore &core, Member &caller, const std::string &name);
    Message rename(RoomCore &core, Member &caller, uint32_t id, const std::string &name);
    Message annotate(RoomCore &core,
                     Member &caller,
                     uint32_t id,
                     uint32_t pageId,
                     const std::string &record,
                     bool modify);
    Message removeAnnotations(
        RoomCore &core, Member &caller, uint32_t id, uint32_t pageId, int64_t annoId, bool all);

    // Hands the document's thumbnails over to m_thumbnails under a new flag.
    void queueThumbnails(Document &document);

    std::mt19937 &m_random;
    std::vector<Document> m_documents;
    std::vector<ThumbnailSet> m_thumbnails;
    uint32_t m_nextId = ClassBoard;
    bool m_uploadsHeld = false;
    AnnotationArea m_annotations;
    // Copies saved on the server, by document id.
    std::vector<Document> m_saved;
    // The page the class follows, set by the presenter's moves.
    bool m_shown = false;
    uint32_t m_shownDoc = 0;
    uint32_t m_shownPage = 0;
    int32_t m_shownStep = 0;
};

} // namespace pramox
