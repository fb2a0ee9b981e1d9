/*
 * Turns the document callbacks of one participant into text lines, so a test can compare them or
 * look one up. Numbers are written in decimal and booleans as 1 or 0, in the order of the
 * callback's arguments. Received annotations are also kept as copies and upload progress as number
 * pairs, for checks that a line is too coarse for. Callbacks with an empty body leave no trace.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/IDocEvent.h"
#include "frameworks/libPramoxOSX/src/SwfPage.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Document events of one participant, one line each, with the last received record kept.
class DocRecorder : public IDocEvent
{
public:
    std::vector<std::string> lines;
    // Status and percent of each upload report, kept apart from the lines so that a varying number
    // of progress steps does not disturb them.
    std::vector<std::pair<int32_t, int32_t>> uploads;
    // Owned copies in the order received, which stay readable after the callback's own object is
    // gone.
    std::vector<std::unique_ptr<RtAnnoBase>> annos;
    // The document of the latest OnDocOpened, not owned here. Closing a document does not reset
    // it, so it is only good while that document exists.
    RtDocument *opened = nullptr;

    // Matches a whole line, not a part: "closed 1" is not found in "closed 12".
    bool has(const std::string &line) const
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    void OnDocJoinConfirm(bool) override {}
    void OnDocOpened(RtDocument *doc) override
    {
        opened = doc;
        // A document 5 of type 7 with one page gives "opened 5 type 7 pages 1".
        lines.push_back("opened " + std::to_string(doc->m_docId) + " type "
                        + std::to_string(doc->m_type) + " pages "
                        + std::to_string(doc->m_pages.size()));
    }
    void OnDocClosed(uint32_t docId) override
    {
        lines.push_back("closed " + std::to_string(docId));
    }
    void OnDocGotoPage(uint32_t docId, uint32_t pageId, int32_t step) override
    {
        lines.push_back("goto " + std::to_string(docId) + " " + std::to_string(pageId) + " "
                        + std::to_string(step));
    }
    void OnDocSavedOnServer(uint32_t docId, bool ok, bool mine) override
    {
        lines.push_back("saved " + std::to_string(docId) + " " + std::to_string(ok) + " "
                        + std::to_string(mine));
    }
    void OnDocPublish(uint32_t docId, bool ok, bool publish, bool mine) override
    {
        lines.push_back("publish " + std::to_string(docId) + " " + std::to_string(ok) + " "
                        + std::to_string(publish) + " " + std::to_string(mine));
    }
    void OnDocPageReady(uint32_t docId, RtPage *page) override
    {
        // The page data is really parsed, so " swf" means that a movie could be read and not
        // merely that some bytes arrived.
        const bool movie = pramox::readSwf(page->m_swf).has_value();
        lines.push_back("ready " + std::to_string(docId) + " " + std::to_string(page->m_pageId)
                        + (movie ? " swf" : " no swf"));
    }
    void OnDocReceiveAnno(uint32_t docId, uint32_t pageId, RtAnnoBase *anno) override
    {
        // The clone is handed straight to a unique_ptr, which frees it with the recorder.
        annos.emplace_back(anno->Clone());
        lines.push_back("anno " + std::to_string(docId) + " " + std::to_string(pageId) + " id "
                        + std::to_string(anno->m_annoId) + " type "
                        + std::to_string(anno->GetType()));
    }
    void OnDocRemoveAnno(uint32_t docId, uint32_t pageId, int64_t annoId) override
    {
        lines.push_back("remove " + std::to_string(docId) + " " + std::to_string(pageId) + " id "
                        + std::to_string(annoId));
    }
    void OnDocRename(uint32_t docId, const std::string &name) override
    {
        lines.push_back("rename " + std::to_string(docId) + " " + name);
    }
    void OnPageChanged(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void OnDocPageStartRequest(uint32_t, uint32_t) override {}
    void OnDocUploadStatus(const std::string &, int32_t status, int32_t percent) override
    {
        uploads.emplace_back(status, percent);
    }
    void OnDocExtInfo(uint32_t, const std::string &) override {}
};
