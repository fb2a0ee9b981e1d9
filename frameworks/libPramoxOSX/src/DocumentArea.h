#pragma once

#include "frameworks/libPramoxOSX/src/AnnotationArea.h"
#include "frameworks/libPramoxOSX/src/DocMessages.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <cstdint>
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
class DocumentArea
{
public:
    DocumentArea();

    Message handle(RoomCore &core, Member &caller, const Message &request, int64_t presenter);
    void welcome(RoomCore &core, Member &joiner);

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

    std::vector<Document> m_documents;
    uint32_t m_nextId = ClassBoard;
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
