#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "documents/DocView.h"
#include "platform/Localized.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/RoomToolWindows.h"
#include "room/RoomViewController.h"
#include "tools/CountDownCommand.h"
#include "tools/CountDownWindow.h"
#include "tools/ReCountDownWindow.h"

#include <QDateTime>

#include <algorithm>

// The count-down and the buzzer travel as broadcast commands that every client receives back,
// the sender included; the windows change their own state only here, when the command returns.

namespace {

std::function<int64_t()> &nowClock()
{
    static std::function<int64_t()> clock;
    return clock;
}

QString textOf(const std::map<std::string, std::string> &cmd, const char *key)
{
    const auto it = cmd.find(key);
    return it == cmd.end() ? QString() : QString::fromStdString(it->second);
}

// The 3-2-1 ready period before the students may answer.
constexpr int64_t ReadyMilliseconds = 3000;

} // namespace

QString RoomViewController::getNowTimeTimestamp3()
{
    const int64_t ms = nowClock() ? nowClock()() : QDateTime::currentMSecsSinceEpoch();
    return QString::number(ms);
}

void RoomViewController::setNowClock(std::function<int64_t()> nowMs)
{
    nowClock() = std::move(nowMs);
}

void RoomViewController::OnRoomBroadcastCmdFrom(int64_t senderId,
                                                const std::map<std::string, std::string> &cmd)
{
    if (textOf(cmd, "type") == QLatin1String("CountDown") && senderId != m_myUserId) {
        const UserInfo *sender = manager()->getUserFromId(senderId);
        if (!sender || !UserInfoBits::isTeacherSide(*sender)) {
            qInfo("count-down command of a user who is not on the teacher side dropped");
            return;
        }
    }
    if (textOf(cmd, "type") == QLatin1String("Responder") && senderId != m_myUserId) {
        // An answer counts only in its sender's own name; publishing, announcing and closing a
        // turn are the teacher side's.
        const bool answer = textOf(cmd, "ROperation") == QLatin1String("responder");
        const UserInfo *sender = manager()->getUserFromId(senderId);
        const bool allowed = answer ? CountDownCommand::integerValue(textOf(cmd, "RId")) == senderId
                                    : sender && UserInfoBits::isTeacherSide(*sender);
        if (!allowed) {
            qInfo("buzzer command in another user's name dropped");
            return;
        }
    }
    OnRoomBroadcastCmd(cmd);
}

void RoomViewController::OnRoomBroadcastCmd(const std::map<std::string, std::string> &cmd)
{
    const QString type = textOf(cmd, "type");
    ChildRoomViewController *child = childRoom();

    const auto countDown = CountDownCommand::read(cmd);
    if (type == QLatin1String("CountDown") && countDown) {
        m_cmdDic = QVariantMap{{"CId", textOf(cmd, "CId")},
                               {"Cstatus", textOf(cmd, "Cstatus")},
                               {"Ctime", textOf(cmd, "Ctime")}};
        const int64_t status = countDown->status;
        const int64_t time = countDown->seconds;
        if (iAmTeacherSide()) {
            if (status != 0)
                showCountDownWindow();
            m_isCounting = status != 0;
            if (m_countDownWindow)
                m_countDownWindow->settimerStatus(status, time);
        } else {
            // A stop (status 2 at 00:00) ends what a shown display counted; to a client that shows
            // none, such as one joining after the stop, it is nothing to open a window for.
            const bool stopped = status == 2 && time == 0;
            const bool showing = m_reCountDownWindow && m_reCountDownWindow->isVisible();
            if (stopped && !showing) {
                m_isCounting = false;
            } else if (status != 0) {
                RoomToolWindows::closeAndDrop(m_countDownWindow);
                m_isCounting = true;
                if (!m_reCountDownWindow)
                    m_reCountDownWindow = new ReCountDownWindow("ReCountDownWindow", this);
                m_reCountDownWindow->move(countDownWindowPosition(m_reCountDownWindow));
                m_reCountDownWindow->showWindow();
            } else {
                m_isCounting = false;
            }
            if (m_reCountDownWindow)
                m_reCountDownWindow->settimerStatus(status, time);
        }
    }

    if (type != QLatin1String("Responder") || !child)
        return;
    ResponderView *panel = child->responderView();
    StuResponderView *stuPanel = child->stuResponderView();
    const int64_t owner = CountDownCommand::integerValue(textOf(cmd, "ROwnerId"));
    const QString operation = textOf(cmd, "ROperation");
    const bool mine = owner == m_myUserId;

    if (operation == QLatin1String("publish")) {
        m_responderCount = 0;
        m_responderStatus = QStringLiteral("publish");
        ++m_responderTimes;
        m_publishTime = getNowTimeTimestamp3();
        // The export of this turn's list is named after the class and the turn.
        const QString title = m_titleView && m_titleView->classNameField()
                                  ? m_titleView->classNameField()->text()
                                  : QString();
        panel->setExportNaming(m_responderTimes, title.section(QStringLiteral("- "), -1));
        panel->listArray().clear();
        panel->timeArray().clear();
        panel->nameArray().clear();
        stuPanel->nameArray().clear();
        if (mine)
            return;
        stuPanel->closeView();
        stuPanel->setPublishId(owner);
        if (!iAmTeacherSide()) {
            stuPanel->showStudentOrPanlistResView();
        } else {
            panel->show();
            panel->clickResResponder();
            panel->clickReponderButton();
            panel->creatCountDownTimer();
        }
        return;
    }

    if (operation == QLatin1String("responder")) {
        // Answers count only in a turn, from the end of its ready count to the end of its
        // answering time: on the teacher side while the panel takes answers, elsewhere by the
        // clock from the publish's arrival. Outside any turn nothing counts.
        const int64_t now = CountDownCommand::integerValue(getNowTimeTimestamp3());
        const int64_t published = CountDownCommand::integerValue(m_publishTime);
        const int64_t sinceReady = now - published - ReadyMilliseconds;
        const bool answeringTime
            = m_responderStatus == QLatin1String("publish")
              && (iAmTeacherSide()
                      ? panel->isAnswering()
                      : sinceReady >= 0 && sinceReady <= ResponderView::AnsweringMilliseconds);
        if (!answeringTime)
            return;
        // One answer per student, only from the students counted when this client's turn
        // began.
        const QString answerer = textOf(cmd, "RId").trimmed();
        bool numeric = false;
        const int64_t answererValue = answerer.toLongLong(&numeric);
        if (!numeric || !panel->countsAnswerFrom(answererValue))
            return;
        panel->listArray().append(answerer);
        // The publisher's panel starts its ready count just before its own publish comes back:
        // an answer in that moment has a time below 0, which shows as 0.01.
        double seconds = double(sinceReady) / 1000.0;
        if (seconds < 0)
            seconds = 0.01;
        panel->timeArray().append(QString::asprintf("%.2f", seconds));
        // A user the library no longer knows keeps the id text as its name, so that the three
        // lists stay in step.
        const int64_t answererId = CountDownCommand::integerValue(answerer);
        const UserInfo *user = manager()->getUserFromId(answererId);
        const QString name = user ? QString::fromStdString(user->m_name) : answerer;
        const QString shown = QStringLiteral("%1(%2)").arg(
            name, Localized::string(QStringLiteral("duvrelum.user.drop")));
        panel->nameArray().append(shown);
        stuPanel->nameArray().append(shown);
        if (iAmTeacherSide())
            panel->publishFistResponder(panel->listArray().size() == 1);
        return;
    }

    if (operation == QLatin1String("success")) {
        if (owner == 0)
            m_responderStatus = QStringLiteral("end");
        ++m_responderCount;
        if (mine)
            m_responderStatus = QStringLiteral("end");
        if (!mine) {
            stuPanel->setSuccessId(CountDownCommand::integerValue(textOf(cmd, "RSuccessId")));
            // The winner as the announcing client names it, not the first answer this client
            // happened to receive.
            stuPanel->setSuccessName(textOf(cmd, "RSuccessName"));
            if (stuPanel->showFirstResponderUser(m_responderCount))
                m_responderCount = 0;
        }
        return;
    }

    if (mine)
        return;
    if (iAmTeacherSide())
        panel->closeView();
    else
        stuPanel->closeView();
}
