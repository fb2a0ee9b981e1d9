/*
 * Keeps the list of vote papers, converts them to and from the service's records, scores answers
 * and passes requests on. An outgoing paper goes through voteGroupFromPage to the facade; an
 * incoming record goes through updateVoteData, which builds a new page and places it in
 * m_voteInfoList. The request methods leave that list alone, so it follows the incoming records.
 * The delegate supplies the user, the windows and the consent for outside addresses, and the code
 * copes with its absence.
 */
#include "votes/VoteDataManager.h"

#include "bridge/RoomManager.h"
#include "roomstate/RoomState.h"
#include "ui/SingleInstanceError.h"

#include <QDesktopServices>

#include <atomic>
#include <cmath>
#include <limits>

namespace {

// Set once the shared store is made; later allocations are refused.
std::atomic<bool> g_sharedVoteStoreMade{false};

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

// A picture's two addresses go out as the list's first and last entry; a list of one goes out
// as none.
void putPicture(const QStringList &urls, std::string &first, std::string &second)
{
    // With a single address both fields stay as they were. With three, the middle one is dropped,
    // since the record has room for two.
    if (urls.size() > 1) {
        first = utf8(urls.first());
        second = utf8(urls.last());
    }
}

// Testing the second address is enough, as putPicture fills both or neither. A record with just a
// first address yields no picture.
QStringList takePicture(const std::string &first, const std::string &second)
{
    if (second.empty())
        return {};
    return {fromUtf8(first), fromUtf8(second)};
}

// Cuts a duration to whole seconds within the int32_t range: 90.7 becomes 90 and -3 becomes 0.
int32_t wholeSeconds(double seconds)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also ends
    // up as 0.
    if (!(seconds > 0))
        return 0;
    // Converting a double too large for int32_t is undefined behaviour, so big values are capped
    // before the cast.
    if (seconds >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(seconds));
}

} // namespace

VoteDataManager *VoteDataManager::sharedInstanced()
{
    static VoteDataManager store;
    // Raised after the store is built. The default constructor reads this flag, so raising it
    // earlier would make the shared store's own construction throw.
    static const bool made = g_sharedVoteStoreMade.exchange(true);
    (void) made;
    return &store;
}

VoteDataManager::VoteDataManager()
{
    if (g_sharedVoteStoreMade.load())
        throw SingleInstanceError(QStringLiteral("VoteDataManager"));
}

// The shared manager is looked up on each call instead of being kept, so setFacade takes effect
// from the next request on.
RoomManager *VoteDataManager::facade() const
{
    return m_facade ? m_facade : RoomManager::shareRoomManager();
}

// A delegate's answer is final, even when it is 0; the room state is consulted only when no
// delegate is set.
int64_t VoteDataManager::myUserId() const
{
    if (m_delegate)
        return m_delegate->myUserId();
    // Before the room exists there is no user.
    const RoomState *room = RoomState::shareRoomState();
    return room ? room->myUserId() : 0;
}

// --- records ------------------------------------------------------------------------------------

CVoteGroup VoteDataManager::voteGroupFromPage(const VotePageModel &page, int64_t ownerId)
{
    // Null questions are skipped, so the record can hold fewer questions than qaList. Question
    // ids, option ids, option letters and the student's choices are not written; the order of the
    // options stands in for the letters.
    CVoteGroup group;
    for (const auto &qa : page.qaList) {
        if (!qa)
            continue;
        CVoteQuestion question;
        question.m_score = qa->score;
        question.m_text = utf8(qa->qInfoBean.quesText);
        question.m_type = qa->isMultiSelect ? "multi" : "single";
        putPicture(qa->qInfoBean.quesImgUrlList, question.m_picUrl1, question.m_picUrl2);
        for (const auto &option : qa->answers()) {
            CVoteAnswer answer;
            // Here selected marks a right option of the paper; the student's own choice is the
            // separate stuSelected.
            answer.m_correct = option.selected ? 1 : 0;
            // The question's type decides which half of an option is sent, so a picture question's
            // option texts are left out.
            if (qa->type == VoteQaModel::TextOptions)
                answer.m_text = utf8(option.ansText);
            else
                putPicture(option.ansImgUrlList, answer.m_picUrl1, answer.m_picUrl2);
            question.m_answers.push_back(std::move(answer));
        }
        group.m_questions.push_back(std::move(question));
    }
    group.m_ownerId = ownerId;
    group.m_title = utf8(page.title);
    group.m_force = page.forceVote ? 1 : 0;
    group.m_published = page.publish ? 1 : 0;
    group.m_resultPublished = page.resultPublish ? 1 : 0;
    group.m_deadline = page.deadline ? 1 : 0;
    group.m_answerTime = wholeSeconds(page.ansTime);
    group.m_id = utf8(page.strId);
    return group;
}

std::shared_ptr<VotePageModel>
VoteDataManager::getVotePageModelFromVoteGroup(const CVoteGroup &group)
{
    auto page = std::make_shared<VotePageModel>();
    page->title = fromUtf8(group.m_title);
    page->forceVote = group.m_force != 0;
    page->publish = group.m_published != 0;
    page->resultPublish = group.m_resultPublished != 0;
    page->deadline = group.m_deadline != 0;
    page->ansTime = std::max(0, group.m_answerTime);
    page->ownerId = group.m_ownerId;
    // The paper's total is summed from its question scores as they are read: questions worth 5 and
    // 10 give 15.
    int64_t total = 0;
    for (std::size_t i = 0; i < group.m_questions.size(); ++i) {
        const CVoteQuestion &question = group.m_questions[i];
        auto qa = std::make_shared<VoteQaModel>();
        qa->qInfoBean.quesText = fromUtf8(question.m_text);
        qa->score = question.m_score;
        // Any type text other than "multi" is read as single choice.
        qa->isMultiSelect = question.m_type == "multi";
        qa->qInfoBean.quesImgUrlList = takePicture(question.m_picUrl1, question.m_picUrl2);
        // Emptied first so that just the record's options remain, whatever a new VoteQaModel
        // starts with.
        qa->textAnsList.clear();
        qa->imageAnsList.clear();
        int64_t count = 0;
        for (std::size_t j = 0; j < question.m_answers.size(); ++j) {
            const CVoteAnswer &answer = question.m_answers[j];
            VoteAnsInfoBean option;
            // The letter comes from the option's position in the record, so reordering the options
            // changes their letters.
            option.ansNum = VoteQaModel::letterAt(static_cast<qsizetype>(j));
            option.ansText = fromUtf8(answer.m_text);
            // An option is told apart by its text alone: one with neither text nor pictures counts
            // as a picture option.
            option.type
                = answer.m_text.empty() ? VoteAnsInfoBean::PictureType : VoteAnsInfoBean::TextType;
            option.selected = answer.m_correct != 0;
            option.ansImgUrlList = takePicture(answer.m_picUrl1, answer.m_picUrl2);
            option.strId = fromUtf8(answer.m_id);
            option.userCount = static_cast<int64_t>(answer.m_userIds.size());
            // Adds up choices, not different people: a user listed under two options of one
            // question counts as 2.
            count += option.userCount;
            (option.type == VoteAnsInfoBean::TextType ? qa->textAnsList : qa->imageAnsList)
                .append(option);
        }
        // One option without text is enough to make this a picture question; a question with no
        // options becomes a text question.
        qa->type
            = qa->imageAnsList.isEmpty() ? VoteQaModel::TextOptions : VoteQaModel::PictureOptions;
        qa->strId = fromUtf8(question.m_id);
        qa->userCount = count;
        qa->cellHeight = qa->calculateQaCellHeight(static_cast<int64_t>(i));
        total += qa->score;
        page->qaList.append(qa);
    }
    page->totalScore = total;
    page->strId = fromUtf8(group.m_id);
    return page;
}

std::shared_ptr<VotePageModel> VoteDataManager::updateVoteData(const CVoteGroup &group)
{
    // Checked before any conversion: 200 questions pass, while 201 leave the list untouched and
    // return null.
    if (group.m_questions.size() > std::size_t(MaxQuestionsPerPaper))
        return nullptr;
    const QString id = fromUtf8(group.m_id);
    const QString title = fromUtf8(group.m_title);
    // The paper with the id first; only without one a paper still waiting for its id, by title.
    const auto snapshot = m_voteInfoList;
    const auto find = [&](const auto &matches) -> qsizetype {
        for (qsizetype i = 0; i < snapshot.size(); ++i) {
            if (matches(*snapshot[i]))
                return i;
        }
        return -1;
    };
    // A record without an id skips this search, because an empty id would match the first waiting
    // paper whatever its title. Example: a record with id "7" and title "Quiz" first looks for
    // "7", then replaces a listed "Quiz" that has no id; a "Quiz" with another id stays.
    qsizetype match
        = id.isEmpty() ? -1 : find([&](const VotePageModel &p) { return p.strId == id; });
    if (match < 0)
        match = find([&](const VotePageModel &p) { return p.strId.isEmpty() && p.title == title; });
    auto page = getVotePageModelFromVoteGroup(group);
    // The list entry is replaced by a new object, not edited. Whoever holds the old pointer, such
    // as the review or student page, keeps the old paper, and choices marked in it are not carried
    // over.
    if (match < 0)
        m_voteInfoList.append(page);
    else
        m_voteInfoList[match] = page;
    return page;
}

// Returns straight after removeAt, so the shifted indexes are not used again. The page object
// lives on while the current, review or student page still shares it.
bool VoteDataManager::removeVote(const QString &strId)
{
    for (qsizetype i = 0; i < m_voteInfoList.size(); ++i) {
        if (m_voteInfoList[i]->strId == strId) {
            m_voteInfoList.removeAt(i);
            return true;
        }
    }
    return false;
}

std::shared_ptr<VotePageModel> VoteDataManager::pageWithId(const QString &strId) const
{
    for (const auto &page : m_voteInfoList) {
        if (page->strId == strId)
            return page;
    }
    return nullptr;
}

// --- scoring ------------------------------------------------------------------------------------

bool VoteDataManager::isAnsweredRight(const VoteQaModel &question)
{
    // A question without options cannot be answered: it scores nothing.
    if (question.answers().isEmpty())
        return false;
    for (const auto &option : question.answers()) {
        // Both directions count. With A and B right, choosing only A fails on B, and choosing A, B
        // and C fails on C.
        if (option.stuSelected != option.selected)
            return false;
    }
    return true;
}

int32_t VoteDataManager::rightQuestionCount(const VotePageModel &page)
{
    int32_t count = 0;
    for (const auto &qa : page.qaList) {
        if (qa && isAnsweredRight(*qa))
            ++count;
    }
    return count;
}

// A question gives its full score or nothing. With questions worth 5 and 10 and only the first
// answered right, the result is 5.
int64_t VoteDataManager::scoreOfAnswers(const VotePageModel &page)
{
    int64_t score = 0;
    for (const auto &qa : page.qaList) {
        if (qa && isAnsweredRight(*qa))
            score += qa->score;
    }
    return score;
}

// --- requests -----------------------------------------------------------------------------------

bool VoteDataManager::addCurrentVote()
{
    // With no current page this returns false and sends nothing.
    return m_currentPage && addVote(*m_currentPage);
}

// The owner sent is the present user, whatever ownerId the page holds.
bool VoteDataManager::addVote(const VotePageModel &page)
{
    return facade()->VoteAdd(voteGroupFromPage(page, myUserId()));
}

bool VoteDataManager::publishVote(const VotePageModel &page)
{
    return facade()->VotePublish(utf8(page.strId), true);
}

bool VoteDataManager::endVote(const VotePageModel &page)
{
    return facade()->VoteDeadline(utf8(page.strId));
}

bool VoteDataManager::publishResultVote(const VotePageModel &page)
{
    return facade()->VotePublishResult(utf8(page.strId));
}

bool VoteDataManager::deleteVote(const VotePageModel &page)
{
    return facade()->VoteDel(utf8(page.strId));
}

// Marks the page itself before anything is sent, so the marks stay even when the request returns
// false. Each call adds another 20 to every question's cellHeight, so call it once per page
// object.
bool VoteDataManager::submitVote(VotePageModel &page)
{
    std::list<CVoteResultItem> items;
    int32_t right = 0;
    for (const auto &qa : page.qaList) {
        if (!qa)
            continue;
        // Sends one item per chosen option: two choices in a question give two items, an
        // unanswered question gives none.
        for (const auto &option : qa->answers()) {
            if (option.stuSelected)
                items.push_back({utf8(qa->strId), utf8(option.strId), {}});
        }
        if (isAnsweredRight(*qa))
            ++right;
        qa->showResult = true;
        qa->cellHeight += 20.0;
    }
    // After the deadline the page is still marked above, but neither the report nor the choices go
    // out, and the call counts as successful.
    if (page.deadline)
        return true;
    // The count reported here is the client's own; the service's journal keeps its own score
    // instead (a student's paper carries no key until the results are published).
    const int64_t me = myUserId();
    // The report goes out ahead of the choices and does not affect the result; the caller sees
    // only VoteSubmit's flag.
    facade()->uploadVoteTaskWithUserId(
        me, me, utf8(page.strId), static_cast<int32_t>(page.qaList.size()), right);
    return facade()->VoteSubmit(utf8(page.strId), items);
}

bool VoteDataManager::thirdVote(const QString &url)
{
    return facade()->VoteAddThirdUrl(utf8(url));
}

// Works on the trimmed text in steps: refuse other schemes, complete a missing one, parse, then
// check the parsed result. Empty or blank text gives nothing.
std::optional<QUrl> VoteDataManager::outsideVoteAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // A text naming another scheme is no web address, whatever follows.
    if (trimmed.contains(QLatin1String("://")) && !trimmed.startsWith(QLatin1String("http://"))
        && !trimmed.startsWith(QLatin1String("https://")))
        return std::nullopt;
    const QString full = trimmed.startsWith(QLatin1String("http"))
                             ? trimmed
                             : QStringLiteral("http://%1").arg(trimmed);
    // Strict mode makes QUrl report malformed text as invalid, where the default mode would try to
    // repair it.
    const QUrl url(full, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return std::nullopt;
    return url;
}

void VoteDataManager::openThirdVote(const QString &url)
{
    const auto address = outsideVoteAddress(url);
    if (!address || !m_delegate)
        return;
    // The answer may come after this method has returned, so the opener and the address are copied
    // into the lambda, which uses nothing of the store. A later setUrlOpener does not affect a
    // question already asked.
    auto opener = m_urlOpener;
    m_delegate->askToOpenOutsideAddress(*address, [address = *address, opener](bool agreed) {
        if (!agreed)
            return;
        if (opener)
            opener(address);
        else
            QDesktopServices::openUrl(address);
    });
}

bool VoteDataManager::voteImport(const QString &text)
{
    return facade()->VoteImport(utf8(text));
}

// The facade fills the string through a reference; if it writes nothing, the result is an empty
// text.
QString VoteDataManager::voteExport()
{
    std::string papers;
    facade()->VoteExport(papers);
    return fromUtf8(papers);
}

void VoteDataManager::closeResult()
{
    facade()->VoteClose();
}

void VoteDataManager::showReviewViewController(const std::shared_ptr<VotePageModel> &page)
{
    if (m_delegate)
        m_delegate->showVoteReviewWindowControllerWithModel(page);
}

void VoteDataManager::showVoteMainWindowController()
{
    if (m_delegate)
        m_delegate->showVoteWindowController();
}

// Without a delegate there is no count-down to ask about, so the answer is false.
bool VoteDataManager::isCounting() const
{
    return m_delegate && m_delegate->isCounting();
}
