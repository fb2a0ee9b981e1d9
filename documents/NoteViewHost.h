#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "notestore/NoteInfo.h"

#include <QString>

// What the strip of opened documents asks of the document area. Not owned by the strip.
class NoteViewHost
{
public:
    virtual ~NoteViewHost() = default;
    // My participant record; none before it is known.
    virtual const UserInfo *myUser() const = 0;
    // Students may browse documents and whiteboards themselves (the class setting).
    virtual bool previewDoc() const = 0;
    // The document area's synchronisation switch.
    virtual bool isSync() const = 0;
    // The id the drawing view's next free-pen record carries.
    virtual void setDrawingAnnoId(int64_t annoId) = 0;
    // The kind the document area shows: "document" or "blackBoard".
    virtual QString switchDocKind() const = 0;
    virtual void switchDocuments(const QString &kind) = 0;
    // The whiteboard the area shows when switched to whiteboards; none when it holds none.
    virtual NoteInfoPtr currentBlackboard() const = 0;
};
