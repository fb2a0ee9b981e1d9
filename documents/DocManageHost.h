#pragma once

#include "notestore/NoteInfo.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

// What the document management window asks of the document area, and through it of the room.
// Not owned by the window.
class DocManageHost
{
public:
    virtual ~DocManageHost() = default;
    // The room's documents in list order; the entries are shared with the area, so a status the
    // window changes reaches the area's list too.
    virtual QList<NoteInfoPtr> documentArray() const = 0;
    // The room's confirmation and upload tips windows over `over`, as DocViewRoom describes them;
    // without a room nothing is asked and the answer is no.
    virtual void confirmDocumentAction(QWidget * /*over*/,
                                       int64_t /*tipType*/,
                                       uint32_t /*docId*/,
                                       bool /*onServer*/,
                                       const QString & /*name*/,
                                       std::function<void(bool)> done)
    {
        done(false);
    }
    virtual void showUploadTips(QWidget * /*over*/,
                                const QString & /*type*/,
                                const QString & /*tips*/,
                                std::function<void(bool)> done)
    {
        done(false);
    }
    virtual void hideUploadTips(QWidget * /*over*/) {}
};
