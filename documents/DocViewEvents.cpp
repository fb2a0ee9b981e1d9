/*
 * Turns the room library's document events into the state of the whiteboard list, the document
 * list and the live drawing view. The record's type decides the list: whiteboards get a thumbnail
 * drawing view each, while other documents may begin as upload placeholders without a record and
 * have a tab on the strip while published. A page turn chooses the entry behind m_document.
 * Annotation events are stored in the entry's page as well as drawn, and local strokes go the
 * other way, through drawViewEnd to the library. Entries are shared pointers, so a replacement has
 * to reach each place that held the old one.
 */
#include "bridge/RoomManager.h"
#include "documents/DocView.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "whiteboard/AnnoConvert.h"
#include "whiteboard/DocDrawingView.h"

#include <QByteArray>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QtDebug>

#include <algorithm>

namespace {

// Decides which of the two lists a record belongs to, so opening, page turns and annotations have
// to ask it alike. A type outside these two values is handled as a document with a strip tab.
bool isBoardType(int32_t type)
{
    return type == 48 || type == 64;
}

// The name with its percent escapes decoded as UTF-8; stray escapes stay as they are.
QString withoutEscapes(const QString &name)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(name.toUtf8()));
}

} // namespace

// --- opened, published, uploaded, closed --------------------------------------------------------------

void DocView::OnDocOpened(RtDocument *doc)
{
    if (!doc)
        return;
    const QString n = QString::fromUtf8(doc->m_name);
    emit uploadedDocumentOpened(n);
    auto e = std::make_shared<NoteInfo>(doc);
    e->setName(n);
    // Used only for matching: a record named a%20b.pdf takes the place of the placeholder called
    // "a b.pdf", while its entry keeps the undecoded name set above.
    const QString d = withoutEscapes(n);

    if (isBoardType(doc->m_type)) {
        // A whiteboard opened again under a listed id gets its new entry in the old slot, so the
        // order of the list and m_blackboardIndex stay valid and no second thumbnail view is made.
        for (qsizetype i = 0; i < m_blackboardArray.size(); ++i) {
            if (m_blackboardArray[i]->docid() != doc->m_docId)
                continue;
            if (DocDrawingView *thumb = getCustomDrawingViewdocId(doc->m_docId)) {
                thumb->setNoteInfo(nullptr);
                thumb->setNoteInfo(e);
                thumb->setCurrentPage(e->defaultPage());
            }
            // The shown whiteboard is the new entry from now on.
            if (m_document == m_blackboardArray[i]) {
                m_document = e;
                m_drawingView->setNoteInfo(e);
                // The new entry is put on the page that was being shown, so that opening the
                // record again does not turn the page.
                m_drawingView->setCurrentPage(e->setPage(m_currentPageId));
                m_drawingView->reloadPageInfo();
            }
            // Stored only after the comparison with m_document above, which needs the old pointer
            // still in the slot.
            m_blackboardArray[i] = e;
            if (m_isThumbnails)
                reloadBlackBoardList();
            return;
        }
        m_blackboardArray.append(e);
        // The page field counts from one: index 0 with two whiteboards reads 1/2.
        setPageFields(
            QStringLiteral("%1/%2").arg(m_blackboardIndex + 1).arg(m_blackboardArray.size()));
        if (m_blackboardArray.size() > 1) {
            m_nextPageBtn->setEnabled(true);
            m_prePageBtn->setEnabled(true);
        }
        // The thumbnail view is made once for a new whiteboard and belongs to no row yet.
        // Reloading the list looks it up by document id and puts it into its row, so it has its
        // entry and is in m_drawViewArray before that call.
        auto *thumb = new DocDrawingView(m_blackboard->geometry());
        thumb->setIsThumb(true);
        thumb->setNoteInfo(e);
        thumb->setCurrentPage(e->defaultPage());
        thumb->setAnnoId(1);
        thumb->setM_scale(float(m_scale));
        thumb->setDrawingDelegate(this);
        m_drawViewArray.append(thumb);
        reloadBlackBoardList();
        updateaddBlackBoardBtnState();
        // Until the class shows anything, the view shows its first whiteboard's first page.
        if (!m_document && m_blackboardArray.size() == 1) {
            // The handler is called directly instead of asking the library, so this first page
            // turn happens here without a request being sent.
            if (const NotePagePtr page = e->defaultPage())
                OnDocGotoPage(e->docid(), page->pageid(), 0);
        }
        return;
    }

    const bool published = doc->m_published != 0;
    e->setStatus(3);
    e->setIsPublish(published);
    // The entry finds its place in one of three ways, tried in this order: over a placeholder with
    // the same name, over an entry with the same id, or at the end of the list. The flag stops the
    // later ways, so one opening never lists a document twice.
    bool placed = false;
    // An upload placeholder of the same name takes the document's place.
    for (NoteInfoPtr &entry : m_documentArray) {
        if (!entry->doc() && entry->name() == d) {
            entry = e;
            if (published)
                m_strip->addDocuments(e);
            placed = true;
            break;
        }
    }
    if (!placed) {
        for (NoteInfoPtr &entry : m_documentArray) {
            if (entry->doc() && entry->docid() == doc->m_docId) {
                if (published) {
                    // The strip was given the entry of the earlier record, so that tab goes before
                    // the new entry is added under the same id.
                    m_strip->removeDocNote(doc->m_docId);
                    m_strip->addDocuments(e);
                }
                entry = e;
                placed = true;
                break;
            }
        }
    }
    if (!placed) {
        if (published)
            m_strip->addDocuments(e);
        m_documentArray.append(e);
    }
    emit documentListChanged();
}

// The three flags are not read: the record itself tells whether the document is published, and
// without a record nothing changes. Upload placeholders are passed over, as they have no id to
// compare.
void DocView::OnDocPublish(uint32_t docId, bool, bool, bool)
{
    RoomManager *library = facade();
    RtDocument *r = library ? library->GetDocById(docId) : nullptr;
    if (!r)
        return;
    for (qsizetype i = 0; i < m_documentArray.size(); ++i) {
        NoteInfoPtr e = m_documentArray[i];
        if (!e->doc() || e->docid() != docId)
            continue;
        if (e->doc() != r) {
            // The library handed a new record: a new entry over it keeps the list's facts.
            auto fresh = std::make_shared<NoteInfo>(r);
            fresh->setName(e->name());
            fresh->setStatus(e->status());
            fresh->setIsPublish(e->isPublish());
            // The flag is part of the thumbnail key, so an entry that lost it would look for
            // different picture files.
            fresh->setFlag(e->flag());
            m_documentArray[i] = fresh;
            e = fresh;
        }
        if (r->m_published) {
            m_strip->addDocuments(e);
            changeDocScale();
        } else {
            m_strip->removeDocNote(docId);
            if (m_document && m_document->docid() == docId) {
                // The withdrawn document was on show, so the live view is emptied and the first
                // whiteboard, if there is one, is asked for in its place.
                m_document.reset();
                m_drawingView->removeAllNote();
                resetSetView();
                if (!m_blackboardArray.isEmpty()) {
                    // The turn is requested as a synchronised one only when the own user is known,
                    // is the presenter and has syncing switched on.
                    const bool sync = m_myUser && presenterId() == myUserId() && m_isSync;
                    library->DocGotoPage(m_blackboardArray.first()->docid(), 0, sync);
                }
            }
        }
        emit documentListChanged();
        checkThumbnails(e);
    }
}

void DocView::OnDocUploadStatus(const std::string &file, int32_t nStatus, int32_t percent)
{
    const QString path = QString::fromUtf8(file);
    // The name is what follows the last slash, so /tmp/a.pdf gives a.pdf. Without a slash
    // lastIndexOf returns -1, the cut starts at 0 and the whole string is the name.
    const QString n = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    auto f = std::make_shared<NoteInfo>(static_cast<RtDocument *>(nullptr));
    f->setName(n);
    f->setIsPublish(false);
    bool found = false;
    for (NoteInfoPtr &entry : m_documentArray) {
        // Only a placeholder still in progress is updated. Entries with a record are left alone,
        // and so are those in status 4 or 5, so uploading the same name again puts a new
        // placeholder at the head of the list.
        if (!entry->doc() && entry->name() == n && entry->status() != 4 && entry->status() != 5) {
            f->setStatus(nStatus);
            f->setPercent(percent);
            entry = f;
            found = true;
            break;
        }
    }
    if (!found)
        m_documentArray.prepend(f);
    emit documentListChanged();
}

void DocView::OnDocExtInfo(uint32_t docId, const std::string &extInfo)
{
    if (extInfo.empty())
        return;
    const QString u = base64Dencode(QString::fromUtf8(extInfo));
    const QString g = DocViewRules::extInfoFlag(u);
    qInfo().noquote() << QStringLiteral("flag:%1 %2").arg(u, g);
    for (const NoteInfoPtr &entry : std::as_const(m_documentArray)) {
        if (entry->doc() && entry->docid() == docId) {
            entry->setFlag(g);
            // Thumbnail keys contain the flag, so the pictures are checked again once the entry
            // carries the new one.
            checkThumbnails(entry);
            return;
        }
    }
}

void DocView::OnDocClosed(uint32_t docId)
{
    // The live view lets go of the closed document before the lists change, so it holds neither
    // its entry nor its page while the next page is being asked for.
    if (m_document && m_document->docid() == docId) {
        m_document.reset();
        m_drawingView->removeAllNote();
        m_drawingView->setNoteInfo(nullptr);
        m_drawingView->setCurrentPage(nullptr);
        resetSetView();
    }
    for (qsizetype i = 0; i < m_blackboardArray.size(); ++i) {
        if (m_blackboardArray[i]->docid() != docId)
            continue;
        m_blackboardArray.removeAt(i);
        // The index steps back by one but not below 0, and is then bounded by the shortened list.
        // With index 2 of three whiteboards it becomes 1, which is the last of the two left.
        m_blackboardIndex = std::max(0, m_blackboardIndex - 1);
        if (!m_blackboardArray.isEmpty()) {
            const qsizetype at
                = std::min<qsizetype>(m_blackboardIndex, m_blackboardArray.size() - 1);
            const NoteInfoPtr &w = m_blackboardArray[at];
            const NotePagePtr page = w->defaultPage();
            RoomManager *library = facade();
            if (library && page) {
                const bool sync = m_myUser && presenterId() == myUserId() && m_isSync;
                library->DocGotoPage(w->docid(), page->pageid(), sync);
            }
            if (m_blackboardArray.size() == 1) {
                // Paging needs at least two whiteboards; OnDocOpened enables both buttons again
                // when a second one arrives.
                m_nextPageBtn->setEnabled(false);
                m_prePageBtn->setEnabled(false);
            }
        }
        reloadBlackBoardList();
        return;
    }
    // A closed document leaves the strip whether or not it was published when it was opened: a
    // tab must not outlive the library's record.
    const qsizetype before = m_documentArray.size();
    // Placeholders have no record and therefore stay, so a close event cannot drop an upload from
    // the list.
    m_documentArray.removeIf(
        [docId](const NoteInfoPtr &e) { return e->doc() && e->docid() == docId; });
    // The change in length tells whether the id was listed at all; if not, neither the strip nor
    // the listeners are disturbed.
    if (m_documentArray.size() != before) {
        m_strip->removeDocNote(docId);
        emit documentListChanged();
    }
}

// --- pages --------------------------------------------------------------------------------------------

void DocView::OnDocGotoPage(uint32_t docId, uint32_t pageId, int32_t step)
{
    qInfo().noquote()
        << QStringLiteral("gotopage: docId:%1 pageId:%2 step:%3").arg(docId).arg(pageId).arg(step);
    RoomManager *library = facade();
    RtDocument *record = library ? library->GetDocById(docId) : nullptr;
    if (!record)
        return;
    m_blackboard->show();
    m_frameCount = step;
    // When the page is already on show and m_openCompleteId names it, only the animation step
    // changes, without loading the page again. If one of the three conditions fails, the full page
    // turn below runs.
    if (m_document && m_document->docid() == docId && m_currentPageId == pageId
        && m_openCompleteId == int32_t(pageId)) {
        m_player->changeDocAnimation(step);
        return;
    }
    // A temporary entry over the record. A whiteboard found in the list replaces it with the
    // listed entry, because OnDocOpened later recognises the shown whiteboard by comparing
    // pointers.
    m_document = std::make_shared<NoteInfo>(record);
    if (isBoardType(record->m_type)) {
        // Set before the list is reloaded, since thumbnailCell goes by the kind to decide what a
        // row shows.
        m_switchDocKind = QStringLiteral("blackBoard");
        for (qsizetype i = 0; i < m_blackboardArray.size(); ++i) {
            if (m_blackboardArray[i]->docid() == docId) {
                m_blackboardIndex = int32_t(i);
                m_document = m_blackboardArray[i];
                break;
            }
        }
        m_blackBoardScroller->setVisible(m_isThumbnails);
        reloadBlackBoardList();
    } else {
        // This may be null when the strip has no tab for the document. The page count is then 0
        // and the drawing view is left without a page.
        m_document = m_strip->queryNoteByDoc(docId, false);
        m_switchDocKind = QStringLiteral("document");
        // The page id doubles as the row number here: thumbnailCell marks the row equal to
        // m_docIndex.
        m_docIndex = int32_t(pageId);
        m_docScrollerView->setVisible(m_isThumbnails);
        reloadDocList();
        const int64_t k = m_document ? m_document->pages().size() : 0;
        showPageButtonLook(pageId, k);
    }
    m_drawingView->setNoteInfo(m_document);
    switchDocuments(m_switchDocKind);
    // m_currentPageId moves on only when the page is found, so a failed turn leaves the id of the
    // last page loaded.
    const NotePagePtr p = m_document ? m_document->setPage(pageId) : nullptr;
    if (p) {
        loadPage();
        m_currentPageId = pageId;
        m_drawingView->removeFreePenView();
        m_drawingView->setCurrentPage(p);
        m_drawingView->reloadPageInfo();
    } else {
        m_drawingView->setCurrentPage(nullptr);
        m_drawingView->reloadPageInfo();
    }
    if (m_document)
        m_strip->openDoc(docId);
    m_tempCount = -1;
    m_annoCount = -1;
    updateaddBlackBoardBtnState();
}

void DocView::OnDocPageReady(uint32_t docId, RtPage *pPage)
{
    if (!pPage)
        return;
    NoteInfoPtr e;
    for (const NoteInfoPtr &board : std::as_const(m_blackboardArray)) {
        if (board->docid() == docId)
            e = board;
    }
    if (!e)
        e = m_strip->queryNoteByDoc(docId, false);
    if (!e)
        return;
    const NotePagePtr p = e->queryPage(pPage->m_pageId);
    // Loads the page only if it is the very page object the shown document is on and its id is the
    // current one. Pages that become ready in the background are not loaded here.
    if (p && m_document && p == m_document->defaultPage()
        && int64_t(p->pageid()) == m_currentPageId)
        loadPage();
}

// --- annotations --------------------------------------------------------------------------------------

void DocView::OnDocReceiveAnno(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno)
{
    RoomManager *library = facade();
    RtDocument *record = library ? library->GetDocById(docId) : nullptr;
    if (!record || !pAnno)
        return;
    NoteInfoPtr e;
    DocDrawingView *v = nullptr;
    // The entry is found by the record's type and not through m_document, so annotations for
    // something not on show are stored too. For a document the thumbnail view stays null, as only
    // whiteboards have one.
    if (isBoardType(record->m_type)) {
        for (const NoteInfoPtr &board : std::as_const(m_blackboardArray)) {
            if (board->docid() == docId)
                e = board;
        }
        v = getCustomDrawingViewdocId(docId);
    } else {
        e = m_strip->queryNoteByDoc(docId, false);
    }
    if (!e)
        return;
    const NotePagePtr p = e->queryPage(pageId);
    if (!p)
        return;
    // An incoming annotation takes back the pointer mark last kept by drawViewEnd. The library is
    // handed the kept copy to remove, so the copy may be released only after that call.
    if (m_document && m_pointAnno && m_document->currentPage() < m_document->pages().size()) {
        const NotePagePtr current = m_document->queryPage(m_document->currentPage());
        library->DocRemoveAnnotation(
            m_document->docid(), current ? current->pageid() : 0, m_pointAnno.get());
        m_drawingView->removePointerView();
        m_pointAnno.reset();
    }
    const bool shown = m_document && m_document->docid() == docId
                       && m_document->currentPage() == int64_t(pageId);
    const VXAnnoPtr m = AnnoConvert::infoWithAnno(pAnno);

    if (pAnno->GetType() == AnnoType::PicF && m) {
        const auto *pic = static_cast<const RtAnnoPicF *>(pAnno);
        // The callback may run after the thumbnail view is gone; the guarded pointer then reads as
        // null and the thumbnail part is skipped.
        QPointer<DocDrawingView> thumb = v;
        isFileExistsAtPath(QString::fromUtf8(pic->m_url), [this, docId, pageId, m, p, thumb](bool) {
            NotificationCenter::defaultCenter().postNotificationName(
                NotificationNames::CompleteDownload);
            // Tested again instead of using the earlier result, because the page may have been
            // turned before the callback runs.
            if (m_document && m_document->docid() == docId
                && m_document->currentPage() == int64_t(pageId))
                m_drawingView->drawWithAnno(m);
            m_drawingView->resetDrawingAnno(QString());
            m_drawingView->update();
            if (m_isThumbnails && thumb) {
                thumb->setCurrentPage(p);
                thumb->drawLodAnno(m);
            }
        });
    }
    if (!m)
        return;
    // Stored in the page whether or not it is on show, so it is not lost for a page opened later.
    p->addVxAnnotation(std::make_shared<NoteAnno>(m));
    if (shown) {
        if (m_drawingView->currentPage() != p)
            m_drawingView->setCurrentPage(p);
        m_drawingView->drawWithAnno(m);
    }
    if (m_isThumbnails && v) {
        v->setCurrentPage(p);
        v->drawLodAnno(m);
    }
}

void DocView::OnDocRemoveAnno(uint32_t docId, uint32_t pageId, int64_t llAnnoId)
{
    // The document is found by its own type, as a received annotation is: a removal for the kind
    // not shown still reaches its page store, so the annotation does not come back later.
    RoomManager *library = facade();
    RtDocument *record = library ? library->GetDocById(docId) : nullptr;
    NoteInfoPtr e;
    // Without a record the type is unknown, so the document counts as a whiteboard exactly when
    // getNoteInfo finds an entry for the id.
    const bool board = record ? isBoardType(record->m_type) : bool(getNoteInfo(docId));
    if (board)
        e = getNoteInfo(docId);
    else
        e = m_strip->queryNoteByDoc(docId, false);
    if (!e)
        return;
    const NotePagePtr p = e->queryPage(pageId);
    if (!p)
        return;
    p->removeAnnotation(llAnnoId);
    const QString key = NotePage::keyOf(llAnnoId);
    if (m_document && m_document->docid() == docId
        && m_document->currentPage() == int64_t(pageId)) {
        // Id 0 clears every annotation from the views, while another id takes out just the one
        // under its key.
        if (llAnnoId != 0) {
            m_drawingView->removeToolArray(key);
            // One redraw now and one when the burst is over, however many removals it holds.
            if (!m_deleteTimer.isActive()) {
                redrawForRemoval();
                m_deleteTimer.start();
            }
            // Set by the first removal as well as by those that arrive while the timer runs. With
            // five removals in a burst, the first redraws at once and deleteAnno does the one
            // closing redraw.
            m_isDelete = true;
        } else {
            m_drawingView->removeAllNote();
            redrawForRemoval();
        }
    }
    DocDrawingView *v = getCustomDrawingViewdocId(docId);
    // Remembered because deleteAnno takes no argument and has to find the thumbnail view again.
    m_deleteDocId = docId;
    if (v) {
        if (llAnnoId != 0)
            v->removeToolArray(key);
        else
            v->removeAllNote();
        reloadBlackBoardList();
    }
}

void DocView::redrawForRemoval()
{
    ++m_redrawCount;
    m_drawingView->resetMoreDrawingAnno();
    m_drawingView->update();
}

void DocView::deleteAnno()
{
    DocDrawingView *v = getCustomDrawingViewdocId(m_deleteDocId);
    m_tempCount = m_annoCount;
    // Closes a burst with one more redraw, including the whiteboard rows if the document last
    // touched has a thumbnail. Stopping the timer lets the next removal redraw at once again.
    if (m_isDelete) {
        redrawForRemoval();
        if (v)
            reloadBlackBoardList();
        m_isDelete = false;
        m_deleteTimer.stop();
        return;
    }
    m_deleteTime += 1;
    if (m_deleteTime > 0.3) {
        redrawForRemoval();
        if (v)
            reloadBlackBoardList();
        m_deleteTimer.stop();
        m_deleteTime = 0;
    }
}

// --- the drawing view's host --------------------------------------------------------------------------

void DocView::drawViewEnd(RtAnnoBase *anno)
{
    if (!anno)
        return;
    const int32_t code = anno->GetType();
    // A free stroke that has no id yet is not passed on to the library.
    if ((code == AnnoType::FreepenEx || code == AnnoType::FreepenF) && anno->m_annoId == 0)
        return;
    if (!m_document)
        return;
    const NotePagePtr p = m_document->queryPage(m_document->currentPage());
    RoomManager *library = facade();
    if (!p || !library)
        return;
    // The record is stamped with the shown document and page before it is handed over, so that it
    // agrees with the ids given in the call.
    anno->m_docId = m_document->docid();
    anno->m_pageId = p->pageid();
    m_drawingView->removePointerView();
    // A pointer mark lasts only while the pointer tool is chosen; the first thing drawn with
    // another tool withdraws it from the library.
    if (m_pointAnno && m_toolbarKind != QStringLiteral("pointer")) {
        library->DocRemoveAnnotation(m_document->docid(), p->pageid(), m_pointAnno.get());
        m_drawingView->removePointerView();
        m_pointAnno.reset();
    }
    // The record is the drawing view's: the one to take back later is kept as a copy, with the
    // id the class gave it.
    if (library->DocAddAnnotation(m_document->docid(), p->pageid(), anno)
        && m_toolbarKind == QStringLiteral("pointer"))
        m_pointAnno.reset(anno->Clone());
}

void DocView::addImgaeToDoument(RtAnnoPicF *pic, uint32_t pageId, NoteInfo *doc)
{
    if (!pic || !doc)
        return;
    const NotePagePtr page = doc->queryPage(pageId);
    const VXAnnoPtr model = AnnoConvert::infoWithAnno(pic);
    if (!page || !model)
        return;
    page->addVxAnnotation(std::make_shared<NoteAnno>(model));
    // A record the library keeps for the page is mine to select; one it does not know yet gets
    // its picture fetched when the cache lacks it.
    const RtPage *record = page->page();
    // Id 0 never counts as known, so a picture without an id is looked up in the cache and not
    // selected, even if the page holds other records with id 0.
    const bool known = record && pic->m_annoId != 0
                       && std::any_of(record->m_annos.begin(),
                                      record->m_annos.end(),
                                      [pic](const RtAnnoBase *anno) {
                                          return anno && anno->m_annoId == pic->m_annoId;
                                      });
    if (!known)
        isfileExistsAtPath(QString::fromUtf8(pic->m_url));
    // Drawn at once only if the live view is on this very page; otherwise the picture just waits
    // in the page's store.
    if (m_drawingView->currentPage() == page) {
        m_drawingView->drawWithAnno(model);
        if (known)
            m_drawingView->selectMyAnno(model);
    }
    m_drawingView->resetDrawingAnno(QString());
    m_drawingView->update();
    if (m_isThumbnails)
        reloadBlackBoardList();
}
