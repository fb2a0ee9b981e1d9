#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

// The room's confirmation and upload tips windows, asked for by the document view and the
// document management window alike. The room controller answers; the defaults, for a room
// without windows, ask nothing and answer no.
class DocDialogsHost
{
public:
    virtual ~DocDialogsHost() = default;

    // The room's confirmation window over `over` (one per asking window, kept for its later
    // questions): type 1 closes the whiteboard page `docId`, 2 deletes the document `docId` (0: the
    // upload entries named `name`), 3 clears the shown page's annotations, 4 only tells that a
    // published document cannot be deleted (one button). Confirming carries out the library's part
    // (closing the page or the document); done(true) follows, so that the asker does its own
    // (clearing the page, dropping the entries). done(false) when the user cancels or closes the
    // window. The answer is given asynchronously, on the main thread.
    virtual void confirmDocumentAction(QWidget * /*over*/,
                                       int64_t /*tipType*/,
                                       uint32_t /*docId*/,
                                       bool /*onServer*/,
                                       const QString & /*name*/,
                                       std::function<void(bool)> done)
    {
        done(false);
    }
    // The room's upload tips window over `over`: "docUP" asks whether a new upload may stop the
    // one that runs (done(true) when the user goes on, done(false) when the user stops or closes
    // the window); "docSize" tells that the file is too large (its one button: done(false)).
    virtual void showUploadTips(QWidget * /*over*/,
                                const QString & /*type*/,
                                const QString & /*tips*/,
                                std::function<void(bool)> done)
    {
        done(false);
    }
    // Hides the upload tips window over `over`, when there is one.
    virtual void hideUploadTips(QWidget * /*over*/) {}
};
