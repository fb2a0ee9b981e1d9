#include "TestPaths.h"
#include "documents/DocOpenGLView.h"
#include "documents/NoteView.h"
#include "documents/NoteViewStrip.h"
#include "documents/SwfPlayerManager.h"
#include "documents/tests/DocViewClass.h"
#include "frameworks/libQuellumSwf/include/SwfPlayer.h"
#include "whiteboard/DocDrawingView.h"

#include <QScrollArea>

#include <gtest/gtest.h>

using namespace docviewclass;

// The strip widget behind the document view: a published document gets one tab, however often
// it is reported published, and the strip asks the document view what it shows.
TEST(DocViewWiresTest, TheStripWidgetHoldsOneTabPerPublishedDocumentAndAsksTheView)
{
    Class room;
    ASSERT_TRUE(room.open());
    DocView &view = room.student->view;
    NoteView strip(nullptr, room.student->facade.get());
    strip.resize(800, 25);
    NoteViewStrip wire(&strip);
    view.setStrip(&wire);
    strip.setHost(&view);

    const QString file = QStringLiteral(ORV_DOC_TEST_DATA "/two-pages.pdf");
    ASSERT_TRUE(room.teacher->facade->DocRemoteOpen(file, QStringLiteral("two-pages.pdf"), 0));
    ASSERT_TRUE(room.pumpUntil([&] {
        const auto &docs = room.teacher->view.documents();
        return !docs.isEmpty() && docs.first()->doc();
    }));
    const uint32_t pdf = room.teacher->view.documents().first()->docid();
    ASSERT_TRUE(room.teacher->facade->DocPublish(pdf, true));
    ASSERT_TRUE(room.pumpUntil([&] { return strip.noteButtons().size() == 1; }));
    EXPECT_EQ(strip.noteButtons().first()->note()->docid(), pdf);
    EXPECT_EQ(view.strip()->queryNoteByDoc(pdf, false), strip.noteButtons().first()->note());

    // Reported published again: the tab is replaced, not doubled.
    view.OnDocPublish(pdf, true, true, false);
    EXPECT_EQ(strip.noteButtons().size(), 1);

    // The strip's whiteboard button asks the view for its whiteboard and switches it back.
    ASSERT_TRUE(room.teacher->facade->RoomSetPresentor(StudentId));
    room.pump();
    ASSERT_TRUE(room.student->facade->DocGotoPage(pdf, 0, true));
    ASSERT_TRUE(room.pumpUntil([&] { return view.switchDocKind() == QStringLiteral("document"); }));
    ASSERT_TRUE(view.currentBlackboard());
    strip.switchDocuments();
    ASSERT_TRUE(room.pumpUntil([&] {
        return view.document() && view.document()->docid() == view.currentBlackboard()->docid();
    }));
    EXPECT_EQ(view.switchDocKind(), QStringLiteral("blackBoard"));

    // Withdrawn, the tab goes.
    ASSERT_TRUE(room.teacher->facade->DocPublish(pdf, false));
    ASSERT_TRUE(room.pumpUntil([&] { return strip.noteButtons().isEmpty(); }));
}

// The page view behind the page player: placed under the drawing view on the page's rectangle,
// and its open completions tell the view which page is open.
TEST(DocViewWiresTest, ThePageViewSitsUnderTheDrawingViewAndReportsItsOpens)
{
    DocView view;
    view.resize(800, 600);
    view.show();
    SwfPlayerManager manager(nullptr);
    auto *page = new DocOpenGLView(&view, &manager);
    view.setPagePlayer(page);
    EXPECT_EQ(view.pagePlayer(), page);

    QWidget *area = view.blackboard()->widget();
    ASSERT_EQ(page->parentWidget(), area);
    const QObjectList order = area->children();
    EXPECT_LT(order.indexOf(page), order.indexOf(view.drawingView()));

    view.setBlackBoradImageFrame(600, 400);
    EXPECT_EQ(page->geometry(), view.drawingView()->geometry());
    EXPECT_EQ(page->geometry(), QRect(100, 100, 600, 400));

    page->OnOpenComplete(5);
    EXPECT_EQ(view.openCompleteId(), 5);
}
