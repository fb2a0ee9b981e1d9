#pragma once

#include "documents/DocDialogsHost.h"
#include "notestore/NoteInfo.h"

#include <QList>
#include <QString>

// What the document management window asks of the document area, and through it of the room
// (its confirmation and upload tips windows). Not owned by the window.
class DocManageHost : public DocDialogsHost
{
public:
    // The room's documents in list order; the entries are shared with the area, so a status the
    // window changes reaches the area's list too.
    virtual QList<NoteInfoPtr> documentArray() const = 0;
};
