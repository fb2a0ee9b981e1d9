/*
 * Drives the whiteboard and page lists of the document view in a room with a teacher side and a
 * student side. The room tests act through a side's facade or view, pump the room so that changes
 * come round, and then compare lists, cells or log lines. Deleting takes two steps: the view asks
 * a question, which is only recorded, and the fixture then closes the page and answers it. Boards
 * from openForeignBoards exist only in the view they are given to, so the two sides' counts can
 * differ. The page frame test needs no room and makes its own views.
 */
#include "TestPaths.h"
#include "documents/DocListCells.h"
#include "documents/tests/DocViewClass.h"
#include "platform/ImageCatalogue.h"
#include "testsupport/LogLines.h"
#include "whiteboard/DocDrawingView.h"

#include <QScrollArea>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace docviewclass;

namespace {

using LogLines::collect;
using LogLines::g_lines;

// A page player that writes down the rectangles it is given.
class FramePlayer : public DocPagePlayer
{
public:
    QList<QRectF> rects;
    void changeDocScale(const QRectF &rect) override { rects.append(rect); }
};

class DocViewBoardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(room.open());
        teacher().me.m_name = "王老师";
        student().me.m_name = "小明";
        g_lines.clear();
        // Kept for TearDown, which gtest runs even when SetUp stops early; the pointer is then
        // still null, and installing null brings back Qt's default handler.
        m_previousHandler = qInstallMessageHandler(collect);
        ASSERT_TRUE(room.pumpUntil([this] { return !student().view.blackboardArray().isEmpty(); }));
    }
    void TearDown() override { qInstallMessageHandler(m_previousHandler); }

    Side &teacher() { return *room.teacher; }
    Side &student() { return *room.student; }

    void present(bool sync = true)
    {
        ASSERT_TRUE(teacher().facade->RoomSetPresentor(TeacherId));
        room.pump();
        // turnOrStopThePage() flips the state, so it is called only when the state differs; the
        // pump before it lets the presenter change arrive first.
        if (teacher().view.isSync() != sync)
            teacher().view.turnOrStopThePage();
    }
    // Answers the teacher's last question yes as the room's dialog does: the whiteboard page
    // closes on the server.
    void confirmClosing()
    {
        // The questions object only records, so nothing closes by itself: a deletion must be the
        // last question asked, and its document is closed before the callback runs.
        DocQuestions &questions = teacher().questions;
        ASSERT_FALSE(questions.asked.empty());
        ASSERT_EQ(questions.last().tipType, 1);
        ASSERT_TRUE(teacher().facade->DocClose(questions.last().docId, questions.last().onServer));
        questions.answer(true);
    }
    // The teacher adds whiteboards through the add control until the class holds `count`.
    void addUntil(qsizetype count)
    {
        while (teacher().view.blackboardArray().size() < count) {
            const qsizetype before = teacher().view.blackboardArray().size();
            const qsizetype seen = student().view.blackboardArray().size();
            teacher().view.addNewBlackboard();
            // Each pass waits for both lists to grow, so the student's last whiteboard is the new
            // one when the helper returns. A failed assertion leaves only this helper, not the
            // calling test.
            ASSERT_TRUE(room.pumpUntil([&] {
                return teacher().view.blackboardArray().size() > before
                       && student().view.blackboardArray().size() > seen;
            }));
        }
    }
    // Records of whiteboards the library never sent, owned by `owner`, opened in the view.
    void openForeignBoards(DocView &view, int count, int64_t owner, const std::string &name = "板")
    {
        for (int i = 0; i < count; ++i) {
            auto doc = std::make_unique<RtDocument>();
            // Ids run on from 50000 across calls, since m_foreign never shrinks: three records get
            // 50000 to 50002, and the next call starts at 50003.
            doc->m_docId = uint32_t(50'000 + m_foreign.size());
            doc->m_type = 64;
            doc->m_ownerId = owner;
            doc->m_name = name;
            view.OnDocOpened(doc.get());
            // The view was given a bare pointer, so the record is kept here until the fixture
            // goes; growing the vector moves the unique_ptr, not the record.
            m_foreign.push_back(std::move(doc));
        }
    }
    static DocThumbnailCell *cell(QTableWidget *table, int row)
    {
        return qobject_cast<DocThumbnailCell *>(table->cellWidget(row, 0));
    }

    Class room;

private:
    std::vector<std::unique_ptr<RtDocument>> m_foreign;
    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace

// --- adding -------------------------------------------------------------------------------------------

TEST_F(DocViewBoardsTest, ANewWhiteboardIsNamedAfterMeAndMyOwnCount)
{
    present();
    // The default whiteboard is not counted: the class holds two after this, and the added one is
    // number 1.
    addUntil(2);
    EXPECT_EQ(student().view.blackboardArray().last()->name(), QStringLiteral("王老师_1"));
    EXPECT_EQ(student().view.blackboardArray().last()->doc()->m_type, 64);
    addUntil(3);
    EXPECT_EQ(student().view.blackboardArray().last()->name(), QStringLiteral("王老师_2"));

    // Others' whiteboards do not count: with two of mine and three of others, mine is the third.
    openForeignBoards(teacher().view, 3, StudentId);
    // The teacher's list holds the default, two of mine and three foreign ones, six in all, so
    // exactly one is added. The student never gets the foreign ones, and its last is the new one.
    addUntil(7);
    EXPECT_EQ(student().view.blackboardArray().last()->name(), QStringLiteral("王老师_3"));

    // After my first one goes, the next repeats the name of my second.
    const uint32_t first = teacher().view.blackboardArray().at(1)->docid();
    // Index 0 is the default, so index 1 is the board ending in _1. With _2 and _3 left the count
    // is two, and the next name is again _3.
    ASSERT_TRUE(teacher().facade->DocClose(first, true));
    ASSERT_TRUE(room.pumpUntil([&] { return teacher().view.blackboardArray().size() == 6; }));
    addUntil(7);
    EXPECT_EQ(teacher().view.blackboardArray().last()->name(), QStringLiteral("王老师_3"));
}

TEST_F(DocViewBoardsTest, TheAddRequestGoesToTheClassOnlyFromThePresenterWithSyncOn)
{
    struct Case
    {
        bool presenter;
        bool sync;
        QString line;
    };
    // The flag is 1 only when both hold; dropping either the presenter role or sync gives 0.
    const Case cases[] = {{true, true, "synOther:1 count:"},
                          {true, false, "synOther:0 count:"},
                          {false, true, "synOther:0 count:"}};
    for (const Case &c : cases) {
        ASSERT_TRUE(teacher().facade->RoomSetPresentor(c.presenter ? TeacherId : StudentId));
        room.pump();
        if (teacher().view.isSync() != c.sync)
            teacher().view.turnOrStopThePage();
        // Cases two and three expect the same text, so a line left over from the case before would
        // pass the check by itself.
        g_lines.clear();
        teacher().view.addNewBlackboard();
        room.pump();
        EXPECT_TRUE(std::any_of(g_lines.cbegin(),
                                g_lines.cend(),
                                [&](const QString &l) { return l.startsWith(c.line); }))
            << c.presenter << c.sync;
    }
}

TEST_F(DocViewBoardsTest, TheLimitHoldsAtNinetyNineWhiteboardsOrMore)
{
    present();
    struct Case
    {
        int count;
        bool sent;
    };
    // Starting from one whiteboard, the first case opens 97 foreign ones and adds one, which makes
    // 99. The second then opens none, and the third opens one to reach 100: the limit stops the
    // add control, not whiteboards that come in opened.
    for (const Case c : {Case{98, true}, Case{99, false}, Case{100, false}}) {
        DocView &view = teacher().view;
        openForeignBoards(view, int(c.count - view.blackboardArray().size()), StudentId);
        ASSERT_EQ(view.blackboardArray().size(), c.count);
        view.addNewBlackboard();
        // A refused add has no event to wait for, so one pump gives an unwanted whiteboard the
        // chance to appear before the size is checked.
        if (c.sent)
            EXPECT_TRUE(room.pumpUntil([&] { return view.blackboardArray().size() > c.count; }));
        else
            room.pump();
        EXPECT_EQ(view.blackboardArray().size(), c.count + (c.sent ? 1 : 0)) << c.count;
        auto *control = qobject_cast<DocAddBoardView *>(view.addBlackBoardView());
        ASSERT_TRUE(control);
        // Judged after the add: the first case is checked with 99 whiteboards, not 98.
        const bool full = view.blackboardArray().size() >= DocView::MaxBlackboards;
        EXPECT_EQ(control->iconName(),
                  full ? QStringLiteral("添加黑板-禁用") : QStringLiteral("添加黑板-默认"));
        EXPECT_EQ(control->titleColor(), full ? QColor(0x78, 0x7B, 0x80) : QColor(Qt::white));
        // At the limit the pointer over the control does not light it up.
        view.setIsInAddView(true);
        EXPECT_EQ(control->iconName() == QStringLiteral("添加黑板-选中"), !full);
        view.setIsInAddView(false);
    }
}

// --- deleting -----------------------------------------------------------------------------------------

TEST_F(DocViewBoardsTest, DeletingAsksFirstAndTheDefaultWhiteboardIsNeverDeleted)
{
    present();
    addUntil(2);
    DocView &view = teacher().view;
    // Type 48 marks the default whiteboard at the head of the list; added ones are of type 64.
    ASSERT_EQ(view.blackboardArray().first()->doc()->m_type, 48);

    DocQuestions &questions = teacher().questions;
    view.deleteBlackboard(0);
    EXPECT_TRUE(g_lines.contains(QStringLiteral("默认黑板无法删除")));
    EXPECT_TRUE(questions.asked.empty());

    const NoteInfoPtr added = view.blackboardArray().at(1);
    view.deleteBlackboard(1);
    room.pump();
    ASSERT_EQ(questions.asked.size(), 1u);
    const DocQuestion &question = questions.last();
    EXPECT_EQ(question.over.data(), &view);
    EXPECT_EQ(question.tipType, 1);
    EXPECT_EQ(question.docId, added->docid());
    EXPECT_TRUE(question.onServer);
    EXPECT_EQ(question.name, added->name());
    // Nothing goes before the user confirms; the room's dialog then closes the page, and the
    // lists follow the library's event.
    EXPECT_EQ(student().view.blackboardArray().size(), 2);
    confirmClosing();
    ASSERT_TRUE(room.pumpUntil([&] { return student().view.blackboardArray().size() == 1; }));
    EXPECT_EQ(view.blackboardArray().size(), 1);

    // Rows out of range ask nothing.
    view.deleteBlackboard(5);
    view.deleteBlackboard(-1);
    EXPECT_EQ(questions.asked.size(), 1u);
}

TEST_F(DocViewBoardsTest, ClosingAWhiteboardAtEachPositionMovesTheShownRowOneUp)
{
    present();
    addUntil(4);
    // Position 0 is left out, because the default whiteboard cannot be deleted. Each pass closes
    // one, and addUntil(4) fills the class up again.
    for (int position : {3, 1, 2}) {
        DocView &view = teacher().view;
        addUntil(4);
        ASSERT_EQ(view.blackboardArray().size(), 4);
        // The class is on the last whiteboard.
        view.selectBlackBoardOrDocuments(3);
        ASSERT_TRUE(room.pumpUntil([&] {
            return student().view.document()
                   && student().view.document()->docid() == view.blackboardArray().at(3)->docid();
        }));
        QList<uint32_t> rest;
        for (const NoteInfoPtr &board : view.blackboardArray())
            rest.append(board->docid());
        // takeAt() returns the id and removes it, which leaves the expected order: with A, B, C, D
        // and position 1, A, C, D remain.
        const uint32_t closed = rest.takeAt(position);

        view.deleteBlackboard(position);
        confirmClosing();
        ASSERT_TRUE(room.pumpUntil([&] { return student().view.blackboardArray().size() == 3; }));

        for (Side *side : {&teacher(), &student()}) {
            QList<uint32_t> ids;
            for (const NoteInfoPtr &board : side->view.blackboardArray())
                ids.append(board->docid());
            EXPECT_EQ(ids, rest) << position;
            EXPECT_FALSE(ids.contains(closed));
        }
        // Row 2 comes out either way: when D at row 3 is closed, the index falls back to C above
        // it; when B or C is closed, D slides from row 3 to row 2.
        EXPECT_EQ(view.blackboardIndex(), 2) << position;
    }
}

TEST_F(DocViewBoardsTest, TheDeleteButtonShowsOnlyToTheTeacherSidePresenter)
{
    present();
    addUntil(2);
    struct Case
    {
        Side *side;
        int64_t presenter;
        bool visible;
    };
    // Presenting alone is not enough: a student who presents gets no button, nor does the teacher
    // while a student presents.
    const Case cases[] = {{&teacher(), TeacherId, true},
                          {&teacher(), StudentId, false},
                          {&student(), StudentId, false},
                          {&student(), TeacherId, false}};
    for (const Case &c : cases) {
        ASSERT_TRUE(teacher().facade->RoomSetPresentor(c.presenter));
        room.pump();
        DocView &view = c.side->view;
        if (!view.isThumbnails())
            view.displayThumbnails();
        view.reloadList(view.blackBoardTableView());
        QTableWidget *list = view.blackBoardTableView();
        ASSERT_EQ(list->rowCount(), 2);
        // The class's own whiteboard never offers it.
        EXPECT_TRUE(cell(list, 0)->deleteButton()->isHidden());
        // isHidden() looks at the button's own flag; isVisible() would also need every parent to
        // be shown.
        EXPECT_EQ(!cell(list, 1)->deleteButton()->isHidden(), c.visible);
    }
}

// --- the page frame -----------------------------------------------------------------------------------

TEST(DocViewPageFrameTest, ASmallerPageSitsInTheMiddleOfTheScrollViewsFrame)
{
    struct Case
    {
        QSize view;
        QSize page;
        QPoint origin;
        bool pageWide, pageTall;
    };
    // Where the page is smaller, the origin is half the space left, rounded down: (800 - 600) / 2
    // = 100 and (803 - 600) / 2 = 101. Where it is larger, the origin is 0 on that axis. The
    // numbers take the viewport to be as large as the view.
    const Case cases[] = {
        {{800, 600}, {600, 400}, {100, 100}, false, false},
        {{803, 600}, {600, 400}, {101, 100}, false, false},
        {{600, 600}, {800, 400}, {0, 100}, true, false},
        {{800, 300}, {600, 400}, {100, 0}, false, true},
        {{500, 300}, {600, 400}, {0, 0}, true, true},
    };
    for (const Case &c : cases) {
        DocView view;
        FramePlayer player;
        view.setPagePlayer(&player);
        view.resize(c.view);
        view.show();
        const QSize content = view.blackboard()->viewport()->size();
        view.setBlackBoradImageFrame(c.page.width(), c.page.height());
        const QRect page(c.origin, c.page);
        EXPECT_EQ(view.drawingView()->geometry(), page) << c.view.width();
        ASSERT_FALSE(player.rects.isEmpty());
        EXPECT_EQ(player.rects.last(), QRectF(page));
        const QSize area = view.blackboard()->widget()->size();
        // On each axis the scrolled area is the larger of page and viewport, so an 800 wide page
        // in a 600 wide view makes the area 800 wide.
        EXPECT_EQ(area.width(), c.pageWide ? c.page.width() : content.width());
        EXPECT_EQ(area.height(), c.pageTall ? c.page.height() : content.height());

        // A side of zero or less changes nothing.
        for (QSize bad : {QSize(0, 400), QSize(600, -1)}) {
            view.setBlackBoradImageFrame(bad.width(), bad.height());
            EXPECT_EQ(view.drawingView()->geometry(), page);
        }
    }
}

// --- the lists ----------------------------------------------------------------------------------------

TEST_F(DocViewBoardsTest, PageRowsFollowThePageShapeAndShowAPlaceholderUntilCached)
{
    const QString file = QStringLiteral(ORV_DOC_TEST_DATA "/two-pages.pdf");
    ASSERT_TRUE(teacher().facade->DocRemoteOpen(file, QStringLiteral("two-pages.pdf"), 0));
    ASSERT_TRUE(room.pumpUntil([this] {
        const auto &docs = teacher().view.documents();
        return !docs.isEmpty() && docs.first()->doc();
    }));
    const uint32_t pdf = teacher().view.documents().first()->docid();
    ASSERT_TRUE(teacher().facade->DocPublish(pdf, true));
    present();
    ASSERT_TRUE(teacher().facade->DocGotoPage(pdf, 0, true));
    room.pump();
    DocView &view = student().view;
    ASSERT_TRUE(view.document());
    // This is the page record behind the student's list, so writing a new size into it changes
    // what the list lays out without opening another document.
    RtPage *first = view.document()->queryPage(0)->page();
    ASSERT_TRUE(first);

    struct Case
    {
        int16_t width, height;
        int rowHeight;
        const char *identifier;
        const char *placeholder;
    };
    // Only a page wider than tall is landscape: a 500 by 500 page takes the portrait height, cell
    // and placeholder.
    const Case cases[] = {{800, 600, 110, "transListCell", "文档-横向-默认备份"},
                          {600, 800, 143, "portraitListCell", "文档-竖向-重新传"},
                          {500, 500, 143, "portraitListCell", "文档-竖向-重新传"}};
    QTableWidget *list = view.docTableView();
    for (const Case &c : cases) {
        first->m_width = c.width;
        first->m_height = c.height;
        EXPECT_EQ(view.heightOfRow(list, 0), c.rowHeight);
        view.reloadList(list);
        ASSERT_EQ(list->rowCount(), 2);
        DocThumbnailCell *row = cell(list, 0);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->objectName(), QLatin1String(c.identifier));
        EXPECT_EQ(row->imageView()->property("imageName").toString(),
                  QString::fromUtf8(c.placeholder));
        EXPECT_EQ(row->label()->text(), QStringLiteral("1"));
        EXPECT_TRUE(row->isSelected());
        EXPECT_FALSE(cell(list, 1)->isSelected());
    }

    // A row without a page keeps the landscape height and gets no cell.
    EXPECT_EQ(view.heightOfRow(list, 7), 110);
    EXPECT_EQ(view.viewForRow(list, 7), nullptr);

    // Choosing a row as a student moves only my own view; the class stays on page 0.
    cell(list, 1)->button()->click();
    room.pump();
    EXPECT_EQ(view.docIndex(), 1);
    EXPECT_EQ(view.currentPageId(), 1);
    EXPECT_EQ(teacher().view.currentPageId(), 0);
}

TEST_F(DocViewBoardsTest, WhiteboardRowsShowShortenedNamesAndTheirThumbnails)
{
    present();
    DocView &view = teacher().view;
    // A name of seven characters stays whole. The longer ones become their first five, three dots,
    // an underscore and the part after their own underscore: abcdefghi_12 gives abcde..._12.
    // Without an underscore the whole name follows. The Chinese name takes 18 bytes in UTF-8 for 6
    // characters, so characters are counted, not bytes.
    const struct
    {
        std::string name;
        QString shown;
    } cases[] = {{"七个字的名字", "七个字的名字"},
                 {"abcdefg", "abcdefg"},
                 {"abcdefghi_12", "abcde..._12"},
                 {"abcdefghij", "abcde..._abcdefghij"}};
    for (const auto &c : cases)
        openForeignBoards(view, 1, StudentId, c.name);
    view.displayThumbnails();
    QTableWidget *list = view.blackBoardTableView();
    ASSERT_EQ(list->rowCount(), 5);
    // Row 0 is the default whiteboard, so the cases start at row 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cell(list, i + 1)->label()->text(), cases[i].shown);

    // Each row holds its whiteboard's own thumbnail view, which outlives the row.
    DocDrawingView *thumb = view.getCustomDrawingViewdocId(view.blackboardArray().at(0)->docid());
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->parentWidget(), cell(list, 0)->container());
    view.reloadList(list);
    // cell() is asked again, because a reload can put a new widget in the row; the same thumbnail
    // must then sit in that one.
    EXPECT_EQ(thumb->parentWidget(), cell(list, 0)->container());
    EXPECT_EQ(view.getCustomDrawingViewdocId(view.blackboardArray().at(0)->docid()), thumb);
}

TEST_F(DocViewBoardsTest, ALocalStrokeReachesTheShownWhiteboardsThumbnail)
{
    present();
    DocView &view = teacher().view;
    const uint32_t board = view.blackboardArray().first()->docid();
    ASSERT_TRUE(teacher().facade->DocGotoPage(board, 0, true));
    room.pump();
    DocDrawingView *thumb = view.getCustomDrawingViewdocId(board);
    ASSERT_TRUE(thumb);
    const size_t before = thumb->drawLayerModels().size();
    RtAnnoRectF rect;
    rect.m_annoId = 4242;
    // The call names no whiteboard: the stroke goes to the one shown, which is why the page is
    // opened first.
    view.refreshLodBlackBoard(&rect);
    EXPECT_EQ(thumb->drawLayerModels().size(), before + 1);
    // A record of no known kind draws nothing.
    RtAnnoBase unknown;
    view.refreshLodBlackBoard(&unknown);
    EXPECT_EQ(thumb->drawLayerModels().size(), before + 1);
}

TEST_F(DocViewBoardsTest, ThePictureAndZoomListsShareTheChosenRow)
{
    DocView &view = teacher().view;
    QSignalSpy asked(&view, &DocView::pictureOperationRequested);
    // Gathers every chosen row, so comparing with a single number also shows that no other row is
    // chosen.
    auto chosen = [&](QTableWidget *list) {
        QList<int> rows;
        for (int row = 0; row < list->rowCount(); ++row) {
            auto *c = qobject_cast<DocOperationCell *>(list->cellWidget(row, 0));
            if (c && c->isChosen())
                rows.append(row);
        }
        return rows;
    };
    auto *zoomRow = qobject_cast<DocOperationCell *>(view.scaleTableView()->cellWidget(2, 0));
    ASSERT_TRUE(zoomRow);
    EXPECT_EQ(zoomRow->button()->property("tag").toInt(), 1003);
    zoomRow->button()->click();
    // The choice is one row number for both lists, and the other list is reloaded before it is
    // read: zoom row 2 marks picture row 2.
    view.reloadList(view.imageTableView());
    EXPECT_EQ(chosen(view.imageTableView()), QList<int>{2});

    auto *pictureRow = qobject_cast<DocOperationCell *>(view.imageTableView()->cellWidget(1, 0));
    ASSERT_TRUE(pictureRow);
    EXPECT_EQ(pictureRow->text()->text(), QStringLiteral("扫码上传图片"));
    EXPECT_EQ(pictureRow->button()->property("tag").toInt(), 102);
    pictureRow->button()->click();
    view.reloadList(view.scaleTableView());
    EXPECT_EQ(chosen(view.scaleTableView()), QList<int>{1});
    EXPECT_EQ(view.addImageBtn()->property("imageName").toString(), QStringLiteral("扫码-选中"));
    // Looked up again rather than through pictureRow, whose widget a reload can replace.
    auto *icon = qobject_cast<DocOperationCell *>(view.imageTableView()->cellWidget(1, 0))->icon();
    EXPECT_EQ(icon->property("imageName").toString(), QStringLiteral("扫码小-选中"));
    // Every row's picture, chosen or not, is one the catalogue draws.
    for (int row = 0; row < view.imageTableView()->rowCount(); ++row) {
        const auto *cell
            = qobject_cast<DocOperationCell *>(view.imageTableView()->cellWidget(row, 0));
        ASSERT_TRUE(cell);
        const QString name = cell->icon()->property("imageName").toString();
        EXPECT_TRUE(ImageCatalogue::hasImage(name)) << name.toStdString();
    }
    // While no page is shown no picture operation starts.
    DocView lone;
    QSignalSpy loneAsked(&lone, &DocView::pictureOperationRequested);
    lone.selectedOperation(104);
    EXPECT_TRUE(loneAsked.isEmpty());
    // Clicks above may already have asked for an operation; from here only the direct calls count.
    asked.clear();

    const uint32_t board = view.blackboardArray().first()->docid();
    present();
    ASSERT_TRUE(teacher().facade->DocGotoPage(board, 0, true));
    room.pump();
    // With a page shown, tag 104 asks for operation 3, while 105 below adds nothing to the count.
    view.selectedOperation(104);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().first().toInt(), 3);
    view.selectedOperation(105);
    EXPECT_EQ(asked.size(), 1);
}
