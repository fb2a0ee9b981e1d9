/*
 * Keeps the tabs as a plain list looked up by document id and lod flag, and remembers the id of
 * the shown document, with 0 for none.
 */
#include "documents/DocStrip.h"

void DocStrip::addDocuments(const NoteInfoPtr &note)
{
    if (!note)
        return;
    // One tab per document: a second publish of the same document takes the old tab's place.
    for (NoteInfoPtr &held : m_notes) {
        // A held media entry with the same id is passed over and stays.
        if (!held->isLod() && held->docid() == note->docid()) {
            held = note;
            return;
        }
    }
    m_notes.append(note);
}

void DocStrip::removeDocNote(uint32_t docId)
{
    m_notes.removeIf([docId](const NoteInfoPtr &n) { return !n->isLod() && n->docid() == docId; });
    if (m_opened == docId)
        m_opened = 0;
}

NoteInfoPtr DocStrip::queryNoteByDoc(uint32_t docId, bool lod) const
{
    for (const NoteInfoPtr &note : m_notes) {
        if (note->isLod() == lod && note->docid() == docId)
            return note;
    }
    return nullptr;
}

void DocStrip::openDoc(uint32_t docId)
{
    // An id without a document tab clears the mark.
    m_opened = queryNoteByDoc(docId, false) ? docId : 0;
}
