#include "frameworks/libPramoxOSX/src/VoteArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"
#include "frameworks/libPramoxOSX/src/Json.h"
#include "frameworks/libPramoxOSX/src/RecordCodec.h"

#include <algorithm>
#include <set>

namespace pramox {

bool validPaper(const CVoteGroup &group)
{
    if (!validText(group.m_title, limits::TextBytes)
        || group.m_questions.size() > limits::VoteQuestions || group.m_answerTime < 0)
        return false;
    for (const auto &q : group.m_questions) {
        if ((q.m_type != "single" && q.m_type != "multi") || q.m_answers.empty()
            || q.m_answers.size() > limits::VoteOptions || !validText(q.m_text)
            || !validUrl(q.m_picUrl1) || !validUrl(q.m_picUrl2))
            return false;
        for (const auto &a : q.m_answers) {
            if (!validText(a.m_text) || !validUrl(a.m_picUrl1) || !validUrl(a.m_picUrl2))
                return false;
        }
    }
    return true;
}

VoteArea::Paper *VoteArea::find(const std::string &id)
{
    for (auto &paper : m_papers) {
        if (paper.group.m_id == id)
            return &paper;
    }
    return nullptr;
}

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

void VoteArea::announce(
    RoomCore &core, MsgType type, const Paper &paper, int64_t actor, bool toStudents)
{
    Message event(type);
    event.num[0] = actor;
    event.record = encodeVoteGroup(paper.group);
    core.sendTeacherSide(event);
    if (!toStudents)
        return;
    // Students learn how many chose an option, not who.
    CVoteGroup anonymous = paper.group;
    for (auto &q : anonymous.m_questions) {
        for (auto &a : q.m_answers)
            std::fill(a.m_userIds.begin(), a.m_userIds.end(), 0);
    }
    event.record = encodeVoteGroup(anonymous);
    core.sendStudents(event);
}

Message VoteArea::handle(RoomCore &core, Member &caller, const Message &request)
{
    if (request.type == MsgType::VoteSubmit)
        return submit(core, caller, request);
    if (!caller.teacherSide())
        return reply(false);
    switch (request.type) {
    case MsgType::VoteAdd:
        return add(core, caller, request);
    case MsgType::VoteImport:
        return import(core, caller, request.text[0]);
    case MsgType::VoteExport: {
        std::vector<CVoteGroup> papers;
        for (const auto &paper : m_papers)
            papers.push_back(paper.group);
        Message answer = reply(true);
        answer.text[0] = exportJson(papers);
        return answer;
    }
    case MsgType::VoteThirdUrl:
        if (request.text[0].empty() || !validUrl(request.text[0]))
            return reply(false);
        core.sendAll(textEvent(MsgType::EvVotePostUrl, request.text[0], caller.id()));
        return reply(true);
    case MsgType::VoteClose:
        core.sendAll(Message(MsgType::EvVoteClose));
        return reply(true);
    default:
        break;
    }
    Paper *paper = find(request.text[0]);
    if (!paper)
        return reply(false);
    CVoteGroup &g = paper->group;
    switch (request.type) {
    case MsgType::VoteDel: {
        const bool published = g.m_published != 0;
        const Paper removed = std::move(*paper);
        m_papers.erase(m_papers.begin() + (paper - m_papers.data()));
        announce(core, MsgType::EvVoteDel, removed, caller.id(), published);
        return reply(true);
    }
    case MsgType::VotePublish:
        g.m_published = 1;
        g.m_deadline = 0;
        g.m_resultPublished = 0;
        g.m_force = request.num[0] != 0 ? 1 : 0;
        announce(core, MsgType::EvVotePublish, *paper, caller.id(), true);
        return reply(true);
    case MsgType::VoteDeadline:
        if (!g.m_published || g.m_deadline)
            return reply(false);
        g.m_deadline = 1;
        announce(core, MsgType::EvVoteDeadline, *paper, caller.id(), true);
        return reply(true);
    case MsgType::VotePublishResult:
        if (!g.m_published)
            return reply(false);
        g.m_resultPublished = 1;
        announce(core, MsgType::EvVoteResult, *paper, caller.id(), true);
        return reply(true);
    default:
        return reply(false);
    }
}

Message VoteArea::add(RoomCore &core, Member &caller, const Message &request)
{
    CVoteGroup group;
    if (request.record.size() > limits::PaperBytes || !decodeVoteGroup(request.record, group)
        || !validPaper(group))
        return reply(false);
    if (group.m_id.empty()) {
        if (m_papers.size() >= limits::VotePapers)
            return reply(false);
        Paper paper;
        paper.group = std::move(group);
        CVoteGroup &g = paper.group;
        g.m_id = "paper-" + std::to_string(m_nextPaper++);
        g.m_ownerId = caller.id();
        g.m_force = g.m_published = g.m_resultPublished = g.m_deadline = 0;
        assignIds(g);
        m_papers.push_back(std::move(paper));
        announce(core, MsgType::EvVoteAdd, m_papers.back(), caller.id(), false);
        Message answer = reply(true);
        answer.text[0] = m_papers.back().group.m_id;
        return answer;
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
    paper->submissions.clear();
    announce(core, MsgType::EvVoteAdd, *paper, caller.id(), g.m_published != 0);
    Message answer = reply(true);
    answer.text[0] = g.m_id;
    return answer;
}

Message VoteArea::submit(RoomCore &core, Member &caller, const Message &request)
{
    Paper *paper = find(request.text[0]);
    if (!paper || !paper->group.m_published || paper->group.m_deadline
        || request.texts.size() % 3 != 0)
        return reply(false);
    std::vector<std::pair<std::string, std::string>> choices;
    std::set<std::string> singleAnswered;
    for (std::size_t i = 0; i < request.texts.size(); i += 3) {
        const std::string &questionId = request.texts[i];
        const std::string &answerId = request.texts[i + 1];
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
        if (!optionExists || std::find(choices.begin(), choices.end(), chosen) != choices.end())
            return reply(false);
        if (q->m_type == "single" && !singleAnswered.insert(questionId).second)
            return reply(false);
        choices.push_back(chosen);
    }
    paper->submissions[caller.id()] = std::move(choices);
    count(*paper);
    core.journal().answered(caller.id());
    Message event(MsgType::EvVoteSubmit);
    event.num[0] = caller.id();
    event.record = encodeVoteGroup(paper->group);
    core.sendTeacherSide(event);
    return reply(true);
}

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
        announce(core, MsgType::EvVoteAdd, m_papers.back(), caller.id(), false);
    }
    return reply(true);
}

void VoteArea::welcome(RoomCore &core, Member &joiner)
{
    for (const auto &paper : m_papers) {
        if (joiner.teacherSide()) {
            Message event(MsgType::EvVoteAdd);
            event.record = encodeVoteGroup(paper.group);
            core.sendTo(joiner.id(), std::move(event));
        } else if (paper.group.m_published && !paper.group.m_deadline) {
            CVoteGroup anonymous = paper.group;
            for (auto &q : anonymous.m_questions) {
                for (auto &a : q.m_answers)
                    std::fill(a.m_userIds.begin(), a.m_userIds.end(), 0);
            }
            Message event(MsgType::EvVotePublish);
            event.record = encodeVoteGroup(anonymous);
            core.sendTo(joiner.id(), std::move(event));
        }
    }
}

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

bool VoteArea::importJson(const std::string &json, std::vector<CVoteGroup> &papers)
{
    const auto root = parseJson(json);
    if (!root || root->kind != JsonValue::Kind::Array)
        return false;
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
