/*
 * Checks how drawing input becomes annotation records, page turns and removals, without a real
 * room behind it. The first tests call the DrawingInput functions directly and read back what a
 * recording host was asked to do. The later ones play a table of input scripts on two view
 * classes, each script on a fresh view, and reduce what the host, the page store and the pointer
 * markers hold to strings. Both views share the expected strings unless a script carries its own
 * outcome for the page view. View coordinates run upwards and page coordinates downwards, so on
 * the 300 high view a view y of 10 appears in a record as 290.
 */
#include "whiteboard/AnnoConvert.h"
#include "whiteboard/CustomDrawingView.h"
#include "whiteboard/DocDrawingView.h"
#include "whiteboard/DrawingInput.h"
#include "whiteboard/PictureCache.h"
#include "whiteboard/tests/RecordingDrawingHost.h"

#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <ostream>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

namespace {

// QString::number keeps six significant digits and drops trailing zeros, so 205 prints as "205"
// and 102.5 as "102.5". Small float noise therefore does not break the exact string comparisons
// below.
std::string numberText(double v)
{
    return QString::number(v).toStdString();
}

// Prints the edges as they are stored and does not sort them. A rectangle drawn leftwards and
// upwards shows its left greater than its right, as in "[100 200 60 150]".
std::string pageRectText(const RtRectF &r)
{
    return "[" + numberText(r.left) + " " + numberText(r.top) + " " + numberText(r.right) + " "
           + numberText(r.bottom) + "]";
}

// A note page over a library page of its own, for the record hand-off.
struct PageOfRecords
{
    // Must stay declared before the page, which is built from its address. Members are destroyed
    // in reverse order, so the page also goes first.
    RtPage library;
    NotePage page{&library};
};

} // namespace

// --- the widget-free rules -----------------------------------------------------------------------

TEST(DrawingInputTest, KeysTurnPagesOrDeleteTheSelection)
{
    using DrawingInput::KeyAction;
    const struct
    {
        Qt::Key key;
        KeyAction action;
    } cases[] = {
        {Qt::Key_Return, KeyAction::NextPage},
        {Qt::Key_Enter, KeyAction::NextPage},
        {Qt::Key_Space, KeyAction::NextPage},
        {Qt::Key_Right, KeyAction::NextPage},
        {Qt::Key_Down, KeyAction::NextPage},
        {Qt::Key_Left, KeyAction::PreviousPage},
        {Qt::Key_Up, KeyAction::PreviousPage},
        {Qt::Key_Backspace, KeyAction::DeleteSelection},
        {Qt::Key_Delete, KeyAction::DeleteSelection},
        {Qt::Key_PageDown, KeyAction::None},
        {Qt::Key_Escape, KeyAction::None},
        {Qt::Key_A, KeyAction::None},
    };
    for (const auto &c : cases) {
        RecordingDrawingHost host;
        EXPECT_EQ(DrawingInput::pressKey(c.key, &host), c.action) << c.key;
        // The host notes one bool for each page turn, true for backwards. Comparing the whole list
        // also catches a key that turns twice, or a delete key that turns a page.
        const std::vector<bool> turned = c.action == KeyAction::NextPage ? std::vector<bool>{false}
                                         : c.action == KeyAction::PreviousPage
                                             ? std::vector<bool>{true}
                                             : std::vector<bool>{};
        EXPECT_EQ(host.pages, turned) << c.key;
        // Without a host the key still says what it does.
        EXPECT_EQ(DrawingInput::pressKey(c.key, nullptr), c.action) << c.key;
    }
}

TEST(DrawingInputTest, TheMouseIsFlippedUpwardsAndHeldByAWritingPen)
{
    // Only states 1 and 2 count as writing. The list steps just outside that range on both sides,
    // and includes a negative state.
    for (const auto &[state, writing] : std::vector<std::pair<int32_t, bool>>{
             {-1, false}, {0, false}, {1, true}, {2, true}, {3, false}}) {
        EXPECT_EQ(DrawingInput::penIsWriting(state), writing) << state;
    }
    // The flip subtracts y from the view height, 300 - 20 = 280, and leaves x alone.
    EXPECT_EQ(DrawingInput::viewPoint({30, 20}, 300), QPointF(30, 280));
}

TEST(DrawingInputTest, RecordsReachTheHostByTheViewsRule)
{
    using DrawingInput::HandOff;
    // EveryRecord sends whatever the host answers and refreshes no thumbnail. AsTheHostAnswers
    // sends only if the host answers for records, and then refreshes only if it also answers for
    // thumbnails. The last case shows that a thumbnail answer alone does nothing.
    const struct
    {
        HandOff handOff;
        bool answersRecords, answersThumbnail;
        bool sent, refreshed;
    } cases[] = {
        {HandOff::EveryRecord, true, true, true, false},
        {HandOff::EveryRecord, false, true, true, false},
        {HandOff::AsTheHostAnswers, true, true, true, true},
        {HandOff::AsTheHostAnswers, true, false, true, false},
        {HandOff::AsTheHostAnswers, false, true, false, false},
    };
    for (const auto &c : cases) {
        const std::string name = std::to_string(int(c.handOff)) + " "
                                 + std::to_string(c.answersRecords) + " "
                                 + std::to_string(c.answersThumbnail);
        RecordingDrawingHost host;
        host.answersRecords = c.answersRecords;
        host.answersThumbnail = c.answersThumbnail;
        RtAnnoRectF rect;
        // What runs after the send sees the room's id, before the thumbnail is refreshed.
        int64_t seenId = -1;
        // Like the -1 above, 99 is a value the callback cannot leave behind here, so the checks
        // below can tell a callback that never ran from one that ran and saw no refresh.
        size_t refreshesSeen = 99;
        // The question and the act must agree: reachesHost says beforehand what sendRecord then
        // returns.
        EXPECT_EQ(DrawingInput::reachesHost(&host, c.handOff), c.sent) << name;
        EXPECT_EQ(DrawingInput::sendRecord(&host,
                                           &rect,
                                           c.handOff,
                                           [&] {
                                               seenId = rect.m_annoId;
                                               refreshesSeen = host.refreshed.size();
                                           }),
                  c.sent)
            << name;
        EXPECT_EQ(host.sent_.size(), c.sent ? 1u : 0u) << name;
        // The recording host hands out 100 first. Seeing it inside the callback proves that the id
        // is written into the caller's record before the callback runs.
        EXPECT_EQ(seenId, c.sent ? 100 : -1) << name;
        EXPECT_EQ(refreshesSeen, c.sent ? 0u : 99u) << name;
        EXPECT_EQ(host.refreshed, c.refreshed ? std::vector<int64_t>{100} : std::vector<int64_t>{})
            << name;
        EXPECT_FALSE(DrawingInput::reachesHost(nullptr, c.handOff));
        // The callback is optional, and a null host gives false rather than a crash.
        EXPECT_FALSE(DrawingInput::sendRecord(nullptr, &rect, c.handOff));
    }
    // A laser pointer is sent at its page point and keeps no id.
    RecordingDrawingHost host;
    const auto pointer = DrawingInput::sendPointer(&host, HandOff::EveryRecord, POINT_F{12, 34});
    // An assertion that stops the test, because the next lines index the first entry.
    ASSERT_EQ(host.sent_.size(), 1u);
    EXPECT_EQ(host.sent_[0].code, AnnoType::PointerF);
    EXPECT_EQ(host.sent_[0].id, 0);
    EXPECT_FLOAT_EQ(pointer->m_point.x, 12);
    EXPECT_FLOAT_EQ(pointer->m_point.y, 34);
}

TEST(DrawingInputTest, StoredRecordsLeaveThePageThroughTheRoom)
{
    PageOfRecords fixture;
    NotePage &page = fixture.page;
    RecordingDrawingHost host;
    auto line = std::make_shared<RtAnnoLineF>();
    line->m_annoId = 8;
    line->m_rect = {1, 2, 3, 4};
    const VXAnnoPtr model = DrawingInput::storeRecord(page, line);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->type, VXAnnoType::LineF);
    // The page files a record under its id written as decimal text.
    EXPECT_TRUE(page.hasKey(QStringLiteral("8")));
    ASSERT_EQ(page.annotations().size(), 1);
    // The page's annotation refers to the very record that was passed in, not to a copy of it.
    // Comparing addresses is what shows this.
    EXPECT_EQ(page.annotations().front()->anno(), line.get());

    auto rect = std::make_shared<RtAnnoRectF>();
    rect->m_annoId = 9;
    DrawingInput::storeRecord(page, rect);
    // Returns the id of the removed record. The second record, 9, is there to show that only the
    // one asked for leaves the page.
    EXPECT_EQ(DrawingInput::removeRecord(&host, page, 5, line.get()), 8);
    EXPECT_EQ(host.removed, std::vector<int64_t>{8});
    EXPECT_FALSE(page.hasKey(QStringLiteral("8")));
    EXPECT_TRUE(page.hasKey(QStringLiteral("9")));
    // Without a host the page still lets it go.
    EXPECT_EQ(DrawingInput::removeRecord(nullptr, page, 5, rect.get()), 9);
    EXPECT_FALSE(page.hasKey(QStringLiteral("9")));

    // The line can be stored again after its removal because the shared pointer in this test still
    // holds it.
    DrawingInput::storeRecord(page, line);
    DrawingInput::clearPage(&host, page, 5);
    // The first number of the pair is the 5 passed in, the second is 0 for this page. The page is
    // cleared by one request to the host, and both of its lists must end up empty.
    EXPECT_EQ(host.clearedPages, (std::vector<std::pair<uint32_t, uint32_t>>{{5, 0}}));
    EXPECT_TRUE(page.annosArray().empty());
    EXPECT_TRUE(page.annotations().isEmpty());
}

TEST(DrawingInputTest, PointerRecordsAreWithdrawnAndNothingElse)
{
    // The page holds the last pointer it received, of either coordinate kind, among other records.
    RtAnnoPointerEx whole;
    whole.m_annoId = 4;
    RtAnnoPointerF fine;
    fine.m_annoId = 6;
    // The element type is spelled out because the two addresses have different pointer types, from
    // which no common list type can be deduced.
    for (const RtAnnoBase *pointer : std::initializer_list<const RtAnnoBase *>{&whole, &fine}) {
        PageOfRecords fixture;
        RecordingDrawingHost host;
        RtAnnoRectF rect;
        rect.m_annoId = 5;
        // The cast gives both entries one type, which the braced list needs. The rectangle goes in
        // first, so the page holds an ordinary record that has to survive the withdrawal.
        for (const RtAnnoBase *record : {static_cast<const RtAnnoBase *>(&rect), pointer}) {
            fixture.page.addVxAnnotation(
                std::make_shared<NoteAnno>(AnnoConvert::infoWithAnno(record)));
        }
        DrawingInput::removePointerRecords(host, fixture.page, 5, 1.0f, QRectF(0, 0, 400, 300));
        // Exactly one id may be withdrawn: 4 in the first round, 6 in the second, and never the
        // rectangle's 5.
        EXPECT_EQ(host.removed, std::vector<int64_t>{pointer->m_annoId});
    }
}

TEST(DrawingInputTest, PageBindingAndTheDocumentsId)
{
    RtPage page;
    RtDocument doc;
    doc.m_pages = {&page};
    EXPECT_FALSE(DrawingInput::pageBound(nullptr));
    EXPECT_EQ(DrawingInput::libraryDocId(nullptr), 0u);
    const auto info = std::make_shared<NoteInfo>(&doc);
    EXPECT_FALSE(DrawingInput::pageBound(info)); // a document without a room id
    // The note info was made before the id was set, yet the page counts as bound from here on. The
    // id is thus read from the document at each call and not kept from construction.
    doc.m_docId = 5;
    EXPECT_TRUE(DrawingInput::pageBound(info));
    EXPECT_EQ(DrawingInput::libraryDocId(info.get()), 5u);
    RtAnnoRectF rect;
    rect.m_annoId = 11;
    page.m_annos = {&rect};
    const NotePagePtr notePage = DrawingInput::pageOfNote(info);
    // The lookup returns the library's own record, so the address must match. With a type given,
    // both id and type have to fit: id 11 asked for as a picture finds nothing.
    EXPECT_EQ(DrawingInput::libraryRecord(notePage, 11), &rect);
    EXPECT_EQ(DrawingInput::libraryRecord(notePage, 11, AnnoType::RectF), &rect);
    EXPECT_EQ(DrawingInput::libraryRecord(notePage, 11, AnnoType::PicF), nullptr);
    EXPECT_EQ(DrawingInput::libraryRecord(notePage, 12), nullptr);
    // The rectangle was declared after the page and is destroyed before it, so the page drops its
    // raw pointer first.
    page.m_annos.clear();
    // The lowest byte is red: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
    EXPECT_EQ(DrawingInput::rgbColor(0x336699), QColor(0x99, 0x66, 0x33));
    // The corners may come in any order. The smaller x and y, 2 and 7, become the origin, and the
    // size is 5 - 2 = 3 by 9 - 7 = 2.
    EXPECT_EQ(DrawingInput::rectangleBetween({5, 7}, {2, 9}), QRectF(2, 7, 3, 2));
}

TEST(DrawingInputTest, ADraggedPictureStaysInTheFrameAndKeepsItsAspect)
{
    using DrawingInput::PictureSizing;
    const QRectF frame(0, 0, 400, 300);
    // A move adds p - last and is then clamped: in the second case 100 - 220 = -120 becomes 0, in
    // the third the limits are 400 - 40 = 360 and 300 - 20 = 280. A resize is not clamped but
    // refused as a whole: 300 + 110 would pass 400, and 30 - 10 = 20 is under 22, so both pictures
    // come back unchanged. With no width there is no aspect to keep, and the picture is returned
    // as it was.
    const struct
    {
        const char *name;
        PictureSizing sizing;
        QRectF picture;
        // The previous and the current mouse position in view coordinates. Only their difference
        // matters: from x 95 to 105 a width of 100 becomes 110, and the height follows to 55.
        QPointF last, p;
        // Resizing by the left edge changes only the size here and leaves the origin at 50.
        // Placing the result against the right edge is the work of draggedPictureRect, tested
        // next.
        QRectF dragged;
    } cases[] = {
        {"moved",
         PictureSizing::Move,
         {100, 100, 40, 20},
         {120, 110},
         {130, 105},
         {110, 95, 40, 20}},
        {"moved past the left and bottom",
         PictureSizing::Move,
         {100, 100, 40, 20},
         {120, 110},
         {-100, -50},
         {0, 0, 40, 20}},
        {"moved past the right and top",
         PictureSizing::Move,
         {100, 100, 40, 20},
         {120, 110},
         {600, 400},
         {360, 280, 40, 20}},
        {"grown by the right edge",
         PictureSizing::ByRightEdge,
         {0, 0, 100, 50},
         {95, 5},
         {105, 5},
         {0, 0, 110, 55}},
        {"grown past the frame by the right edge",
         PictureSizing::ByRightEdge,
         {300, 0, 100, 50},
         {395, 5},
         {405, 5},
         {300, 0, 100, 50}},
        {"shrunk under 22 by the right edge",
         PictureSizing::ByRightEdge,
         {0, 0, 30, 20},
         {25, 5},
         {15, 5},
         {0, 0, 30, 20}},
        {"grown by the left edge",
         PictureSizing::ByLeftEdge,
         {50, 10, 100, 50},
         {50, 20},
         {40, 20},
         {50, 10, 110, 55}},
        {"shrunk by the left edge",
         PictureSizing::ByLeftEdge,
         {50, 10, 100, 50},
         {50, 20},
         {60, 20},
         {50, 10, 90, 45}},
        {"grown by the left edge on the bottom",
         PictureSizing::ByLeftEdge,
         {50, 0, 100, 50},
         {50, 20},
         {40, 20},
         {50, 0, 100, 50}},
        {"no width",
         PictureSizing::ByRightEdge,
         {10, 10, 0, 20},
         {10, 15},
         {20, 15},
         {10, 10, 0, 20}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DrawingInput::draggedPicture(c.sizing, c.picture, c.last, c.p, frame), c.dragged)
            << c.name;
    }
}

TEST(DrawingInputTest, AResizedPictureKeepsTheEdgesAwayFromItsGrabbedCorner)
{
    using DrawingInput::GrabZone;
    // Grabbed at view (100, 100, 100 × 50), grown by a tenth.
    const QRectF grabbed(100, 100, 100, 50);
    const QRectF dragged(100, 100, 110, 55);
    const QRectF frame(0, 0, 400, 300);
    // The unshifted result flips y: the top is 300 - 155 = 145 and the bottom 300 - 100 = 200. A
    // left zone keeps the right edge at 200, so the left becomes 200 - 110 = 90. A bottom zone
    // keeps the page top at 300 - 150 = 150, so the bottom becomes 205. The scale divides last: at
    // scale 2 the edges 90, 150, 200 and 205 become 45, 75, 100 and 102.5.
    const struct
    {
        GrabZone zone;
        float scale;
        std::string sent;
    } cases[] = {
        {GrabZone::Content, 1, "[100 145 210 200]"},
        {GrabZone::RightTop, 1, "[100 145 210 200]"},
        {GrabZone::RightBottom, 1, "[100 150 210 205]"},
        {GrabZone::LeftTop, 1, "[90 145 200 200]"},
        {GrabZone::LeftBottom, 1, "[90 150 200 205]"},
        {GrabZone::LeftBottom, 2, "[45 75 100 102.5]"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pageRectText(
                      DrawingInput::draggedPictureRect(c.zone, dragged, grabbed, c.scale, frame)),
                  c.sent)
            << int(c.zone) << " at scale " << c.scale;
    }
}

TEST(DrawingInputTest, TheTextBoxTurnsItsLinesIntoLineEnds)
{
    QWidget view;
    view.resize(400, 300);
    DrawingInput::TextBox box;
    // A box that was never opened has no editor, and both calls must cope with that by answering
    // false.
    EXPECT_FALSE(box.hasText());
    EXPECT_FALSE(box.layOutLines(400, false));
    box.open(&view, {50, 250}, 1.0f, QFont(), 12, Qt::red);
    ASSERT_TRUE(box.inputView());
    // The box runs from 2 left of the click to the right edge, and from 2 above the click down to
    // 2 above the bottom.
    EXPECT_EQ(box.adjustView()->geometry(), QRect(48, 48, 350, 250));
    box.inputView()->setPlainText(QStringLiteral("ab\ncd"));
    EXPECT_TRUE(box.hasText());
    ASSERT_TRUE(box.layOutLines(400, true));
    // The first block's line ends with its own "\n"; the last block's line gets one.
    EXPECT_EQ(box.breaklineIndexs(), QList<int>{5});
    EXPECT_EQ(box.breaklineString(), QStringLiteral("ab\ncd\n"));
    // Only checked to be positive, since the height depends on the fonts of the machine.
    EXPECT_GT(box.textUseSize().height(), 0);
    RtAnnoTextF record;
    ASSERT_TRUE(box.fillRecord(record, 0x0000FF, 12, 1.0f, QRectF(0, 0, 400, 300)));
    EXPECT_EQ(record.m_text, "ab\ncd\n");
    EXPECT_EQ(record.m_color, 0x0000FFu);
    // The record starts at the clicked point, x 50 and y 300 - 250 = 50, and not at the box's
    // corner, which lies at 48.
    EXPECT_FLOAT_EQ(record.m_rect.left, 50);
    EXPECT_FLOAT_EQ(record.m_rect.top, 50);
    EXPECT_FLOAT_EQ(record.m_rect.bottom - record.m_rect.top, float(box.textUseSize().height()));
    box.clear();
    EXPECT_FALSE(box.inputView());
    // After clear there is no text left to take, so fillRecord refuses just as it would for a box
    // never opened.
    EXPECT_FALSE(box.fillRecord(record, 0, 12, 1.0f, QRectF(0, 0, 400, 300)));
}

// --- one script, both views ----------------------------------------------------------------------

namespace {

// One step of an input script, in view coordinates (y upwards) on a 400 × 300 view at scale 1.
struct ScriptStep
{
    enum Kind {
        Tool,  // the tool bar's tag
        Key,   // a key click
        Press, // the left button, pressed, moved with it held, released
        Drag,
        Release,
        Hover,        // a move without a button
        RightClick,   // the right button pressed and released
        PenTouch,     // the pen device's touch state
        Type,         // keys typed into the open text box
        Receive,      // a laser pointer the room sent: stored in the page and drawn (page point)
        RemoveMarker, // the host takes the pointer marker away
    };
    explicit ScriptStep(Kind kind, int value = 0, QPointF at = {}, const char *text = "")
        : kind(kind)
        , value(value)
        , at(at)
        , text(text)
    {}
    Kind kind;
    // Its meaning follows the kind: the tool's tag, a Qt key, the pen's touch state or the id of a
    // received pointer. Other kinds leave it 0.
    int value;
    // A view point for the mouse steps, but a page point for Receive, so the two have opposite y
    // directions.
    QPointF at;
    // Only the pointer is kept, so the text must outlive the step. The scripts pass string
    // literals.
    const char *text;
};

// The steps of the scripts below.
namespace scriptsteps {

ScriptStep tool(int tag)
{
    return ScriptStep(ScriptStep::Tool, tag);
}
ScriptStep key(Qt::Key key)
{
    return ScriptStep(ScriptStep::Key, key);
}
ScriptStep press(QPointF at)
{
    return ScriptStep(ScriptStep::Press, 0, at);
}
ScriptStep drag(QPointF at)
{
    return ScriptStep(ScriptStep::Drag, 0, at);
}
ScriptStep release(QPointF at)
{
    return ScriptStep(ScriptStep::Release, 0, at);
}
ScriptStep hover(QPointF at)
{
    return ScriptStep(ScriptStep::Hover, 0, at);
}
ScriptStep rightClick(QPointF at)
{
    return ScriptStep(ScriptStep::RightClick, 0, at);
}
// The state lasts until the next such step. In the script that uses it, the strokes under states 1
// and 2 leave nothing, and only the one after state 3 is sent.
ScriptStep penTouch(int state)
{
    return ScriptStep(ScriptStep::PenTouch, state);
}
// Needs an open text box, so a script first picks tool 9 and presses in the view. A later press
// elsewhere commits the text.
ScriptStep type(const char *text)
{
    return ScriptStep(ScriptStep::Type, 0, {}, text);
}
// The marker's corner lies 16 left of and 16 above the point: page point (200, 50) gives "184,34".
// Receiving id 7 twice leaves one stored entry and one marker.
ScriptStep receivePointer(int id, QPointF pagePoint)
{
    return ScriptStep(ScriptStep::Receive, id, pagePoint);
}
ScriptStep removeMarker()
{
    return ScriptStep(ScriptStep::RemoveMarker);
}

} // namespace scriptsteps

// What a script left: the records the host received (in order), the page turns it was asked for,
// the ids the room was asked to remove, the page rectangles of moved pictures, the ids of the page
// store's elements, and the pointer markers' top-left corners (widget coordinates).
struct ScriptOutcome
{
    std::string sent;
    std::string pages;
    // These are requests to the room and say nothing about the page store. The script that changes
    // the tool ends with 7 both here and in the stored list.
    std::string removed;
    std::string moved;
    // One id for each element, so a pen stroke of four steps lists its id four times.
    std::string stored;
    std::string markers;
    // Compares every field, so a field that an expected outcome leaves empty is a check too:
    // nothing of that kind may have happened.
    bool operator==(const ScriptOutcome &) const = default;

    // The setters assign, then return the object itself so that calls can be chained. The result
    // refers to the temporary it was called on and has to be copied within the same expression, as
    // the script table does.
    ScriptOutcome &withSent(std::string v) { return sent = std::move(v), *this; }
    ScriptOutcome &withPages(std::string v) { return pages = std::move(v), *this; }
    ScriptOutcome &withRemoved(std::string v) { return removed = std::move(v), *this; }
    ScriptOutcome &withMoved(std::string v) { return moved = std::move(v), *this; }
    ScriptOutcome &withStored(std::string v) { return stored = std::move(v), *this; }
    ScriptOutcome &withMarkers(std::string v) { return markers = std::move(v), *this; }
};

// GoogleTest finds this overload through the type's namespace and uses it in failure messages. One
// field to a line makes the differing one easy to spot.
void PrintTo(const ScriptOutcome &o, std::ostream *out)
{
    *out << "\n  sent: " << o.sent << "\n  pages: " << o.pages << "\n  removed: " << o.removed
         << "\n  moved: " << o.moved << "\n  stored: " << o.stored << "\n  markers: " << o.markers;
}

struct InputScript
{
    // Leaving out the last argument means that both views must give the same outcome.
    InputScript(const char *name,
                std::vector<ScriptStep> steps,
                ScriptOutcome expected,
                std::optional<ScriptOutcome> onThePageView = std::nullopt)
        : name(name)
        , steps(std::move(steps))
        , expected(std::move(expected))
        , onThePageView(std::move(onThePageView))
    {}
    const char *name;
    std::vector<ScriptStep> steps;
    ScriptOutcome expected;
    // Where the whiteboard page view does otherwise.
    std::optional<ScriptOutcome> onThePageView;
};

// Puts the space only between words, because a leading one would break the exact comparison.
void appendWord(std::string &list, const std::string &item)
{
    list += (list.empty() ? "" : " ") + item;
}

// The code decides which record type the copy is cast to, so the two must belong together. The id,
// and a pen's step and point, are read from the host's entry instead of the record.
std::string describeSent(const SentRecord &sent)
{
    const RtAnnoBase &record = *sent.copy;
    const std::string id = "#" + std::to_string(sent.id);
    const auto point
        = [](POINT_F p) { return "(" + numberText(p.x) + "," + numberText(p.y) + ")"; };
    switch (sent.code) {
    case AnnoType::FreepenF:
        return "pen" + std::to_string(sent.step) + id + point(sent.point);
    case AnnoType::PointerF:
        return "pointer" + id + point(static_cast<const RtAnnoPointerF &>(record).m_point);
    case AnnoType::LineF: {
        const auto &line = static_cast<const RtAnnoLineF &>(record);
        return "line" + std::to_string(line.m_lineType) + id + pageRectText(line.m_rect);
    }
    case AnnoType::RectF:
        return "rect" + id + pageRectText(static_cast<const RtAnnoRectF &>(record).m_rect);
    case AnnoType::Circle: {
        // This record keeps whole-number edges, so they are converted to share the text form of
        // the other shapes.
        const tagRECT r = static_cast<const RtAnnoCircle &>(record).m_rect;
        return "ellipse" + id
               + pageRectText(
                   RtRectF{float(r.left), float(r.top), float(r.right), float(r.bottom)});
    }
    case AnnoType::TextF: {
        const auto &text = static_cast<const RtAnnoTextF &>(record);
        // A line end is shown as "|", which keeps the outcome on one line: "hi" with its added
        // line end reads 'hi|'.
        return "text" + id + "'"
               + QString::fromStdString(text.m_text).replace('\n', '|').toStdString() + "'"
               + point(POINT_F{text.m_rect.left, text.m_rect.top});
    }
    default:
        // A code without a case of its own still leaves a word with its number, so an unexpected
        // record shows up as a mismatch.
        return "record" + std::to_string(sent.code) + id;
    }
}

// The recording host, a document of one page holding a 100 × 50 picture (id 3, page (100, 100) to
// (200, 150), view x 100 … 200, y 150 … 200), and the picture's file.
class DrawingViewScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Has to come before fileForKey, which is asked below where the picture belongs. The key
        // PIC3 is the one in the picture's URL in run.
        PictureCache::setFolderForTests(folder.path());
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(PictureCache::fileForKey(QStringLiteral("PIC3"), "jpg")));
    }
    // The temporary folder is deleted with the fixture, so the cache must not go on using it in
    // later tests.
    void TearDown() override { PictureCache::setFolderForTests({}); }

    // Turns a view point into the widget's downward y, so (10, 10) becomes (10, 290). The 300 must
    // match the height of the view made in run.
    static QPoint at(QPointF viewPoint)
    {
        return QPoint(int(viewPoint.x()), int(300 - viewPoint.y()));
    }

    static void move(QWidget &view, QPointF p, Qt::MouseButtons buttons)
    {
        // Built by hand because QTest::mouseMove takes no button argument, and the held button is
        // what separates a drag from a hover. The event itself names no button, as nothing is
        // pressed or released by a move.
        QMouseEvent event(QEvent::MouseMove,
                          at(p),
                          view.mapToGlobal(at(p)),
                          Qt::NoButton,
                          buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }

    template<typename View>
    static void perform(View &view, NoteInfo &info, const ScriptStep &step)
    {
        switch (step.kind) {
        case ScriptStep::Tool:
            view.changeAnnotionStatus(step.value);
            break;
        case ScriptStep::Key:
            QTest::keyClick(&view, Qt::Key(step.value));
            break;
        case ScriptStep::Press:
            QTest::mousePress(&view, Qt::LeftButton, {}, at(step.at));
            break;
        case ScriptStep::Drag:
            move(view, step.at, Qt::LeftButton);
            break;
        case ScriptStep::Release:
            QTest::mouseRelease(&view, Qt::LeftButton, {}, at(step.at));
            break;
        case ScriptStep::Hover:
            move(view, step.at, Qt::NoButton);
            break;
        case ScriptStep::RightClick:
            QTest::mousePress(&view, Qt::RightButton, {}, at(step.at));
            QTest::mouseRelease(&view, Qt::RightButton, {}, at(step.at));
            break;
        case ScriptStep::PenTouch:
            view.setPointTouchState(step.value);
            break;
        case ScriptStep::Type:
            // On failure this leaves only the current step, and the script goes on with the next
            // one. The keys go to the editor and not to the view, which would take them as page
            // keys.
            ASSERT_TRUE(view.inputView());
            QTest::keyClicks(view.inputView(), QString::fromUtf8(step.text));
            break;
        case ScriptStep::Receive: {
            RtAnnoPointerF pointer;
            pointer.m_annoId = step.value;
            pointer.m_point = POINT_F{float(step.at.x()), float(step.at.y())};
            // One model serves both the page store and the drawing, as for a record that arrives
            // from the room.
            const VXAnnoPtr model = AnnoConvert::infoWithAnno(&pointer);
            info.defaultPage()->addVxAnnotation(std::make_shared<NoteAnno>(model));
            view.drawWithAnno(model);
            break;
        }
        case ScriptStep::RemoveMarker:
            view.removePointerView();
            break;
        }
    }

    // What a run left, with the ids of the records sent and of the thumbnail refreshes asked.
    struct ScriptRun
    {
        ScriptOutcome outcome;
        std::vector<int64_t> sentIds;
        std::vector<int64_t> refreshedIds;
    };

    // Runs the script on a fresh view of the kind.
    template<typename View>
    ScriptRun run(const InputScript &script)
    {
        RtAnnoPicF picture;
        picture.m_annoId = 3;
        picture.m_rect = {100, 100, 200, 150};
        picture.m_url = "http://x/info/download/doc?imageKey=PIC3";
        RtPage page;
        page.m_annos = {&picture};
        RtDocument doc;
        doc.m_docId = 5;
        doc.m_pages = {&page};
        const auto info = std::make_shared<NoteInfo>(&doc);
        RecordingDrawingHost host;
        // Declared after the host, the document and the page, so it is destroyed first, while
        // everything it was given still exists.
        View view(QRect(0, 0, 400, 300));
        view.setNoteInfo(info);
        view.setCurrentPage(info->defaultPage());
        view.setDrawingDelegate(&host);
        // The call is compiled only for CustomDrawingView, so the other view need not have such a
        // method.
        if constexpr (std::is_same_v<View, CustomDrawingView>)
            view.setEnableDraw(true);
        view.show();
        // Draws the picture before the first step, so that a script can grab it. It does not count
        // as stored: a script that adds nothing ends with an empty stored list.
        view.drawWithAnno(AnnoConvert::infoWithAnno(&picture));

        for (const ScriptStep &step : script.steps)
            perform(view, *info, step);

        ScriptRun result;
        ScriptOutcome &outcome = result.outcome;
        for (const SentRecord &sent : host.sent_) {
            appendWord(outcome.sent, describeSent(sent));
            result.sentIds.push_back(sent.id);
        }
        for (const bool previous : host.pages)
            appendWord(outcome.pages, previous ? "previous" : "next");
        for (const int64_t id : host.removed)
            appendWord(outcome.removed, std::to_string(id));
        for (const RtRectF &rect : host.modified)
            appendWord(outcome.moved, pageRectText(rect));
        const NotePagePtr notePage = info->defaultPage();
        for (const NotePage::Element &element : notePage->annosArray())
            appendWord(outcome.stored, std::to_string(notePage->keyId(element)));
        // The template keyword is required because the view's type is a parameter here. The search
        // covers all descendants, so a second marker would add a second word.
        for (const AnooPointerView *marker : view.template findChildren<AnooPointerView *>()) {
            appendWord(outcome.markers,
                       std::to_string(marker->x()) + "," + std::to_string(marker->y()));
        }
        result.refreshedIds = host.refreshed;
        return result;
    }

    QTemporaryDir folder;
};

const std::vector<InputScript> &inputScripts()
{
    using namespace scriptsteps;
    // The release repeats the last drag point, so the stroke gives step 1 at the press, step 2 for
    // each drag and step 3 at the release.
    const auto stroke = [](int tag) {
        return std::vector<ScriptStep>{
            tool(tag), press({10, 10}), drag({20, 15}), drag({30, 40}), release({30, 40})};
    };
    // Drawn leftwards and upwards on purpose: (100, 100) to (60, 150) becomes "[100 200 60 150]",
    // which shows that a shape keeps its press point first and is not normalised.
    const auto shape = [](int tag) {
        return std::vector<ScriptStep>{
            tool(tag), press({100, 100}), drag({80, 120}), drag({60, 150}), release({60, 150})};
    };
    const auto join = [](std::initializer_list<std::vector<ScriptStep>> parts) {
        std::vector<ScriptStep> steps;
        for (const auto &part : parts)
            steps.insert(steps.end(), part.begin(), part.end());
        return steps;
    };
    // Built once, on the first call, and shared by both tests. In the picture script the drag from
    // (150, 175) to (160, 170) moves it 10 right and 5 down, so the page rectangle [100 100 200
    // 150] becomes [110 105 210 155]. Ids start again at 100 for each script because each run has
    // its own host.
    static const std::vector<InputScript> scripts{
        {"page keys turn pages, other keys nothing",
         {key(Qt::Key_Return),
          key(Qt::Key_Enter),
          key(Qt::Key_Space),
          key(Qt::Key_Right),
          key(Qt::Key_Down),
          key(Qt::Key_Left),
          key(Qt::Key_Up),
          key(Qt::Key_A),
          key(Qt::Key_PageUp)},
         ScriptOutcome().withPages("next next next next next previous previous")},
        {"delete keys without a selected picture delete nothing",
         {tool(-1), key(Qt::Key_Delete), key(Qt::Key_Backspace)},
         ScriptOutcome()},
        {"a grabbed picture moves with the drag and the delete key removes it",
         {tool(-1), press({150, 175}), drag({160, 170}), release({160, 170}), key(Qt::Key_Delete)},
         ScriptOutcome().withRemoved("3").withMoved("[110 105 210 155]")},
        {"a pen stroke sends its steps under one id",
         stroke(2),
         ScriptOutcome()
             .withSent("pen1#100(10,290) pen2#100(20,285) pen2#100(30,260) pen3#100(30,260)")
             .withStored("100 100 100 100")},
        {"a highlighter click",
         {tool(3), press({50, 50}), release({50, 50})},
         ScriptOutcome().withSent("pen1#100(50,250) pen3#100(50,250)").withStored("100 100"),
         // The page view draws a dot: a point 2 to the right and below.
         ScriptOutcome()
             .withSent("pen1#100(50,250) pen2#100(52,252) pen3#100(52,252)")
             .withStored("100 100 100")},
        {"a line, a rectangle and an ellipse are each sent once at the release",
         join({shape(4), shape(5), shape(10)}),
         ScriptOutcome()
             .withSent(
                 "line0#100[100 200 60 150] rect#101[100 200 60 150] ellipse#102[100 200 60 150]")
             .withStored("100 101 102")},
        {"the laser pointer follows the hovering mouse",
         {tool(1), hover({40, 50}), hover({60, 70})},
         ScriptOutcome().withSent("pointer#0(40,250) pointer#0(60,230)")},
        {"received pointers move one marker",
         {receivePointer(7, {100, 100}), receivePointer(7, {200, 50})},
         ScriptOutcome().withStored("7").withMarkers("184,34")},
        {"the host removes the marker",
         {receivePointer(7, {100, 100}), removeMarker()},
         ScriptOutcome().withStored("7")},
        {"changing the tool withdraws the pointer records the page holds",
         {tool(1), hover({40, 50}), receivePointer(7, {40, 250}), tool(2)},
         ScriptOutcome()
             .withSent("pointer#0(40,250)")
             .withRemoved("7")
             .withStored("7")
             .withMarkers("24,234")},
        {"while the pen device writes the mouse draws nothing",
         join({{penTouch(1)}, stroke(2), {penTouch(2)}, stroke(2), {penTouch(3)}, stroke(2)}),
         ScriptOutcome()
             .withSent("pen1#100(10,290) pen2#100(20,285) pen2#100(30,260) pen3#100(30,260)")
             .withStored("100 100 100 100")},
        {"the right button draws nothing",
         {tool(2), rightClick({10, 10}), tool(4), rightClick({10, 10})},
         ScriptOutcome()},
        {"typed text is sent when the box commits",
         {tool(9),
          press({50, 250}),
          release({50, 250}),
          type("hi"),
          press({10, 10}),
          release({10, 10})},
         ScriptOutcome().withSent("text#100'hi|'(50,50)").withStored("100")},
    };
    return scripts;
}

} // namespace

TEST_F(DrawingViewScriptTest, ThePageViewFollowsEveryScript)
{
    for (const InputScript &script : inputScripts()) {
        const ScriptRun result = run<CustomDrawingView>(script);
        // Takes the page view's own outcome where the script has one. The check does not stop the
        // loop, so one run reports every script that differs, by name.
        EXPECT_EQ(result.outcome, script.onThePageView.value_or(script.expected)) << script.name;
        // It hands every record to its host and never refreshes a thumbnail.
        EXPECT_TRUE(result.refreshedIds.empty()) << script.name;
    }
}

TEST_F(DrawingViewScriptTest, TheAnnotationLayerFollowsEveryScript)
{
    for (const InputScript &script : inputScripts()) {
        const ScriptRun result = run<DocDrawingView>(script);
        // Uses the shared outcome even where the page view has its own: a highlighter click here
        // sends two steps and no dot.
        EXPECT_EQ(result.outcome, script.expected) << script.name;
        // The thumbnail copy is refreshed after every record sent.
        EXPECT_EQ(result.refreshedIds, result.sentIds) << script.name;
    }
}
