/*
 * Turns input into page turns, annotation records and picture rectangles, for views that keep
 * their own state and pass it in. Finished records go to the host through sendRecord, while
 * storeRecord puts them in the page's store. Removals ask the room first and then drop the stored
 * copy. The text box is the one part with state: open creates its widgets, limitTextChange runs on
 * each change, and layOutLines has to run before fillRecord, which reads the line ends and size it
 * noted. Points stay in view coordinates, y upwards, until RtPagePoint converts them for a record.
 */
#include "whiteboard/DrawingInput.h"

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "roomstate/RoomState.h"
#include "ui/Geometry.h"
#include "whiteboard/AnnoConvert.h"
#include "whiteboard/DocDrawingView.h"
#include "whiteboard/DocDrawingViewHost.h"
#include "whiteboard/RtPagePoint.h"

#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace DrawingInput {

// --- keys ---------------------------------------------------------------------------------------

KeyAction keyAction(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return KeyAction::NextPage;
    case Qt::Key_Left:
    case Qt::Key_Up:
        return KeyAction::PreviousPage;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return KeyAction::DeleteSelection;
    default:
        return KeyAction::None;
    }
}

KeyAction pressKey(int key, DocDrawingViewHost *host)
{
    const KeyAction action = keyAction(key);
    // Only page keys reach the host. A delete key is just reported back, since the selection
    // belongs to the view.
    if (host && (action == KeyAction::NextPage || action == KeyAction::PreviousPage))
        host->keyDownChangePage(action == KeyAction::PreviousPage);
    return action;
}

// --- mouse --------------------------------------------------------------------------------------

QPointF viewPoint(QPointF widgetPoint, double viewHeight)
{
    // The flip is its own inverse: in a view 600 high, y 100 becomes 500, and 500 becomes 100
    // again.
    return {widgetPoint.x(), viewHeight - widgetPoint.y()};
}

bool penIsWriting(int32_t pointTouchState)
{
    return pointTouchState == 1 || pointTouchState == 2;
}

// --- who draws where ----------------------------------------------------------------------------

bool mayAnnotate()
{
    const RoomState *room = RoomState::shareRoomState();
    const UserInfo *me = room ? room->myUser() : nullptr;
    if (!me)
        return true;
    // A user was found, so room cannot be null from here on.
    if (me->m_role & UserRole::TeacherSideMask)
        return room->userWhoOnRostrum(me);
    return (me->m_status & UserStatus::AnnotationRight) != 0;
}

NotePagePtr pageOfNote(const NoteInfoPtr &info)
{
    return info ? info->defaultPage() : nullptr;
}

bool pageBound(const NoteInfoPtr &info)
{
    const NotePagePtr page = pageOfNote(info);
    // Both ids have to agree: the noted page may hold a library page whose id differs from its
    // own, and a document id of 0 counts as no library document.
    return page && page->page() && page->pageid() == page->page()->m_pageId && info->doc()
           && info->doc()->m_docId != 0;
}

uint32_t libraryDocId(const NoteInfo *info)
{
    if (!info)
        return 0;
    // A library document wins even when its id is 0; the noted id is used only when there is no
    // library document at all.
    return info->doc() ? info->doc()->m_docId : info->docid();
}

RtAnnoBase *libraryRecord(const NotePagePtr &page, int64_t id, int32_t code)
{
    if (!page || !page->page())
        return nullptr;
    // The result is the library's own record, not a copy, so it is valid only as long as the page
    // keeps it.
    for (RtAnnoBase *record : page->page()->m_annos) {
        if (record && record->m_annoId == id && (code < 0 || record->GetType() == code))
            return record;
    }
    return nullptr;
}

// --- colours and rectangles -----------------------------------------------------------------------

QColor rgbColor(uint32_t color)
{
    // The top byte is ignored: 0x00FF8040 gives red 64, green 128 and blue 255.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QColor eraserColor()
{
    // The colour is kept as a decimal number in the localized strings; text that is no number
    // converts to 0, which is black.
    return rgbColor(uint32_t(Localized::string(QStringLiteral("toolbar.pen.color5")).toLongLong()));
}

QRectF rectangleBetween(QPointF a, QPointF b)
{
    // The points may come in any order: (10, 50) and (4, 20) give x 4, y 20, width 6 and height
    // 30.
    return QRectF(std::min(a.x(), b.x()),
                  std::min(a.y(), b.y()),
                  std::abs(a.x() - b.x()),
                  std::abs(a.y() - b.y()));
}

QCursor namedCursor(const QString &name, QPoint hotSpot)
{
    return QCursor(ImageCatalogue::imageNamed(name), hotSpot.x(), hotSpot.y());
}

// --- records to the host ----------------------------------------------------------------------------

bool reachesHost(const DocDrawingViewHost *host, HandOff handOff)
{
    // With EveryRecord the host is not asked whether it answers for records.
    return host && (handOff == HandOff::EveryRecord || host->answersDrawViewEnd());
}

bool sendRecord(DocDrawingViewHost *host,
                RtAnnoBase *record,
                HandOff handOff,
                const std::function<void()> &afterSend)
{
    if (!reachesHost(host, handOff))
        return false;
    // The host goes first because the room may write a new id into the record here; afterSend and
    // the thumbnail refresh then both see that id.
    host->drawViewEnd(record);
    if (afterSend)
        afterSend();
    if (handOff == HandOff::AsTheHostAnswers && host->answersRefreshLodBlackBoard())
        host->refreshLodBlackBoard(record);
    return true;
}

std::shared_ptr<RtAnnoPointerF>
sendPointer(DocDrawingViewHost *host, HandOff handOff, POINT_F point)
{
    auto pointer = std::make_shared<RtAnnoPointerF>();
    pointer->m_point = point;
    // The host gets a bare pointer while ownership stays with the shared pointer returned, which
    // comes back even if no host took the record.
    sendRecord(host, pointer.get(), handOff);
    return pointer;
}

VXAnnoPtr storeRecord(NotePage &page, const std::shared_ptr<RtAnnoBase> &record)
{
    // The model is made from the record as it stands now, so an id given by the room must already
    // be in it. The second entry shares ownership of the record itself.
    const VXAnnoPtr model = AnnoConvert::infoWithAnno(record.get());
    page.addVxAnnotation(std::make_shared<NoteAnno>(model));
    page.addOwnerAnnotion(std::make_shared<NoteAnno>(record));
    return model;
}

int64_t removeRecord(DocDrawingViewHost *host, NotePage &page, uint32_t docId, RtAnnoBase *record)
{
    // The id is read before the room is asked, because the room may free the record; after that
    // call record must not be touched.
    const int64_t id = record->m_annoId;
    if (host)
        host->docRemoveAnnotation(docId, page.pageid(), record);
    page.removeAnnotation(id);
    return id;
}

void clearPage(DocDrawingViewHost *host, NotePage &page, uint32_t docId)
{
    if (host)
        host->docRemoveAllAnnotation(docId, page.pageid());
    page.removeAnnotation(0);
    page.clearAnnotations();
}

void removePointerRecords(DocDrawingViewHost &host,
                          const NotePage &page,
                          uint32_t docId,
                          float scale,
                          const QRectF &viewFrame)
{
    // The page stores models, not the records sent, so each pointer's record is rebuilt from its
    // model: same id, the stored point turned back into page coordinates, and the integer or float
    // type that matches the model. The page's store is left unchanged.
    for (const NotePage::Element &element : page.annosArray()) {
        for (const NoteAnnoPtr &entry : page.entries(element)) {
            const VXAnnoPtr &model = entry->vxAnnoBase();
            if (!model || (model->type != VXAnnoType::Point && model->type != VXAnnoType::PointF))
                continue;
            const QPointF point = static_cast<const VXAnnoPoint &>(*model).point;
            if (model->type == VXAnnoType::Point) {
                RtAnnoPointerEx record;
                record.m_annoId = model->annoId;
                record.m_point = RtPagePoint::getPagePointFromCurrent(point, scale, viewFrame);
                record.m_docId = docId;
                record.m_pageId = page.pageid();
                // The record lives on the stack, so the host can use it only during this call.
                host.docRemoveAnnotation(docId, page.pageid(), &record);
            } else {
                RtAnnoPointerF record;
                record.m_annoId = model->annoId;
                record.m_point = RtPagePoint::getPagePointFromCurrentF(point, scale, viewFrame);
                record.m_docId = docId;
                record.m_pageId = page.pageid();
                host.docRemoveAnnotation(docId, page.pageid(), &record);
            }
        }
    }
}

// --- the pointer marker ------------------------------------------------------------------------------

void showPointerMarker(QPointer<AnooPointerView> &marker, QWidget *view, QPointF v)
{
    // The view owns the marker as its parent; if the view deletes it, the QPointer turns null and
    // the next call makes a new one.
    if (!marker) {
        marker = new AnooPointerView(view);
        marker->setGeometry(0, 0, 32, 32);
        marker->show();
    }
    marker->movePoint(v);
}

void removePointerMarker(QPointer<AnooPointerView> &marker)
{
    // Deleted at once, not through deleteLater, so the marker is gone from the view on return.
    if (marker)
        delete marker.data();
    marker = nullptr;
}

// --- dragged pictures -----------------------------------------------------------------------------

QRectF
draggedPicture(PictureSizing sizing, const QRectF &r, QPointF last, QPointF p, const QRectF &frame)
{
    constexpr double Min = 22;
    double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    switch (sizing) {
    case PictureSizing::Move:
        // The left and bottom limits come first, the right and top ones after, so the latter win
        // for a picture larger than the frame: width 120 in a frame of 100 ends at x -20.
        x = std::max(0.0, x + (p.x() - last.x()));
        y = std::max(0.0, y + (p.y() - last.y()));
        if (x + w > frame.width())
            x = frame.width() - w;
        if (y + h > frame.height())
            y = frame.height() - h;
        break;
    case PictureSizing::ByRightEdge: {
        const double dx = p.x() - last.x();
        // A width of 0 gives a scaled height of 0, which fails the minimum below and leaves the
        // rectangle as it was, without dividing by zero.
        const double scaled = w != 0 ? h * (w + dx) / w : 0;
        if (dx > 0) {
            if (frame.width() >= x + w + dx && frame.height() >= y + h && y >= 0 && w >= Min
                && scaled >= Min) {
                // A picture of 100 by 50 dragged 20 to the right becomes 120 by 60; x and y stay.
                const double grown = std::max(Min, w + dx);
                h = h * grown / w;
                w = grown;
            }
        } else if (w >= Min && scaled >= Min) {
            w += dx;
            h = scaled;
        }
        break;
    }
    case PictureSizing::ByLeftEdge: {
        // Positive when the mouse goes left, which widens the picture: from 50 to 40 turns 100 by
        // 50 into 110 by 55. x is not moved here; draggedPictureRect shifts the left edge by the
        // width gained.
        const double dl = last.x() - p.x();
        const double scaled = w != 0 ? h * (w + dl) / w : 0;
        const bool fits
            = dl < 0 ? x - dl >= 0 && frame.height() >= y + scaled && y >= 0 && w >= Min
                           && scaled >= Min
                     : w >= Min && scaled >= Min && y > 0 && x >= 0 && frame.height() >= y + scaled;
        if (fits) {
            w += dl;
            h = scaled;
        }
        break;
    }
    }
    return QRectF(x, y, w, h);
}

RtRectF draggedPictureRect(GrabZone zone,
                           const QRectF &dragged,
                           const QRectF &grabbed,
                           float scale,
                           const QRectF &viewFrame)
{
    const double x = dragged.x(), y = dragged.y(), w = dragged.width(), h = dragged.height();
    const QRectF &s = grabbed;
    // a is the top left corner and b the bottom right one, with y upwards. Example: grabbed at
    // (100, 100) sized 80 by 40 and dragged to 100 by 50. LeftTop gives a (80, 150) and b (180,
    // 100), keeping the right edge 180 and the bottom 100. LeftBottom gives a (80, 140) and b
    // (180, 90), keeping the right edge and the top 140.
    QPointF a, b;
    switch (zone) {
    case GrabZone::LeftTop:
        a = {s.x() - (w - s.width()), s.y() + h};
        b = {s.x() + s.width(), s.y()};
        break;
    case GrabZone::LeftBottom:
        a = {s.x() - (w - s.width()), s.y() + s.height()};
        b = {s.x() + s.width(), s.y() - (h - s.height())};
        break;
    case GrabZone::RightTop:
        a = {x, s.y() + h};
        b = {x + w, s.y()};
        break;
    case GrabZone::RightBottom:
        a = {x, s.y() + s.height()};
        b = {x + w, s.y() - (h - s.height())};
        break;
    case GrabZone::Content:
        a = {x, y + h};
        b = {x + w, y};
        break;
    }
    const POINT_F pa = RtPagePoint::getPagePointFromCurrentF(a, scale, viewFrame);
    const POINT_F pb = RtPagePoint::getPagePointFromCurrentF(b, scale, viewFrame);
    return RtRectF{pa.x, pa.y, pb.x, pb.y};
}

void sendPictureChange(
    DocDrawingViewHost *host, RtAnnoPicF *pic, uint32_t docId, uint32_t pageId, NoteInfo *doc)
{
    if (!host)
        return;
    // The room's modify operation comes before the host stores and redraws the picture; its result
    // is not used.
    host->docModifyAnnotation(docId, pageId, pic);
    host->addImgaeToDoument(pic, pageId, doc);
}

// --- the text box ----------------------------------------------------------------------------------

bool TextBox::hasText() const
{
    return m_inputView && !m_inputView->toPlainText().isEmpty();
}

void TextBox::open(
    QWidget *view, QPointF p, float scale, QFont font, int32_t fontSize, const QColor &color)
{
    // An earlier box is closed first, so that a view has at most one.
    clear();
    // The 2 units of margin are taken off again in fillRecord. A click at (100, 300) puts the
    // box's left edge at 98 and its top at 302, and fillRecord gets (100, 300) back from them.
    const QRectF frame(p.x() - 2, 2, view->width() - p.x(), p.y());
    m_adjustView
        = new AdjustTextView(Geometry::fromBottomLeftRect(frame, view->height()), scale, view);
    m_inputView = m_adjustView->textView();
    // Qt accepts only pixel sizes above 0, hence the lower bound of 1 for small scales.
    font.setPixelSize(std::max(1, int(AnnoConvert::multiFontSize(float(fontSize)) * scale)));
    m_inputView->setFont(font);
    m_inputView->setTextColor(color);
    QPalette palette = m_inputView->palette();
    palette.setColor(QPalette::Base, QColor(100, 100, 100));
    m_inputView->setPalette(palette);
    // The lambda holds this TextBox, so the object must not move or go away while the input view
    // can still report changes. The connection ends with either the view or the input view.
    QObject::connect(m_inputView, &QTextEdit::textChanged, view, [this] { limitTextChange(); });
    m_adjustView->show();
    m_inputView->setFocus(Qt::OtherFocusReason);
}

void TextBox::clear()
{
    if (!m_adjustView && !m_inputView)
        return;
    m_textUseSize = QSizeF();
    if (m_adjustView) {
        m_adjustView->hide();
        // deleteLater keeps the box alive until control is back in the event loop, so clear may
        // run inside one of its own signal handlers. The pointers are reset right away, and later
        // calls see no box.
        m_adjustView->deleteLater();
    }
    m_adjustView = nullptr;
    m_inputView = nullptr;
    m_breaklineIndexs.clear();
}

bool TextBox::limitTextChange()
{
    if (!m_inputView)
        return true;
    // Counting the composed form makes a letter followed by a combining accent count as one
    // character where a precomposed one exists.
    const QString composed = m_inputView->toPlainText().normalized(QString::NormalizationForm_C);
    if (composed.size() <= TextLimit)
        return true;
    // Removing text would emit textChanged again and re-enter this method.
    QSignalBlocker block(m_inputView);
    QTextCursor cursor = m_inputView->textCursor();
    const int position = cursor.position();
    const int excess = int(composed.size() - TextLimit);
    // The cut is made just before the cursor, where typed or pasted text ends. With 998
    // characters, pasting 5 at position 10 leaves the cursor at 15 and an excess of 3, so
    // positions 12 to 15 go and the first 2 pasted characters stay.
    cursor.setPosition(std::max(0, position - excess));
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_inputView->setTextCursor(cursor);
    return false;
}

bool TextBox::layOutLines(double viewWidth, bool singlePrecision)
{
    if (!m_inputView)
        return false;
    // Results of an earlier layout are dropped, since the loop below adds to both.
    m_breaklineIndexs.clear();
    m_textUseSize = QSizeF();
    const auto measure
        = [singlePrecision](qreal v) { return singlePrecision ? double(float(v)) : double(v); };
    // A laid-out line whose text holds no "\n" ended by wrapping: a soft break.
    QTextDocument *document = m_inputView->document();
    // The lines as the box showed them: its layout width stays; a box that never laid its text
    // out takes the view's width.
    if (document->textWidth() <= 0)
        document->setTextWidth(viewWidth);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        const bool lastBlock = !block.next().isValid();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The used width is that of the widest line, the used height the sum of all lines.
            m_textUseSize.setWidth(
                std::max(m_textUseSize.width(), measure(line.naturalTextWidth())));
            m_textUseSize.setHeight(m_textUseSize.height() + measure(line.height()));
            // The block's last line ends with the "\n" that separates it from the next block.
            const bool lastInBlock = i == layout->lineCount() - 1;
            // Positions count from the start of the whole text. "hello world" wrapped after 6
            // characters notes 6 and also 11, because the very last line is noted too; the string
            // built from them therefore ends with a line end.
            if (!(lastInBlock && !lastBlock))
                m_breaklineIndexs.append(block.position() + line.textStart() + line.textLength());
        }
    }
    return true;
}

QString TextBox::breaklineString() const
{
    QString text = m_inputView ? m_inputView->toPlainText() : QString();
    // Inserting from the back keeps the earlier positions valid: with 6 and 11, a line end put in
    // at 6 first would shift the place meant by 11. The clamp covers text that became shorter
    // after the layout.
    for (auto it = m_breaklineIndexs.crbegin(); it != m_breaklineIndexs.crend(); ++it)
        text.insert(std::clamp<qsizetype>(*it, 0, text.size()), QLatin1Char('\n'));
    return text;
}

bool TextBox::fillRecord(RtAnnoTextF &record,
                         uint32_t color,
                         int32_t fontSize,
                         float scale,
                         const QRectF &viewFrame) const
{
    if (!m_inputView || !m_adjustView)
        return false;
    record.m_color = color;
    // The scale is left out here, unlike in the box's font, so the record does not depend on the
    // zoom. The field is one byte, so the size must not exceed 255.
    record.m_fontSize = static_cast<uint8_t>(int(AnnoConvert::multiFontSize(float(fontSize))));
    const QRectF box = Geometry::toBottomLeft(QRectF(m_adjustView->geometry()), viewFrame.height());
    const QPointF origin(box.x() + 2, box.y() + box.height() - 2);
    const POINT_F first = RtPagePoint::getPagePointFromCurrentF(origin, scale, viewFrame);
    // The used size is in view units and is divided by the scale to get page units: 200 wide at
    // scale 2 becomes 100. Adding the height moves the second corner down, as page y grows
    // downwards.
    record.m_rect = RtRectF{first.x,
                            first.y,
                            float(first.x + m_textUseSize.width() / scale),
                            float(first.y + m_textUseSize.height() / scale)};
    record.m_text = breaklineString().toUtf8().toStdString();
    return true;
}

} // namespace DrawingInput
