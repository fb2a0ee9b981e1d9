/*
 * Builds the document area's widgets, gives them their starting look and tool choice, and fits
 * bars, lists and zoom to the window and to who is presenting. The constructor works in order:
 * buildOutlets makes the widgets, setviewStyle styles them and adds the page and drawing views,
 * and initAnnoStatus sets the tool indices and starts watching the application's events. From then
 * on eventFilter passes pointer events to trackPointer and window resizes to resizeMainWindow,
 * which applies the zoom again. setMyUserInfo brings the bars in line with my role and the
 * presenter, while networkReconnect drops the entries and thumbnails held so far. Bars and lists
 * are placed in bottom-left coordinates, which frameOf and placeFrame convert from and to Qt's
 * top-left ones.
 */
#include "documents/DocView.h"

#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "documents/DocListCells.h"
#include "roomstate/RoomState.h"
#include "ui/CustomScroller.h"
#include "ui/DataConver.h"
#include "ui/Geometry.h"
#include "ui/VxButton.h"
#include "whiteboard/AnnoToolTables.h"
#include "whiteboard/DocDrawingView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

namespace {

// A plain button of a bar or list, named after its outlet.
QPushButton *button(QWidget *parent, const char *name, const QRect &frame)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(frame);
    // A click then leaves the keyboard focus with the widget that had it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel *label(QWidget *parent, const char *name, const QRect &frame)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(frame);
    return l;
}

QLineEdit *pageField(QWidget *parent, const char *name, const QRect &frame)
{
    auto *f = new QLineEdit(parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(frame);
    f->setAlignment(Qt::AlignCenter);
    f->setFrame(false);
    return f;
}

QWidget *panel(QWidget *parent, const char *name, const QRect &frame)
{
    auto *w = new QWidget(parent);
    // fill() and rounded() build their style selector from this name, so it has to be set before
    // either is called.
    w->setObjectName(QLatin1String(name));
    w->setGeometry(frame);
    return w;
}

// A list: a container (the scroller) with its table filling it.
QTableWidget *list(QWidget *parent, const char *scroller, const char *table, QPointer<QWidget> &out)
{
    // The caller gets the container through out and the table as the result. The container is the
    // part to show, hide and place; no layout ties the two, so whoever resizes it must resize the
    // table as well.
    QWidget *box = panel(parent, scroller, QRect(0, 0, 160, 300));
    auto *t = new QTableWidget(box);
    t->setObjectName(QLatin1String(table));
    t->setColumnCount(1);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table takes ownership of the new bar and deletes the one it had.
    t->setVerticalScrollBar(new CustomScroller(Qt::Vertical, t));
    t->setGeometry(box->rect());
    box->hide();
    out = box;
    return t;
}

// Selecting by object name keeps the colour from spreading to the widget's children. The attribute
// is needed for QWidget subclasses, which do not paint a style sheet background by themselves.
void fill(QWidget *w, const QColor &color)
{
    if (!w)
        return;
    w->setAttribute(Qt::WA_StyledBackground, true);
    // The alpha is written as a fraction: 128 of 255 becomes about 0.502, and an opaque colour 1.
    w->setStyleSheet(QStringLiteral("#%1 { background-color: rgba(%2, %3, %4, %5); }")
                         .arg(w->objectName())
                         .arg(color.red())
                         .arg(color.green())
                         .arg(color.blue())
                         .arg(color.alphaF()));
}

void rounded(QWidget *w, const QColor &color, int radius)
{
    if (!w)
        return;
    w->setAttribute(Qt::WA_StyledBackground, true);
    // setStyleSheet replaces the widget's whole sheet, so colour and radius have to go in
    // together; a later fill() on the same widget would make its corners square again.
    w->setStyleSheet(
        QStringLiteral("#%1 { background-color: rgba(%2, %3, %4, %5); border-radius: %6px; }")
            .arg(w->objectName())
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alphaF())
            .arg(radius));
}

} // namespace

DocView::DocView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("docView");
    setAutoFillBackground(true);
    buildOutlets();
    // Uses the outlets without null checks, so buildOutlets has to come first.
    setviewStyle();
    m_switchDocKind = QStringLiteral("blackBoard");
    m_isLock = true;
    initAnnoStatus();
    m_isThumbnails = false;
    m_isSync = true;
    // The timer is set up here but not started; while it runs, deleteAnno() is called ten times a
    // second.
    m_deleteTimer.setInterval(100);
    connect(&m_deleteTimer, &QTimer::timeout, this, [this] { deleteAnno(); });

    // The scrollers of the page area and the two lists.
    if (m_blackboard) {
        auto *vertical = new CustomScroller(Qt::Vertical, m_blackboard);
        auto *horizontal = new CustomScroller(Qt::Horizontal, m_blackboard);
        vertical->setRadius(3);
        horizontal->setRadius(3);
        m_blackboard->setVerticalScrollBar(vertical);
        m_blackboard->setHorizontalScrollBar(horizontal);
        // A vertical bar that stays in place keeps the viewport's width the same when a zoom makes
        // the page taller than the area.
        m_blackboard->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    for (QTableWidget *table : {m_blackBoardTableView.data(), m_docTableView.data()}) {
        if (auto *scroller = qobject_cast<CustomScroller *>(table->verticalScrollBar()))
            scroller->setRadius(2);
        fill(table->verticalScrollBar(), QColor(50, 55, 64, 128));
    }
    fill(m_coverView, setViewColoer(36, 41, 50));
    connectToolBar();
}

DocView::~DocView()
{
    // Taken off first, so that events raised while the drawing views are being deleted no longer
    // enter eventFilter.
    qApp->removeEventFilter(this);
    // The thumbnail drawing views are parentless: they draw off screen.
    qDeleteAll(m_drawViewArray);
}

// --- construction -----------------------------------------------------------------------------------

void DocView::buildOutlets()
{
    m_coverView = panel(this, "coverView", rect());
    m_blackboard = new QScrollArea(this);
    m_blackboard->setObjectName("blackboard");
    // The page area keeps the size it is given instead of being stretched to the viewport, so a
    // page zoomed beyond the viewport can be scrolled.
    m_blackboard->setWidgetResizable(false);
    // Made without a parent because setWidget below takes ownership of it.
    m_pageArea = new QWidget;
    m_pageArea->setObjectName("blackboardDocumentView");
    // A starting size, which setviewStyle also hands to the page view and the drawing view.
    m_pageArea->resize(400, 300);
    m_blackboard->setWidget(m_pageArea);
    m_blackboard->hide();

    m_blackBoardTableView
        = list(this, "blackBoardScroller", "blackBoardTableView", m_blackBoardScroller);
    m_docTableView = list(this, "docScrollerView", "docTableView", m_docScrollerView);
    m_imageTableView = list(this, "imageScrollerView", "imageTableView", m_imageScrollerView);
    m_scaleTableView = list(this, "scaleScrollerView", "scaleTableView", m_scaleScrollerView);
    auto *addBoard = new DocAddBoardView(this);
    connect(addBoard, &DocAddBoardView::clicked, this, [this] { addNewBlackboard(); });
    connect(addBoard, &DocAddBoardView::hovered, this, [this](bool in) { setIsInAddView(in); });
    m_addBlackBoardView = addBoard;
    m_addBlackBoardView->hide();

    // The presenter's full bar: tools, sync, thumbnails, zoom and the page controls.
    m_setView = panel(this, "setView", QRect(0, 0, 460, 40));
    // The six tool buttons are 32 wide at steps of 36: they start at 10, 46, 82, 118, 154 and 190,
    // and the last ends at 222, just before the divider at 228. A new tool means moving everything
    // to its right and widening the bar.
    m_pointBtn = button(m_setView, "pointBtn", QRect(10, 4, 32, 32));
    m_penBtn = button(m_setView, "penBtn", QRect(46, 4, 32, 32));
    m_textBtn = button(m_setView, "textBtn", QRect(82, 4, 32, 32));
    m_addImageBtn = button(m_setView, "addImageBtn", QRect(118, 4, 32, 32));
    m_eraseBtn = button(m_setView, "eraseBtn", QRect(154, 4, 32, 32));
    m_cleanAllBtn = button(m_setView, "cleanAllBtn", QRect(190, 4, 32, 32));
    m_lineImage = label(m_setView, "lineImage", QRect(228, 10, 1, 20));
    m_scaleBtn = button(m_setView, "scaleBtn", QRect(240, 4, 50, 32));
    m_scaleImage = label(m_setView, "scaleImage", QRect(290, 14, 12, 12));
    m_pageTextField = pageField(m_setView, "pageTextField", QRect(322, 10, 50, 20));
    m_prePageBtn = button(m_setView, "prePageBtn", QRect(304, 4, 16, 32));
    m_nextPageBtn = button(m_setView, "nextPageBtn", QRect(374, 4, 16, 32));
    m_thumbnailBtn = button(m_setView, "thumbnailBtn", QRect(392, 4, 32, 32));
    m_lockBtn = button(m_setView, "lockBtn", QRect(426, 4, 16, 32));
    m_syncBtn = button(m_setView, "syncBtn", QRect(444, 4, 16, 32));

    // The viewer's bar: zoom, page number and lock.
    m_nopreSetView = panel(this, "nopreSetView", QRect(0, 0, 190, 40));
    m_scaleButton = button(m_nopreSetView, "scaleButton", QRect(10, 4, 60, 32));
    m_noScaleImage = label(m_nopreSetView, "noScaleImage", QRect(70, 14, 12, 12));
    m_noPrePageTextField = pageField(m_nopreSetView, "noPrePageTextField", QRect(90, 10, 60, 20));
    m_nolockButton = button(m_nopreSetView, "nolockButton", QRect(160, 4, 24, 32));
    m_nopreSetView->hide();

    // The student's bar: a pen, text, pictures, zoom and the page number.
    m_stuAnnoSetView = panel(this, "stuAnnoSetView", QRect(0, 0, 300, 40));
    m_penButton = button(m_stuAnnoSetView, "penButton", QRect(10, 4, 32, 32));
    m_textButton = button(m_stuAnnoSetView, "textButton", QRect(46, 4, 32, 32));
    m_addImageButton = button(m_stuAnnoSetView, "addImageButton", QRect(82, 4, 32, 32));
    m_stuScaleBtn = button(m_stuAnnoSetView, "stuScaleBtn", QRect(130, 4, 60, 32));
    m_stuScaleImage = label(m_stuAnnoSetView, "stuScaleImage", QRect(190, 14, 12, 12));
    m_stuPageTextField = pageField(m_stuAnnoSetView, "stuPageTextField", QRect(210, 10, 50, 20));
    m_stuLockButton = button(m_stuAnnoSetView, "stuLockButton", QRect(266, 4, 24, 32));
    m_stuAnnoSetView->hide();

    // The tool drop-downs and the tool buttons' tags and images.
    buildToolBar();

    m_syncTipView = panel(this, "syncTipView", QRect(0, 0, 300, 36));
    m_syncTipLabel = label(m_syncTipView, "syncTipLabel", QRect(10, 8, 280, 20));
    m_syncTipView->hide();

    connect(m_prePageBtn, &QPushButton::clicked, this, [this] { gotprepage(); });
    connect(m_nextPageBtn, &QPushButton::clicked, this, [this] { gotonextpage(); });
    connect(m_syncBtn, &QPushButton::clicked, this, [this] { turnOrStopThePage(); });
    connect(m_thumbnailBtn, &QPushButton::clicked, this, [this] { displayThumbnails(); });
    // The three bars share one handler, and the clicked button is passed along so that it knows
    // which bar asked.
    for (QPushButton *zoom : {m_scaleBtn.data(), m_scaleButton.data(), m_stuScaleBtn.data()})
        connect(zoom, &QPushButton::clicked, this, [this, zoom] { selectPageScale(zoom); });

    reloadList(m_scaleTableView);
    reloadList(m_imageTableView);
}

void DocView::setviewStyle()
{
    m_blackBoardTableView->setSelectionMode(QAbstractItemView::NoSelection);
    fill(m_blackboard, setViewColoer(37, 42, 51));
    // The page area paints no background of its own, so what lies behind it shows wherever the
    // page and drawing views leave it empty.
    m_pageArea->setAttribute(Qt::WA_TranslucentBackground);
    for (QWidget *bar : {m_setView.data(), m_nopreSetView.data(), m_stuAnnoSetView.data()})
        rounded(bar, setViewColoer(60, 66, 77), 2);
    // The fields display the page number; typing into them changes nothing.
    for (QLineEdit *field :
         {m_pageTextField.data(), m_noPrePageTextField.data(), m_stuPageTextField.data()})
        field->setReadOnly(true);
    // The zoom buttons are their title alone, drawn on the bar.
    for (QPushButton *zoom : {m_scaleBtn.data(), m_scaleButton.data(), m_stuScaleBtn.data()}) {
        zoom->setFlat(true);
        VxButton::setTitleColor(zoom, setViewColoer(169, 173, 179));
    }
    rounded(m_drawPenView, setViewColoer(60, 66, 77), 2);
    rounded(m_imageScrollerView, QColor(0, 0, 0, 0), 2);
    rounded(m_scaleScrollerView, QColor(0, 0, 0, 0), 2);
    m_imageTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_scaleTableView->setSelectionMode(QAbstractItemView::NoSelection);
    fill(m_addBlackBoardView, QColor(50, 55, 64, 128));

    // The page view lies under the drawing view; both follow the page area's size.
    m_docOpenGLView = panel(m_pageArea, "docOpenGLView", m_pageArea->rect());
    m_docOpenGLView->hide();
    m_docTableView->setSelectionMode(QAbstractItemView::NoSelection);
    // Made after the page view because Qt stacks a later sibling on top; the other way round the
    // page would cover the annotations.
    m_drawingView = new DocDrawingView(m_pageArea->rect(), m_pageArea);
    m_drawingView->setDrawingDelegate(this);
    m_selectScaleIndex = DocViewRules::FitPageIndex;
    m_selectOperaRow = 8;
    m_scale = 1.0;
    // The zoom buttons name the zoom in use before any is chosen.
    for (QPushButton *zoom : {m_scaleBtn.data(), m_scaleButton.data(), m_stuScaleBtn.data()})
        zoom->setText(scaleArray().at(m_selectScaleIndex - DocViewRules::FirstScaleIndex));

    const auto sizes
        = m_textSizeView->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < sizes.size(); ++i)
        VxButton::setTitleColor(sizes[i],
                                i == 0 ? QColor(Qt::white) : DataConver::getColor("787B80"));
    rounded(m_syncTipView, DataConver::getColor("14161A"), 5);
}

void DocView::initAnnoStatus()
{
    m_selectFontIndex = 0;
    m_penColorIndex = 0;
    m_textColorIndex = 0;
    // The light pen has a colour and a width index of its own, apart from the pen's, so the two
    // tools start with different looks.
    m_lightPenColorIndex = 2;
    m_lineWidthIndex = 0;
    m_lightLineWidthIndex = 3;
    // A resize of any window of the application re-applies the zoom.
    qApp->installEventFilter(this);
}

[[gnu::hot]] bool DocView::eventFilter(QObject *watched, QEvent *event)
{
    // Every event of the application passes here (the heart beat's a hundred timer events a
    // second among them): all but these four leave at once. Marked hot, it sits with the other
    // code that runs at every beat.
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::MouseMove:
    case QEvent::Resize:
        break;
    default:
        return false;
    }
    trackPointer(watched, event);
    // The type check protects the cast, since a QWindow gets resize events too and is no widget.
    // Resizes of child widgets are left out: the zoom concerns the page area inside this view, and
    // reacting to its resize could set the zoom off again.
    if (event->type() == QEvent::Resize && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow())
        resizeMainWindow();
    // The base class answers false, so the event still reaches its receiver; this filter watches
    // and does not consume.
    return QWidget::eventFilter(watched, event);
}

void DocView::resizeEvent(QResizeEvent *event)
{
    // No layout holds the cover and the scroll area, so setting their geometry here is what keeps
    // them spanning the whole view.
    QWidget::resizeEvent(event);
    if (m_coverView)
        m_coverView->setGeometry(rect());
    if (m_blackboard)
        m_blackboard->setGeometry(rect());
}

void DocView::resizeMainWindow()
{
    // Both a window resize and resetDocView come through here, and the drawing view's annotation
    // id is put to 1 before the zoom is applied again.
    if (m_drawingView)
        m_drawingView->setAnnoId(1);
    changeDocScale();
}

// --- the tables ---------------------------------------------------------------------------------------

const QStringList &DocView::titleBtnArray()
{
    // An image name is a control's name, a "-" and its state. highButtonImageImage() keeps the
    // part before the "-", so "橡皮-默认" becomes "橡皮-选中"; a name without the "-" would break that
    // pattern. The order matters too, because m_titleBtnImages starts as this list and is read by
    // position.
    static const QStringList table{"激光笔-默认",
                                   "自由笔-默认",
                                   "文字-默认",
                                   "图片-默认",
                                   "橡皮-默认",
                                   "清屏-默认",
                                   "缩略图-默认",
                                   "添加黑板-默认",
                                   "删除黑板-默认",
                                   "文档翻页左-默认",
                                   "文档翻页右-默认",
                                   "下拉-默认",
                                   "解锁-默认",
                                   "文档暂停-默认"};
    return table;
}

const QStringList &DocView::imageOpArray()
{
    // The row order is a contract with pictureOperationRequested(): 0 is a local picture, 1 the QR
    // code, 2 and 3 the screen cuts with the room window in place or out of the way.
    static const QStringList table{
        "上传本地图片", "扫码上传图片", "截屏(显示当前窗口)", "截屏(隐藏当前窗口)"};
    return table;
}

const QStringList &DocView::leftImageArray()
{
    // Runs parallel to imageOpArray(), one icon name per row. The two kinds of screen cut share an
    // icon, hence the repeated last name.
    static const QStringList table{"图片小", "扫码小", "截屏小", "截屏小"};
    return table;
}

const QStringList &DocView::scaleArray()
{
    // Rows 0 to 7 are fixed percentages, and rows 8 to 10 fit the page, its width or its height.
    // m_selectScaleIndex holds the row plus DocViewRules::FirstScaleIndex, so inserting or moving
    // a row changes what an index means and has to be matched in DocViewRules.
    static const QStringList table{"25%",
                                   "50%",
                                   "75%",
                                   "100%",
                                   "125%",
                                   "150%",
                                   "200%",
                                   "400%",
                                   "适合页面",
                                   "适合宽度",
                                   "适合高度"};
    return table;
}

// This table and the five after it come from AnnoToolTables, so their entries are edited there.
const QStringList &DocView::colorArray()
{
    return AnnoToolTables::colorArray();
}

const QStringList &DocView::penTypeArray()
{
    return AnnoToolTables::penTypeArray();
}

const QStringList &DocView::lineSelectArray()
{
    return AnnoToolTables::lineSelectArray();
}

const QStringList &DocView::fontArray()
{
    return AnnoToolTables::fontArray();
}

const QStringList &DocView::lineWithArray()
{
    return AnnoToolTables::lineWithArray();
}

const QStringList &DocView::penSelectArray()
{
    return AnnoToolTables::penSelectArray();
}

// --- geometry -----------------------------------------------------------------------------------------

QRectF DocView::frameOf(const QWidget *child) const
{
    const QWidget *parent = child->parentWidget();
    // Flipping needs the parent's height; a child without a parent is measured against this view.
    // With a parent 600 high, a bar 40 high at the top edge has the bottom-left y 600 - 0 - 40 =
    // 560.
    return Geometry::toBottomLeft(QRectF(child->geometry()), parent ? parent->height() : height());
}

// The reverse of frameOf: a frame 40 high at y 560 in a parent 600 high lands at Qt's y 0. A frame
// read with one and written back with the other stays where it was.
void DocView::placeFrame(QWidget *child, const QRectF &bottomLeftFrame)
{
    const QWidget *parent = child->parentWidget();
    child->setGeometry(
        Geometry::fromBottomLeftRect(bottomLeftFrame, parent ? parent->height() : height()));
}

QWidget *DocView::visibleBar() const
{
    for (QWidget *bar : {m_setView.data(), m_nopreSetView.data()}) {
        // isHidden() reads the bar's own state, whereas isVisible() would also be false while a
        // parent is hidden, for instance before the room window shows. If both bars are hidden,
        // the student's bar is returned without looking at its state.
        if (!bar->isHidden())
            return bar;
    }
    return m_stuAnnoSetView;
}

// --- life cycle ---------------------------------------------------------------------------------------

QColor DocView::setViewColoer(double red, double green, double blue)
{
    // Takes channels on the 0 to 255 scale: 36 becomes 36 / 255, about 0.141. The colour is
    // opaque.
    return QColor::fromRgbF(float(red / 255), float(green / 255), float(blue / 255), 1.0f);
}

void DocView::resetDocView()
{
    m_trackingMade = true;
    // Without tracking, Qt reports moves over this view only while a mouse button is held, and
    // hovering near the bar would go unnoticed.
    setMouseTracking(true);
    QWidget *bar = visibleBar();
    const double w = bar->width();
    const double h = bar->height();
    // In bottom-left terms a larger y is higher up. In a view 600 high, a locked bar gets y 560
    // and, being 40 high, touches the top edge; an unlocked one gets y 600 and sits just above the
    // view, out of sight.
    const double y = m_isLock ? height() - 40 : height();
    // Centred across the view: 1000 wide with a bar of 460 gives x 270.
    placeFrame(bar, QRectF((width() - w) * 0.5, y, w, h));
    resizeMainWindow();
}

void DocView::clear()
{
    // Leaves the entry lists, the thumbnail views and the page id alone; networkReconnect resets
    // those itself.
    m_blackboard->hide();
    m_setView->hide();
    m_document.reset();
}

void DocView::networkReconnect()
{
    // The live drawing view lets go of its entry and page before the lists that hold the entries
    // are emptied.
    m_drawingView->setNoteInfo(nullptr);
    m_drawingView->setCurrentPage(nullptr);
    // These views have no parent and belong to this list, so they are deleted before the list
    // forgets them.
    qDeleteAll(m_drawViewArray);
    m_drawViewArray.clear();
    m_blackboardArray.clear();
    // Tabs are removed by document id, so this has to run while the list still holds its entries.
    for (const NoteInfoPtr &entry : std::as_const(m_documentArray)) {
        if (entry->doc())
            m_strip->removeDocNote(entry->docid());
    }
    m_documentArray.clear();
    // Sent after the list is emptied, because the management window answers by reading
    // documentArray() again.
    emit documentListChanged();
    reloadBlackBoardList();
    // Puts an active pointer tool away. The kind is "unpointer" afterwards, so a second reconnect
    // skips this block.
    if (m_toolbarKind == QStringLiteral("pointer")) {
        resetSetView();
        m_drawingView->changeAnnotionStatus(-1);
        m_toolbarKind = QStringLiteral("unpointer");
    }
    clear();
    m_currentPageId = 0;
}

int64_t DocView::presenterId() const
{
    // Asked from the library at each call and not cached, so a change of presenter shows at once.
    RoomManager *library = facade();
    return library ? library->RoomGetPresentor() : 0;
}

int64_t DocView::myUserId() const
{
    // Without a record this gives 0, which presenterId() can give as well, so a match means
    // something only once m_myUser is known to be set.
    return m_myUser ? m_myUser->m_userId : 0;
}

bool DocView::isTeacherSide() const
{
    // One matching role bit is enough.
    return m_myUser && (m_myUser->m_role & UserInfoBits::TeacherSideRoles) != 0;
}

void DocView::setMyUserInfo(int64_t userId)
{
    const int64_t p = presenterId();
    if (!m_myUser)
        return;
    // The argument is merely remembered for lastRightsUserId(); the rest is worked out from my own
    // record and the presenter.
    m_lastRightsUserId = userId;
    if (p != myUserId())
        m_syncTipView->hide();
    if (m_document && m_document->doc()) {
        // Types 48 and 64 get the whiteboard tool bar, and other types the document one.
        const int32_t type = m_document->doc()->m_type;
        const QString kind
            = type == 48 || type == 64 ? QStringLiteral("blackBoard") : QStringLiteral("document");
        if (p == myUserId() && !m_room->isPresentor()) {
            if (RoomManager *library = facade())
                library->DocGotoPage(m_document->docid(), uint32_t(m_currentPageId), m_isSync);
        }
        updateAnnoView(kind);
    }
    // The add control needs all four conditions: the whiteboard kind, a teacher-side role, being
    // the presenter, and open thumbnails. If one fails, the list takes the full height and the
    // control is hidden.
    const bool withAdd = m_switchDocKind == QStringLiteral("blackBoard") && isTeacherSide()
                         && p == myUserId() && m_isThumbnails;
    listHeightFor(withAdd);
}

void DocView::listHeightFor(bool teacherPresenterWithList)
{
    QRectF frame = frameOf(m_blackBoardScroller);
    // The bottom edge stays put, since setHeight keeps the origin and the origin is bottom-left
    // here; the list gives way at its top. In a view 600 high it is 500 high with the add control
    // and 600 without.
    frame.setHeight(teacherPresenterWithList ? height() - 100 : height());
    placeFrame(m_blackBoardScroller, frame);
    // The table does not follow its container by itself, so it is fitted again after the height
    // change.
    m_blackBoardTableView->setGeometry(m_blackBoardScroller->rect());
    m_addBlackBoardView->setVisible(teacherPresenterWithList);
}

// Searches the thumbnail views, skipping those not bound to an entry with a document, and gives
// null without a match. The view stays owned by m_drawViewArray and is deleted by
// networkReconnect, so callers should not keep the pointer.
DocDrawingView *DocView::getCustomDrawingViewdocId(uint32_t docId)
{
    for (DocDrawingView *view : std::as_const(m_drawViewArray)) {
        const NoteInfoPtr &info = view->noteInfo();
        if (info && info->doc() && info->doc()->m_docId == docId)
            return view;
    }
    return nullptr;
}

// Looks through the whiteboard entries and not m_documentArray, so null does not mean that the
// document is unknown.
NoteInfoPtr DocView::getNoteInfo(uint32_t docId) const
{
    for (const NoteInfoPtr &board : m_blackboardArray) {
        if (board->docid() == docId)
            return board;
    }
    return nullptr;
}
