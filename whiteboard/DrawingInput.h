#pragma once

#include "frameworks/libPramoxOSX/include/RtAnno.h"
#include "notestore/NoteInfo.h"
#include "whiteboard/AdjustTextView.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QList>
#include <QMouseEvent>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class AnooPointerView;
class DocDrawingViewHost;

// What the two drawing views (the whiteboard page view and the annotation layer over documents and
// shares) do alike with their input: page keys, mouse events in view coordinates, the pen device's
// hold on the mouse, who may draw on which page, the laser pointer and its marker, the hand-off of
// finished records to the host, dragged pictures and the text box.
//
// View coordinates have their origin at the view's bottom left with y upwards, page coordinates
// follow RtPagePoint. Only the pointer marker and the text box touch widgets.
namespace DrawingInput {

// --- keys ---------------------------------------------------------------------------------------

enum class KeyAction {
    None,
    NextPage,
    PreviousPage,
    DeleteSelection,
};

// Return, Enter, Space, Right and Down turn to the next page, Left and Up to the previous one;
// Backspace and Delete delete the selected picture.
KeyAction keyAction(int key);
// Turns the page through the host (when there is one) for a page key, and tells what the key does
// so that the view deletes its selection for a delete key.
KeyAction pressKey(int key, DocDrawingViewHost *host);

// --- mouse --------------------------------------------------------------------------------------

// View coordinates of a point in widget coordinates.
QPointF viewPoint(QPointF widgetPoint, double viewHeight);

// While the pen device writes (touch state 1, down, or 2, moving) it holds the view's input and
// the mouse does nothing.
bool penIsWriting(int32_t pointTouchState);

// Hand a view's mouse events to its input steps (mouseDown, mouseDragged, mouseUp, mouseMoved) in
// view coordinates. The left button draws: a press takes the keyboard focus so that page keys
// reach the view, and a move with the button held drags. A press or release of another button is
// left to QWidget: these return false for it.
template<typename View>
bool handlePress(View &view, const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    view.setFocus(Qt::MouseFocusReason);
    view.mouseDown(viewPoint(event.position(), view.height()));
    return true;
}

template<typename View>
void handleMove(View &view, const QMouseEvent &event)
{
    const QPointF p = viewPoint(event.position(), view.height());
    if (event.buttons() & Qt::LeftButton)
        view.mouseDragged(p);
    else
        view.mouseMoved(p);
}

template<typename View>
bool handleRelease(View &view, const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    view.mouseUp(viewPoint(event.position(), view.height()));
    return true;
}

// --- who draws where ----------------------------------------------------------------------------

// Whether my user may annotate: without a known user, yes; on the teacher's side, while on the
// rostrum; a student, with the annotation right.
bool mayAnnotate();
// The page the document shows; none without a document.
NotePagePtr pageOfNote(const NoteInfoPtr &info);
// The shown page is the library's page of a library document (its records live in the room).
bool pageBound(const NoteInfoPtr &info);
// The document's id in the room: the library document's, else the one noted; 0 without one.
uint32_t libraryDocId(const NoteInfo *info);
// The library's record of the page with that id (and type code, unless negative); none if absent.
RtAnnoBase *libraryRecord(const NotePagePtr &page, int64_t id, int32_t code = -1);

// --- colours and rectangles -----------------------------------------------------------------------

// A record's colour: red in the low byte, then green, then blue.
QColor rgbColor(uint32_t color);
// The eraser's colour: the fifth colour of the tool bar's pen colours.
QColor eraserColor();
// The rectangle spanned by two points, of positive size.
QRectF rectangleBetween(QPointF a, QPointF b);
// A cursor of a catalogue picture with its hot spot.
QCursor namedCursor(const QString &name, QPoint hotSpot);

// --- records to the host ----------------------------------------------------------------------------

// How a view hands its finished records to its host.
enum class HandOff {
    // Every record to any host (the whiteboard page view).
    EveryRecord,
    // Only to a host that answers for records; a host that answers for its thumbnail refreshes it
    // after each record (the annotation layer).
    AsTheHostAnswers,
};

// Whether a record handed off this way reaches the host.
bool reachesHost(const DocDrawingViewHost *host, HandOff handOff);
// Hands the record to the host, where the room's add operation may give it an id. afterSend runs
// once the host has the record and before the thumbnail refresh. False when it did not reach it.
bool sendRecord(DocDrawingViewHost *host,
                RtAnnoBase *record,
                HandOff handOff,
                const std::function<void()> &afterSend = {});
// The laser pointer's record at a page point, handed to the host; pointers are not stored.
std::shared_ptr<RtAnnoPointerF>
sendPointer(DocDrawingViewHost *host, HandOff handOff, POINT_F point);
// Stores a record drawn here in the page: its model among the received ones, the record among the
// page's own (for undo). Returns the model.
VXAnnoPtr storeRecord(NotePage &page, const std::shared_ptr<RtAnnoBase> &record);
// Asks the room to remove a record (when there is a host) and drops it from the page's store.
// Returns its id: the room may free the record.
int64_t removeRecord(DocDrawingViewHost *host, NotePage &page, uint32_t docId, RtAnnoBase *record);
// Asks the room to remove every record of the page (when there is a host) and empties its store.
void clearPage(DocDrawingViewHost *host, NotePage &page, uint32_t docId);
// Asks the room to remove the pointer records the page stores, each as the record it was sent as.
void removePointerRecords(DocDrawingViewHost &host,
                          const NotePage &page,
                          uint32_t docId,
                          float scale,
                          const QRectF &viewFrame);

// --- the pointer marker ------------------------------------------------------------------------------

// Shows the laser pointer's marker in the view with its centre on v (view coordinates), made the
// first time.
void showPointerMarker(QPointer<AnooPointerView> &marker, QWidget *view, QPointF v);
void removePointerMarker(QPointer<AnooPointerView> &marker);

// --- dragged pictures -----------------------------------------------------------------------------

// What a drag does to a grabbed picture: moves it, or resizes it by its right or left edge.
enum class PictureSizing {
    Move,
    ByRightEdge,
    ByLeftEdge,
};
// Where the press grabbed the picture: inside, or at a corner.
enum class GrabZone {
    Content,
    LeftTop,
    LeftBottom,
    RightTop,
    RightBottom,
};

// The picture's rectangle r (view coordinates) once the mouse moved from last to p. A move
// shifts it and stops it at the frame's edges; a resize keeps the aspect, refuses a width or
// height under 22 units and, growing, one beyond the frame.
QRectF
draggedPicture(PictureSizing sizing, const QRectF &r, QPointF last, QPointF p, const QRectF &frame);
// The page rectangle the dragged picture is sent with (first corner top left in page terms). A
// corner grab keeps the edges of the rectangle at the grab (grabbed) that lie away from it in
// place; a grab inside takes the dragged rectangle as it is.
RtRectF draggedPictureRect(GrabZone zone,
                           const QRectF &dragged,
                           const QRectF &grabbed,
                           float scale,
                           const QRectF &viewFrame);
// Hands a moved or resized picture to the host: the room's modify operation, then the host's
// picture store.
void sendPictureChange(
    DocDrawingViewHost *host, RtAnnoPicF *pic, uint32_t docId, uint32_t pageId, NoteInfo *doc);

// --- the text box ----------------------------------------------------------------------------------

// At most this many characters, counted in the precomposed form.
constexpr int TextLimit = 1000;

// The text tool's box: opened at a click, it takes typed text up to the limit; committing lays
// the text out in lines, whose soft (wrapping) breaks become line ends of the record's text.
class TextBox
{
public:
    AdjustTextView *adjustView() const { return m_adjustView; }
    MyTextView *inputView() const { return m_inputView; }
    bool hasText() const;
    // Where the committed lines end, as positions in the typed text.
    const QList<int> &breaklineIndexs() const { return m_breaklineIndexs; }
    // The size the committed lines use, in view units.
    QSizeF textUseSize() const { return m_textUseSize; }

    // Opens a box in the view at p (view coordinates): from 2 units left of p to the view's right
    // edge, from 2 units above p down to 2 units above the bottom, in the font at the tool bar's
    // font size.
    void
    open(QWidget *view, QPointF p, float scale, QFont font, int32_t fontSize, const QColor &color);
    // Closes the box and forgets its lines.
    void clear();
    // Keeps the typed text within TextLimit: a change past it keeps only its first characters up
    // to the limit. False when it cut the text.
    bool limitTextChange();
    // Lays the text out at the width the box showed it (the view's for a box not laid out yet)
    // and notes where each line but a block's last ends and the size the lines use;
    // singlePrecision rounds each line's size to single precision first. False without a box.
    bool layOutLines(double viewWidth, bool singlePrecision);
    // The typed text with a line end at every noted line end.
    QString breaklineString() const;
    // Fills the text record from the committed box: colour, font size, text and page rectangle.
    // The first corner is the clicked point (the box's inner top-left corner), the second lies
    // below it by the used size, where the text is drawn. False without a box.
    bool fillRecord(RtAnnoTextF &record,
                    uint32_t color,
                    int32_t fontSize,
                    float scale,
                    const QRectF &viewFrame) const;

private:
    QPointer<AdjustTextView> m_adjustView;
    QPointer<MyTextView> m_inputView;
    QList<int> m_breaklineIndexs;
    QSizeF m_textUseSize;
};

} // namespace DrawingInput
