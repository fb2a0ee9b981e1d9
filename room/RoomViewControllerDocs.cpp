#include "documents/DocManageWindow.h"
#include "documents/DocOpenGLView.h"
#include "documents/DocView.h"
#include "documents/DocViewRoom.h"
#include "documents/NoteView.h"
#include "documents/NoteViewStrip.h"
#include "participants/EjectUserWindow.h"
#include "room/ChildRoomViewController.h"
#include "room/DialogAnswer.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "stage/DocUploadTipsWindow.h"
#include "stage/StageView.h"

namespace {

// The room's answers to the document view.
class RoomDocViewRoom : public DocViewRoom
{
public:
    explicit RoomDocViewRoom(RoomViewController *room)
        : m_room(room)
    {}

    bool isPresentor() const override { return m_room->isPresentor(); }
    bool hasRostrumView(int64_t userId) const override
    {
        StageView *stage = m_room->stageView();
        return stage && stage->getRostrumView(userId);
    }
    void setDownloadKey(const QString &key) override { m_room->setDownloadKey(key); }
    QString baseURL() const override { return m_room->baseURL(); }
    QString scanURL() const override { return m_room->scanURL(); }

    // Each asking window (the document view, the management window) has a confirmation window
    // and an upload tips window of its own, made on its first question.
    void confirmDocumentAction(QWidget *over,
                               int64_t tipType,
                               uint32_t docId,
                               bool onServer,
                               const QString &name,
                               std::function<void(bool)> done) override
    {
        if (!over) {
            done(false);
            return;
        }
        auto *window = over->findChild<EjectUserWindow *>(QString(), Qt::FindDirectChildrenOnly);
        if (!window)
            window = new EjectUserWindow("EjectUserWindow", over);
        window->getTipTypeAbouTips(tipType);
        window->getDocId(docId, onServer, name);
        window->showWindow();
        DialogAnswer::of(window, window->configureBtn(), {window->cancleBtn()})
            ->ask(std::move(done));
    }
    void showUploadTips(QWidget *over,
                        const QString &type,
                        const QString &tips,
                        std::function<void(bool)> done) override
    {
        if (!over) {
            done(false);
            return;
        }
        DocUploadTipsWindow *window = uploadTips(over);
        if (!window)
            window = new DocUploadTipsWindow("DocUploadTipsWindow", over);
        window->setViewWithIsUploading(type, tips);
        window->showWindow();
        DialogAnswer::of(window, window->continueBtn(), {window->stopBtn(), window->configureBtn()})
            ->ask(std::move(done));
    }
    void hideUploadTips(QWidget *over) override
    {
        if (DocUploadTipsWindow *window = over ? uploadTips(over) : nullptr)
            window->hide();
    }

private:
    static DocUploadTipsWindow *uploadTips(QWidget *over)
    {
        return over->findChild<DocUploadTipsWindow *>(QString(), Qt::FindDirectChildrenOnly);
    }

    RoomViewController *m_room;
};

} // namespace

void RoomViewController::wireDocView()
{
    m_docViewRoom = std::make_shared<RoomDocViewRoom>(this);
    m_docView->setRoom(m_docViewRoom.get());
    const auto manageWindow = [this]() -> DocManageWindow * {
        ChildRoomViewController *child = childRoom();
        TabBarView *bar = child ? child->tabbarView() : nullptr;
        return bar ? bar->docManageWindow() : nullptr;
    };
    // The document management window, when open, lists the documents as they change.
    connect(m_docView, &DocView::documentListChanged, this, [this, manageWindow] {
        DocManageWindow *window = manageWindow();
        if (window && m_docView)
            window->getDocumentListData(m_docView->documents());
    });
    // An upload is over once its document opens: another may start without a warning.
    connect(m_docView, &DocView::uploadedDocumentOpened, this, [manageWindow](const QString &name) {
        DocManageWindow *window = manageWindow();
        if (!window)
            return;
        if (name == window->localFileName())
            window->setIsUpload(false);
        if (name == window->uploadFileName())
            window->setUploadFileName(QString());
    });
    // A picture operation chosen under the tool bar: a file, a QR code for a phone, or a screen cut
    // (the last with the room window minimised first). A cut needs the screen-recording permission;
    // without it the user is asked for it instead.
    connect(m_docView, &DocView::pictureOperationRequested, this, [this](int row) {
        if (!m_docView)
            return;
        if (row == 0) {
            m_docView->uploadLocalImage();
            return;
        }
        if (row == 1) {
            m_docView->uploadScancodeimage();
            return;
        }
        ChildRoomViewController *child = childRoom();
        TabBarView *bar = child ? child->tabbarView() : nullptr;
        if (!bar || !bar->canRecordScreen()) {
            m_docView->getScreenCapturePermission();
            return;
        }
        if (row != 2)
            m_docView->window()->showMinimized();
        m_docView->uploadScreenCaptureImage();
    });
    // The published documents' tabs live in the strip widget, which asks the document view.
    m_docStrip = std::make_shared<NoteViewStrip>(m_noteView);
    m_docView->setStrip(m_docStrip.get());
    m_noteView->setHost(m_docView);
    // The shown page is drawn by the page view under the annotations.
    m_docView->setPagePlayer(new DocOpenGLView(m_docView));
}
