#pragma once

#include "frameworks/libPramoxOSX/include/RtAnno.h"

#include <cstdint>

class DocDrawingView;
class NoteInfo;

// What a drawing view asks of the view that hosts it (the document view, or a test): finished
// records to send into the room, page turns by key, the document's thumbnail copy, placed pictures,
// and the room's annotation removals. A host that does not handle records says so, and the view
// then skips the calls (shapes are still stored in the page, free-pen steps are not).
class DocDrawingViewHost
{
public:
    virtual ~DocDrawingViewHost() = default;

    // Sends the record into the room; the room's add operation may write a new id into it.
    virtual bool answersDrawViewEnd() const { return true; }
    virtual void drawViewEnd(RtAnnoBase * /*anno*/) {}
    // Refreshes the whiteboard's thumbnail after a record.
    virtual bool answersRefreshLodBlackBoard() const { return true; }
    virtual void refreshLodBlackBoard(RtAnnoBase * /*anno*/) {}
    // Turns the page: previous false for the next page, true for the previous one.
    virtual void keyDownChangePage(bool /*previous*/) {}
    // The thumbnail copy of a document, none when it has none.
    virtual DocDrawingView *getCustomDrawingViewdocId(uint32_t /*docId*/) { return nullptr; }
    // Stores a moved or resized picture in the page and draws it again.
    virtual void addImgaeToDoument(RtAnnoPicF * /*pic*/, uint32_t /*pageId*/, NoteInfo * /*doc*/) {}
    // The tool bar's set-up view is open: the cursor stays as it is.
    virtual bool isInSetView() const { return false; }

    // The room's annotation operations; by default through the library facade.
    virtual bool docModifyAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *anno);
    virtual bool docRemoveAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *anno);
    virtual bool docRemoveAllAnnotation(uint32_t docId, uint32_t pageId);
};
