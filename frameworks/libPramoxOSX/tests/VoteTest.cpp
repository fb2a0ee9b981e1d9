/*
 * Exercises the life of a vote paper: added by a teacher, published, answered, ended, its results
 * published. Most tests drive teacher and student clients, call pump to deliver what the service
 * sent, and then compare the recorded event lines or the last paper each client received. Return
 * values are checked as well, since a refused call has to fail at the caller and leave no event
 * behind. Later tests go below the clients, calling the scoring function, the vote and behaviour
 * areas and the journal directly. Paper, question and option ids come from the service, so a test
 * normally adds a paper and reads it back before it can build answers.
 */
#include "frameworks/libPramoxOSX/src/BehaviourArea.h"
#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/VoteArea.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"

#include <sstream>

using VoteTest = ClassroomTest;

namespace {

// Builds a valid paper without ids: question 0 is a single choice, question 1 a multiple choice,
// each with options A, B and C of which A alone is right. Tests spoil or extend this one paper, so
// a change here shifts the counts they expect.
CVoteGroup paper(const std::string &title)
{
    CVoteGroup g;
    g.m_title = title;
    g.m_answerTime = 90;
    for (const char *type : {"single", "multi"}) {
        CVoteQuestion q;
        q.m_type = type;
        q.m_score = 5;
        q.m_text = std::string("question ") + type;
        for (int i = 0; i < 3; ++i) {
            CVoteAnswer a;
            a.m_text = std::string(1, char('A' + i));
            a.m_correct = i == 0;
            q.m_answers.push_back(a);
        }
        g.m_questions.push_back(q);
    }
    return g;
}

// Turns index pairs {question, option} into the ids a submission carries. Pass a paper that came
// back from the service, as one fresh from paper() has empty ids. Indexes are not checked, and
// repeated pairs are kept, which lets tests submit duplicates on purpose.
std::list<CVoteResultItem> choose(const CVoteGroup &g, std::vector<std::pair<int, int>> picks)
{
    std::list<CVoteResultItem> items;
    for (const auto &[q, a] : picks)
        items.push_back({g.m_questions[q].m_id, g.m_questions[q].m_answers[a].m_id, ""});
    return items;
}

} // namespace

TEST_F(VoteTest, PaperIsPublishedAnsweredEndedAndItsResultsPublished)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &cy = enter(3002, "Cy", "student");

    ASSERT_TRUE(ann->VoteAdd(paper("Quiz")));
    pump();
    // In the votes field a bar separates the questions and commas separate the options, so this
    // paper has two questions with three options each and no votes yet.
    EXPECT_EQ(ann.events.take(),
              std::vector<std::string>{
                  "OnVoteAdd paper-1 by=2001 published=0 deadline=0 results=0 votes=0,0,0|0,0,0"});
    EXPECT_TRUE(bo.events.lines().empty()); // students see papers once published
    // The copy keeps the ids the service assigned; the answers below are built from it even after
    // lastPaper has moved on.
    const CVoteGroup added = ann.events.lastPaper;
    EXPECT_EQ(added.m_ownerId, 2001);
    EXPECT_FALSE(added.m_questions[0].m_id.empty());
    EXPECT_FALSE(added.m_questions[1].m_answers[2].m_id.empty());

    ASSERT_TRUE(ann->VotePublish("paper-1", true));
    pump();
    EXPECT_TRUE(bo.events.has(
        "OnVotePublish paper-1 by=2001 published=1 deadline=0 results=0 votes=0,0,0|0,0,0"));
    EXPECT_TRUE(ann.events.has(
        "OnVotePublish paper-1 by=2001 published=1 deadline=0 results=0 votes=0,0,0|0,0,0"));
    // The second argument of VotePublish reaches the students as m_force.
    EXPECT_EQ(bo.events.lastPaper.m_force, 1);
    // Students answer without the key; the service scores their submissions.
    EXPECT_EQ(bo.events.lastPaper.m_questions[0].m_answers[0].m_correct, 0);
    EXPECT_EQ(ann.events.lastPaper.m_questions[0].m_answers[0].m_correct, 1);

    ASSERT_TRUE(bo->VoteSubmit("paper-1", choose(added, {{0, 0}, {1, 0}, {1, 2}})));
    ASSERT_TRUE(cy->VoteSubmit("paper-1", choose(added, {{0, 1}})));
    ASSERT_TRUE(cy->VoteSubmit("paper-1", choose(added, {{0, 0}}))); // replaces its first answer
    pump();
    // Bo chose A on the first question and A and C on the second. Cy's B was replaced by A, so the
    // first question counts 2,0,0 and the second 1,0,1. Had the replaced answer been kept, B would
    // show a vote.
    EXPECT_EQ(ann.events.matching("OnVoteSubmit").back(),
              "OnVoteSubmit paper-1 by=3002 published=1 deadline=0 results=0 votes=2,0,0|1,0,1");
    EXPECT_EQ(ann.events.lastPaper.m_questions[0].m_answers[0].m_userIds,
              (std::vector<int64_t>{3001, 3002}));
    EXPECT_TRUE(
        bo.events.matching("OnVoteSubmit").empty()); // other students' answers are not theirs

    ASSERT_TRUE(ann->VoteDeadline("paper-1"));
    // No pump comes between the end and this attempt, so the refusal must not depend on Bo having
    // received the end of the paper.
    EXPECT_FALSE(bo->VoteSubmit("paper-1", choose(added, {{0, 2}}))); // too late
    ASSERT_TRUE(ann->VotePublishResult("paper-1"));
    pump();
    EXPECT_TRUE(bo.events.has(
        "OnVoteDeadline paper-1 by=2001 published=1 deadline=1 results=0 votes=2,0,0|1,0,1"));
    EXPECT_TRUE(bo.events.has(
        "OnVotePublishResult paper-1 by=2001 published=1 deadline=1 results=1 votes=2,0,0|1,0,1"));
    // Students learn how many chose an option, not who.
    EXPECT_EQ(bo.events.lastPaper.m_questions[0].m_answers[0].m_userIds,
              (std::vector<int64_t>{0, 0}));
    EXPECT_EQ(ann.events.lastPaper.m_questions[0].m_answers[0].m_userIds,
              (std::vector<int64_t>{3001, 3002}));

    ASSERT_TRUE(ann->VoteAddThirdUrl("https://survey.example/1"));
    ASSERT_TRUE(ann->VoteDel("paper-1"));
    ann->VoteClose();
    pump();
    EXPECT_TRUE(cy.events.has("OnVotePostUrl https://survey.example/1 by=2001"));
    EXPECT_EQ(cy.events.matching("OnVoteDel").size(), 1u);
    EXPECT_TRUE(cy.events.has("OnVoteClose"));
}

TEST_F(VoteTest, StudentsMayOnlySubmitAndOnlyValidChoices)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(ann->VoteAdd(paper("Quiz")));
    pump();
    const CVoteGroup added = ann.events.lastPaper;
    EXPECT_FALSE(bo->VoteSubmit("paper-1", choose(added, {{0, 0}}))); // not published yet
    // Published from here on, so the refusals of Bo's submissions below are due to the paper id or
    // the choices, not to an unpublished paper.
    ASSERT_TRUE(ann->VotePublish("paper-1", false));

    EXPECT_FALSE(bo->VoteAdd(paper("Mine")));
    EXPECT_FALSE(bo->VotePublish("paper-1", false));
    EXPECT_FALSE(bo->VoteDeadline("paper-1"));
    EXPECT_FALSE(bo->VotePublishResult("paper-1"));
    EXPECT_FALSE(bo->VoteDel("paper-1"));
    EXPECT_FALSE(bo->VoteAddThirdUrl("http://x"));
    std::string exported;
    EXPECT_FALSE(bo->VoteExport(exported));
    EXPECT_FALSE(bo->VoteSubmit("paper-9", {}));
    // Neither id belongs to the paper.
    EXPECT_FALSE(bo->VoteSubmit("paper-1", {{"q-x", "a-x", ""}}));
    EXPECT_FALSE(
        bo->VoteSubmit("paper-1", choose(added, {{0, 0}, {0, 1}}))); // two on single choice
    // Several options are allowed on question 1, but the same one may not be named twice.
    EXPECT_FALSE(bo->VoteSubmit("paper-1", choose(added, {{1, 0}, {1, 0}})));
    EXPECT_FALSE(ann->VotePublish("paper-9", false));
    pump();
    // The refused calls must leave no trace: no submission is announced, and the one paper added
    // is Ann's own.
    EXPECT_EQ(ann.events.matching("OnVoteSubmit").size(), 0u);
    EXPECT_EQ(ann.events.matching("OnVoteAdd").size(), 1u);
}

TEST_F(VoteTest, BadPapersAreRefusedAndAnEditKeepsThePapersState)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    CVoteGroup bad = paper("x");
    bad.m_questions[0].m_type = "essay";
    EXPECT_FALSE(ann->VoteAdd(bad));
    // These two bytes are an overlong encoding, which is not valid UTF-8.
    bad = paper("\xC0\xAF");
    EXPECT_FALSE(ann->VoteAdd(bad));
    bad = paper("x");
    // Nine options, the six that resize appends being blank.
    bad.m_questions[0].m_answers.resize(9);
    EXPECT_FALSE(ann->VoteAdd(bad));
    bad = paper("x");
    bad.m_questions.resize(40, bad.m_questions[0]);
    for (auto &q : bad.m_questions)
        q.m_text = std::string(60 * 1024, 'q'); // each stem may be long, the paper not endless
    EXPECT_FALSE(ann->VoteAdd(bad));
    bad = paper("x");
    bad.m_id = "paper-77"; // an edit of a paper that does not exist
    EXPECT_FALSE(ann->VoteAdd(bad));

    // This paper is addressed as paper-1 right away, so the refused ones above must not have used
    // up a number.
    ASSERT_TRUE(ann->VoteAdd(paper("Quiz")));
    ASSERT_TRUE(ann->VotePublish("paper-1", false));
    // An add that carries an existing id is an edit. The edit does not set the published flag or
    // the owner, so the values checked below have to come from the stored paper.
    CVoteGroup edit = paper("Quiz v2");
    edit.m_id = "paper-1";
    ASSERT_TRUE(ann->VoteAdd(edit));
    pump();
    EXPECT_EQ(ann.events.lastPaper.m_title, "Quiz v2");
    EXPECT_EQ(ann.events.lastPaper.m_published, 1);
    EXPECT_EQ(ann.events.lastPaper.m_ownerId, 2001);
}

// Titles, stems and option texts are held to the editor's 200 UTF-16 units; a character beyond
// U+FFFF counts two, as the editor counts it.
TEST_F(VoteTest, VoteTextsAreHeldToTheEditorsLimit)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    const std::string han = "\xE9\xA2\x98";       // one unit, three bytes
    const std::string emoji = "\xF0\x9F\x98\x80"; // two units, four bytes
    const auto times = [](const std::string &text, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += text;
        return out;
    };
    // One text placed in one part of an otherwise valid paper, and whether the service takes it.
    struct Case
    {
        const char *what;
        int part; // 0 the title, 1 a stem, 2 an option text
        std::string text;
        bool taken;
    };
    // The pairs sit on either side of the limit and tell units from bytes and characters. 200
    // Chinese characters are 600 bytes and still pass. 100 emoji are 200 units and pass, while one
    // more letter makes 201 units and fails although that is just 101 characters.
    const Case cases[] = {
        {"a title of 200 letters", 0, std::string(200, 't'), true},
        {"a title of 201 letters", 0, std::string(201, 't'), false},
        {"a stem of 200 Chinese characters", 1, times(han, 200), true},
        {"a stem of 201 Chinese characters", 1, times(han, 201), false},
        {"a stem of a million letters", 1, std::string(1000000, 'q'), false},
        {"a stem of 100 emoji", 1, times(emoji, 100), true},
        {"a stem of 100 emoji and a letter", 1, times(emoji, 100) + "q", false},
        {"an option of 200 letters", 2, std::string(200, 'o'), true},
        {"an option of 201 letters", 2, std::string(201, 'o'), false},
    };
    for (const Case &c : cases) {
        CVoteGroup g = paper("Quiz");
        if (c.part == 0)
            g.m_title = c.text;
        else if (c.part == 1)
            g.m_questions[1].m_text = c.text;
        else
            g.m_questions[0].m_answers[2].m_text = c.text;
        // An expectation rather than an assertion, so one wrong case does not hide the rest; the
        // text names the case that failed.
        EXPECT_EQ(ann->VoteAdd(g), c.taken) << c.what;
    }
}

// Results go out only for an ended paper, and an ended paper is not published again: its key
// may be out, so nobody may answer it any more.
TEST_F(VoteTest, ResultsFollowTheEndAndAnEndedPaperStaysEnded)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(ann->VoteAdd(paper("Quiz")));
    pump();
    const CVoteGroup added = ann.events.lastPaper;
    EXPECT_FALSE(ann->VotePublishResult("paper-1")); // not published
    ASSERT_TRUE(ann->VotePublish("paper-1", true));
    EXPECT_FALSE(ann->VotePublishResult("paper-1")); // still being answered
    pump();
    // The two refused attempts must not have reached the student as events either.
    EXPECT_TRUE(bo.events.matching("OnVotePublishResult").empty());
    EXPECT_EQ(bo.events.lastPaper.m_resultPublished, 0);
    ASSERT_TRUE(bo->VoteSubmit("paper-1", choose(added, {{0, 0}})));

    ASSERT_TRUE(ann->VoteDeadline("paper-1"));
    // Checked both before and after the results go out, because the end alone has to block a new
    // publication.
    EXPECT_FALSE(ann->VotePublish("paper-1", true)); // ended, not yet results
    ASSERT_TRUE(ann->VotePublishResult("paper-1"));
    EXPECT_FALSE(ann->VotePublish("paper-1", true)); // ended, results out
    EXPECT_FALSE(bo->VoteSubmit("paper-1", choose(added, {{0, 1}})));
    pump();
    // The trailing space matters: without it the pattern would also fit OnVotePublishResult, and
    // the results event would be counted too.
    EXPECT_EQ(bo.events.matching("OnVotePublish ").size(), 1u);
    EXPECT_EQ(bo.events.lastPaper.m_deadline, 1);
    EXPECT_EQ(bo.events.lastPaper.m_resultPublished, 1);
}

TEST_F(VoteTest, ExportedPapersImportAsNewPapers)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    // The quotes in the title check that export escapes them and import restores them.
    ASSERT_TRUE(ann->VoteAdd(paper("Quiz \"one\"")));
    std::string exported;
    ASSERT_TRUE(ann->VoteExport(exported));
    ASSERT_TRUE(ann->VoteImport(exported));
    // Well-formed JSON whose questions are not a list, then text that is not JSON at all. Both
    // must be refused without adding a paper, which the count of two below confirms.
    EXPECT_FALSE(ann->VoteImport("[{\"questions\": 5}]"));
    EXPECT_FALSE(ann->VoteImport("not json"));
    pump();
    const auto added = ann.events.matching("OnVoteAdd");
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(ann.events.lastPaper.m_title, "Quiz \"one\"");
    EXPECT_EQ(ann.events.lastPaper.m_questions[1].m_type, "multi");
    EXPECT_EQ(ann.events.lastPaper.m_questions[1].m_answers[0].m_correct, 1);
    // The import must not come back under the original's id, or it would be an edit of that paper.
    EXPECT_NE(ann.events.lastPaper.m_id, "paper-1");
}

TEST_F(VoteTest, LateStudentReceivesTheRunningPaper)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    ASSERT_TRUE(ann->VoteAdd(paper("Draft")));
    ASSERT_TRUE(ann->VoteAdd(paper("Live")));
    // Papers are numbered in the order they were added, so this publishes Live and leaves Draft
    // unpublished.
    ASSERT_TRUE(ann->VotePublish("paper-2", false));
    Participant &bo = enter(3001, "Bo", "student");
    (void) bo;
    // Set up by hand instead of through the fixture: the recorder is attached before Init and
    // Join, so that nothing raised by joining is missed, and a single HeartBeat follows.
    Participant late;
    late.client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
    late.events.attach(*late.client);
    late->Init(pramox::makeLaunchCode(ClassId, 3002, "Cy", "student"));
    late->Join();
    late.client->HeartBeat();
    // The short prefix covers the vote events of whatever kind, so one match also proves that the
    // draft was not sent.
    EXPECT_EQ(late.events.matching("OnVote").size(), 1u);
    EXPECT_EQ(late.events.lastPaper.m_title, "Live");
}

TEST_F(VoteTest, StudentsSeeTheKeyOnlyWithThePublishedResults)
{
    // True as soon as one option of the paper is marked right. It is also tried on Ann's copy,
    // where it must find the key; otherwise the negative checks on the students would prove
    // nothing.
    const auto anyKey = [](const CVoteGroup &g) {
        for (const auto &q : g.m_questions) {
            for (const auto &a : q.m_answers) {
                if (a.m_correct)
                    return true;
            }
        }
        return false;
    };
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(ann->VoteAdd(paper("Quiz")));
    ASSERT_TRUE(ann->VotePublish("paper-1", true));
    pump();
    ASSERT_EQ(bo.events.matching("OnVotePublish").size(), 1u);
    EXPECT_FALSE(anyKey(bo.events.lastPaper));
    EXPECT_TRUE(anyKey(ann.events.lastPaper));

    // An edit of the published paper, a late join and the end carry no key either.
    CVoteGroup edit = paper("Quiz v2");
    // The edit comes with its key set, so the service has to strip it again for students.
    edit.m_id = "paper-1";
    ASSERT_TRUE(ann->VoteAdd(edit));
    pump();
    ASSERT_EQ(bo.events.lastPaper.m_title, "Quiz v2");
    EXPECT_FALSE(anyKey(bo.events.lastPaper));
    Participant &cy = arrive(3002, "Cy", "student");
    pump();
    ASSERT_EQ(cy.events.matching("OnVotePublish").size(), 1u);
    EXPECT_FALSE(anyKey(cy.events.lastPaper));
    ASSERT_TRUE(ann->VoteDeadline("paper-1"));
    pump();
    // Asserted first so that the key check that follows looks at the paper as sent after the end,
    // not at an earlier copy.
    ASSERT_EQ(bo.events.lastPaper.m_deadline, 1);
    EXPECT_FALSE(anyKey(bo.events.lastPaper));

    ASSERT_TRUE(ann->VotePublishResult("paper-1"));
    pump();
    EXPECT_EQ(bo.events.lastPaper.m_resultPublished, 1);
    // Both a right and a wrong option are checked, since a key that marked all options would
    // satisfy the first line alone.
    EXPECT_EQ(bo.events.lastPaper.m_questions[1].m_answers[0].m_correct, 1);
    EXPECT_EQ(bo.events.lastPaper.m_questions[1].m_answers[1].m_correct, 0);
}

TEST_F(VoteTest, TheServiceScoresExactlyTheRightSet)
{
    CVoteGroup g = paper("Quiz");                // single: A right; multi: A right
    g.m_questions[1].m_answers[2].m_correct = 1; // multi: A and C right
    CVoteQuestion none;
    none.m_type = "single";
    none.m_answers.resize(2);
    g.m_questions.push_back(none); // no right option
    CVoteQuestion empty;
    empty.m_type = "single";
    g.m_questions.push_back(empty); // no options: never right, whatever is chosen
    // This paper never passes through the service, so the ids are set here. Option ids restart at
    // a0 in each question, so a choice is identified by question and option together.
    for (std::size_t i = 0; i < g.m_questions.size(); ++i) {
        g.m_questions[i].m_id = "q" + std::to_string(i);
        for (std::size_t j = 0; j < g.m_questions[i].m_answers.size(); ++j)
            g.m_questions[i].m_answers[j].m_id = "a" + std::to_string(j);
    }
    using Choices = std::vector<std::pair<std::string, std::string>>;
    struct Case
    {
        const char *what;
        Choices choices;
        int32_t right;
    };
    // A question is right when the chosen options equal its right options as a set. Choosing
    // nothing on q2 therefore counts as right, while q3 never does. All exact gives q0, q1 and q2,
    // so 3; the subset and the superset both lose q1, so 2; nothing at all leaves q2, so 1.
    // Choosing a0 on q2 spoils that one while q0 and q1 are unanswered, so 0.
    const Case cases[] = {
        {"all exact", {{"q0", "a0"}, {"q1", "a0"}, {"q1", "a2"}}, 3},
        {"a strict subset of a multiple choice", {{"q0", "a0"}, {"q1", "a0"}}, 2},
        {"a superset", {{"q0", "a0"}, {"q1", "a0"}, {"q1", "a1"}, {"q1", "a2"}}, 2},
        {"a choice on the question without a right option", {{"q2", "a0"}}, 0},
        {"nothing at all", {}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pramox::rightQuestions(g, c.choices), c.right) << c.what;
}

namespace {

// A class with a teacher and one student, served by the service's vote and behaviour areas
// directly, so that a test reads the service's behaviour journal. One paper is published: a
// single choice and a multiple choice question, each with option A alone right.
struct VoteReportRoom
{
    pramox::RoomCore core{1001, [] { return int64_t{5000}; }};
    pramox::VoteArea votes;
    // The areas hold no link to each other here; what they share is the core passed to each call,
    // whose journal the tests read.
    pramox::BehaviourArea behaviour;
    // Both point at members held by core, not at the temporaries passed to add. The teacher is
    // used after the student was added, so core must not move its members when it gains one.
    pramox::Member *teacher = nullptr;
    pramox::Member *student = nullptr;
    CVoteGroup published;

    static pramox::Member person(int64_t id, int32_t role)
    {
        pramox::Member m;
        m.connection = id;
        m.queue = std::make_shared<pramox::EventQueue>();
        m.user.m_userId = id;
        m.user.m_role = role;
        return m;
    }

    VoteReportRoom()
    {
        // Expectations are used here because the fatal ASSERT macros return from the function and
        // cannot be used in a constructor.
        teacher = &core.add(person(2001, UserRole::Teacher));
        student = &core.add(person(3001, 0));
        EXPECT_TRUE(pramox::replyOk(
            votes.handle(core, *teacher, pramox::msg::VoteAdd{.paper = paper("Quiz")})));
        // The teacher's own queue receives the added paper with the ids the service gave it. That
        // copy is needed to publish the paper and to build submissions.
        std::vector<pramox::Message> events;
        teacher->queue->takeAll(events);
        published = events.back().as<pramox::msg::EvVoteAdd>().paper;
        EXPECT_TRUE(pramox::replyOk(votes.handle(
            core, *teacher, pramox::msg::VotePublish{.id = published.m_id, .force = true})));
    }

    // "claim N": the student's client reports the paper with N answered right, as a client
    // does before it submits; "submit N": the student submits N right answers of the two.
    bool step(const std::string &text)
    {
        std::istringstream in(text);
        std::string verb;
        uint32_t n = 0;
        in >> verb >> n;
        // The claimed number travels in value and the paper id in text. No answers go with it, so
        // the service can't derive a score from a claim.
        if (verb == "claim")
            return pramox::replyOk(
                behaviour.handle(core,
                                 *student,
                                 pramox::msg::TaskUpload{.userId = 3001,
                                                         .optUserId = 3001,
                                                         .action = 2,
                                                         .value = n,
                                                         .kind = "vote",
                                                         .text = published.m_id}));
        // Indexed by the number of right answers, so n must be 0 to 2. Row 0 picks B on the first
        // question, row 1 picks A there but B on the second, and row 2 picks A on both.
        const std::vector<std::pair<int, int>> picks[]
            = {{{0, 1}}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 0}}};
        pramox::msg::VoteSubmit submit{.id = published.m_id};
        for (const auto &item : choose(published, picks[n]))
            submit.choices.push_back({item.m_questionId, item.m_answerId, ""});
        return pramox::replyOk(votes.handle(core, *student, submit));
    }

    // Copies the vote entries out of the journal in journal order, so a duplicate report would
    // show up as a second element.
    std::vector<pramox::BehaviourJournal::Task> voteTasks()
    {
        std::vector<pramox::BehaviourJournal::Task> found;
        for (const auto &task : core.journal().tasks()) {
            if (task.kind == "vote")
                found.push_back(task);
        }
        return found;
    }
};

} // namespace

TEST(VoteReportTest, TheVoteReportCarriesTheServicesScoreWhateverTheClientReported)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> steps;
        uint32_t right;
        // The user expected in the entry's optUserId: the student when a claim opened the entry, 0
        // when the submission did.
        int64_t reportedBy;
    };
    // Claim 2 then submit 1 must end at 1, because the score replaces the claim. Submit 1 then
    // claim 2 stays at 1 and keeps 0 as reporter, so a late claim is accepted but changes nothing.
    // A claim alone is stored with value 0, not with the number claimed.
    const Case cases[] = {
        {"the client's report, then its submission", {"claim 2", "submit 1"}, 1, 3001},
        {"a submission no client reported", {"submit 1"}, 1, 0},
        {"a report that comes after the submission", {"submit 1", "claim 2"}, 1, 0},
        {"a report without a submission", {"claim 2"}, 0, 3001},
        {"a second submission replaces the first score",
         {"claim 0", "submit 0", "claim 0", "submit 2"},
         2,
         3001},
    };
    for (const Case &c : cases) {
        // A new room for each case, so its journal starts without entries from the previous one.
        VoteReportRoom room;
        for (const auto &step : c.steps)
            ASSERT_TRUE(room.step(step)) << c.what << ": " << step;
        const auto tasks = room.voteTasks();
        // Claims and submissions for one student and paper must share a single entry, even after
        // four steps.
        ASSERT_EQ(tasks.size(), 1u) << c.what;
        EXPECT_EQ(tasks[0].userId, 3001) << c.what;
        EXPECT_EQ(tasks[0].text, room.published.m_id) << c.what;
        EXPECT_EQ(tasks[0].action, 2) << c.what;
        EXPECT_EQ(tasks[0].value, c.right) << c.what;
        EXPECT_EQ(tasks[0].optUserId, c.reportedBy) << c.what;
    }
}

TEST(VoteReportTest, AVoteReportThatLeftTheFullJournalIsFiledAgainWhenScored)
{
    const auto task = [](const char *kind, int64_t userId, const char *text) {
        pramox::BehaviourJournal::Task t;
        t.kind = kind;
        t.userId = userId;
        t.optUserId = userId;
        t.text = text;
        return t;
    };
    pramox::BehaviourJournal journal;
    journal.record(task("vote", 3001, "paper-1"));
    // Fills the journal to its limit after the vote entry. That is TaskLog + 1 records in all, so
    // the oldest, the vote, has to go; the front entry being a handup confirms it.
    for (std::size_t i = 0; i < pramox::limits::TaskLog; ++i)
        journal.record(task("handup", 3002, ""));
    ASSERT_EQ(journal.tasks().front().kind, "handup");
    journal.scoreVote(3001, "paper-1", 2, 1, 7000);
    // Filing the vote again must respect the limit too, so the size stays at TaskLog.
    ASSERT_EQ(journal.tasks().size(), pramox::limits::TaskLog);
    const auto &filed = journal.tasks().back();
    EXPECT_EQ(filed.kind, "vote");
    EXPECT_EQ(filed.userId, 3001);
    EXPECT_EQ(filed.value, 1u);
    EXPECT_EQ(filed.time, 7000);
    // The entry exists this time, so it has to be updated in place. The handup still standing next
    // to last shows that no second vote entry was appended.
    journal.scoreVote(3001, "paper-1", 2, 2, 8000);
    EXPECT_EQ(journal.tasks().back().value, 2u);
    EXPECT_EQ(journal.tasks()[journal.tasks().size() - 2].kind, "handup");
}
