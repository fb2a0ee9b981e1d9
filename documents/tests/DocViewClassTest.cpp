#include "TestPaths.h"
#include "documents/tests/DocViewClass.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "testsupport/LogLines.h"
#include "testsupport/TestWait.h"
#include "whiteboard/DocDrawingView.h"
#include "whiteboard/PictureCache.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

using namespace docviewclass;

namespace {

using LogLines::collect;
using LogLines::g_lines;

int linesStartingWith(const QString &prefix)
{
    return int(std::count_if(
        g_lines.cbegin(), g_lines.cend(), [&](const QString &l) { return l.startsWith(prefix); }));
}

class DocViewClassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(room.open());
        g_lines.clear();
        m_previousHandler = qInstallMessageHandler(collect);
    }
    void TearDown() override { qInstallMessageHandler(m_previousHandler); }

    Side &teacher() { return *room.teacher; }
    Side &student() { return *room.student; }

    uint32_t showWhiteboard() { return room.showWhiteboard(); }

    // The teacher uploads the two-page PDF, publishes it, presents and shows page 0 to the class.
    uint32_t showPdf()
    {
        const QString file = QStringLiteral(ORV_DOC_TEST_DATA "/two-pages.pdf");
        EXPECT_TRUE(teacher().facade->DocRemoteOpen(file, QStringLiteral("two-pages.pdf"), 0));
        EXPECT_TRUE(room.pumpUntil([this] {
            const auto &docs = teacher().view.documents();
            return !docs.isEmpty() && docs.first()->doc();
        }));
        const uint32_t pdf = teacher().view.documents().first()->docid();
        EXPECT_TRUE(teacher().facade->DocPublish(pdf, true));
        EXPECT_TRUE(teacher().facade->RoomSetPresentor(TeacherId));
        room.pump();
        EXPECT_TRUE(teacher().facade->DocGotoPage(pdf, 0, true));
        room.pump();
        return pdf;
    }

    Class room;

private:
    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace

TEST_F(DocViewClassTest, AWhiteboardOpenedTwiceKeepsOneEntryAndOneThumbnail)
{
    const uint32_t board = showWhiteboard();
    DocView &view = student().view;
    // The class's own whiteboard and the added one.
    ASSERT_EQ(view.blackboardArray().size(), 2);
    ASSERT_EQ(view.drawViewArray().size(), 2);
    RtDocument *record = student().facade->GetDocById(board);
    ASSERT_TRUE(record);
    const NoteInfoPtr before = view.blackboardArray().last();

    view.OnDocOpened(record);

    ASSERT_EQ(view.blackboardArray().size(), 2);
    ASSERT_EQ(view.drawViewArray().size(), 2);
    const NoteInfoPtr after = view.blackboardArray().last();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->docid(), board);
    EXPECT_EQ(view.drawViewArray().last()->noteInfo(), after);
    EXPECT_EQ(view.getNoteInfo(board), after);
    // The shown whiteboard is the newest entry too.
    EXPECT_EQ(view.document(), after);
    EXPECT_EQ(view.getCustomDrawingViewdocId(board), view.drawViewArray().last());
    EXPECT_EQ(view.getCustomDrawingViewdocId(board + 100), nullptr);
    EXPECT_EQ(view.getNoteInfo(board + 100), nullptr);
}

TEST_F(DocViewClassTest, AnnotationsAreDrawnOnlyOnTheShownPage)
{
    const uint32_t pdf = showPdf();
    DocView &view = student().view;
    ASSERT_TRUE(view.document());
    ASSERT_EQ(view.document()->docid(), pdf);
    ASSERT_EQ(view.currentPageId(), 0);

    RtAnnoRectF onShown;
    RtAnnoRectF onOther;
    ASSERT_TRUE(teacher().facade->DocAddAnnotation(pdf, 0, &onShown));
    ASSERT_TRUE(teacher().facade->DocAddAnnotation(pdf, 1, &onOther));
    room.pump();

    const QString shownKey = NotePage::keyOf(onShown.m_annoId);
    const QString otherKey = NotePage::keyOf(onOther.m_annoId);
    EXPECT_TRUE(view.document()->queryPage(0)->hasKey(shownKey));
    EXPECT_TRUE(view.document()->queryPage(1)->hasKey(otherKey));
    EXPECT_TRUE(view.drawingView()->getModelById(shownKey));
    EXPECT_FALSE(view.drawingView()->getModelById(otherKey));

    // The page shown next brings its own annotation and not the first page's.
    ASSERT_TRUE(teacher().facade->DocGotoPage(pdf, 1, true));
    room.pump();
    ASSERT_EQ(view.currentPageId(), 1);
    EXPECT_TRUE(view.drawingView()->getModelById(otherKey));
    EXPECT_FALSE(view.drawingView()->getModelById(shownKey));
}

TEST_F(DocViewClassTest, ASingleRemovalRedrawsNowAndOnceMore)
{
    const uint32_t board = showWhiteboard();
    DocView &view = student().view;
    std::vector<RtAnnoRectF> rects(1000);
    for (RtAnnoRectF &rect : rects)
        ASSERT_TRUE(teacher().facade->DocAddAnnotation(board, 0, &rect));
    room.pump();
    ASSERT_EQ(view.drawingView()->drawLayerModels().size(), rects.size());

    for (RtAnnoRectF &rect : rects)
        ASSERT_TRUE(teacher().facade->DocRemoveAnnotation(board, 0, &rect));
    room.pump();

    EXPECT_TRUE(view.drawingView()->drawLayerModels().empty());
    EXPECT_TRUE(view.document()->defaultPage()->annosArray().empty());
    // A burst of removals redraws once at once and once when the burst is over.
    EXPECT_EQ(view.redrawCount(), 1);
    EXPECT_TRUE(TestWait::until([&] { return view.redrawCount() >= 2; }));
    // Nothing marks the end of the burst's timer: a short quiet spell shows no third redraw.
    TestWait::quietFor(300);
    EXPECT_EQ(view.redrawCount(), 2);
}

TEST_F(DocViewClassTest, ClearingAPageEmptiesItAtOnceWithoutATimer)
{
    const uint32_t board = showWhiteboard();
    DocView &view = student().view;
    RtAnnoRectF rect;
    ASSERT_TRUE(teacher().facade->DocAddAnnotation(board, 0, &rect));
    room.pump();
    ASSERT_EQ(view.drawingView()->drawLayerModels().size(), 1u);

    ASSERT_TRUE(teacher().facade->DocRemoveAllAnnotation(board, 0));
    room.pump();

    EXPECT_TRUE(view.drawingView()->drawLayerModels().empty());
    EXPECT_EQ(view.redrawCount(), 1);
    // No timer was started that a later event could mark the end of: a short quiet spell.
    TestWait::quietFor(300);
    EXPECT_EQ(view.redrawCount(), 1);
}

TEST_F(DocViewClassTest, ARemovalForTheKindNotShownReachesItsPageStore)
{
    const uint32_t pdf = showPdf();
    DocView &view = student().view;
    RtAnnoRectF rect;
    ASSERT_TRUE(teacher().facade->DocAddAnnotation(pdf, 0, &rect));
    room.pump();
    const NoteInfoPtr entry = view.strip()->queryNoteByDoc(pdf, false);
    ASSERT_TRUE(entry);
    const QString key = NotePage::keyOf(rect.m_annoId);
    ASSERT_TRUE(entry->queryPage(0)->hasKey(key));

    // The class moves to a whiteboard; the document's annotation is erased meanwhile.
    showWhiteboard();
    ASSERT_EQ(view.switchDocKind(), QStringLiteral("blackBoard"));
    ASSERT_TRUE(teacher().facade->DocRemoveAnnotation(pdf, 0, &rect));
    room.pump();

    EXPECT_FALSE(entry->queryPage(0)->hasKey(key));
    // Back on the document, it does not come back.
    ASSERT_TRUE(teacher().facade->DocGotoPage(pdf, 0, true));
    room.pump();
    EXPECT_FALSE(view.drawingView()->getModelById(key));
}

TEST_F(DocViewClassTest, ClosingADocumentPublishedAfterOpeningRemovesItsTab)
{
    const uint32_t pdf = showPdf();
    DocView &view = teacher().view;
    // Opened unpublished, published afterwards: the entry still says unpublished.
    ASSERT_TRUE(view.strip()->queryNoteByDoc(pdf, false));
    ASSERT_FALSE(view.documents().first()->isPublish());

    ASSERT_TRUE(teacher().facade->DocClose(pdf, false));
    room.pump();

    EXPECT_TRUE(view.documents().isEmpty());
    EXPECT_FALSE(view.strip()->queryNoteByDoc(pdf, false));
    EXPECT_FALSE(student().view.strip()->queryNoteByDoc(pdf, false));
    EXPECT_FALSE(view.document());
}

TEST_F(DocViewClassTest, ThePresentersPagesReachTheClassWhileSyncIsOn)
{
    const uint32_t pdf = showPdf();
    DocView &mine = teacher().view;
    DocView &theirs = student().view;
    mine.setMyUserInfo(TeacherId);
    ASSERT_EQ(theirs.currentPageId(), 0);

    mine.gotonextpage();
    room.pump();
    EXPECT_EQ(mine.currentPageId(), 1);
    EXPECT_EQ(theirs.currentPageId(), 1);
    EXPECT_EQ(mine.pageTextField()->text(), QStringLiteral("2/2"));

    // On the last page without a further step nothing is asked.
    g_lines.clear();
    mine.gotonextpage();
    room.pump();
    EXPECT_EQ(linesStartingWith("gotopage:"), 0);
    EXPECT_EQ(mine.currentPageId(), 1);

    mine.gotprepage();
    room.pump();
    EXPECT_EQ(theirs.currentPageId(), 0);
    // On the first page going back asks for the first page again.
    g_lines.clear();
    mine.gotprepage();
    room.pump();
    EXPECT_EQ(linesStartingWith("docId:"), 1);
    EXPECT_EQ(mine.currentPageId(), 0);
    EXPECT_EQ(theirs.currentPageId(), 0);
    (void) pdf;
}

TEST_F(DocViewClassTest, PausedSyncMovesOnlyThePresentersView)
{
    showPdf();
    DocView &mine = teacher().view;
    DocView &theirs = student().view;
    mine.setMyUserInfo(TeacherId);
    ASSERT_FALSE(mine.penBtn()->isHidden());

    mine.turnOrStopThePage();
    room.pump();
    EXPECT_FALSE(mine.isSync());
    EXPECT_FALSE(mine.syncTipView()->isHidden());
    EXPECT_TRUE(mine.penBtn()->isHidden());
    EXPECT_EQ(mine.setView()->width(), 230);
    EXPECT_EQ(mine.syncBtn()->toolTip(), QStringLiteral("恢复同步"));

    mine.gotonextpage();
    room.pump();
    EXPECT_EQ(mine.currentPageId(), 1);
    EXPECT_EQ(theirs.currentPageId(), 0);

    // Resuming brings the class to the presenter's page.
    mine.turnOrStopThePage();
    room.pump();
    EXPECT_TRUE(mine.isSync());
    EXPECT_TRUE(mine.syncTipView()->isHidden());
    EXPECT_EQ(mine.setView()->width(), 460);
    EXPECT_EQ(theirs.currentPageId(), 1);
}

// Each control of the full bar lies inside the bar, and a press on its centre reaches it: paused
// and resumed, so the presenter who paused can always resume.
TEST_F(DocViewClassTest, ThePausedBarHoldsThePageLockAndSyncButtons)
{
    showPdf();
    DocView &mine = teacher().view;
    mine.setMyUserInfo(TeacherId);
    const auto controls = [&mine] {
        return QList<QWidget *>{mine.scaleBtn(),
                                mine.prePageBtn(),
                                mine.pageTextField(),
                                mine.nextPageBtn(),
                                mine.thumbnailBtn(),
                                mine.lockBtn(),
                                mine.syncBtn()};
    };
    const auto expectReachable = [&](const char *state) {
        QWidget *bar = mine.setView();
        for (QWidget *control : controls()) {
            SCOPED_TRACE(std::string(state) + " " + control->objectName().toStdString());
            ASSERT_FALSE(control->isHidden());
            EXPECT_TRUE(bar->rect().contains(control->geometry()));
            const QPoint centre = control->mapTo(&mine, control->rect().center());
            EXPECT_EQ(mine.childAt(centre), control);
        }
        // No two controls share a spot.
        const QList<QWidget *> all = controls();
        for (int i = 0; i < all.size(); ++i) {
            for (int j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(all[i]->geometry().intersects(all[j]->geometry()))
                    << state << " " << all[i]->objectName().toStdString() << " "
                    << all[j]->objectName().toStdString();
        }
    };

    expectReachable("synchronised");
    QTest::mouseClick(mine.syncBtn(), Qt::LeftButton);
    room.pump();
    ASSERT_FALSE(mine.isSync());
    ASSERT_EQ(mine.setView()->width(), 230);
    expectReachable("paused");
    // The tip's text comes from the string table, where its default is empty: never the key.
    EXPECT_EQ(mine.syncTipLabel()->text().toStdString(), "");

    // The press that resumes lands on the sync button where the presenter sees it.
    const QPoint centre = mine.syncBtn()->mapTo(&mine, mine.syncBtn()->rect().center());
    QWidget *hit = mine.childAt(centre);
    ASSERT_EQ(hit, mine.syncBtn());
    QTest::mouseClick(hit, Qt::LeftButton);
    room.pump();
    EXPECT_TRUE(mine.isSync());
    EXPECT_EQ(mine.setView()->width(), 460);
    expectReachable("resumed");
}

TEST_F(DocViewClassTest, AStudentsPageMoveMovesOnlyTheirOwnView)
{
    const uint32_t pdf = showPdf();
    DocView &theirs = student().view;
    ASSERT_TRUE(theirs.document());

    // The service refuses a move for the class from a student: nothing changes anywhere.
    EXPECT_FALSE(student().facade->DocGotoPage(pdf, 1, true));
    room.pump();
    EXPECT_EQ(theirs.currentPageId(), 0);
    EXPECT_EQ(teacher().view.currentPageId(), 0);

    // The student's own page button asks for their view alone.
    theirs.gotonextpage();
    room.pump();
    EXPECT_EQ(theirs.currentPageId(), 1);
    EXPECT_EQ(teacher().view.currentPageId(), 0);
}

TEST_F(DocViewClassTest, AStudentsNewWhiteboardAndCloseAreRefused)
{
    const uint32_t board = showWhiteboard();
    EXPECT_FALSE(student().facade->DocNewBlackboard("mine", 64, true, true));
    EXPECT_FALSE(student().facade->DocClose(board, true));
    room.pump();
    EXPECT_EQ(teacher().view.blackboardArray().size(), 2);
    EXPECT_EQ(student().view.blackboardArray().size(), 2);
    EXPECT_EQ(student().view.blackboardArray().last()->docid(), board);
}

TEST_F(DocViewClassTest, EachClosedWhiteboardLeavesTheRightOneCurrent)
{
    // Four whiteboards (the class's own and three added); the class is on position 1.
    showWhiteboard();
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(teacher().facade->DocNewBlackboard("板", 64, false, true));
    room.pump();
    DocView &view = student().view;
    ASSERT_EQ(view.blackboardArray().size(), 4);
    const auto idAt = [&](int i) { return view.blackboardArray().at(i)->docid(); };
    const uint32_t third = idAt(3);
    ASSERT_TRUE(teacher().facade->DocGotoPage(idAt(1), 0, true));
    room.pump();
    ASSERT_EQ(view.blackboardIndex(), 1);

    // Closing position 3 while 1 is shown makes position 0 current.
    ASSERT_TRUE(teacher().facade->DocClose(third, true));
    room.pump();
    EXPECT_EQ(view.blackboardArray().size(), 3);
    EXPECT_EQ(view.blackboardIndex(), 0);
}

TEST_F(DocViewClassTest, AReceivedPictureIsFetchedOnceAndAnnounced)
{
    QTemporaryDir cache;
    PictureCache::setFolderForTests(cache.path());
    const uint32_t board = showWhiteboard();
    DocView &view = student().view;

    QTemporaryDir downloads;
    int requests = 0;
    QByteArray body;
    view.setRequest([&](const QString &path, const QVariantMap &params, DocView::Completion done) {
        ++requests;
        EXPECT_EQ(path, QStringLiteral("/info/download/doc"));
        const QString file = downloads.filePath(QStringLiteral("d%1").arg(requests));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(body);
        out.close();
        done(true, {{QStringLiteral("location"), QUrl::fromLocalFile(file).toString()}});
        (void) params;
    });
    int announced = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        &context, NotificationNames::CompleteDownload, [&](const QVariantMap &) { ++announced; });

    const auto sendPicture = [&](const std::string &key) {
        RtAnnoPicF pic;
        pic.m_url = "http://127.0.0.1/info/download/doc?imageKey=" + key;
        EXPECT_TRUE(teacher().facade->DocAddAnnotation(board, 0, &pic));
        room.pump();
    };

    // A body that is no picture is not kept, and nothing is announced (once every download
    // has been moved into place and its answer delivered).
    body = "<html>not found</html>";
    sendPicture("KEY_1");
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(announced, 0);
    EXPECT_TRUE(PictureCache::existingFileForAddress("x?imageKey=KEY_1").isEmpty());

    QBuffer png(&body);
    body.clear();
    png.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&png, "PNG");
    sendPicture("KEY_1");
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(TestWait::until([&] { return announced == 1; }));
    const QString cached = PictureCache::fileForKey(QStringLiteral("KEY_1"));
    ASSERT_TRUE(QFile::exists(cached));
    QFile stored(cached);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), body);
    // Only the picture is left in the cache folder: the staging file was renamed into place.
    EXPECT_EQ(QDir(cache.path()).entryList(QDir::Files), QStringList{QStringLiteral("KEY_1.jpg")});

    // Cached already: no request and no announcement.
    sendPicture("KEY_1");
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(announced, 1);

    // A key that may not name a file is not fetched.
    sendPicture("../KEY_1");
    sendPicture(std::string(129, 'k'));
    EXPECT_EQ(requests, 2);
    PictureCache::setFolderForTests(QString());
}

// --- records the view is handed directly ------------------------------------------------------------

namespace {

// A document record as the library would hand it, with its pages; ids the service never gave.
struct Record
{
    RtDocument doc;
    std::vector<std::unique_ptr<RtPage>> pages;

    Record(uint32_t id,
           const std::string &name,
           int32_t type,
           int pageCount,
           int16_t w = 800,
           int16_t h = 600)
    {
        doc.m_docId = id;
        doc.m_name = name;
        doc.m_type = type;
        for (int i = 0; i < pageCount; ++i) {
            pages.push_back(std::make_unique<RtPage>());
            pages.back()->m_pageId = uint32_t(i);
            pages.back()->m_width = w;
            pages.back()->m_height = h;
            doc.m_pages.push_back(pages.back().get());
        }
    }
};

QStringList names(const QList<NoteInfoPtr> &entries)
{
    QStringList list;
    for (const NoteInfoPtr &e : entries)
        list.append(e->name());
    return list;
}

} // namespace

TEST_F(DocViewClassTest, AnUploadPlaceholderGivesWayToItsDocumentInPlace)
{
    DocView &view = teacher().view;
    view.OnDocUploadStatus("/home/me/a.pdf", 0, 0);
    view.OnDocUploadStatus("/home/me/课 件.pdf", 1, 40);
    ASSERT_EQ(names(view.documents()), (QStringList{"课 件.pdf", "a.pdf"}));
    EXPECT_EQ(view.documents().first()->status(), 0); // a new name starts at 0 %
    EXPECT_EQ(view.documents().first()->percent(), 0);

    view.OnDocUploadStatus("/home/me/课 件.pdf", 2, 50);
    EXPECT_EQ(view.documents().first()->status(), 2);
    EXPECT_EQ(view.documents().first()->percent(), 50);

    // The document's name arrives percent-escaped; it takes the placeholder's place.
    Record record(9001, "%E8%AF%BE%20%E4%BB%B6.pdf", 7, 2);
    view.OnDocOpened(&record.doc);
    ASSERT_EQ(view.documents().size(), 2);
    EXPECT_EQ(view.documents().first()->doc(), &record.doc);
    EXPECT_EQ(view.documents().first()->status(), 3);
    EXPECT_FALSE(view.strip()->queryNoteByDoc(9001, false)); // not published

    // A failed upload stays; the next upload of the same name gets a new placeholder.
    view.OnDocUploadStatus("/home/me/a.pdf", 4, 0);
    view.OnDocUploadStatus("/home/me/a.pdf", 0, 0);
    EXPECT_EQ(names(view.documents()),
              (QStringList{"a.pdf", "%E8%AF%BE%20%E4%BB%B6.pdf", "a.pdf"}));
    EXPECT_EQ(view.documents().at(2)->status(), 4);
}

TEST_F(DocViewClassTest, BadRecordsAndEventsChangeNothingAndCrashNothing)
{
    DocView &view = student().view;
    // The class's whiteboard is what the view shows before.
    const NoteInfoPtr shown = view.document();
    const float scale = view.getImageScale();
    // A document without pages, one with empty pages, a name that is not UTF-8 and stray escapes.
    Record empty(9101, "empty.pdf", 7, 0);
    Record flat(9102, "flat%zz%.pdf", 7, 1, 0, -4);
    Record broken(9103, std::string("\xff\xfe bad", 6), 7, 1);
    empty.doc.m_published = flat.doc.m_published = broken.doc.m_published = 1;
    for (Record *r : {&empty, &flat, &broken})
        view.OnDocOpened(&r->doc);
    EXPECT_EQ(view.documents().size(), 3);
    EXPECT_EQ(view.strip()->notes().size(), 3);

    // Events for documents and pages the library does not know.
    view.OnDocGotoPage(9102, 0, 0);
    view.OnDocGotoPage(424242, 3, 0);
    view.OnDocPageReady(9102, flat.pages.front().get());
    view.OnDocPageReady(424242, nullptr);
    RtAnnoRectF rect;
    rect.m_annoId = 5;
    view.OnDocReceiveAnno(9102, 7, &rect);
    view.OnDocReceiveAnno(424242, 0, &rect);
    view.OnDocReceiveAnno(9102, 0, nullptr);
    view.OnDocRemoveAnno(9102, 9, 5);
    view.OnDocRemoveAnno(424242, 0, 0);
    view.OnDocPublish(424242, true, true, false);
    view.OnDocClosed(424242);
    // Extra info that is not Base64, empty, or for an unknown document.
    view.OnDocExtInfo(9102, "%%%not base64%%%");
    view.OnDocExtInfo(9102, "");
    view.OnDocExtInfo(424242, "eyJmbGFnIjoiYWJjIn0=");
    view.OnDocUploadStatus("", 1, 10);
    view.OnDocUploadStatus("../../..", 1, 10);
    view.drawViewEnd(&rect);
    view.gotonextpage();
    view.gotprepage();

    EXPECT_EQ(view.documents().size(), 5); // the two upload placeholders joined
    EXPECT_EQ(view.strip()->notes().size(), 3);
    EXPECT_EQ(view.document(), shown);
    EXPECT_FLOAT_EQ(view.getImageScale(), scale);
}

TEST_F(DocViewClassTest, ExtraInfoGivesTheDocumentItsThumbnailFlag)
{
    DocView &view = student().view;
    Record record(9201, "a.pdf", 7, 2);
    view.OnDocOpened(&record.doc);
    QStringList fetched;
    view.setRequest([&](const QString &, const QVariantMap &params, DocView::Completion) {
        fetched.append(params.value("imageKey").toString());
    });
    const QByteArray info = QByteArray("{\"name\":\"a\",\"flag\":\"abc\"}").toBase64();
    view.OnDocExtInfo(9201, info.toStdString());
    EXPECT_EQ(view.documents().first()->flag(), QStringLiteral("abc"));
    EXPECT_EQ(fetched, (QStringList{"9201_0_abc", "9201_1_abc"}));

    // A flag that may not name a file fetches nothing.
    fetched.clear();
    view.OnDocExtInfo(9201, QByteArray("{\"flag\":\"../x\"}").toBase64().toStdString());
    EXPECT_EQ(view.documents().first()->flag(), QStringLiteral("../x"));
    EXPECT_TRUE(fetched.isEmpty());
}

TEST_F(DocViewClassTest, AReconnectForgetsEverythingAndSwitchesThePointerOff)
{
    showPdf();
    DocView &view = teacher().view;
    view.OnDocUploadStatus("/x/b.pdf", 1, 10);
    ASSERT_EQ(view.documents().size(), 2);
    ASSERT_EQ(view.strip()->notes().size(), 1);
    view.setToolbarKind(QStringLiteral("pointer"));

    view.networkReconnect();

    EXPECT_TRUE(view.documents().isEmpty());
    EXPECT_TRUE(view.blackboardArray().isEmpty());
    EXPECT_TRUE(view.drawViewArray().isEmpty());
    EXPECT_TRUE(view.strip()->notes().isEmpty());
    EXPECT_FALSE(view.document());
    EXPECT_EQ(view.currentPageId(), 0);
    EXPECT_EQ(view.toolbarKind(), QStringLiteral("unpointer"));
    EXPECT_TRUE(view.blackboard()->isHidden());

    view.setToolbarKind(QStringLiteral("annoPen"));
    view.networkReconnect();
    EXPECT_EQ(view.toolbarKind(), QStringLiteral("annoPen"));
}

TEST_F(DocViewClassTest, TheLockedBarHangsFromTheTopEdge)
{
    DocView &view = student().view;
    view.resetDocView();
    // All three bars hidden: the student's bar is placed; locked, its lower edge 40 below the top.
    view.setView()->hide();
    view.nopreSetView()->hide();
    view.stuAnnoSetView()->hide();
    view.resetDocView();
    const QRectF frame = view.frameOf(view.stuAnnoSetView());
    EXPECT_EQ(frame.y(), 600 - 40);
    EXPECT_EQ(frame.x(), (800 - frame.width()) / 2);
}

TEST_F(DocViewClassTest, AResizeOfAnyWindowRestartsAnnotationIds)
{
    DocView &view = student().view;
    view.drawingView()->setAnnoId(57);
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.resize(300, 120);
    EXPECT_TRUE(TestWait::until([&] { return view.drawingView()->annoId() == 1; }));
}

TEST_F(DocViewClassTest, AStudentWithoutRightsSeesOnlyTheViewerBar)
{
    showPdf();
    DocView &view = student().view;
    view.setMyUserInfo(StudentId);
    EXPECT_FALSE(view.nopreSetView()->isHidden());
    EXPECT_TRUE(view.setView()->isHidden());
    EXPECT_TRUE(view.stuAnnoSetView()->isHidden());
    EXPECT_EQ(view.nopreSetView()->width(), 180);
    EXPECT_EQ(view.frameOf(view.nopreSetView()).y(), 600 - 40);
    EXPECT_TRUE(view.prePageBtn()->isHidden());
    EXPECT_TRUE(view.thumbnailBtn()->isHidden());

    // The page keys do nothing on a student's bar.
    g_lines.clear();
    view.keyDownChangePage(false);
    EXPECT_EQ(linesStartingWith("docId:"), 0);
}
