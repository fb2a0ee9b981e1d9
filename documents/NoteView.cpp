/*
 * Runs the strip of document tabs and the whiteboard button. A new document becomes a tab, the
 * tabs are sorted, and their positions and widths follow from the order in m_noteButtons. A click
 * on a tab or on the whiteboard button first passes the permission check, then switches the host's
 * document area and asks the room facade to go to the page. Closing a tab withdraws the document
 * through the facade before the tab is removed. Until setHost has supplied a host with a user,
 * clicks do nothing and close buttons stay hidden.
 */
#include "documents/NoteView.h"

#include "bridge/RoomManager.h"
#include "documents/NoteViewHost.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"

#include <QFileInfo>
#include <QPalette>
#include <QResizeEvent>
#include <QtDebug>

#include <algorithm>
#include <tuple>

namespace {

constexpr QColor StripColor(52, 57, 66);
constexpr QColor LineColor(98, 108, 128);
constexpr QColor PlainTitleColor(123, 125, 128);
constexpr QColor SelectedBoardColor(40, 44, 51);
constexpr int BoardButtonWidth = 70;

void fillPalette(QWidget *widget, const QColor &color)
{
    // A plain child widget does not paint its palette background unless this is on.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Button, color);
    widget->setPalette(palette);
}

void setButtonLook(QPushButton *button, const QColor &background, const QColor &title)
{
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: %1; color: %2; }")
            .arg(background.alpha() == 0 ? QStringLiteral("transparent") : background.name(),
                 title.name()));
}

// 0 whiteboard-kind documents, 1 documents of the named kinds, 2 other documents, 3 media files,
// 4 entries with neither (an upload the library has not reported yet).
int orderRank(const NoteInfo &note)
{
    // The document decides before the media flag is looked at. Type 32 gives 0, type 10 gives 1,
    // and type 9, outside both ranges, gives 2.
    if (note.doc()) {
        const int32_t type = note.doc()->m_type;
        if (type == 32)
            return 0;
        if ((type >= 1 && type <= 8) || type == 10)
            return 1;
        return 2;
    }
    return note.isLod() ? 3 : 4;
}

} // namespace

NoteView::NoteView(QWidget *parent, RoomManager *facade)
    : QWidget(parent)
    , m_room(facade)
{
    setObjectName("noteView");
    fillPalette(this, StripColor);
    m_titleView = new QWidget(this);
    m_titleView->setObjectName("titleView");
    m_lineImage = new QWidget(this);
    m_lineImage->setObjectName("lineImage");
    fillPalette(m_lineImage, LineColor);
    m_blackboardBtn = new QPushButton(QStringLiteral("白板"), this);
    m_blackboardBtn->setObjectName("blackboardBtn");
    m_blackboardBtn->setFocusPolicy(Qt::NoFocus);
    setButtonLook(m_blackboardBtn, StripColor, QColor(113, 116, 119));
    connect(m_blackboardBtn, &QPushButton::clicked, this, &NoteView::switchDocuments);
    // Comes last because it places the three child widgets made above.
    resetView();
}

bool NoteView::amTeacherSide() const
{
    const UserInfo *me = m_host ? m_host->myUser() : nullptr;
    return me && isTeacherSide(me->m_role);
}

bool NoteView::amPresenter() const
{
    const UserInfo *me = m_host ? m_host->myUser() : nullptr;
    // A user id of 0 never counts as presenter, even if the facade returns 0 too.
    return me && me->m_userId != 0 && m_room.facade().RoomGetPresentor() == me->m_userId;
}

bool NoteView::closeAllowed() const
{
    return amTeacherSide() && amPresenter();
}

bool NoteView::clickAllowed() const
{
    // A true result also guarantees a host, so the click handlers use m_host without testing it
    // again.
    if (!m_host || !m_host->myUser())
        return false;
    return amTeacherSide() || m_host->previewDoc() || amPresenter();
}

bool NoteView::lessThan(const NoteInfo &a, const NoteInfo &b)
{
    const int rankA = orderRank(a);
    const int rankB = orderRank(b);
    if (rankA != rankB)
        return rankA < rankB;
    // QByteArray compares its bytes as unsigned values.
    const QByteArray nameA = a.name().toUtf8();
    const QByteArray nameB = b.name().toUtf8();
    // Upper case sorts before lower case this way: "B" (0x42) comes before "a" (0x61).
    if (nameA != nameB)
        return nameA < nameB;
    // Entries of equal rank and name are ordered by id, so documents 3 and 7 with the same name
    // keep 3 in front whatever order they arrived in.
    return std::make_tuple(a.docid(), a.lodid()) < std::make_tuple(b.docid(), b.lodid());
}

void NoteView::addDocuments(const NoteInfoPtr &note)
{
    if (!note || note->isLod())
        return;
    // The tab starts at the right end with full width; sorting and arranging below give it its
    // real place.
    auto *tab = new DocNoteView(QRect(DocNoteView::TabWidth * int(m_noteButtons.size()),
                                      0,
                                      DocNoteView::TabWidth,
                                      DocNoteView::TabHeight),
                                m_titleView);
    tab->setTouchDelegate(this);
    tab->setNote(note);
    // Sets the state for the new tab; updatePresentor has to be called when the presenter or role
    // changes later.
    tab->closeButton()->setVisible(closeAllowed());
    connect(tab, &DocNoteView::closeClicked, this, &NoteView::closeDocuments);
    tab->show();
    m_noteButtons.append(tab);
    sortingNoteList();
    ArrangeNotes();
}

void NoteView::removeDocNote(uint32_t docId)
{
    DocNoteView *tab = queryButtonByDoc(docId);
    if (!tab)
        return;
    // Taken out of the list first, so that ArrangeNotes shares the width among the remaining tabs.
    m_noteButtons.removeOne(tab);
    tab->hide();
    // The call may come from this tab's own closeClicked signal, so the object must outlive the
    // current call; deletion waits for the event loop.
    tab->deleteLater();
    ArrangeNotes();
}

// An id without a document tab causes neither a facade call nor a change, as removeDocNote also
// returns without one.
void NoteView::closeDocuments(uint32_t docId)
{
    for (DocNoteView *tab : std::as_const(m_noteButtons)) {
        if (tab->note() && tab->note()->docid() == docId && !tab->note()->isLod()) {
            m_room.facade().DocPublish(docId, false);
            break;
        }
    }
    removeDocNote(docId);
}

void NoteView::clear()
{
    // The walk runs over a copy because the loop removes tabs from m_noteButtons. Tabs of media
    // files stay, while tabs without a note go.
    const QList<DocNoteView *> tabs = m_noteButtons;
    for (DocNoteView *tab : tabs) {
        if (tab->note() && tab->note()->isLod())
            continue;
        m_noteButtons.removeOne(tab);
        tab->hide();
        tab->deleteLater();
    }
}

void NoteView::updatePresentor()
{
    const bool allowed = closeAllowed();
    for (DocNoteView *tab : std::as_const(m_noteButtons))
        tab->closeButton()->setVisible(allowed);
}

void NoteView::resetView()
{
    // A strip 1070 wide gives a tab area of 1000, the line at 1000 and the button at 1001 with a
    // width of 69. A strip narrower than the button gives an area of 0, not a negative one.
    const int areaWidth = qMax(0, width() - BoardButtonWidth);
    m_titleView->setGeometry(0, 0, areaWidth, height());
    m_lineImage->setGeometry(areaWidth, 0, 1, height());
    m_blackboardBtn->setGeometry(areaWidth + 1, 0, BoardButtonWidth - 1, height());
    // The tab widths depend on the title view's width, so they are worked out again after it
    // changes.
    ArrangeNotes();
}

void NoteView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resetView();
}

void NoteView::openDoc(uint32_t docId)
{
    for (qsizetype i = 0; i < m_noteButtons.size(); ++i) {
        DocNoteView *tab = m_noteButtons.at(i);
        const bool match = tab->note() && !tab->note()->isLod() && tab->note()->docid() == docId;
        // Without a match every tab loses its highlight, while m_selectIndex keeps its last value.
        tab->setHighlighted(match);
        if (match)
            m_selectIndex = i;
    }
}

void NoteView::touchButtonView(const NoteInfoPtr &note)
{
    if (!note || !clickAllowed())
        return;
    setButtonLook(m_blackboardBtn, Qt::transparent, PlainTitleColor);
    // For a media file the click ends here, with just the whiteboard button's look changed.
    if (note->isLod())
        return;
    m_host->setDrawingAnnoId(1);
    // Remembered before the page is looked up, so currentDoc() also names a document that has no
    // default page.
    m_currentDoc = note;
    const NotePagePtr page = note->defaultPage();
    if (!page)
        return;
    // For users not on the teacher side, the click itself does not move the highlight.
    if (amTeacherSide())
        openDoc(note->docid());
    qInfo("clickNote3 docId:%ld pageId:%d", long(note->docid()), int(page->pageid()));
    // The page change is requested as synchronised only when the user presents and the host is in
    // sync mode.
    const bool sync = amPresenter() && m_host->isSync();
    m_host->switchDocuments(QStringLiteral("document"));
    m_room.facade().DocGotoPage(note->docid(), page->pageid(), sync);
}

void NoteView::switchDocuments()
{
    if (!clickAllowed())
        return;
    setButtonLook(m_blackboardBtn, SelectedBoardColor, QColor(113, 116, 119));
    // Without a current whiteboard, or without a page on it, no page is requested, but the area
    // still switches to the whiteboard below.
    if (const NoteInfoPtr board = m_host->currentBlackboard()) {
        if (const NotePagePtr page = board->defaultPage()) {
            const bool sync = amPresenter() && m_host->isSync();
            m_room.facade().DocGotoPage(board->docid(), page->pageid(), sync);
        }
    }
    // The host is asked to switch only when it shows another kind, so a repeated click does not
    // switch again.
    if (m_host->switchDocKind() != QStringLiteral("blackBoard"))
        m_host->switchDocuments(QStringLiteral("blackBoard"));
    for (DocNoteView *tab : std::as_const(m_noteButtons))
        tab->setHighlighted(false);
}

// Media files match by a non-empty lodId, documents by docId alone. If both arguments could match,
// the first tab in strip order wins.
DocNoteView *NoteView::queryButtonByDoc(uint32_t docId, const QString &lodId) const
{
    for (DocNoteView *tab : m_noteButtons) {
        const NoteInfoPtr &note = tab->note();
        if (!note)
            continue;
        if (note->isLod()) {
            if (!lodId.isEmpty() && note->lodid() == lodId)
                return tab;
        } else if (note->docid() == docId) {
            return tab;
        }
    }
    return nullptr;
}

NoteInfoPtr NoteView::queryNoteByDoc(uint32_t docId, const QString &lodId) const
{
    DocNoteView *tab = queryButtonByDoc(docId, lodId);
    return tab ? tab->note() : nullptr;
}

void NoteView::sortingNoteList()
{
    std::stable_sort(
        m_noteButtons.begin(), m_noteButtons.end(), [](const DocNoteView *a, const DocNoteView *b) {
            // Tabs without a note go to the end. Two such tabs compare as equal, as a strict
            // ordering requires, and the stable sort keeps their order.
            if (!a->note() || !b->note())
                return a->note() != nullptr && b->note() == nullptr;
            return lessThan(*a->note(), *b->note());
        });
}

void NoteView::ArrangeNotes()
{
    // Also keeps the division below from dividing by zero.
    if (m_noteButtons.isEmpty())
        return;
    const int count = int(m_noteButtons.size());
    // In an area of 1000, 5 tabs would get 200 and are held to 160, 10 tabs get 100 each, and 40
    // tabs would get 25 but keep 36, so together they reach past the area's edge.
    const int width = std::clamp(m_titleView->width() / count, MinTabWidth, MaxTabWidth);
    for (int i = 0; i < count; ++i) {
        DocNoteView *tab = m_noteButtons.at(i);
        tab->move(i * width, tab->y());
        tab->setTabWidth(width);
    }
}

bool NoteView::isAvaliableFile(const QString &path)
{
    static const QStringList kinds = {"ppsx",
                                      "xlsx",
                                      "docx",
                                      "pps",
                                      "xls",
                                      "doc",
                                      "png",
                                      "jpg",
                                      "jpeg",
                                      "bmp",
                                      "pdf",
                                      "ppt",
                                      "pptx",
                                      "wps",
                                      "dps"};
    // The text after the last dot must match exactly: "a.b.pdf" is accepted, "a.PDF" and a name
    // without a suffix are not.
    return kinds.contains(QFileInfo(path).suffix(), Qt::CaseSensitive);
}
