#pragma once

#include "documents/DocStrip.h"

#include <QPointer>

class NoteView;

// The strip widget behind the document view's strip: tabs are added to, removed from, looked up
// in and highlighted on the widget. The plain list of DocStrip follows along, and answers once the
// widget is gone.
class NoteViewStrip : public DocStrip
{
public:
    explicit NoteViewStrip(NoteView *view);

    void addDocuments(const NoteInfoPtr &note) override;
    void removeDocNote(uint32_t docId) override;
    NoteInfoPtr queryNoteByDoc(uint32_t docId, bool lod) const override;
    void openDoc(uint32_t docId) override;

    NoteView *view() const { return m_view; }

private:
    QPointer<NoteView> m_view;
};
