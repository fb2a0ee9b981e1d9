#pragma once

#include "documents/NoteInfo.h"

#include <QList>

// What the document management window asks of the document area. Not owned by the window.
class DocManageHost
{
public:
    virtual ~DocManageHost() = default;
    // The room's documents in list order; the entries are shared with the area, so a status the
    // window changes reaches the area's list too.
    virtual QList<NoteInfoPtr> documentArray() const = 0;
};
