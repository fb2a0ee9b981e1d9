#include "bridge/UserInfoBits.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "room/RoomToolWindows.h"
#include "room/RoomViewController.h"
#include "tools/ReCountDownWindow.h"
#include "tools/ToolBoxDataManager.h"
#include "votes/VoteDataManager.h"
#include "votes/VoteReviewWindowController.h"
#include "votes/VoteStuAnsWindowController.h"
#include "votes/VoteStuResultWindowController.h"
#include "votes/VoteWindowController.h"

#include <QMessageBox>
#include <QPointer>

// The vote events. The service reports every change of a paper, with the whole paper, to the
// teacher side from its addition and to the students from its publication (without the key until
// the results are published). Each event puts the paper in the vote store in place of the listed
// one and tells the paper list; the students' windows open, take the ended paper and close here.

namespace {

// What the vote store asks of the room.
class RoomVoteHost : public VoteDataManagerDelegate
{
public:
    explicit RoomVoteHost(RoomViewController *room)
        : m_room(room)
    {}
    ~RoomVoteHost() override
    {
        // The store outlives the room.
        VoteDataManager *store = VoteDataManager::sharedInstanced();
        if (store->delegate() == this)
            store->setDelegate(nullptr);
    }

    int64_t myUserId() const override { return m_room ? m_room->myUserId() : 0; }
    bool isCounting() const override { return m_room && m_room->isCounting(); }
    void
    showVoteReviewWindowControllerWithModel(const std::shared_ptr<VotePageModel> &page) override
    {
        if (m_room)
            m_room->showVoteReviewWindowControllerWithModel(page);
    }
    void showVoteWindowController() override
    {
        if (m_room)
            m_room->showVoteWindowController();
    }
    // A teacher-side user opens the address without asking; a student is asked first, in a
    // dialog that does not hold up the class's events.
    void askToOpenOutsideAddress(const QUrl &url, std::function<void(bool)> answer) override
    {
        if (!m_room) {
            answer(false);
            return;
        }
        const UserInfo *me = m_room->myUser();
        if (me && UserInfoBits::isTeacherSide(*me)) {
            answer(true);
            return;
        }
        auto *box
            = new QMessageBox(QMessageBox::Question,
                              Localized::string(QStringLiteral("提示")),
                              Localized::string(QStringLiteral("是否打开老师发布的投票页面？"))
                                  + QLatin1Char('\n') + url.toString(),
                              QMessageBox::Yes | QMessageBox::No,
                              m_room);
        box->setObjectName(QStringLiteral("VoteOutsideAddressQuestion"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(box, &QMessageBox::finished, box, [box, answer](int) {
            answer(box->clickedButton() == box->button(QMessageBox::Yes));
        });
        box->open();
    }

private:
    QPointer<RoomViewController> m_room;
};

} // namespace

VoteDataManagerDelegate *RoomViewController::voteHost()
{
    if (!m_voteHost) {
        m_voteHost = std::make_shared<RoomVoteHost>(this);
        VoteDataManager::sharedInstanced()->setDelegate(m_voteHost.get());
        // The student's answer window says when the student has submitted.
        NotificationCenter::defaultCenter().addObserver(
            this, NotificationNames::MySubmitNoti, [this](const QVariantMap &) {
                mySubmitNotify();
            });
    }
    return m_voteHost.get();
}

std::shared_ptr<VotePageModel>
RoomViewController::getVotePageModelFromVoteGroup(const CVoteGroup &group)
{
    return VoteDataManager::getVotePageModelFromVoteGroup(group);
}

std::shared_ptr<VotePageModel> RoomViewController::updateVoteData(const CVoteGroup &group)
{
    voteHost();
    return VoteDataManager::sharedInstanced()->updateVoteData(group);
}

void RoomViewController::mySubmitNotify()
{
    m_hasSubmit = true;
    // A later publication of the paper this student answered opens no answer window.
    if (m_voteStuWindow && m_voteStuWindow->pageModel())
        ToolBoxDataManager::sharedInstance()->setAnsweredVoteId(
            m_voteStuWindow->pageModel()->strId);
}

void RoomViewController::showVoteWindowController()
{
    voteHost();
    // The teacher's paper window is made once and kept; later calls show it again.
    if (!m_voteWindow)
        m_voteWindow
            = new VoteWindowController(QStringLiteral("VoteWindowController"), nullptr, this);
    m_voteWindow->showWindow();
    m_voteWindow->voteListRefresh();
}

void RoomViewController::showVoteReviewWindowControllerWithModel(
    const std::shared_ptr<VotePageModel> &model)
{
    // The review takes the paper list's place.
    if (m_voteWindow && m_voteWindow->isVisible())
        m_voteWindow->hide();
    VoteDataManager::sharedInstanced()->setReviewPage(model);
    if (m_voteReviewWindow) {
        m_voteReviewWindow->updateReviewInfo();
        m_voteReviewWindow->showWindow();
        return;
    }
    m_voteReviewWindow
        = new VoteReviewWindowController(QStringLiteral("VoteReviewWindowController"), model, this);
    m_voteReviewWindow->showWindow();
}

namespace {

void postVoteListRefresh()
{
    NotificationCenter::defaultCenter().postNotificationName(
        NotificationNames::VoteListRefreshNoti);
}

} // namespace

void RoomViewController::OnVoteAdd(const CVoteGroup &group, int64_t)
{
    updateVoteData(group);
    postVoteListRefresh();
}

void RoomViewController::OnVoteDel(const CVoteGroup &group, int64_t)
{
    voteHost();
    VoteDataManager::sharedInstanced()->removeVote(QString::fromStdString(group.m_id));
    postVoteListRefresh();
}

void RoomViewController::OnVotePublish(const CVoteGroup &group, int64_t)
{
    const auto page = updateVoteData(group);
    if (!page)
        return;
    if (iAmTeacherSide()) {
        postVoteListRefresh();
        showVoteReviewWindowControllerWithModel(page);
    } else {
        RoomToolWindows::closeAndDrop(m_voteStuWindow);
        RoomToolWindows::closeAndDrop(m_voteStuResultWindow);
        // A paper this student answered already opens nothing again.
        if (ToolBoxDataManager::sharedInstance()->answeredVoteId() == page->strId)
            return;
        m_hasSubmit = false;
        m_voteStuWindow = new VoteStuAnsWindowController("VoteStuAnsWindowController", page, this);
        m_voteStuWindow->showWindow();
    }
    if (page->ansTime > 0) {
        m_isCounting = true;
        m_cmdDic = QVariantMap{{"Ctime", QString::number(qint64(page->ansTime))}};
        showReCountDownWindow();
    }
}

void RoomViewController::OnVotePublishResult(const CVoteGroup &group, int64_t optUser)
{
    const auto page = updateVoteData(group);
    if (!page)
        return;
    if (iAmTeacherSide()) {
        page->isTeaSelf = optUser == m_myUserId;
        showVoteReviewWindowControllerWithModel(page);
        postVoteListRefresh();
        return;
    }
    RoomToolWindows::closeAndDrop(m_voteStuWindow);
    RoomToolWindows::closeAndDrop(m_voteStuResultWindow);
    m_voteStuResultWindow
        = new VoteStuResultWindowController("VoteStuResultWindowController", page, this);
    m_voteStuResultWindow->showWindow();
    m_hasSubmit = false;
}

void RoomViewController::OnVoteSubmit(const CVoteGroup &group, int64_t)
{
    if (!iAmTeacherSide())
        return;
    const auto page = updateVoteData(group);
    if (!page)
        return;
    postVoteListRefresh();
    VoteDataManager::sharedInstanced()->setReviewPage(page);
    if (m_voteReviewWindow)
        m_voteReviewWindow->updateReviewInfo();
}

void RoomViewController::OnVoteDeadline(const CVoteGroup &group, int64_t optUser)
{
    const auto page = updateVoteData(group);
    if (page) {
        if (iAmTeacherSide()) {
            page->isTeaSelf = optUser == m_myUserId;
            showVoteReviewWindowControllerWithModel(page);
            postVoteListRefresh();
        } else if (!m_hasSubmit) {
            if (!m_voteStuWindow)
                m_voteStuWindow
                    = new VoteStuAnsWindowController("VoteStuAnsWindowController", page, this);
            m_voteStuWindow->showWindow();
            m_voteStuWindow->setPageModel(page);
        }
    }
    m_isCounting = false;
    if (m_reCountDownWindow) {
        m_reCountDownWindow->settimerStatus(0, 0);
        RoomToolWindows::closeAndDrop(m_reCountDownWindow);
    }
}

void RoomViewController::OnVotePostUrl(const QString &url, int64_t)
{
    voteHost();
    VoteDataManager::sharedInstanced()->openThirdVote(url.trimmed());
}

void RoomViewController::OnVoteClose()
{
    RoomToolWindows::closeAndDrop(m_voteStuWindow);
    RoomToolWindows::closeAndDrop(m_voteStuResultWindow);
}
