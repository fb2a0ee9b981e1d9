// The document view's tool bar: which tool each button selects, the tag it hands to the drawing
// view, the colour, width and text size it passes, the pen and text drop-downs, the eraser and
// clean-all buttons, the lock, and the images every button shows.

#include "bridge/RoomManager.h"
#include "documents/DocView.h"
#include "documents/DocViewNames.h"
#include "platform/ImageCatalogue.h"
#include "ui/DataConver.h"
#include "ui/VxButton.h"
#include "whiteboard/AnnoToolTables.h"
#include "whiteboard/DocDrawingView.h"

#include <QLabel>
#include <QPushButton>

namespace {

// These are values of m_toolbarKind while a tool is on. A tool that was switched off leaves a word
// beginning with "un" there, which equals none of them, so the next click on its button switches
// it on again.
const QString Pointer = QStringLiteral("pointer");
using DocViewNames::AnnoLine;
using DocViewNames::AnnoPen;
using DocViewNames::AnnoRectangle;
using DocViewNames::LightPen;
const QString AnnoText = QStringLiteral("annoText");
const QString AnnoClean = QStringLiteral("annoClean");
// Image names are a base and one of these suffixes. The click handlers change only the suffix of
// an entry in m_titleBtnImages, so the base still tells which picture, and for the pen which type,
// the entry stands for.
const QString Normal = QStringLiteral("-默认");
const QString Chosen = QStringLiteral("-选中");

using DocViewNames::CleanEntry;
using DocViewNames::EraserEntry;
using DocViewNames::LockEntry;
using DocViewNames::PenEntry;
using DocViewNames::PictureEntry;
using DocViewNames::PointerEntry;
using DocViewNames::TextEntry;
using DocViewNames::ZoomEntry;

// The tag of the eraser button; every other tag of clickCleanAnno is the clean-all button.
constexpr int EraserTag = 7;
// The tip of the confirmation window that asks before the page's annotations are cleared.
constexpr int CleanAllTip = 3;

// What a pen type's kind becomes when a width or colour is chosen while it is off.
const QStringList &offFormForPenType()
{
    // Indexed by the pen type's tag, 0 to 6. The off form makes the type's click handler see its
    // tool as off and take the switching-on path, which applies the new colour or width; with the
    // on form it could leave the tool untouched.
    static const QStringList table{"unAnnoPen",
                                   "unAnnoLine",
                                   "unAnnoLine",
                                   "unLightPen",
                                   "unAnnoLine",
                                   "unAnnoRectangle",
                                   "unAnnoRectangle"};
    return table;
}

bool isPenKind(const QString &kind)
{
    // The light pen is left out on purpose: it has its own colour and width indexes, so callers
    // test for it separately.
    return kind == AnnoPen || kind == AnnoLine || kind == AnnoRectangle;
}

QString base(const QString &name)
{
    // "激光笔-选中" gives "激光笔"; a name without a hyphen comes back whole and an empty one stays empty.
    return name.section(QLatin1Char('-'), 0, 0);
}

QString penTypeImage(int64_t type, bool chosen)
{
    // Types count from 0 and pictures from 1: type 0 is "笔1", or "笔1-选中" when chosen.
    return QStringLiteral("笔%1").arg(type + 1) + (chosen ? Chosen : QString());
}

QPushButton *toolButton(QWidget *parent, const char *name, const QRect &frame, int tag)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(frame);
    // A click on a tool must not take the keyboard focus away from the widget that has it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFlat(true);
    // tagOf reads this property back. What the number means depends on the row: a table index for
    // pen types and text sizes, the index plus one for colours and widths.
    b->setProperty("tag", tag);
    return b;
}

QWidget *dropPanel(QWidget *parent, const char *name, const QRect &frame)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(frame);
    return w;
}

// A colour swatch: the table's 0x00BBGGRR value as the button's face.
void paintSwatch(QPushButton *button, uint32_t bgr, bool border)
{
    const QColor c = DocDrawingView::getrgbColor(bgr);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(%1, %2, %3); "
                                         "border: %4px solid #D8D9DC; border-radius: 3px; }")
                              .arg(c.red())
                              .arg(c.green())
                              .arg(c.blue())
                              .arg(border ? 1 : 0));
}

} // namespace

// --- construction -----------------------------------------------------------------------------------

void DocView::buildToolBar()
{
    // The view's own copy of the bar's pictures. Click handlers write a tool's look into it and
    // resetSetView paints the buttons from it. It must be filled before the at() calls further
    // down, which need entries up to 10.
    m_titleBtnImages = titleBtnArray();
    m_penSelectArray = penSelectArray();

    // The drop-down of the pen and text buttons: pen types, colours and widths, or sizes and
    // colours. Its children are placed each time it opens (placeDrawPenView).
    m_drawPenView = dropPanel(this, "drawPenView", QRect(0, 0, 272, 142));
    m_penStyleView = dropPanel(m_drawPenView, "penStyleView", QRect(0, 16, 272, 40));
    m_colorView = dropPanel(m_drawPenView, "colorView", QRect(0, 71, 272, 40));
    m_lineSizeView = dropPanel(m_drawPenView, "lineSizeView", QRect(0, 111, 272, 31));
    // The sizes row shares the top of the panel with the pen types, as the drop-down serves either
    // the pen or the text button. The other three rows end at 56, 111 and 142, the last being the
    // panel's full height.
    m_textSizeView = dropPanel(m_drawPenView, "textSizeView", QRect(0, 0, 272, 38));
    for (int type = 0; type < penTypeArray().size(); ++type) {
        // The buttons are created in tag order, and other methods rely on it: clickAnnoPenBtn and
        // the colour and width handlers fetch a type with childButton by position, so position and
        // tag have to stay equal.
        QPushButton *penType
            = toolButton(m_penStyleView, "penType", QRect(10 + type * 36, 4, 32, 32), type);
        showImage(penType, penTypeArray().at(type));
        penType->setAccessibleName(AnnoToolTables::penTypeNames().value(type));
    }
    // Position 0 of the colour and width rows is their title, the buttons follow.
    for (QWidget *row : {m_colorView.data(), m_lineSizeView.data()}) {
        // The title is a QLabel, so buttonsOf, which collects push buttons only, passes over it.
        // The first colour button is therefore at position 0 and matches index 0 of the colour
        // table, although its tag is 1.
        auto *title
            = new QLabel(row == m_colorView ? QStringLiteral("颜色") : QStringLiteral("粗细"), row);
        title->setGeometry(8, 0, 34, row->height());
        title->setStyleSheet(QStringLiteral("color: #A9ADB3;"));
    }
    for (int i = 0; i < colorArray().size(); ++i) {
        // The tag is the table index plus one. setColorLineWith compares against these tags, which
        // is why its callers pass their index with 1 added.
        QPushButton *swatch
            = toolButton(m_colorView, "color", QRect(46 + i * 28, 8, 24, 24), i + 1);
        paintSwatch(swatch, colorArray().at(i).toUInt(), false);
        swatch->setIconSize(QSize(16, 16));
        swatch->setAccessibleName(AnnoToolTables::colourNames().value(i));
    }
    for (int i = 0; i < lineWithArray().size(); ++i) {
        // The width's dot lies under its button; the chosen button draws the highlighted dot.
        auto *dot = new QLabel(m_lineSizeView);
        dot->setGeometry(46 + i * 40, 0, 32, 31);
        dot->setAlignment(Qt::AlignCenter);
        dot->setPixmap(ImageCatalogue::imageNamed(QStringLiteral("粗细%1").arg(i + 1)));
    }
    // A second loop rather than part of the first, because sibling widgets stack in the order of
    // their creation. Made after the dots, the buttons lie above them and receive the clicks.
    for (int i = 0; i < lineWithArray().size(); ++i)
        toolButton(m_lineSizeView, "lineWidth", QRect(46 + i * 40, 0, 32, 31), i + 1)
            ->setAccessibleName(QStringLiteral("粗细%1").arg(i + 1));
    for (int i = 0; i < fontArray().size(); ++i) {
        // Unlike colours and widths, a size's tag counts from 0, since selectTextSizeFont uses it
        // directly as the index into fontArray.
        QPushButton *size = toolButton(m_textSizeView, "textSize", QRect(8 + i * 64, 4, 60, 30), i);
        size->setText(fontArray().at(i));
        size->setAccessibleName(QStringLiteral("字号%1").arg(fontArray().at(i)));
    }
    m_drawPenView->hide();
    m_textSizeView->hide();

    // Tags of the bar's own tool buttons.
    m_pointBtn->setProperty("tag", 1);
    m_textBtn->setProperty("tag", 9);
    m_textButton->setProperty("tag", 9);
    m_eraseBtn->setProperty("tag", EraserTag);
    m_cleanAllBtn->setProperty("tag", 8);
    for (QPushButton *b : {m_pointBtn.data(),
                           m_penBtn.data(),
                           m_textBtn.data(),
                           m_addImageBtn.data(),
                           m_eraseBtn.data(),
                           m_cleanAllBtn.data(),
                           m_thumbnailBtn.data(),
                           m_lockBtn.data(),
                           m_syncBtn.data(),
                           m_prePageBtn.data(),
                           m_nextPageBtn.data(),
                           m_penButton.data(),
                           m_textButton.data(),
                           m_addImageButton.data(),
                           m_nolockButton.data(),
                           m_stuLockButton.data()}) {
        b->setFlat(true);
        b->setIconSize(QSize(24, 24));
    }
    // These four were given 24 × 24 icons by the loop above, so this one has to come after it to
    // make them smaller.
    for (QPushButton *b :
         {m_lockBtn.data(), m_syncBtn.data(), m_prePageBtn.data(), m_nextPageBtn.data()})
        b->setIconSize(QSize(16, 16));
    // resetSetView does not repaint these three buttons, so they get their pictures here.
    showImage(m_thumbnailBtn, m_titleBtnImages.at(6));
    showImage(m_prePageBtn, m_titleBtnImages.at(9));
    showImage(m_nextPageBtn, m_titleBtnImages.at(10));
    for (QLabel *arrow : {m_scaleImage.data(), m_noScaleImage.data(), m_stuScaleImage.data()}) {
        arrow->setScaledContents(true);
        arrow->setPixmap(ImageCatalogue::imageNamed(m_titleBtnImages.at(ZoomEntry)));
    }
    // The picture buttons of the bars are named by what they do, for screen readers. The pen
    // button switches the pen type last chosen in its drop-down on and off, and shows that type's
    // picture: it is the pen, whose drop-down's buttons are named by their types.
    for (auto [tool, name] : {std::pair{m_pointBtn.data(), "激光笔"},
                              std::pair{m_penBtn.data(), "画笔"},
                              std::pair{m_penButton.data(), "画笔"},
                              std::pair{m_textBtn.data(), "文字"},
                              std::pair{m_textButton.data(), "文字"},
                              std::pair{m_addImageBtn.data(), "图片"},
                              std::pair{m_addImageButton.data(), "图片"},
                              std::pair{m_eraseBtn.data(), "橡皮"},
                              std::pair{m_cleanAllBtn.data(), "清屏"},
                              std::pair{m_prePageBtn.data(), "上一页"},
                              std::pair{m_nextPageBtn.data(), "下一页"}})
        tool->setAccessibleName(QString::fromUtf8(name));
    // The tip names what the next click will do, not the present state: "解锁" stands there while
    // the bar is locked. showOrHiddenSetView exchanges the words at each click.
    m_lockBtn->setToolTip(QStringLiteral("解锁工具栏"));
    // The thumbnails start folded and the pages in step, so that these two are named from the
    // start, not only once they have been used.
    m_thumbnailBtn->setToolTip(QStringLiteral("展开缩略图"));
    m_syncBtn->setToolTip(QStringLiteral("暂停同步"));
    // The viewer's and the student's lock buttons have no tool tip: a screen reader reads the same
    // words as the presenter's.
    for (QPushButton *lock : {m_nolockButton.data(), m_stuLockButton.data()})
        lock->setAccessibleName(m_lockBtn->toolTip());
}

// Needs buildToolBar to have run, since the drop-down's buttons are found by searching its rows; a
// button added afterwards would have no handler. The closing resetSetView gives the bars their
// first look.
void DocView::connectToolBar()
{
    connect(m_pointBtn, &QPushButton::clicked, this, [this] { clickAnnoPoiter(m_pointBtn); });
    connect(m_penBtn, &QPushButton::clicked, this, [this] { clickAnnoPenBtn(m_penBtn); });
    connect(m_penButton, &QPushButton::clicked, this, [this] { clickAnnoPenBtn(m_penButton); });
    connect(m_textBtn, &QPushButton::clicked, this, [this] { clickAnnoText(m_textBtn); });
    connect(m_textButton, &QPushButton::clicked, this, [this] { clickAnnoText(m_textButton); });
    connect(m_eraseBtn, &QPushButton::clicked, this, [this] { clickCleanAnno(m_eraseBtn); });
    connect(m_cleanAllBtn, &QPushButton::clicked, this, [this] { clickCleanAnno(m_cleanAllBtn); });
    for (QPushButton *lock : {m_lockBtn.data(), m_nolockButton.data(), m_stuLockButton.data()})
        connect(lock, &QPushButton::clicked, this, [this] { showOrHiddenSetView(); });
    // The button is captured by value: the loop variable is gone by the time of the click, and
    // selectPenType needs to know which button was pressed.
    for (QPushButton *b : buttonsOf(m_penStyleView))
        connect(b, &QPushButton::clicked, this, [this, b] { selectPenType(b); });
    for (QPushButton *b : buttonsOf(m_colorView))
        connect(b, &QPushButton::clicked, this, [this, b] { selectAnnoPenColor(b); });
    for (QPushButton *b : buttonsOf(m_lineSizeView))
        connect(b, &QPushButton::clicked, this, [this, b] { selectAnnoLineWidth(b); });
    for (QPushButton *b : buttonsOf(m_textSizeView))
        connect(b, &QPushButton::clicked, this, [this, b] { selectTextSizeFont(b); });
    connect(&m_lockTimer, &QTimer::timeout, this, [this] { hiddeSetView(); });
    connect(&m_timer, &QTimer::timeout, this, [this] { refleshMousePoint(); });
    resetSetView();
}

// --- helpers ------------------------------------------------------------------------------------------

int DocView::tagOf(const QObject *control)
{
    // A missing control or one without a tag must give -1, because toInt on an invalid variant
    // would give 0, which is a real tag: the first pen type and the first text size.
    const QVariant tag = control ? control->property("tag") : QVariant();
    return tag.isValid() ? tag.toInt() : -1;
}

QString DocView::imageOf(const QObject *control)
{
    return control ? control->property("imageName").toString() : QString();
}

QString DocView::highButtonImageImage(const QString &name)
{
    // Works from any look of a button: "文字-默认" and "文字-选中" both give "文字-选中".
    return base(name) + Chosen;
}

// The isValid test matters for an empty name. A button never painted also reads as empty, and
// without the test its first showImage with no name would be taken for a repeat and not recorded.
void DocView::showImage(QPushButton *button, const QString &name)
{
    // Hover looks redraw the bar at every pointer move: an image already shown stays.
    if (!button || (button->property("imageName").isValid() && imageOf(button) == name))
        return;
    button->setIcon(name.isEmpty() ? QIcon() : ImageCatalogue::iconNamed(name));
    // The recorded name is state as well as a cache key: clickAnnoShape reads it through imageOf
    // to tell whether a pen type is chosen.
    button->setProperty("imageName", name);
}

QList<QPushButton *> DocView::buttonsOf(QWidget *container) const
{
    if (!container)
        return {};
    // Direct children only, so that asking for one container does not bring in the buttons of
    // panels nested inside it.
    return container->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
}

QPushButton *DocView::childButton(QWidget *container, int position) const
{
    const QList<QPushButton *> buttons = buttonsOf(container);
    // A position outside the row gives null. selectPenType and showImage return at once on null
    // and tagOf answers -1, so callers here pass the result on unchecked.
    return position >= 0 && position < buttons.size() ? buttons.at(position) : nullptr;
}

// Hands the colour and width at the table indexes to the drawing view.
static void applyColorWidth(DocDrawingView *view, uint32_t &colorData, int64_t color, int64_t width)
{
    // An index outside the table reads as 0, which is black for the colour and a width of 0. The
    // colour is stored in the caller's field even when there is no view to receive it.
    const uint32_t bgr = AnnoToolTables::colorArray().value(color).toUInt();
    colorData = bgr;
    if (!view)
        return;
    view->setColorData(bgr);
    view->setLineWidth(AnnoToolTables::lineWithArray().value(width).toDouble());
}

// --- tools --------------------------------------------------------------------------------------------

void DocView::clickAnnoPoiter(QPushButton *sender)
{
    // The button works as a switch, and m_toolbarKind holds its state: any other value, an \"un…\"
    // word or another tool, means this click turns the pointer on.
    if (m_toolbarKind != Pointer) {
        m_toolbarKind = Pointer;
        showImage(m_pointBtn, QStringLiteral("激光笔-选中"));
        m_titleBtnImages[PointerEntry] = QStringLiteral("激光笔-选中");
        m_drawingView->changeAnnotionStatus(tagOf(sender));
    } else {
        // -1 is the tag that the switch-off paths of these handlers hand to the drawing view in
        // place of a tool.
        m_drawingView->changeAnnotionStatus(-1);
        m_toolbarKind = QStringLiteral("unpointer");
        m_titleBtnImages[PointerEntry] = QStringLiteral("激光笔-默认");
        RoomManager *library = facade();
        // Null when no document is open or the page is not found. The pointer annotation is then
        // left alone and only the tool goes off.
        const NotePagePtr page
            = m_document ? m_document->queryPage(m_document->currentPage()) : nullptr;
        if (m_pointAnno && page && library) {
            // The pointer leaves the page for everybody.
            m_pointAnno->m_docId = m_document->docid();
            m_pointAnno->m_pageId = page->pageid();
            // The library gets a bare pointer to an object that m_pointAnno owns, so the ids have
            // to be filled in before this call and the object released only after it.
            library->DocRemoveAnnotation(m_document->docid(), page->pageid(), m_pointAnno.get());
            m_pointAnno.reset();
            m_drawingView->removePointerView();
        }
        reloadBlackBoardList();
    }
    resetSetView();
}

void DocView::clickAnnoPen(QPushButton *sender, bool isCancle)
{
    // isCancle tells the two callers apart. The bar's pen button passes true, so a click while the
    // pen is on turns it off; the drop-down passes false, so choosing the pen again leaves it on.
    if (m_toolbarKind != AnnoPen) {
        m_toolbarKind = AnnoPen;
        showImage(sender, penTypeImage(0, true));
        m_titleBtnImages[PenEntry] = QStringLiteral("自由笔-选中");
        // This call only moves the marks in the drop-down's rows; applyColorWidth then hands the
        // same choice to the drawing view. Both are needed, as the light pen may have left its own
        // colour and width in either place.
        setColorLineWith(m_penColorIndex + 1, m_lineWidthIndex + 1);
        applyColorWidth(m_drawingView, m_colorData, m_penColorIndex, m_lineWidthIndex);
        m_drawingView->changeAnnotionStatus(2);
    } else if (isCancle) {
        m_toolbarKind = QStringLiteral("unAnnoPen");
        // The base name stays "自由笔" after switching off, so the next click on the bar's pen button
        // finds the same type again.
        m_titleBtnImages[PenEntry] = QStringLiteral("自由笔-默认");
        m_drawingView->changeAnnotionStatus(-1);
    }
    resetSetView();
}

namespace {

struct ShapeChoice
{
    // Not the pen type's own number. Types 1, 2 and 4 become drawing tags 4, 8 and 11, and types 5
    // and 6 become 5 and 10, while the pen and the light pen, types 0 and 3, pass 2 and 3 in their
    // own handlers.
    int tag;
    QString base;
};

// The drawing-view tag and the pen button's image base of a line or shape pen type.
ShapeChoice shapeFor(int64_t type, bool shape)
{
    if (shape)
        return type == 5 ? ShapeChoice{5, QStringLiteral("矩形")}
                         : ShapeChoice{10, QStringLiteral("圆")};
    if (type == 2)
        return {8, QStringLiteral("虚线")};
    if (type == 4)
        return {11, QStringLiteral("箭头")};
    // Type 1, and whatever else is not 2 or 4, including the -1 of a missing button, counts as a
    // straight line.
    return {4, QStringLiteral("直线")};
}

} // namespace

void DocView::clickAnnoLine(QPushButton *sender, bool isCancle)
{
    clickAnnoShape(sender, isCancle, false);
}

void DocView::clickAnnoRectangle(QPushButton *sender, bool isCancle)
{
    clickAnnoShape(sender, isCancle, true);
}

void DocView::clickAnnoShape(QPushButton *sender, bool isCancle, bool rectangle)
{
    const int64_t t = tagOf(sender);
    const ShapeChoice choice = shapeFor(t, rectangle);
    // All line types share one kind and both shapes another, so the kind alone cannot tell a
    // dashed line from an arrow. The sender's own image has to settle which type is on.
    const QString &kind = rectangle ? AnnoRectangle : AnnoLine;
    // A pen-type button keeps its chosen image after its tool went off by another way; it counts
    // as chosen only while its tool is on, so that choosing it switches the tool on again.
    const bool chosen = imageOf(sender) != penTypeImage(t, false) && m_toolbarKind == kind;
    // m_isSelectPenBtn, flipped by each click on the bar's pen button, takes the switching-on path
    // while it is true. Turning the tool off thus needs three things: the type is chosen, the flag
    // is false and the caller passed isCancle.
    if (!chosen || m_isSelectPenBtn) {
        m_toolbarKind = kind;
        setColorLineWith(m_penColorIndex + 1, m_lineWidthIndex + 1);
        applyColorWidth(m_drawingView, m_colorData, m_penColorIndex, m_lineWidthIndex);
        m_drawingView->changeAnnotionStatus(choice.tag);
        m_titleBtnImages[PenEntry] = choice.base + Chosen;
        showImage(sender, penTypeImage(t, true));
    } else if (isCancle) {
        m_toolbarKind
            = rectangle ? QStringLiteral("unAnnoRectangle") : QStringLiteral("unAnnoLine");
        // Keeps the shape's base name, for instance "虚线-默认", which is how clickAnnoPenBtn later
        // knows to restart the dashed line and not the straight one.
        m_titleBtnImages[PenEntry] = choice.base + Normal;
        m_drawingView->changeAnnotionStatus(-1);
    }
    resetSetView();
}

void DocView::clickAnnoLightPen(QPushButton *sender, bool isCancle)
{
    if (m_toolbarKind != LightPen) {
        m_titleBtnImages[PenEntry] = QStringLiteral("荧光笔-选中");
        // The light pen has its own colour and width indexes. Going from it to another pen type
        // and back therefore restores what was last chosen for each.
        setColorLineWith(m_lightPenColorIndex + 1, m_lightLineWidthIndex + 1);
        showImage(sender, penTypeImage(tagOf(sender), true));
        applyColorWidth(m_drawingView, m_colorData, m_lightPenColorIndex, m_lightLineWidthIndex);
        m_toolbarKind = LightPen;
        m_drawingView->changeAnnotionStatus(3);
    } else if (isCancle) {
        m_toolbarKind = QStringLiteral("unLightPen");
        m_titleBtnImages[PenEntry] = QStringLiteral("荧光笔-默认");
        m_drawingView->changeAnnotionStatus(-1);
    }
    resetSetView();
}

void DocView::clickAnnoPenBtn(QPushButton * /*sender*/)
{
    // Flipped before the handlers run, because clickAnnoShape reads the new value to decide
    // between on and off.
    m_isSelectPenBtn = !m_isSelectPenBtn;
    // The entry's base name serves as the memory of the last pen type and its suffix is ignored
    // here. When another tool takes over, resetSetView rewrites the entry from m_penType.
    const QString entry = m_titleBtnImages.at(PenEntry);
    // Tested by containment in this order; the last chosen pen type is switched on or off.
    if (entry.contains(QStringLiteral("自由笔")))
        clickAnnoPen(childButton(m_penStyleView, 0), true);
    else if (entry.contains(QStringLiteral("直线")))
        clickAnnoLine(childButton(m_penStyleView, 1), true);
    else if (entry.contains(QStringLiteral("虚线")))
        clickAnnoLine(childButton(m_penStyleView, 2), true);
    else if (entry.contains(QStringLiteral("荧光笔")))
        clickAnnoLightPen(childButton(m_penStyleView, 3), true);
    else if (entry.contains(QStringLiteral("箭头")))
        clickAnnoLine(childButton(m_penStyleView, 4), true);
    else if (entry.contains(QStringLiteral("矩形")))
        clickAnnoRectangle(childButton(m_penStyleView, 5), true);
    else if (entry.contains(QStringLiteral("圆")))
        clickAnnoRectangle(childButton(m_penStyleView, 6), true);
}

void DocView::selectPenType(QPushButton *sender)
{
    if (!sender)
        return;
    m_penSelectArray = penSelectArray();
    const int tag = tagOf(sender);
    // Checked before the tag is stored, since m_penType later serves as an index into the pen
    // tables and as a position in the row of types.
    if (tag < 0 || tag >= penTypeArray().size())
        return;
    m_penType = tag;
    // The handlers get false for isCancle: choosing in the drop-down a type that is already on
    // must not turn it off.
    switch (tag) {
    case 0:
        clickAnnoPen(sender, false);
        break;
    case 3:
        clickAnnoLightPen(sender, false);
        break;
    case 5:
    case 6:
        clickAnnoRectangle(sender, false);
        break;
    // Types 1, 2 and 4. clickAnnoLine reads the sender's tag again to tell straight, dashed and
    // arrow apart.
    default:
        clickAnnoLine(sender, false);
        break;
    }
    // Runs after the handler, which gave the sender its chosen image. The other types go back to
    // their plain picture, so one line type does not go on looking chosen after another took its
    // place; the bar's pen button takes the picture of the chosen type.
    const QList<QPushButton *> types = buttonsOf(m_penStyleView);
    for (int i = 0; i < types.size(); ++i) {
        if (tagOf(types[i]) == tag)
            showImage(m_penBtn, m_penSelectArray.value(i));
        else
            showImage(types[i], penTypeArray().value(i));
    }
}

// --- width, colour and size ---------------------------------------------------------------------------

void DocView::selectAnnoLineWidth(QPushButton *sender)
{
    const QList<QPushButton *> widths = buttonsOf(m_lineSizeView);
    for (int i = 0; i < widths.size(); ++i) {
        // An empty name removes the icon, so the plain dot of the label underneath shows through.
        // The chosen button gets its highlighted dot a few lines further on.
        showImage(widths[i], QString());
        if (tagOf(widths[i]) != tagOf(sender))
            continue;
        showImage(widths[i], lineSelectArray().value(i));
        // A pen that is on only needs its index changed and passed on. The light pen does the same
        // with its own index, and the last branch covers the case where no pen is on.
        if (isPenKind(m_toolbarKind)) {
            m_lineWidthIndex = i;
            setAnnoColorAndLineWidth();
        } else if (m_toolbarKind == LightPen) {
            m_lightLineWidthIndex = i;
            setAnnoColorAndLineWidth();
        } else {
            (m_penType == 3 ? m_lightLineWidthIndex : m_lineWidthIndex) = i;
            // Choosing a width with no pen on starts the last used type. The index has to be
            // stored first, because the handler reached through selectPenType reads it when it
            // switches the tool on. With m_penType 3 the kind becomes "unLightPen" and
            // clickAnnoLightPen applies the new light pen width.
            m_toolbarKind = offFormForPenType().value(int(m_penType));
            selectPenType(childButton(m_penStyleView, int(m_penType)));
        }
    }
}

void DocView::selectAnnoPenColor(QPushButton *sender)
{
    const QList<QPushButton *> colors = buttonsOf(m_colorView);
    for (int i = 0; i < colors.size(); ++i) {
        if (tagOf(colors[i]) != tagOf(sender)) {
            paintSwatch(colors[i], colorArray().value(i).toUInt(), false);
            showImage(colors[i], QString());
            continue;
        }
        // The mark is the button's icon and the colour its style sheet's background, so setting or
        // removing the mark leaves the swatch's colour as it is.
        showImage(colors[i], QStringLiteral("颜色选中"));
        if (m_lineSizeView->isHidden()) {
            // The text drop-down is open: only the text colour changes.
            m_textColorIndex = i;
            setAnnoTextColorAndFont();
        } else if (isPenKind(m_toolbarKind)) {
            m_penColorIndex = i;
            setAnnoColorAndLineWidth();
        } else if (m_toolbarKind == LightPen) {
            m_lightPenColorIndex = i;
            setAnnoColorAndLineWidth();
        } else {
            (m_penType == 3 ? m_lightPenColorIndex : m_penColorIndex) = i;
            if (m_toolbarKind == AnnoText) {
                setAnnoColorAndLineWidth();
            } else {
                // The same restart as for widths: the new index is already stored, the kind is put
                // in its off form, and the last pen type's handler then switches it on with the
                // new colour.
                m_toolbarKind = offFormForPenType().value(int(m_penType));
                selectPenType(childButton(m_penStyleView, int(m_penType)));
            }
        }
    }
}

void DocView::selectTextSizeFont(QPushButton *sender)
{
    const int tag = tagOf(sender);
    if (tag < 0 || tag >= fontArray().size())
        return;
    for (QPushButton *size : buttonsOf(m_textSizeView))
        VxButton::setTitleColor(size, DataConver::getColor(QStringLiteral("787B80")));
    // Stored before setAnnoTextColorAndFont, which reads it. It also outlasts the tool, so
    // clickAnnoText applies the same size when text is switched on later.
    m_selectFontIndex = tag;
    m_drawingView->setFontSize(fontArray().at(tag).toInt());
    VxButton::setTitleColor(sender, QColor(Qt::white));
    setAnnoTextColorAndFont();
}

void DocView::setColorLineWith(int64_t colorTag, int64_t widthTag)
{
    // Only moves the marks; neither the drawing view nor the stored indexes change. Tags count
    // from 1, so index 2 is marked by passing 3, and a tag that matches no button clears the row.
    for (QPushButton *color : buttonsOf(m_colorView))
        showImage(color, tagOf(color) == colorTag ? QStringLiteral("颜色选中") : QString());
    const QList<QPushButton *> widths = buttonsOf(m_lineSizeView);
    for (int i = 0; i < widths.size(); ++i)
        showImage(widths[i], tagOf(widths[i]) == widthTag ? lineSelectArray().value(i) : QString());
}

void DocView::setAnnoColorAndLineWidth()
{
    // The light pen's indexes count only while the light pen is on; in any other state the
    // ordinary pen's pair is applied.
    if (m_toolbarKind != LightPen)
        applyColorWidth(m_drawingView, m_colorData, m_penColorIndex, m_lineWidthIndex);
    else
        applyColorWidth(m_drawingView, m_colorData, m_lightPenColorIndex, m_lightLineWidthIndex);
}

void DocView::setAnnoTextColorAndFont()
{
    // m_colorData holds the colour last applied by whichever tool, so the text colour replaces a
    // pen's here. The pen's choice is not lost, as it lives in its own index and is applied again
    // when the pen is switched on.
    m_colorData = colorArray().value(m_textColorIndex).toUInt();
    m_drawingView->setColorData(m_colorData);
    m_drawingView->setFontSize(fontArray().value(m_selectFontIndex).toInt());
}

// --- text, eraser, clean all ---------------------------------------------------------------------------

void DocView::clickAnnoText(QPushButton *sender)
{
    if (m_toolbarKind != AnnoText) {
        m_toolbarKind = AnnoText;
        m_titleBtnImages[TextEntry] = QStringLiteral("文字-选中");
        m_drawingView->changeAnnotionStatus(tagOf(sender));
        // The drawing view may still hold a pen's colour, so the text colour and size are handed
        // over each time the tool goes on.
        setAnnoTextColorAndFont();
    } else {
        m_toolbarKind = QStringLiteral("unAnnoText");
        m_titleBtnImages[TextEntry] = QStringLiteral("文字-默认");
        m_drawingView->changeAnnotionStatus(-1);
    }
    resetSetView();
}

void DocView::clickCleanAnno(QPushButton *sender)
{
    // The eraser has to act on both drawing views of the shown document. When the lookup returns
    // the main view itself, it is set to null so that the loops below do not treat the same view
    // twice.
    const NoteInfoPtr &shown = m_drawingView->noteInfo();
    DocDrawingView *thumb
        = shown && shown->doc() ? getCustomDrawingViewdocId(shown->doc()->m_docId) : nullptr;
    if (thumb == m_drawingView)
        thumb = nullptr;
    if (tagOf(sender) == EraserTag) {
        showImage(sender, QStringLiteral("橡皮-选中"));
        m_titleBtnImages[EraserEntry] = QStringLiteral("橡皮-选中");
        // Both views drop their present tool first, whatever it was. Only then does the kind
        // decide whether this click turns the eraser on or leaves everything off.
        for (DocDrawingView *view : {m_drawingView.data(), thumb}) {
            if (view)
                view->changeAnnotionStatus(-1);
        }
        if (m_toolbarKind != AnnoClean) {
            m_toolbarKind = AnnoClean;
            for (DocDrawingView *view : {m_drawingView.data(), thumb}) {
                if (!view)
                    continue;
                view->changeAnnotionStatus(EraserTag);
                // The eraser needs both calls on each view: the status selects the tool and this
                // one passes the same tag on to the annotation side.
                view->cleanOrEraserAnno(EraserTag);
            }
        } else {
            m_toolbarKind = QStringLiteral("unAnnoClean");
            showImage(sender, QStringLiteral("橡皮-默认"));
            m_titleBtnImages[EraserEntry] = QStringLiteral("橡皮-默认");
            for (DocDrawingView *view : {m_drawingView.data(), thumb}) {
                if (view)
                    view->changeAnnotionStatus(-1);
            }
        }
    } else {
        showImage(sender, QStringLiteral("清屏-选中"));
        m_titleBtnImages[EraserEntry] = QStringLiteral("橡皮-默认");
        // The page is cleared for the class once the user confirms in the room's dialog.
        QPointer<DocView> self(this);
        // The answer comes through a callback that may outlive this view. The guarded pointer then
        // reads null and nothing is cleared. m_toolbarKind is not touched on this path, so the
        // current tool stays selected whatever the answer.
        m_room->confirmDocumentAction(this, CleanAllTip, 0, false, {}, [self](bool confirmed) {
            if (confirmed && self)
                self->cleanAllAnno();
        });
    }
    resetSetView();
}

void DocView::cleanAllAnno()
{
    const NoteInfoPtr &shown = m_drawingView->noteInfo();
    DocDrawingView *thumb
        = shown && shown->doc() ? getCustomDrawingViewdocId(shown->doc()->m_docId) : nullptr;
    for (DocDrawingView *view : {m_drawingView.data(), thumb}) {
        if (!view || (view == thumb && thumb == m_drawingView))
            continue;
        // The tool stays what it was.
        view->changeAnnotionStatus(view->getCurrentTag());
        // 8 is the tag buildToolBar gave the clean-all button; clickCleanAnno passes EraserTag to
        // the same method for the eraser.
        view->cleanOrEraserAnno(8);
        view->update();
    }
}

bool DocView::docModifyAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *anno)
{
    // With no room library at hand the answer is false, the same as when the library declines, so
    // a caller cannot tell the two apart. The two removal methods below behave alike.
    RoomManager *library = facade();
    return library && library->DocModifyAnnotation(docId, pageId, anno);
}

bool DocView::docRemoveAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *anno)
{
    RoomManager *library = facade();
    return library && library->DocRemoveAnnotation(docId, pageId, anno);
}

bool DocView::docRemoveAllAnnotation(uint32_t docId, uint32_t pageId)
{
    RoomManager *library = facade();
    return library && library->DocRemoveAllAnnotation(docId, pageId);
}

// --- lock and images ----------------------------------------------------------------------------------

void DocView::showOrHiddenSetView()
{
    // Chosen from the state before the click and showing the action that will be possible after
    // it: a locked bar is about to be unlocked, so the picture becomes "锁定".
    const QString lockImage = m_isLock ? QStringLiteral("锁定-默认") : QStringLiteral("解锁-默认");
    for (QPushButton *lock : {m_lockBtn.data(), m_nolockButton.data(), m_stuLockButton.data()})
        showImage(lock, lockImage);
    // Kept in the entries too, because resetSetView paints lock buttons from there and would
    // otherwise bring back the old picture.
    m_titleBtnImages[LockEntry] = lockImage;
    // Unlocking ends here and leaves the bar where it is; only locking has to move it.
    if (m_isLock) {
        m_isLock = false;
        m_lockBtn->setToolTip(QStringLiteral("锁定工具栏"));
        // The viewer's and the student's lock buttons have no tool tip: a screen reader reads
        // the same words as the presenter's.
        for (QPushButton *lock : {m_nolockButton.data(), m_stuLockButton.data()})
            lock->setAccessibleName(m_lockBtn->toolTip());
        return;
    }
    m_isLock = true;
    m_lockBtn->setToolTip(QStringLiteral("解锁工具栏"));
    for (QPushButton *lock : {m_nolockButton.data(), m_stuLockButton.data()})
        lock->setAccessibleName(m_lockBtn->toolTip());
    // Locking brings the bar back at once, whatever slide was running.
    if (m_slide)
        delete m_slide.data();
    m_isAnno = false;
    m_ishiddenSetView = false;
    QWidget *bar = visibleBar();
    QRectF frame = frameOf(bar);
    // Puts the bar's top 40 above the view's lower edge and keeps its x and size: in a view 600
    // high the top lands at 560.
    frame.moveTop(height() - 40);
    placeFrame(bar, frame);
}

// Works in two steps: first the entries of the tools that m_toolbarKind rules out go back to their
// plain look, then the buttons are painted from the entries. Handlers must therefore set the kind
// and their own entry before calling it. An "un…" kind matches no branch, so the entries stay as
// the handler left them.
void DocView::resetSetView()
{
    if (m_drawingView)
        m_drawingView->setAnnoId(1);
    const QString p = base(m_penSelectArray.value(int(m_penType)));
    if (m_toolbarKind == Pointer) {
        m_titleBtnImages[PenEntry] = p + Normal;
        m_titleBtnImages[EraserEntry] = QStringLiteral("橡皮-默认");
        m_titleBtnImages[TextEntry] = QStringLiteral("文字-默认");
        // With the flag false, the next click on the bar's pen button flips it to true, which
        // makes clickAnnoShape switch the line or shape on.
        m_isSelectPenBtn = false;
    } else if (m_toolbarKind == AnnoText) {
        m_titleBtnImages[PenEntry] = p + Normal;
        m_titleBtnImages[PointerEntry] = QStringLiteral("激光笔-默认");
        m_titleBtnImages[EraserEntry] = QStringLiteral("橡皮-默认");
        m_isSelectPenBtn = false;
    } else if (isPenKind(m_toolbarKind) || m_toolbarKind == LightPen) {
        // The pen entry and m_isSelectPenBtn are left alone here, since the pen handler that led
        // to this call has just settled them.
        m_titleBtnImages[PointerEntry] = QStringLiteral("激光笔-默认");
        m_titleBtnImages[TextEntry] = QStringLiteral("文字-默认");
        m_titleBtnImages[EraserEntry] = QStringLiteral("橡皮-默认");
    } else if (m_toolbarKind == AnnoClean) {
        m_titleBtnImages[PenEntry] = p + Normal;
        m_titleBtnImages[PointerEntry] = QStringLiteral("激光笔-默认");
        m_titleBtnImages[TextEntry] = QStringLiteral("文字-默认");
        m_titleBtnImages[CleanEntry] = QStringLiteral("清屏-默认");
        m_isSelectPenBtn = false;
    }

    const bool zoomChosen = m_titleBtnImages.at(ZoomEntry) == QStringLiteral("下拉-选中");
    const QString lockLook = m_isLock ? QStringLiteral("解锁-默认") : QStringLiteral("锁定-默认");
    if (!m_setView->isHidden()) {
        QPushButton *const tools[]
            = {m_pointBtn, m_penBtn, m_textBtn, m_addImageBtn, m_eraseBtn, m_cleanAllBtn};
        // Button i shows entry i, so the order of the array above must follow the order of the
        // first six entries; swapping two buttons would swap their pictures.
        for (int i = 0; i < 6; ++i)
            showImage(tools[i], m_titleBtnImages.at(i));
        for (QLabel *arrow : {m_scaleImage.data(), m_noScaleImage.data()})
            arrow->setPixmap(ImageCatalogue::imageNamed(m_titleBtnImages.at(ZoomEntry)));
        for (QPushButton *zoom : {m_scaleBtn.data(), m_scaleButton.data(), m_stuScaleBtn.data()})
            VxButton::setTitleColor(zoom,
                                    DataConver::getColor(zoomChosen ? QStringLiteral("2F9AFF")
                                                                    : QStringLiteral("A9ADB3")));
        showImage(m_lockBtn, m_titleBtnImages.at(LockEntry));
        showImage(m_nolockButton, lockLook);
        showImage(m_stuLockButton, lockLook);
        // The sync button's picture is the last entry of the list, so an entry appended after it
        // would show up on this button.
        showImage(m_syncBtn, m_titleBtnImages.last());
    }
    if (!m_stuAnnoSetView->isHidden()) {
        // The student bar's tools are its pen, text and picture buttons.
        showImage(m_penButton, m_titleBtnImages.at(PenEntry));
        showImage(m_textButton, m_titleBtnImages.at(TextEntry));
        showImage(m_addImageButton, m_titleBtnImages.at(PictureEntry));
        m_stuScaleImage->setPixmap(ImageCatalogue::imageNamed(m_titleBtnImages.at(ZoomEntry)));
        for (QPushButton *zoom : {m_scaleBtn.data(), m_scaleButton.data(), m_stuScaleBtn.data()})
            VxButton::setTitleColor(zoom,
                                    DataConver::getColor(zoomChosen ? QStringLiteral("2F9AFF")
                                                                    : QStringLiteral("A9ADB3")));
        showImage(m_stuLockButton, m_titleBtnImages.at(LockEntry));
        showImage(m_nolockButton, lockLook);
        showImage(m_lockBtn, lockLook);
    }
    if (!m_nopreSetView->isHidden())
        showImage(m_nolockButton, lockLook);
    showImage(m_penButton, m_titleBtnImages.at(PenEntry));
    showImage(m_textButton, m_titleBtnImages.at(TextEntry));
    // The student's picture button too: the bar may show after the last look was set.
    showImage(m_addImageButton, m_titleBtnImages.at(PictureEntry));
}

void DocView::resetCursorStatus(int32_t /*status*/)
{
    // The prefix turns an active tool into its off form, so its button's next click switches it
    // on. A kind that already begins with "un" is left alone to keep the prefix from piling up,
    // and an empty one stays empty.
    if (!m_toolbarKind.isEmpty() && !m_toolbarKind.startsWith(QStringLiteral("un")))
        m_toolbarKind = QStringLiteral("un") + m_toolbarKind;
    // Every entry falls back to its plain look but keeps its base, so the last pen type is still
    // known. A lock entry written by showOrHiddenSetView already ends in "-默认" and comes out
    // unchanged.
    for (QString &entry : m_titleBtnImages)
        entry = base(entry) + Normal;
    const QList<QPushButton *> types = buttonsOf(m_penStyleView);
    for (int i = 0; i < types.size(); ++i)
        showImage(types[i], penTypeArray().value(i));
    // The kind is now an off form or empty, so no tool branch applies and this call only paints
    // the entries reset above. It therefore has to follow the loop that resets them.
    resetSetView();
    if (m_drawingView) {
        m_drawingView->changeAnnotionStatus(-1);
        m_drawingView->resetCursor();
    }
}
