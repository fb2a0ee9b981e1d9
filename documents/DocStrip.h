#pragma once

#include "notestore/NoteInfo.h"

#include <QList>

#include <cstdint>

// The strip of opened documents as the document view uses it: a tab per published document. The
// strip widget answers it in the room; without one the view keeps the tabs in this plain list, so
// what is published can still be shown.
class DocStrip
{
public:
    virtual ~DocStrip() = default;

    virtual void addDocuments(const NoteInfoPtr &note);
    virtual void removeDocNote(uint32_t docId);
    // The tab's entry of a document (lod false) or of a media file; null when there is none.
    virtual NoteInfoPtr queryNoteByDoc(uint32_t docId, bool lod) const;
    // Marks the tab of the document as the shown one; no tab matches a whiteboard.
    virtual void openDoc(uint32_t docId);

    const QList<NoteInfoPtr> &notes() const { return m_notes; }
    uint32_t openedDocId() const { return m_opened; }

private:
    QList<NoteInfoPtr> m_notes;
    uint32_t m_opened = 0;
};
