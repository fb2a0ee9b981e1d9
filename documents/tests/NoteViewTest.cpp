/*
 * Drives the document tab strip through a recording host and a class of connected members, and
 * checks the tabs, their order and what a click sets off. The strip asks the host who the user is
 * and what kind of document is shown, and tells it what to switch to; it gets the member's facade
 * for what concerns the whole class. Local tests read the host's calls or the tabs. Tests that
 * look at another member publish a document first and call pump() before reading what that member
 * received. The presenter has to be set before the click or update that depends on it.
 */
#include "documents/NoteView.h"
#include "documents/NoteViewHost.h"
#include "documents/tests/DocClassFixture.h"

#include <QTest>

#include <memory>

namespace {

// The document area as the strip sees it: every call written down.
class FakeHost : public NoteViewHost
{
public:
    // Null means there is no user record yet. The pointer is borrowed, so a test keeps the record
    // alive while the strip may ask for it.
    const UserInfo *me = nullptr;
    bool preview = false;
    bool sync = true;
    QString kind = "document";
    NoteInfoPtr board;
    QStringList calls;

    const UserInfo *myUser() const override { return me; }
    bool previewDoc() const override { return preview; }
    bool isSync() const override { return sync; }
    void setDrawingAnnoId(int64_t annoId) override { calls << QString("annoId %1").arg(annoId); }
    QString switchDocKind() const override { return kind; }
    void switchDocuments(const QString &k) override
    {
        // Keeping the new kind makes switchDocKind() answer with it from now on. The whiteboard
        // test needs this: its second click must find the board already showing.
        kind = k;
        calls << "switch " + k;
    }
    NoteInfoPtr currentBlackboard() const override { return board; }
};

// A library document record with pages 0 … pages − 1, owned by the test.
struct LocalNoteDoc
{
    // The page list in doc holds bare pointers into pages. Each page has its own heap allocation,
    // so the vector can grow without moving a page that doc already points to.
    RtDocument doc;
    std::vector<std::unique_ptr<RtPage>> pages;

    LocalNoteDoc(uint32_t id, int32_t type, int pageCount = 1)
    {
        doc.m_docId = id;
        doc.m_type = type;
        for (int i = 0; i < pageCount; ++i) {
            pages.push_back(std::make_unique<RtPage>());
            pages.back()->m_pageId = uint32_t(i);
            doc.m_pages.push_back(pages.back().get());
        }
    }
    // The note is built on the address of doc, so this struct has to stay where it is while the
    // note is in use. The width test therefore holds its documents by unique_ptr.
    NoteInfoPtr note(const QString &name)
    {
        auto info = std::make_shared<NoteInfo>(&doc);
        info->setName(name);
        return info;
    }
};

// Reads the tabs in the order of noteButtons(). Names alone cannot tell two documents of the same
// name apart.
QStringList names(const NoteView &strip)
{
    QStringList out;
    for (const DocNoteView *tab : strip.noteButtons())
        out << tab->note()->name();
    return out;
}

class NoteViewTest : public DocClassTest
{
protected:
    void SetUp() override
    {
        DocClassTest::SetUp();
        strip = std::make_unique<NoteView>(nullptr, teacher->facade.get());
        strip->setHost(&host);
        host.me = teacher->facade->getMyUserInfo();
        // A strip 770 wide leaves 700 for the title view, the width that the tabs divide among
        // themselves in the first test.
        strip->resize(770, 25);
        strip->resetView(); // as the room does after each layout
    }
    void TearDown() override
    {
        // The strip was given a bare pointer to the teacher's facade, so it goes before the base
        // class takes the class down.
        strip.reset();
        DocClassTest::TearDown();
    }

    FakeHost host;
    std::unique_ptr<NoteView> strip;
};

} // namespace

TEST_F(NoteViewTest, TabsShareTheAreaBetween160And36Wide)
{
    // The width is 700 divided by the number of tabs, rounded down and held between 36 and 160.
    // Four tabs would get 175 and are cut to 160, five get 140, nineteen get 36 (700 / 19 = 36.8),
    // and thirty would get 23 but stay at 36, so the last ones run past the title view.
    const struct
    {
        int tabs;
        int width;
    } cases[] = {{1, 160}, {4, 160}, {5, 140}, {19, 36}, {30, 36}};
    for (const auto &c : cases) {
        strip->clear();
        std::vector<std::unique_ptr<LocalNoteDoc>> docs;
        for (int i = 0; i < c.tabs; ++i) {
            docs.push_back(std::make_unique<LocalNoteDoc>(uint32_t(100 + i), 7));
            // The number is padded to two digits so that sorting by name gives the order of
            // adding: doc02 comes before doc10, where doc2 would not.
            strip->addDocuments(docs.back()->note(QString("doc%1.pdf").arg(i, 2, 10, QChar('0'))));
        }
        ASSERT_EQ(strip->titleView()->width(), 700);
        ASSERT_EQ(strip->noteButtons().size(), c.tabs);
        for (int i = 0; i < c.tabs; ++i) {
            const DocNoteView *tab = strip->noteButtons().at(i);
            // Tabs touch without a gap. At 140 wide, the third tab starts at 280, its name is 105
            // wide, its close button starts at 120 and its separator takes the last column, 139.
            // At 36 wide the name keeps a single pixel.
            EXPECT_EQ(tab->geometry(), QRect(i * c.width, 0, c.width, 26)) << c.tabs;
            EXPECT_EQ(tab->nameField()->width(), c.width - 35) << c.tabs;
            EXPECT_EQ(tab->closeButton()->x(), c.width - 20) << c.tabs;
            EXPECT_EQ(tab->separator()->x(), c.width - 1) << c.tabs;
        }
        // Empties the strip while docs still exists, since the records go away at the end of each
        // pass.
        strip->clear();
    }
}

TEST_F(NoteViewTest, TabsKeepOneStrictOrder)
{
    LocalNoteDoc board32(1, 32), pptB(2, 1), pptA(3, 10), pdfA(4, 7), other(5, 48), sameName(6, 7);
    // A typed null is needed because a NoteInfo can be made from a document or from a media item;
    // a bare nullptr would not say which.
    RtDocument *none = nullptr;
    LiveodItem media1, media2;
    media1.m_id = "m1*7.mp4";
    media1.m_name = "b-movie";
    media2.m_id = "m2*7.mp4";
    media2.m_name = "a-movie";
    // The list starts unsorted. It holds two media files, a note without a document, and two PDFs
    // that share a name and differ only in document id.
    const std::vector<NoteInfoPtr> entries = {
        std::make_shared<NoteInfo>(&media1),
        other.note("aaa"),
        pptB.note("b.ppt"),
        std::make_shared<NoteInfo>(none),
        board32.note("zzz"),
        pdfA.note("a.pdf"),
        pptA.note("\xc3\xa9.ppt"), // é: its first byte sorts after every ASCII byte
        sameName.note("a.pdf"),
        std::make_shared<NoteInfo>(&media2),
    };
    // Irreflexive, asymmetric and transitive on every pair and triple.
    for (const NoteInfoPtr &a : entries) {
        // std::sort has undefined behaviour when its comparison breaks these rules, for example
        // when an entry counts as less than itself.
        EXPECT_FALSE(NoteView::lessThan(*a, *a));
        for (const NoteInfoPtr &b : entries) {
            if (NoteView::lessThan(*a, *b)) {
                EXPECT_FALSE(NoteView::lessThan(*b, *a));
            }
            for (const NoteInfoPtr &c : entries) {
                if (NoteView::lessThan(*a, *b) && NoteView::lessThan(*b, *c)) {
                    EXPECT_TRUE(NoteView::lessThan(*a, *c));
                }
            }
        }
    }
    std::vector<NoteInfoPtr> sorted = entries;
    // std::sort does not keep equal entries in their old order, so the two a.pdf notes land
    // predictably only because lessThan also compares their ids.
    std::sort(sorted.begin(), sorted.end(), [](const NoteInfoPtr &a, const NoteInfoPtr &b) {
        return NoteView::lessThan(*a, *b);
    });
    QStringList order;
    for (const NoteInfoPtr &e : sorted)
        order << QString("%1:%2").arg(e->name()).arg(e->docid());
    // The type counts before the name: zzz leads because its type is 32, and aaa of type 48
    // follows the PDFs and presentations. The two a.pdf notes are settled by ids 4 and 6. Media
    // files come next, by name, and the note without a document is last, with an empty name and id
    // 0.
    EXPECT_EQ(order,
              (QStringList{"zzz:1",
                           "a.pdf:4",
                           "a.pdf:6",
                           "b.ppt:2",
                           "\u00e9.ppt:3",
                           "aaa:5",
                           "a-movie:0",
                           "b-movie:0",
                           ":0"}));

    // The strip shows documents in that order whatever order they arrive in.
    for (int i : {2, 1, 5, 4, 6, 7})
        strip->addDocuments(entries[size_t(i)]);
    // Indices 0, 3 and 8 are left out above, the media files and the note without a document, so
    // six tabs remain.
    EXPECT_EQ(names(*strip), (QStringList{"zzz", "a.pdf", "a.pdf", "b.ppt", "\u00e9.ppt", "aaa"}));
}

TEST_F(NoteViewTest, AMediaFileGetsNoTabAndUnknownRemovalsChangeNothing)
{
    LiveodItem media;
    media.m_id = "m*1.mp4";
    strip->addDocuments(std::make_shared<NoteInfo>(&media));
    EXPECT_TRUE(strip->noteButtons().isEmpty());
    // The list of tabs could be empty while a stray widget stayed behind, so the title view's
    // children are checked too.
    EXPECT_TRUE(strip->titleView()->findChildren<DocNoteView *>().isEmpty());
    // Removing an id and clearing must both work on a strip that has no tabs.
    strip->removeDocNote(42);
    strip->clear();
    EXPECT_TRUE(strip->noteButtons().isEmpty());

    LocalNoteDoc doc(9, 7);
    strip->addDocuments(doc.note("x.pdf"));
    strip->removeDocNote(42);
    EXPECT_EQ(strip->noteButtons().size(), 1);
    strip->removeDocNote(9);
    EXPECT_TRUE(strip->noteButtons().isEmpty());
}

TEST_F(NoteViewTest, ClicksFollowTheClickRule)
{
    // The strip keeps the teacher's facade in every case; who is clicking is decided by the record
    // the host hands out and by its preview flag. The presenter is user 1, so the student, user 7,
    // can act only through preview.
    UserInfo teacherSide, studentSide;
    teacherSide.m_userId = 1;
    teacherSide.m_role = 1;
    studentSide.m_userId = 7;
    studentSide.m_role = 0;
    setPresenter(1); // the teacher presents
    // A missing record blocks the click even with preview on. Preview lets a student open the
    // document, but only the presenting teacher's click highlights the tab.
    const struct
    {
        const char *who;
        const UserInfo *me;
        bool preview;
        bool sync;
        QStringList calls;
        bool highlighted;
    } cases[] = {
        {"no record yet", nullptr, true, true, {}, false},
        {"student", &studentSide, false, true, {}, false},
        {"browsing student", &studentSide, true, true, {"annoId 1", "switch document"}, false},
        {"presenting teacher", &teacherSide, false, true, {"annoId 1", "switch document"}, true},
    };
    for (const auto &c : cases) {
        LocalNoteDoc doc(5, 7, 3);
        NoteInfoPtr note = doc.note("lesson.pdf");
        note->setCurrentPage(2);
        strip->clear();
        strip->addDocuments(note);
        // Cleared after the tab is added, so that the comparison sees only what the click itself
        // caused.
        host.calls.clear();
        host.me = c.me;
        host.preview = c.preview;
        strip->touchButtonView(note);
        EXPECT_EQ(host.calls, c.calls) << c.who;
        EXPECT_EQ(strip->noteButtons().first()->isHighlighted(), c.highlighted) << c.who;
        // The clicked note becomes the current document exactly in the cases where the host was
        // called; a refused click leaves it alone.
        EXPECT_EQ(strip->currentDoc() == note, !c.calls.isEmpty()) << c.who;
    }
}

TEST_F(NoteViewTest, CloseButtonsShowForAPresentingTeacherSideOnly)
{
    LocalNoteDoc a(1, 7), b(2, 1);
    strip->addDocuments(a.note("a.pdf"));
    // The strip is never shown here, so isVisible() would be false for every button.
    // isVisibleTo(tab) tells whether the button would appear if its tab did.
    const auto closeShown = [this] {
        QList<bool> shown;
        for (const DocNoteView *tab : strip->noteButtons())
            shown << tab->closeButton()->isVisibleTo(tab);
        return shown;
    };
    // Presenter ids are 1 for the teacher, 2 for the assistant and 7 for the student. Presenting
    // is not enough, as the student shows, and neither is being an assistant while someone else
    // presents.
    const struct
    {
        const char *who;
        DocMember *member;
        int64_t presenter;
        bool shown;
    } cases[] = {
        {"presenting assistant", assistant.get(), 2, true},
        {"assistant, teacher presents", assistant.get(), 1, false},
        {"presenting student", student.get(), 7, false},
        {"presenting teacher", teacher.get(), 1, true},
    };
    for (const auto &c : cases) {
        NoteView view(nullptr, c.member->facade.get());
        FakeHost memberHost;
        memberHost.me = c.member->facade->getMyUserInfo();
        view.setHost(&memberHost);
        view.addDocuments(a.note("a.pdf"));
        // The presenter changes between the two additions, so one tab is older than the change and
        // the other newer. After updatePresentor() both must show the same state.
        setPresenter(c.presenter);
        view.addDocuments(b.note("b.ppt"));
        view.updatePresentor();
        EXPECT_TRUE(
            view.noteButtons().first()->closeButton()->isVisibleTo(view.noteButtons().first())
            == c.shown)
            << c.who;
        EXPECT_TRUE(view.noteButtons().last()->closeButton()->isVisibleTo(view.noteButtons().last())
                    == c.shown)
            << c.who;
    }
    // The presenter passes on: updatePresentor hides them all.
    setPresenter(1);
    strip->updatePresentor();
    EXPECT_EQ(closeShown(), QList<bool>{true});
    setPresenter(7);
    strip->updatePresentor();
    EXPECT_EQ(closeShown(), QList<bool>{false});
    // The buttons are already hidden because user 7 presents; this step checks that an update
    // without a user record keeps them so.
    host.me = nullptr;
    strip->updatePresentor();
    EXPECT_EQ(closeShown(), QList<bool>{false});
}

TEST_F(NoteViewTest, TheCloseButtonWithdrawsThePublishedDocumentAtOnce)
{
    setPresenter(1);
    RtDocument *pdf = uploadPdf();
    ASSERT_TRUE(pdf);
    ASSERT_TRUE(teacher->facade->DocPublish(pdf->m_docId, true));
    pump();
    NoteInfoPtr note = std::make_shared<NoteInfo>(pdf);
    note->setName("two-pages.pdf");
    strip->addDocuments(note);
    // click() on a Qt button also works while the button is hidden, so its visibility has to be
    // checked separately.
    ASSERT_TRUE(strip->noteButtons().first()->closeButton()->isVisibleTo(strip.get()));
    // Drops what the student received for the publishing above, so that the line found later comes
    // from the close button.
    student->docs.lines.clear();

    strip->noteButtons().first()->closeButton()->click();
    pump();
    EXPECT_TRUE(strip->noteButtons().isEmpty());
    EXPECT_EQ(pdf->m_published, 0);
    EXPECT_TRUE(student->docs.has("publish " + std::to_string(pdf->m_docId) + " 1 0"))
        << testing::PrintToString(student->docs.lines);
}

TEST_F(NoteViewTest, APresentersClickMovesTheClassAndAStudentsOnlyItsOwnView)
{
    setPresenter(1);
    RtDocument *pdf = uploadPdf();
    ASSERT_TRUE(pdf);
    ASSERT_TRUE(teacher->facade->DocPublish(pdf->m_docId, true));
    pump();
    // The page number is the last part of the line. The teacher goes to page 1 and the student
    // later to page 0, so the two moves cannot be mistaken for each other.
    const std::string moved = "goto " + std::to_string(pdf->m_docId) + " 1";

    NoteInfoPtr note = std::make_shared<NoteInfo>(pdf);
    note->setCurrentPage(1);
    strip->addDocuments(note);
    student->docs.lines.clear();
    strip->touchButtonView(note);
    pump();
    EXPECT_TRUE(student->docs.has(moved)) << testing::PrintToString(student->docs.lines);

    // A student allowed to browse moves only the own view.
    RtDocument *seen = student->docs.document(pdf->m_docId);
    // The student has a record of its own for the same document id, and the student's strip has to
    // work on that one.
    ASSERT_TRUE(seen);
    NoteView studentStrip(nullptr, student->facade.get());
    FakeHost studentHost;
    studentHost.me = student->facade->getMyUserInfo();
    studentHost.preview = true;
    studentStrip.setHost(&studentHost);
    NoteInfoPtr studentNote = std::make_shared<NoteInfo>(seen);
    studentNote->setCurrentPage(0);
    studentStrip.addDocuments(studentNote);
    teacher->docs.lines.clear();
    studentStrip.touchButtonView(studentNote);
    pump();
    EXPECT_EQ(studentHost.calls, (QStringList{"annoId 1", "switch document"}));
    EXPECT_FALSE(studentStrip.noteButtons().first()->isHighlighted());
    // Had the student's click moved the class, the teacher would have received a goto to page 0 by
    // now, since pump() has run.
    EXPECT_FALSE(teacher->docs.has("goto " + std::to_string(pdf->m_docId) + " 0"));
}

TEST_F(NoteViewTest, TheWhiteboardButtonGoesToTheBoardAndPlainsTheTabs)
{
    LocalNoteDoc doc(5, 7), board(6, 48);
    strip->addDocuments(doc.note("a.pdf"));
    strip->openDoc(5);
    ASSERT_TRUE(strip->noteButtons().first()->isHighlighted());
    EXPECT_EQ(strip->noteButtons().first()->nameColor(), QColor(Qt::white));
    // The board has to be in place before the click, because the strip gets the current whiteboard
    // from the host.
    host.board = board.note("白板");
    strip->blackboardBtn()->click();
    EXPECT_EQ(host.calls, QStringList{"switch blackBoard"});
    EXPECT_FALSE(strip->noteButtons().first()->isHighlighted());
    EXPECT_EQ(strip->noteButtons().first()->nameColor(), QColor(123, 125, 128));
    // Already on whiteboards: no second switch.
    host.calls.clear();
    strip->blackboardBtn()->click();
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(NoteViewTest, NamesShowAsPlainText)
{
    LocalNoteDoc doc(5, 7);
    strip->addDocuments(doc.note("<b>x</b>.pdf"));
    const QLabel *name = strip->noteButtons().first()->nameField();
    // A QLabel left to detect the format itself would take this name for rich text and show a bold
    // x. text() returns the string as set either way, so the format needs its own check.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), "<b>x</b>.pdf");
}

TEST(NoteViewFilesTest, AvailableFilesByExactExtension)
{
    // Only what follows the last dot of the file name counts, and case matters: b.pdf.zip is a
    // zip, PDF in capitals is refused, and a dot in a folder name gives the file no extension.
    const struct
    {
        const char *path;
        bool available;
    } cases[] = {
        {"/a/b.pptx", true},
        {"b.pdf", true},
        {"b.PDF", false},
        {"b.dps", true},
        {"b", false},
        {"b.pdf.zip", false},
        {"/a.pdf/b", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteView::isAvaliableFile(c.path), c.available) << c.path;
}
