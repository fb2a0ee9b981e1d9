/*
 * Keeps the vote papers of a room and answers the requests that change them. handle sorts the
 * requests: submit is open to every caller, the rest to the teacher side. A paper moves from added
 * to published to ended to results published, and each step checks the flags set by the one
 * before. Changes are made to the stored paper first and then sent out by announce, which gives
 * students a reduced copy. Submissions are kept per user, and the voter lists in the options are
 * rebuilt from them.
 */
#include "frameworks/libPramoxOSX/src/VoteArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"
#include "frameworks/libPramoxOSX/src/Json.h"
#include "frameworks/libPramoxOSX/src/RecordCodec.h"

#include <algorithm>
#include <set>

namespace pramox {

// Checks a paper before add or import stores it. The encoded size is tested for the whole paper,
// then each question and option on its own. A paper without questions passes, but a question
// without options does not. Ids and state flags are not judged here, because the callers assign
// them or keep the stored ones.
bool validPaper(const CVoteGroup &group)
{
    // Texts are held to the editor's limit; the whole paper to its size on the line.
    if (encodeVoteGroup(group).size() > limits::PaperBytes || !validVoteText(group.m_title)
        || group.m_questions.size() > limits::VoteQuestions || group.m_answerTime < 0)
        return false;
    for (const auto &q : group.m_questions) {
        if ((q.m_type != "single" && q.m_type != "multi") || q.m_answers.empty()
            || q.m_answers.size() > limits::VoteOptions || !validVoteText(q.m_text)
            || !validUrl(q.m_picUrl1) || !validUrl(q.m_picUrl2))
            return false;
        for (const auto &a : q.m_answers) {
            if (!validVoteText(a.m_text) || !validUrl(a.m_picUrl1) || !validUrl(a.m_picUrl2))
                return false;
        }
    }
    return true;
}

// The pointer leads into m_papers, so adding or erasing a paper makes it invalid: use it before
// the vector changes.
VoteArea::Paper *VoteArea::find(const std::string &id)
{
    for (auto &paper : m_papers) {
        if (paper.group.m_id == id)
            return &paper;
    }
    return nullptr;
}

// Questions and options draw from one counter that only goes up: the first paper, with one
// question and two options, gets q-1, a-2 and a-3. Since no number comes back, choices made before
// an edit cannot match the new ids. Voter lists that came with the content are dropped as well.
void VoteArea::assignIds(CVoteGroup &group)
{
    for (auto &q : group.m_questions) {
        q.m_id = "q-" + std::to_string(m_nextId++);
        for (auto &a : q.m_answers) {
            a.m_id = "a-" + std::to_string(m_nextId++);
            a.m_userIds.clear();
        }
    }
}

// Rebuilds all voter lists from the stored submissions instead of adding to them, so a replaced
// submission leaves no old votes behind. The map runs in order of user id, and so does each list;
// a user stands at most once under an option.
void VoteArea::count(Paper &paper)
{
    for (auto &q : paper.group.m_questions) {
        for (auto &a : q.m_answers) {
            a.m_userIds.clear();
            for (const auto &[user, choices] : paper.submissions) {
                const auto chosen = std::make_pair(q.m_id, a.m_id);
                if (std::find(choices.begin(), choices.end(), chosen) != choices.end())
                    a.m_userIds.push_back(user);
            }
        }
    }
}

// Compares each option's chosen state with its flag, so a missed right option spoils a question as
// much as an extra wrong one. With a-2 and a-4 right, choosing both counts 1; choosing a-2 alone,
// or a-2, a-3 and a-4, counts 0. There is no part credit, and m_score plays no role.
int32_t rightQuestions(const CVoteGroup &group,
                       const std::vector<std::pair<std::string, std::string>> &choices)
{
    int32_t right = 0;
    for (const auto &q : group.m_questions) {
        // Right only when the chosen options are exactly the right ones; a question without
        // options cannot be answered.
        bool exact = !q.m_answers.empty();
        for (const auto &a : q.m_answers) {
            const bool chosen
                = std::find(choices.begin(), choices.end(), std::make_pair(q.m_id, a.m_id))
                  != choices.end();
            exact = exact && chosen == (a.m_correct != 0);
        }
        right += exact ? 1 : 0;
    }
    return right;
}

namespace {

// The paper as students see it: how many chose an option, not who; and which options are right
// only once the results are published, so nobody reads the key while answering.
CVoteGroup forStudents(CVoteGroup group)
{
    // The group came in by value, so what is blanked below is a copy and the stored paper keeps
    // its voters and key.
    const bool keyPublished = group.m_resultPublished != 0;
    for (auto &q : group.m_questions) {
        for (auto &a : q.m_answers) {
            // Overwritten, not cleared, because the list's length is the vote count: voters 7 and
            // 9 become 0 and 0, still two votes.
            std::fill(a.m_userIds.begin(), a.m_userIds.end(), 0);
            if (!keyPublished)
                a.m_correct = 0;
        }
    }
    return group;
}

} // namespace

// The caller picks the event type, which needs the members paper and actor. The teacher side gets
// the paper whole; students get the copy from forStudents, so the flags must be up to date before
// this is called.
template<class Event>
void VoteArea::announce(RoomCore &core, const Paper &paper, int64_t actor, bool toStudents)
{
    core.sendTeacherSide(Event{.paper = paper.group, .actor = actor});
    if (toStudents)
        core.sendStudents(Event{.paper = forStudents(paper.group), .actor = actor});
}

Message VoteArea::handle(RoomCore &core, Member &caller, const Message &request)
{
    // Taken before the teacher side check, because students submit too; everything below that
    // check is refused to them.
    if (request.type() == msg::VoteSubmit::Type)
        return submit(core, caller, request.as<msg::VoteSubmit>());
    if (!caller.teacherSide())
        return reply(false);
    switch (request.type()) {
    case msg::VoteAdd::Type:
        return add(core, caller, request.as<msg::VoteAdd>().paper);
    case msg::VoteImport::Type:
        return import(core, caller, request.as<msg::VoteImport>().json);
    // All papers go out as one array in the reply's text, and the caller alone gets it. With no
    // papers the text is [].
    case msg::VoteExport::Type: {
        std::vector<CVoteGroup> papers;
        for (const auto &paper : m_papers)
            papers.push_back(paper.group);
        return msg::Reply{.ok = true, .text = exportJson(papers)};
    }
    case msg::VoteThirdUrl::Type: {
        const std::string &url = request.as<msg::VoteThirdUrl>().url;
        if (url.empty() || !validUrl(url))
            return reply(false);
        core.sendAll(msg::EvVotePostUrl{.url = url, .userId = caller.id()});
        return reply(true);
    }
    // Only passes the event on: no paper is ended or changed by it.
    case msg::VoteClose::Type:
        core.sendAll(msg::EvVoteClose{});
        return reply(true);
    case msg::VoteDel::Type: {
        Paper *paper = find(request.as<msg::VoteDel>().id);
        if (!paper)
            return reply(false);
        // The flag and the content are taken out before the erase, which leaves the pointer
        // useless; the announcement still needs both. Students are told only if the paper had been
        // published to them.
        const bool published = paper->group.m_published != 0;
        const Paper removed = std::move(*paper);
        m_papers.erase(m_papers.begin() + (paper - m_papers.data()));
        announce<msg::EvVoteDel>(core, removed, caller.id(), published);
        return reply(true);
    }
    case msg::VotePublish::Type: {
        const auto &publish = request.as<msg::VotePublish>();
        Paper *paper = find(publish.id);
        // An ended paper stays ended: its students may have seen the key.
        if (!paper || paper->group.m_deadline)
            return reply(false);
        // A paper that is published but not ended may be published again: its submissions stay,
        // and the force flag takes the new value.
        CVoteGroup &g = paper->group;
        g.m_published = 1;
        g.m_deadline = 0;
        g.m_resultPublished = 0;
        g.m_force = publish.force ? 1 : 0;
        announce<msg::EvVotePublish>(core, *paper, caller.id(), true);
        return reply(true);
    }
    case msg::VoteDeadline::Type: {
        Paper *paper = find(request.as<msg::VoteDeadline>().id);
        // Ending works once, and only on a published paper. From here on submit refuses answers to
        // it.
        if (!paper || !paper->group.m_published || paper->group.m_deadline)
            return reply(false);
        paper->group.m_deadline = 1;
        announce<msg::EvVoteDeadline>(core, *paper, caller.id(), true);
        return reply(true);
    }
    case msg::VotePublishResult::Type: {
        Paper *paper = find(request.as<msg::VotePublishResult>().id);
        // The key goes out only once nobody can submit any more.
        if (!paper || !paper->group.m_published || !paper->group.m_deadline)
            return reply(false);
        // Set before the announcement, since forStudents strips the right-option flags while this
        // is 0.
        paper->group.m_resultPublished = 1;
        announce<msg::EvVoteResult>(core, *paper, caller.id(), true);
        return reply(true);
    }
    default:
        return reply(false);
    }
}

// An empty id adds a new paper, any other id edits the stored paper of that id; an unknown id is
// refused, not added. Either way the reply's text is the paper's id, which is how the caller
// learns a new one.
Message VoteArea::add(RoomCore &core, Member &caller, const CVoteGroup &paperIn)
{
    if (!validPaper(paperIn))
        return reply(false);
    CVoteGroup group = paperIn;
    if (group.m_id.empty()) {
        if (m_papers.size() >= limits::VotePapers)
            return reply(false);
        Paper paper;
        paper.group = std::move(group);
        CVoteGroup &g = paper.group;
        g.m_id = "paper-" + std::to_string(m_nextPaper++);
        g.m_ownerId = caller.id();
        // State sent by the client is thrown away, so a new paper starts unpublished whatever its
        // flags said.
        g.m_force = g.m_published = g.m_resultPublished = g.m_deadline = 0;
        assignIds(g);
        m_papers.push_back(std::move(paper));
        announce<msg::EvVoteAdd>(core, m_papers.back(), caller.id(), false);
        // Read from m_papers.back(), because paper was moved from two steps earlier.
        return msg::Reply{.ok = true, .text = m_papers.back().group.m_id};
    }
    Paper *paper = find(group.m_id);
    if (!paper)
        return reply(false);
    // An edit replaces the content; the service keeps the paper's owner and state, and the
    // questions get new ids, so earlier submissions no longer count.
    CVoteGroup &g = paper->group;
    g.m_title = group.m_title;
    g.m_questions = std::move(group.m_questions);
    g.m_answerTime = group.m_answerTime;
    assignIds(g);
    // assignIds has emptied the voter lists; the submissions behind them must go too, or the next
    // count would walk through outdated entries.
    paper->submissions.clear();
    // If the paper is already published, students get the edited content at once, without the key
    // unless the results are out.
    announce<msg::EvVoteAdd>(core, *paper, caller.id(), g.m_published != 0);
    return msg::Reply{.ok = true, .text = g.m_id};
}

// Checks the whole submission before changing anything, so one bad choice refuses all of it. An
// empty list of choices is accepted as a submission. A later, different one from the same user
// replaces the earlier.
Message VoteArea::submit(RoomCore &core, Member &caller, const msg::VoteSubmit &request)
{
    Paper *paper = find(request.id);
    if (!paper || !paper->group.m_published || paper->group.m_deadline)
        return reply(false);
    std::vector<std::pair<std::string, std::string>> choices;
    // Holds the single-choice questions that already have an answer in this submission.
    std::set<std::string> singleAnswered;
    for (const msg::VoteChoice &choice : request.choices) {
        const std::string &questionId = choice.questionId;
        const std::string &answerId = choice.answerId;
        const auto q = std::find_if(
            paper->group.m_questions.begin(),
            paper->group.m_questions.end(),
            [&](const CVoteQuestion &question) { return question.m_id == questionId; });
        if (q == paper->group.m_questions.end())
            return reply(false);
        const bool optionExists
            = std::any_of(q->m_answers.begin(), q->m_answers.end(), [&](const CVoteAnswer &a) {
                  return a.m_id == answerId;
              });
        const auto chosen = std::make_pair(questionId, answerId);
        // The option must belong to the question named with it, and the same pair may not come
        // twice.
        if (!optionExists || std::find(choices.begin(), choices.end(), chosen) != choices.end())
            return reply(false);
        // insert reports false for a question already in the set: q-1 with a-2 and then q-1 with
        // a-3 is refused for a single question, but fine for a multi one.
        if (q->m_type == "single" && !singleAnswered.insert(questionId).second)
            return reply(false);
        // The order is kept and matters to the repeat check below: the same choices in another
        // order are taken as a new submission.
        choices.push_back(chosen);
    }
    // A student's repeat of the answers the paper has (the first call's answer came too late) is
    // answered as the first was, without counting, scoring or telling the teacher side again.
    if (const auto known = paper->submissions.find(caller.id());
        known != paper->submissions.end() && known->second == choices)
        return reply(true);
    // Scored before the next line moves the choices into the map.
    const int32_t right = rightQuestions(paper->group, choices);
    paper->submissions[caller.id()] = std::move(choices);
    // Must follow the store, since count reads only what is in submissions; the event below then
    // carries the new lists.
    count(*paper);
    core.journal().answered(caller.id());
    // The service scores the submission against the key the student never saw: the paper's
    // behaviour report carries that score, whatever the student's client reported.
    core.journal().scoreVote(caller.id(),
                             paper->group.m_id,
                             static_cast<int32_t>(paper->group.m_questions.size()),
                             static_cast<uint32_t>(right),
                             core.now());
    core.sendTeacherSide(msg::EvVoteSubmit{.paper = paper->group, .actor = caller.id()});
    return reply(true);
}

// Adds all papers of the text or none: parsing, the limit and every paper's check come before the
// first one is stored. The limit is held against the sum, so 3 stored and 2 imported papers count
// as 5. Each paper gets a new id and the importer as owner, as importJson reads neither from the
// text.
Message VoteArea::import(RoomCore &core, Member &caller, const std::string &json)
{
    std::vector<CVoteGroup> papers;
    if (!validText(json) || !importJson(json, papers)
        || m_papers.size() + papers.size() > limits::VotePapers)
        return reply(false);
    for (auto &group : papers) {
        if (!validPaper(group))
            return reply(false);
    }
    for (auto &group : papers) {
        Paper paper;
        paper.group = std::move(group);
        paper.group.m_id = "paper-" + std::to_string(m_nextPaper++);
        paper.group.m_ownerId = caller.id();
        assignIds(paper.group);
        m_papers.push_back(std::move(paper));
        announce<msg::EvVoteAdd>(core, m_papers.back(), caller.id(), false);
    }
    return reply(true);
}

// Brings a newcomer up to date. The teacher side gets every paper; a student gets only those open
// for answers, so an ended paper is not sent even when its results are out.
void VoteArea::welcome(RoomCore &core, Member &joiner)
{
    for (const auto &paper : m_papers) {
        if (joiner.teacherSide())
            core.sendTo(joiner.id(), msg::EvVoteAdd{.paper = paper.group});
        else if (paper.group.m_published && !paper.group.m_deadline)
            core.sendTo(joiner.id(), msg::EvVotePublish{.paper = forStudents(paper.group)});
    }
}

// Writes the same keys importJson reads, so an export can be imported again. Ids, owner, state and
// voters are left out, but the right-option flags are included. A comma goes before each element
// except the first, which keeps empty lists valid.
std::string VoteArea::exportJson(const std::vector<CVoteGroup> &papers)
{
    std::string out = "[";
    for (std::size_t p = 0; p < papers.size(); ++p) {
        const CVoteGroup &g = papers[p];
        out += p ? ",{" : "{";
        out += "\"title\":";
        appendJsonString(out, g.m_title);
        out += ",\"answerTime\":" + std::to_string(g.m_answerTime) + ",\"questions\":[";
        for (std::size_t i = 0; i < g.m_questions.size(); ++i) {
            const CVoteQuestion &q = g.m_questions[i];
            out += i ? ",{" : "{";
            out += "\"text\":";
            appendJsonString(out, q.m_text);
            out += ",\"type\":";
            appendJsonString(out, q.m_type);
            out += ",\"score\":" + std::to_string(q.m_score) + ",\"picUrl1\":";
            appendJsonString(out, q.m_picUrl1);
            out += ",\"picUrl2\":";
            appendJsonString(out, q.m_picUrl2);
            out += ",\"answers\":[";
            for (std::size_t j = 0; j < q.m_answers.size(); ++j) {
                const CVoteAnswer &a = q.m_answers[j];
                out += j ? ",{" : "{";
                out += "\"text\":";
                appendJsonString(out, a.m_text);
                // Written as a JSON boolean because importJson takes no other kind as true.
                out += std::string(",\"correct\":") + (a.m_correct ? "true" : "false");
                out += ",\"picUrl1\":";
                appendJsonString(out, a.m_picUrl1);
                out += ",\"picUrl2\":";
                appendJsonString(out, a.m_picUrl2);
                out += "}";
            }
            out += "]}";
        }
        out += "]}";
    }
    out += "]";
    return out;
}

// Appends to papers as it reads, so after false the vector may hold the papers before the faulty
// one and must be dropped. Wrong structure fails the import; a missing text or number does not,
// and is left to validPaper to judge.
bool VoteArea::importJson(const std::string &json, std::vector<CVoteGroup> &papers)
{
    const auto root = parseJson(json);
    if (!root || root->kind != JsonValue::Kind::Array)
        return false;
    // A missing key and a value of another kind both give an empty text. For a question's type
    // that means validPaper refuses the paper later.
    const auto textOf = [](const JsonValue &object, const char *key) {
        const JsonValue *v = object.find(key);
        return v && v->kind == JsonValue::Kind::String ? v->string : std::string();
    };
    for (const JsonValue &paper : root->array) {
        const JsonValue *questions = paper.find("questions");
        if (paper.kind != JsonValue::Kind::Object || !questions
            || questions->kind != JsonValue::Kind::Array)
            return false;
        CVoteGroup g;
        g.m_title = textOf(paper, "title");
        // Clamped before the cast to 32 bits: -5 becomes 0 and 3000000000 becomes 2147483647
        // instead of wrapping. Without the key the field keeps its default.
        if (const JsonValue *t = paper.find("answerTime"))
            g.m_answerTime = static_cast<int32_t>(std::clamp<int64_t>(t->integer(), 0, INT32_MAX));
        for (const JsonValue &question : questions->array) {
            const JsonValue *answers = question.find("answers");
            if (question.kind != JsonValue::Kind::Object || !answers
                || answers->kind != JsonValue::Kind::Array)
                return false;
            CVoteQuestion q;
            q.m_text = textOf(question, "text");
            q.m_type = textOf(question, "type");
            q.m_picUrl1 = textOf(question, "picUrl1");
            q.m_picUrl2 = textOf(question, "picUrl2");
            if (const JsonValue *s = question.find("score"))
                q.m_score = static_cast<int32_t>(std::clamp<int64_t>(s->integer(), 0, INT32_MAX));
            for (const JsonValue &answer : answers->array) {
                if (answer.kind != JsonValue::Kind::Object)
                    return false;
                CVoteAnswer a;
                a.m_text = textOf(answer, "text");
                a.m_picUrl1 = textOf(answer, "picUrl1");
                a.m_picUrl2 = textOf(answer, "picUrl2");
                const JsonValue *correct = answer.find("correct");
                // A missing flag, or a number such as 1, counts as not right.
                a.m_correct = correct && correct->kind == JsonValue::Kind::Bool && correct->boolean;
                q.m_answers.push_back(std::move(a));
            }
            g.m_questions.push_back(std::move(q));
        }
        papers.push_back(std::move(g));
    }
    return true;
}

} // namespace pramox
