#include "bridge/RoomManager.h"
#include "documents/DocListCells.h"
#include "documents/DocView.h"
#include "roomstate/RoomState.h"
#include "ui/DataConver.h"
#include "whiteboard/AnnoConvert.h"
#include "whiteboard/DocDrawingView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtDebug>

namespace {

constexpr int32_t DefaultBoardType = 48;
constexpr int32_t AddedBoardType = 64;

} // namespace

// --- adding and deleting whiteboard pages -------------------------------------------------------------

void DocView::addNewBlackboard()
{
    // The limit holds however the list got there: other participants' additions may take it past.
    if (m_blackboardArray.size() >= MaxBlackboards || !m_myUser) {
        updateaddBlackBoardBtnState();
        return;
    }
    const int64_t me = myUserId();
    const auto mine = std::count_if(
        m_blackboardArray.cbegin(), m_blackboardArray.cend(), [me](const NoteInfoPtr &board) {
            return board->doc() && board->doc()->m_ownerId == me;
        });
    const qint64 n = qint64(mine) + 1;
    const QString name
        = QStringLiteral("%1_%2").arg(QString::fromStdString(m_myUser->m_name)).arg(n);
    const bool sync = iAmPresenter() && m_isSync;
    qInfo().noquote() << QStringLiteral("synOther:%1 count:%2").arg(sync ? 1 : 0).arg(n);
    // The new page reaches the list with its document-opened event.
    if (RoomManager *library = facade())
        library->DocNewBlackboard(name.toStdString(), AddedBoardType, true, sync);
    updateaddBlackBoardBtnState();
}

void DocView::deleteBlackboard(int tag)
{
    if (tag >= 0 && tag < m_blackboardArray.size()) {
        const NoteInfoPtr entry = m_blackboardArray.at(tag);
        if (entry->doc() && entry->doc()->m_type == DefaultBoardType) {
            qInfo().noquote() << QStringLiteral("默认黑板无法删除");
        } else if (entry->doc()) {
            // Nothing is closed until the user confirms; the room's dialog then closes it on the
            // server, and the list follows the library's event.
            m_room->confirmDocumentAction(
                this, 1, entry->docid(), true, entry->name(), [](bool) {});
        }
    }
    updateaddBlackBoardBtnState();
}

// --- the add-page control -----------------------------------------------------------------------------

void DocView::updateaddBlackBoardBtnState()
{
    applyAddBoardLook();
    // The add control follows the list: shown to the teacher-side presenter with the list open.
    if (m_switchDocKind != QStringLiteral("blackBoard"))
        m_addBlackBoardView->hide();
}

void DocView::applyAddBoardLook()
{
    auto *control = qobject_cast<DocAddBoardView *>(m_addBlackBoardView);
    if (!control)
        return;
    if (m_blackboardArray.size() >= MaxBlackboards)
        control->setLook(DataConver::getColor(QStringLiteral("787B80")),
                         QStringLiteral("添加黑板-禁用"));
    else if (!m_isInAddView)
        control->setLook(Qt::white, QStringLiteral("添加黑板-默认"));
}

void DocView::setIsInAddView(bool inside)
{
    m_isInAddView = inside;
    auto *control = qobject_cast<DocAddBoardView *>(m_addBlackBoardView);
    if (inside && control && m_blackboardArray.size() < MaxBlackboards)
        control->setLook(QColor(60, 160, 255), QStringLiteral("添加黑板-选中"));
    else if (!inside)
        updateaddBlackBoardBtnState();
}

// --- the page frame -----------------------------------------------------------------------------------

void DocView::setBlackBoradImageFrame(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const QSize frame = m_blackboard ? m_blackboard->size() : QSize(0, 0);
    const QSize content
        = m_blackboard && m_blackboard->viewport() ? m_blackboard->viewport()->size() : QSize(0, 0);
    const int W = frame.width();
    const int H = frame.height();
    // The page area grows with the page on each side where the page is larger than the view.
    if (m_pageArea)
        m_pageArea->resize(W < width ? width : content.width(),
                           H < height ? height : content.height());
    // A page smaller than the view sits in its middle, measured on the view's frame.
    const int x = W < width ? 0 : int((W - width) * 0.5);
    const int y = H < height ? 0 : int((H - height) * 0.5);
    const QRect page(x, y, width, height);
    if (m_docOpenGLView)
        m_docOpenGLView->setGeometry(page);
    m_player->changeDocScale(QRectF(page));
    if (m_drawingView)
        m_drawingView->setGeometry(page);
}

// --- the page player ----------------------------------------------------------------------------------

void DocView::setPagePlayer(DocPagePlayer *player)
{
    m_player = player ? player : &m_noPlayer;
    QWidget *view = m_player->pageView();
    if (view && view != m_docOpenGLView && m_pageArea) {
        // The player's view takes the stand-in's place under the drawing view.
        const QRect page = m_docOpenGLView ? m_docOpenGLView->geometry() : m_pageArea->rect();
        if (m_docOpenGLView && m_docOpenGLView != m_pagePlayerView)
            m_docOpenGLView->hide();
        view->setParent(m_pageArea);
        if (m_drawingView)
            view->stackUnder(m_drawingView);
        view->setGeometry(page);
        m_docOpenGLView = view;
        m_pagePlayerView = view;
    }
    QPointer<DocView> self(this);
    m_player->setDocOpenFinishCallBack([self](int32_t pageId) {
        if (self)
            self->setOpenCompleteId(pageId);
    });
}

// --- thumbnails ---------------------------------------------------------------------------------------

void DocView::refreshLodBlackBoard(RtAnnoBase *anno)
{
    refreshCurrentBlackBoardArray(anno);
}

void DocView::refreshCurrentBlackBoardArray(RtAnnoBase *anno)
{
    if (!anno || !m_document)
        return;
    DocDrawingView *thumb = getCustomDrawingViewdocId(m_document->docid());
    if (!thumb)
        return;
    const VXAnnoPtr model = AnnoConvert::infoWithAnno(anno);
    const NotePagePtr page = m_document->defaultPage();
    if (!page)
        return;
    thumb->setCurrentPage(page);
    if (model)
        thumb->drawLodAnno(model);
}

// --- what the strip asks ------------------------------------------------------------------------------

bool DocView::previewDoc() const
{
    const RoomState *state = RoomState::shareRoomState();
    return state && state->previewDoc();
}

void DocView::setDrawingAnnoId(int64_t annoId)
{
    if (m_drawingView)
        m_drawingView->setAnnoId(annoId);
}

NoteInfoPtr DocView::currentBlackboard() const
{
    if (m_blackboardArray.isEmpty())
        return nullptr;
    const qsizetype at = std::clamp<qsizetype>(m_blackboardIndex, 0, m_blackboardArray.size() - 1);
    return m_blackboardArray.at(at);
}
