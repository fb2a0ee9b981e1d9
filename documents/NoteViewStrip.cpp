/*
 * Mirrors each change to the strip in two places, first the plain list of DocStrip and then the
 * NoteView widget while it lives, so that the list can answer lookups once the widget is gone.
 */
#include "documents/NoteViewStrip.h"

#include "documents/NoteView.h"

NoteViewStrip::NoteViewStrip(NoteView *view)
    : m_view(view)
{}

void NoteViewStrip::addDocuments(const NoteInfoPtr &note)
{
    DocStrip::addDocuments(note);
    if (!m_view || !note)
        return;
    // One tab per document: a document published again takes its old tab's place.
    if (!note->isLod() && m_view->queryNoteByDoc(note->docid()))
        m_view->removeDocNote(note->docid());
    m_view->addDocuments(note);
}

void NoteViewStrip::removeDocNote(uint32_t docId)
{
    DocStrip::removeDocNote(docId);
    if (m_view)
        m_view->removeDocNote(docId);
}

NoteInfoPtr NoteViewStrip::queryNoteByDoc(uint32_t docId, bool lod) const
{
    // A lookup with lod set goes to the plain list even while the widget lives, since the widget
    // is asked by id alone.
    if (m_view && !lod)
        return m_view->queryNoteByDoc(docId);
    return DocStrip::queryNoteByDoc(docId, lod);
}

void NoteViewStrip::openDoc(uint32_t docId)
{
    DocStrip::openDoc(docId);
    if (m_view)
        m_view->openDoc(docId);
}
