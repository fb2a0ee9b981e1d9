/*
 * Shows the current page or board at the chosen zoom, lays out the tool bar for the user's role
 * and moves between pages, boards and animation steps. m_switchDocKind decides whether the methods
 * work on the pages of m_document or on m_blackboardArray. Every zoom or page load ends in
 * changeDocScale, which derives the scale from the page size kept in m_origiRect. Moves are not
 * applied to the view directly: they go to RoomManager as a page or an animation step, with a sync
 * flag that is true only for a presenter whose m_isSync is on. DocViewRules picks the bar, its
 * width and its button positions, and the methods here apply that choice to the widgets.
 */
#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "documents/DocView.h"
#include "documents/DocViewNames.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "roomstate/RoomState.h"
#include "ui/DataConver.h"
#include "ui/VxButton.h"
#include "whiteboard/DocDrawingView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QtDebug>

#include <algorithm>

namespace {

using DocViewNames::BlackBoard;
using DocViewNames::Document;

void setX(QWidget *w, int x)
{
    w->move(x, w->y());
}

void setPicture(QPushButton *button, const QString &name)
{
    // The name is kept as a property next to the icon, so which picture a button shows can be read
    // back as text.
    button->setIcon(ImageCatalogue::iconNamed(name));
    button->setProperty("imageName", name);
}

} // namespace

// --- loading and sizing -------------------------------------------------------------------------------

void DocView::loadPage()
{
    if (!m_document)
        return;
    const NotePagePtr page = m_document->defaultPage();
    if (page && page->page()) {
        RtPage *record = page->page();
        // The unzoomed page size has to be stored before getImageScale runs, because the scale is
        // worked out from it.
        m_origiRect = QSizeF(record->m_width, record->m_height);
        m_player->openSwfFile(record, m_frameCount);
        m_scale = getImageScale();
        m_drawingView->setM_scale(float(m_scale));
        setBlackBoradImageFrame(int(m_scale * record->m_width), int(record->m_height * m_scale));
    }
    // This also runs when the page has no record; the size in m_origiRect is then still the one
    // from the last page that had one.
    changeDocScale();
    m_selectPageIndex = int32_t(m_document->currentPage());
    if (m_switchDocKind == Document) {
        // Page numbers count from 0 and are shown from 1: page 0 of 5 reads "1/5".
        setPageFields(QStringLiteral("%1/%2")
                          .arg(m_document->currentPage() + 1)
                          .arg(m_document->pages().size()));
        // The list is rebuilt before the scroll, so the row count and the item looked up below
        // belong to the current document. An index outside the rows leaves the scroll position
        // alone.
        m_docIndex = m_selectPageIndex;
        reloadDocList();
        if (m_docIndex >= 0 && m_docIndex < m_docTableView->rowCount())
            m_docTableView->scrollToItem(m_docTableView->item(m_docIndex, 0));
    } else {
        // With no board chosen the index is -1, so an empty board list reads "0/0".
        setPageFields(
            QStringLiteral("%1/%2").arg(m_blackboardIndex + 1).arg(m_blackboardArray.size()));
        reloadBlackBoardList();
    }
}

float DocView::getImageScale() const
{
    // The result is only returned; callers store it in m_scale themselves. It depends on the zoom
    // index, the current size of m_blackboard and m_origiRect, so it must be asked for again after
    // a change to one of them.
    const QSize area = m_blackboard->size();
    return DocViewRules::imageScale(
        m_selectScaleIndex, area.width(), area.height(), m_origiRect.width(), m_origiRect.height());
}

void DocView::changeDocScale()
{
    // The scale reaches the drawing view before the page does, so the page is set with the zoom
    // and frame that belong to it. The casts to int drop fractions: a width of 500.5 becomes 500.
    // Without a document the drawing view is given a null page.
    m_scale = getImageScale();
    m_drawingView->setM_scale(float(m_scale));
    setBlackBoradImageFrame(int(m_origiRect.width() * m_scale),
                            int(m_scale * m_origiRect.height()));
    m_drawingView->setCurrentPage(m_document ? m_document->defaultPage() : nullptr);
}

void DocView::setPageFields(const QString &text)
{
    // All three fields are written whether they are visible or not, so the count is already right
    // when another bar appears.
    for (QLineEdit *field :
         {m_pageTextField.data(), m_noPrePageTextField.data(), m_stuPageTextField.data()})
        field->setText(text);
}

void DocView::showPageButtonLook(int64_t pageId, int64_t pageCount)
{
    // With fewer than two pages there is nowhere to go, so both arrows get their end-of-range
    // picture. Whether the buttons are enabled is left as it was.
    if (pageCount < 2) {
        setPicture(m_prePageBtn, QStringLiteral("翻页左2"));
        setPicture(m_nextPageBtn, QStringLiteral("翻页右2"));
        return;
    }
    m_prePageBtn->setEnabled(true);
    m_nextPageBtn->setEnabled(true);
    // Only the pictures change at the ends; both buttons stay enabled. With three pages, page 0
    // gives left 2 and right 1, page 1 gives 1 and 1, and page 2 gives left 1 and right 2.
    if (pageId != 0) {
        setPicture(m_prePageBtn, QStringLiteral("翻页左1"));
        setPicture(m_nextPageBtn,
                   pageId == pageCount - 1 ? QStringLiteral("翻页右2") : QStringLiteral("翻页右1"));
    } else {
        setPicture(m_prePageBtn, QStringLiteral("翻页左2"));
        setPicture(m_nextPageBtn, QStringLiteral("翻页右1"));
    }
}

// --- the tool bar for my role -------------------------------------------------------------------------

DocViewRules::Role DocView::myRole(const QString &kind) const
{
    // Gathers everything barFor needs in one value, so the choice of bar depends on this record
    // alone. A missing user means no annotation right, and a missing room state means no preview.
    DocViewRules::Role role;
    role.teacherSide = isTeacherSide();
    role.presenter = iAmPresenter();
    role.rostrum = m_room->hasRostrumView(myUserId());
    role.annotationRight = m_myUser && (m_myUser->m_status & UserInfoBits::AnnotationRight) != 0;
    const RoomState *state = RoomState::shareRoomState();
    role.previewAllowed = state && state->previewDoc();
    // Any kind other than the board's counts as a document, an empty kind included.
    role.document = kind != BlackBoard;
    role.sync = m_isSync;
    return role;
}

void DocView::updateAnnoView(const QString &kind)
{
    const DocViewRules::Role role = myRole(kind);
    const DocViewRules::BarChoice choice = DocViewRules::barFor(role);
    // On the teacher side setSetViewAboutDocType handles the lists and the page buttons. For other
    // roles the lists are handled in the branches below and the buttons near the end of this
    // method.
    if (role.teacherSide) {
        setSetViewAboutDocType(kind);
        m_thumbnailBtn->show();
    } else if (!choice.lists) {
        m_blackBoardScroller->hide();
        m_docScrollerView->hide();
    } else if (kind == BlackBoard) {
        m_docScrollerView->hide();
        // A list is reloaded only when it is about to be seen. m_isThumbnails remembers whether
        // the user has the lists open across changes of kind.
        m_blackBoardScroller->setVisible(m_isThumbnails);
        if (m_isThumbnails)
            reloadBlackBoardList();
    } else {
        m_docScrollerView->setVisible(m_isThumbnails);
        m_blackBoardScroller->hide();
        if (m_isThumbnails)
            reloadDocList();
    }

    // Each bar is shown or hidden on every call, so the bar of an earlier role cannot stay on
    // screen beside the new one.
    m_setView->setVisible(choice.bar == DocViewRules::Bar::Full);
    m_nopreSetView->setVisible(choice.bar == DocViewRules::Bar::Viewer);
    m_stuAnnoSetView->setVisible(choice.bar == DocViewRules::Bar::Student);
    QWidget *bar = choice.bar == DocViewRules::Bar::Full     ? m_setView.data()
                   : choice.bar == DocViewRules::Bar::Viewer ? m_nopreSetView.data()
                                                             : m_stuAnnoSetView.data();
    if (choice.bar == DocViewRules::Bar::Full) {
        m_syncBtn->setVisible(choice.syncButton);
        // This sets the bar's width and centres it, so it has to come before the 420 case, which
        // would otherwise be overwritten.
        resetSetViewForSync();
        if (choice.width == 420) {
            QRectF frame = frameOf(m_setView);
            frame.setWidth(420);
            // The bar is centred over the board area: an area 1000 wide puts its left edge at
            // (1000 - 420) / 2 = 290.
            frame.moveLeft((m_blackboard->width() - 420) / 2.0);
            placeFrame(m_setView, frame);
        }
        // The controls move as a group, since their places depend on which end of the bar holds
        // the zoom button. Only x changes; each keeps its own height on the bar.
        const DocViewRules::PageControlsX at = DocViewRules::pageControlsX(choice.scaleAtRight);
        setX(m_scaleBtn, at.scale);
        setX(m_scaleImage, at.scaleImage);
        setX(m_prePageBtn, at.prePage);
        setX(m_pageTextField, at.pageField);
        setX(m_nextPageBtn, at.nextPage);
        setX(m_thumbnailBtn, at.thumbnail);
        setX(m_lockBtn, at.lock);
        setX(m_syncBtn, at.sync);
    } else {
        QRectF frame = frameOf(bar);
        // A width of 0 means the rules ask for none, and the bar keeps the one it has.
        if (choice.width > 0)
            frame.setWidth(choice.width);
        frame.moveLeft((width() - frame.width()) / 2);
        if (choice.atTop)
            frame.moveTop(height() - 40);
        placeFrame(bar, frame);
    }
    // The teacher side is left out because its page and thumbnail buttons were set at the top of
    // this method.
    if (!role.teacherSide) {
        m_thumbnailBtn->setVisible(choice.thumbnailButton);
        m_prePageBtn->setVisible(choice.pageButtons);
        m_nextPageBtn->setVisible(choice.pageButtons);
    }
    if (choice.resetTool)
        resetCursorStatus(1);
}

void DocView::setSetViewAboutDocType(const QString &kind)
{
    QRectF frame = frameOf(m_setView);
    // This width is provisional: when the full bar is chosen, resetSetViewForSync replaces it
    // later in the same updateAnnoView call.
    frame.setWidth(460);
    if (kind == BlackBoard) {
        if (m_isThumbnails) {
            m_docScrollerView->hide();
            m_blackBoardScroller->show();
            reloadBlackBoardList();
        } else {
            m_blackBoardScroller->hide();
        }
        placeFrame(m_setView, frame);
        // Boards are not paged from the bar here. Hiding the buttons also switches off the
        // matching keys, because keyDownChangePage looks at whether they are hidden.
        m_prePageBtn->hide();
        m_nextPageBtn->hide();
    } else {
        if (m_isThumbnails) {
            m_blackBoardScroller->hide();
            m_docScrollerView->show();
            reloadDocList();
        } else {
            m_docScrollerView->hide();
        }
        placeFrame(m_setView, frame);
        m_prePageBtn->show();
        m_nextPageBtn->show();
    }
}

void DocView::resetSetViewForSync()
{
    // The user is checked first, so the presenter is compared with my id only when there is a
    // user. The result decides the tip, the tools, the tooltip and the width together.
    const bool paused = DocViewRules::syncPaused(m_isSync, m_myUser && presenterId() == myUserId());
    m_syncTipView->setVisible(paused);
    // While sync is paused the drawing tools disappear and the bar takes the width meant for that
    // state. The casts give the list one element type, which the loop needs because the buttons
    // and the line image are different classes.
    for (QWidget *tool : {static_cast<QWidget *>(m_pointBtn.data()),
                          static_cast<QWidget *>(m_penBtn.data()),
                          static_cast<QWidget *>(m_textBtn.data()),
                          static_cast<QWidget *>(m_addImageBtn.data()),
                          static_cast<QWidget *>(m_cleanAllBtn.data()),
                          static_cast<QWidget *>(m_eraseBtn.data()),
                          static_cast<QWidget *>(m_lineImage.data())})
        tool->setVisible(!paused);
    m_syncBtn->setToolTip(paused ? QStringLiteral("恢复同步") : QStringLiteral("暂停同步"));
    const int width = DocViewRules::fullBarWidth(paused);
    QRectF frame = frameOf(m_setView);
    frame.setWidth(width);
    frame.moveLeft((m_blackboard->width() - width) / 2.0);
    placeFrame(m_setView, frame);
    // The tip hangs under the bar, clear of its buttons.
    if (paused)
        m_syncTipView->move((this->width() - m_syncTipView->width()) / 2,
                            std::max(m_setView->geometry().bottom() + 1, 0) + 8);
}

void DocView::switchDocuments(const QString &kind)
{
    // The kind is stored first, because the paging methods, displayThumbnails and loadPage all
    // read it from here.
    m_switchDocKind = kind;
    // With neither a board nor a page chosen, or no user yet, the bar is left alone; only the list
    // part below is still adjusted.
    if ((m_blackboardIndex != -1 || m_docIndex != -1) && m_myUser)
        updateAnnoView(kind);
    if (kind == BlackBoard)
        listHeightFor(isTeacherSide() && iAmPresenter() && m_isThumbnails);
    else
        m_addBlackBoardView->hide();
}

void DocView::displayThumbnails()
{
    // Closing hides both lists, whichever kind is shown, and clears the flag so that later role or
    // kind changes do not bring them back.
    if (m_isThumbnails) {
        m_blackBoardScroller->hide();
        m_docScrollerView->hide();
        m_isThumbnails = false;
        m_thumbnailBtn->setToolTip(QStringLiteral("展开缩略图"));
        setPicture(m_thumbnailBtn, QStringLiteral("缩略图2"));
        m_addBlackBoardView->hide();
        return;
    }
    if (m_switchDocKind == BlackBoard) {
        if (m_blackBoardScroller->isVisible()) {
            m_blackBoardScroller->hide();
        } else {
            m_blackBoardScroller->show();
            reloadBlackBoardList();
        }
    } else if (m_switchDocKind == Document) {
        if (m_docScrollerView->isVisible()) {
            m_docScrollerView->hide();
        } else {
            m_docScrollerView->show();
            reloadDocList();
        }
    }
    // The flag is what updateAnnoView and setSetViewAboutDocType go by when they decide whether a
    // list is shown.
    m_isThumbnails = true;
    m_thumbnailBtn->setToolTip(QStringLiteral("收起缩略图"));
    setPicture(m_thumbnailBtn, QStringLiteral("缩略图4"));
    listHeightFor(m_myUser && m_switchDocKind == BlackBoard && isTeacherSide() && iAmPresenter());
}

// --- moving -------------------------------------------------------------------------------------------

void DocView::gotprepage()
{
    m_drawingView->setAnnoId(1);
    if (!m_document)
        return;
    if (m_switchDocKind == Document) {
        m_currentPageId = m_document->currentPage();
        // On the first page there is no previous one to send, and a null result sends nothing.
        if (const NotePagePtr page = m_document->prevPage())
            selectPageSyncToAnother(m_document->docid(), page->pageid());
        return;
    }
    // The bounds are tested before the step down, so the new index always lies between 0 and the
    // last board. With three boards, index 2 moves to 1, and index 0 stays.
    if (m_blackboardIndex > 0 && m_blackboardIndex <= m_blackboardArray.size()) {
        --m_blackboardIndex;
        const NoteInfoPtr board = m_blackboardArray[m_blackboardIndex];
        if (const NotePagePtr page = board->defaultPage())
            selectPageSyncToAnother(board->docid(), page->pageid());
    }
}

void DocView::gotonextpage()
{
    m_drawingView->setAnnoId(1);
    if (!m_document)
        return;
    RoomManager *library = facade();
    const bool sync = iAmPresenter() && m_isSync;
    if (m_switchDocKind == Document) {
        const NotePagePtr page = m_document->defaultPage();
        if (!page)
            return;
        // A step of 0 or more means the page still has animation to play: that step is sent and
        // the page stays. Only a negative answer lets the code go on to the next page.
        const int32_t s = m_player->nextAnimation();
        if (s >= 0) {
            if (library)
                library->DocGotoAnimation(m_document->docid(), page->pageid(), s, sync);
            return;
        }
        // Page ids are compared as positions counted from 0: in a document of five pages, id 4 is
        // the last and the move ends here.
        if (int64_t(page->pageid()) == m_document->pages().size() - 1)
            return;
        m_player->changeDocAnimation(0);
        m_currentPageId = page->pageid();
        if (const NotePagePtr next = m_document->nextPage()) {
            // The next page's step is cleared before the move is sent, so the page opens at the
            // start of its animation and not where an earlier visit left it.
            if (next->page())
                next->page()->m_step = 0;
            selectPageSyncToAnother(m_document->docid(), next->pageid());
        }
        return;
    }
    // The player is asked before the index moves on, so the answer belongs to the board that is
    // still showing.
    const int32_t s = m_player->nextAnimation();
    if (m_blackboardIndex < 0 || m_blackboardIndex >= m_blackboardArray.size() - 1)
        return;
    ++m_blackboardIndex;
    const NoteInfoPtr board = m_blackboardArray[m_blackboardIndex];
    const NotePagePtr page = board->defaultPage();
    if (!page)
        return;
    if (s < 0) {
        m_player->changeDocAnimation(0);
        m_currentPageId = page->pageid();
        if (const NotePagePtr next = board->nextPage()) {
            if (next->page())
                next->page()->m_step = 0;
            selectPageSyncToAnother(board->docid(), next->pageid());
        }
    } else if (library) {
        library->DocGotoAnimation(board->docid(), page->pageid(), s, sync);
    }
}

void DocView::keyDownChangePage(bool previous)
{
    // The keys work only while the full bar is shown, and each direction only while its button is.
    // isHidden tests the widget's own hidden state, so a button is not ruled out just because the
    // whole window is not visible.
    if (m_setView->isHidden())
        return;
    if (previous && !m_prePageBtn->isHidden())
        gotprepage();
    else if (!previous && !m_nextPageBtn->isHidden())
        gotonextpage();
}

void DocView::selectPageSyncToAnother(uint32_t docId, uint32_t pageId)
{
    qInfo().noquote() << QStringLiteral("docId:%1 pageId:%2").arg(docId).arg(pageId);
    const bool sync = iAmPresenter() && m_isSync;
    if (RoomManager *library = facade())
        library->DocGotoPage(docId, pageId, sync);
}

void DocView::turnOrStopThePage()
{
    // Pausing also resets the cursor tool, as the drawing tools are hidden while sync is paused.
    // The flag has to change before setMyUserInfo and the sends below, which use the new value.
    if (m_isSync) {
        setPicture(m_syncBtn, QStringLiteral("文档暂停取消-选中"));
        m_isSync = false;
        m_syncTipLabel->setText(Localized::string(QStringLiteral("doc.documentmark.Tips")));
        m_syncTipView->show();
        resetCursorStatus(1);
    } else {
        setPicture(m_syncBtn, QStringLiteral("文档暂停-选中"));
        m_isSync = true;
        m_syncTipView->hide();
    }
    setMyUserInfo(myUserId());
    if (!m_document)
        return;
    const NotePagePtr page = m_document->defaultPage();
    if (!page)
        return;
    // The current place is sent again under the new sync state: as the page from its first step
    // when the player has no further step, otherwise as the step it returned.
    const int32_t s = m_player->nextAnimation();
    if (s < 0) {
        m_player->changeDocAnimation(0);
        m_currentPageId = page->pageid();
        if (page->page())
            page->page()->m_step = 0;
        selectPageSyncToAnother(m_document->docid(), page->pageid());
    } else if (RoomManager *library = facade()) {
        library->DocGotoAnimation(
            m_document->docid(), page->pageid(), s, m_isSync && iAmPresenter());
    }
}

// --- zoom ---------------------------------------------------------------------------------------------

void DocView::selectPageScale(QPushButton *sender)
{
    // The same button opens and closes the list, so a press while it is open only hides it.
    if (!m_scaleScrollerView->isHidden()) {
        m_scaleScrollerView->hide();
        return;
    }
    if (sender)
        VxButton::setTitleColor(sender, DataConver::getColor(QStringLiteral("2F9AFF")));
    m_scaleImage->setPixmap(ImageCatalogue::imageNamed(QStringLiteral("下拉-选中")));
    m_scaleScrollerView->show();
    m_scaleScrollerView->raise();
    // The list is placed by whichever bar is showing. On the full bar it is measured from the
    // right edge, 35 further left when the sync button takes up room. QRect's right() is one less
    // than the true edge: a bar at 100 that is 460 wide gives 559 + 1 - 225 = 335.
    int x = 0;
    if (!m_setView->isHidden())
        x = m_setView->geometry().right() + 1 - (m_syncBtn->isHidden() ? 190 : 225);
    else if (!m_nopreSetView->isHidden())
        x = m_nopreSetView->x();
    else
        x = m_stuAnnoSetView->x() + m_stuScaleBtn->x()
            + (m_scaleScrollerView->width() - m_stuScaleBtn->width()) / 2;
    setX(m_scaleScrollerView, x);
    reloadList(m_scaleTableView);
    // The list hangs under the bar that opened it, tall enough for every row while the view
    // allows.
    const QWidget *bar = visibleBar();
    const int top = std::max(bar->geometry().bottom() + 1, 0) + 4;
    // The frame is counted twice, for the top and bottom edges, before the row heights are added.
    // The sum is then capped by the space below the bar: rows of 700 in a view 600 high with the
    // top at 50 give a list of 550.
    int rows = 2 * m_scaleTableView->frameWidth();
    for (int row = 0; row < m_scaleTableView->rowCount(); ++row)
        rows += m_scaleTableView->rowHeight(row);
    m_scaleScrollerView->setGeometry(m_scaleScrollerView->x(),
                                     top,
                                     m_scaleScrollerView->width(),
                                     std::min(rows, height() - top));
    m_scaleTableView->setGeometry(m_scaleScrollerView->rect());
    m_isContain = true;
}

void DocView::selectDocScale(int tag)
{
    // The tags start at 1001, so tag 1003 means row 2. A tag outside the scale list changes no
    // zoom.
    m_selectOperaRow = tag - 1001;
    if (m_selectOperaRow < 0 || m_selectOperaRow >= scaleArray().size())
        return;
    selectScale(int32_t(m_selectOperaRow), scaleArray().at(m_selectOperaRow));
    reloadList(m_scaleTableView);
    m_scaleScrollerView->hide();
}

void DocView::selectScale(int32_t index, const QString & /*title*/)
{
    if (index < 0 || index >= scaleArray().size())
        return;
    // The stored index is shifted by FirstScaleIndex, the form imageScale is given, while
    // scaleArray is still read with the plain index. It must be set before getImageScale is called
    // below.
    m_selectScaleIndex = index + DocViewRules::FirstScaleIndex;
    // The zoom buttons of all the bars take the new text, so the choice stays visible after a
    // change of role.
    for (QPushButton *zoom : {m_scaleBtn.data(), m_scaleButton.data(), m_stuScaleBtn.data()}) {
        zoom->setText(scaleArray().at(index));
        VxButton::setTitleColor(zoom, DataConver::getColor(QStringLiteral("A9ADB3")));
    }
    m_scaleImage->setPixmap(ImageCatalogue::imageNamed(QStringLiteral("下拉-默认")));
    m_stuScaleImage->setPixmap(ImageCatalogue::imageNamed(QStringLiteral("下拉-默认")));
    m_scale = getImageScale();
    changeDocScale();
}
