#include "tools/ResponderView.h"

#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "platform/Localized.h"
#include "roomstate/RoomState.h"
#include "tools/MedalView.h"
#include "tools/ResponderListWindow.h"
#include "tools/ToolBoxDataManager.h"
#include "tools/ToolBoxView.h"

#include <QDebug>

namespace {

// The winner's name on the panel: shortened to six units, "..." when cut.
QString shortName(const QString &name)
{
    const QString cut = MedalView::VxSubstringToIndex(6, name);
    return cut == name ? name : cut + QStringLiteral("...");
}

QLabel *panelLabel(QWidget *parent, const char *name, const QRect &frame)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: white;");
    label->setGeometry(frame);
    label->hide();
    return label;
}

QPushButton *
panelButton(QWidget *parent, const char *name, const QString &title, const QRect &frame)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setGeometry(frame);
    button->setStyleSheet("color: white; background: #2F9AFF; border: none;");
    return button;
}

} // namespace

ResponderView::ResponderView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("responderView");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#responderView { background: #363B45; border-radius: 4px; }");
    resize(300, 200);
    m_responderBtn = panelButton(
        this, "responderBtn", Localized::string("toolbar.responder.startR"), {100, 80, 100, 32});
    // The result: the winner's name or the no-result text, and the new-turn button.
    m_resultView = new QWidget(this);
    m_resultView->setObjectName("resultView");
    m_resultView->setGeometry(0, 0, 300, 200);
    m_resultView->hide();
    m_reResponderBtn = panelButton(m_resultView,
                                   "reResponderBtn",
                                   Localized::string("toolbar.responder.robbery"),
                                   {100, 150, 100, 32});
    m_reResponderBtn->hide();
    m_closeBtn = new QPushButton(QStringLiteral("×"), this);
    m_closeBtn->setObjectName("closeBtn");
    m_closeBtn->setGeometry(270, 6, 24, 24);
    m_closeBtn->setStyleSheet("color: white; background: transparent; border: none;");
    m_waitCountLabel = panelLabel(this, "waitCountLabel", {20, 20, 260, 20});
    m_listBtn = panelButton(
        m_resultView, "listBtn", Localized::string("toolbar.responder.list"), {190, 150, 90, 32});
    m_listBtn->hide();
    connect(m_listBtn, &QPushButton::clicked, this, &ResponderView::getUserList);
    m_nameLbel = panelLabel(m_resultView, "nameLbel", {20, 70, 260, 30});
    m_noResultLabel = panelLabel(m_resultView, "noResultLabel", {20, 70, 260, 30});
    m_noResultLabel->setText(Localized::string("toolbar.responder.norushing"));
    m_tipsLabel = panelLabel(this, "tipsLabel", {20, 110, 260, 30});
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &ResponderView::prepareForTheCountdown);
    m_answeringTimer.setSingleShot(true);
    m_answeringTimer.setInterval(AnsweringMilliseconds);
    connect(&m_answeringTimer, &QTimer::timeout, this, &ResponderView::endAnswering);
    connect(m_responderBtn, &QPushButton::clicked, this, &ResponderView::startResponder);
    connect(m_reResponderBtn, &QPushButton::clicked, this, &ResponderView::clickResResponder);
    connect(m_closeBtn, &QPushButton::clicked, this, &ResponderView::closeResponderView);
    hide();
}

void ResponderView::broadcast(const QString &operation,
                              const std::map<std::string, std::string> &more)
{
    const RoomState *state = RoomState::shareRoomState();
    std::map<std::string, std::string> cmd = more;
    cmd["type"] = "Responder";
    cmd["ROwnerId"] = std::to_string(state ? state->myUserId() : 0);
    cmd["ROperation"] = operation.toStdString();
    RoomManager::shareRoomManager()->RoomBroadcastCmd(cmd, true);
}

void ResponderView::startResponder()
{
    m_listArray.clear();
    clickReponderButton();
    creatMap();
    creatCountDownTimer();
}

void ResponderView::creatMap()
{
    broadcast(QStringLiteral("publish"), {});
}

void ResponderView::clickResResponder()
{
    m_timer.stop();
    m_answeringTimer.stop();
    m_inTurn = false;
    m_answering = false;
    m_answeringEnded = false;
    m_listArray.clear();
    m_timeArray.clear();
    m_nameArray.clear();
    m_readyCount = 0;
    if (m_readyLabel)
        m_readyLabel->hide();
    m_waitCountLabel->hide();
    m_nameLbel->hide();
    m_noResultLabel->hide();
    m_tipsLabel->hide();
    // The new-turn button belongs to the result view, which stays hidden until the next result.
    m_resultView->hide();
    m_reResponderBtn->show();
    m_responderBtn->show();
    m_closeBtn->show();
}

void ResponderView::clickReponderButton()
{
    setProgressView();
    m_waitCountLabel->hide();
    m_responderBtn->hide();
    m_closeBtn->hide();
    m_reResponderBtn->hide();
    m_resultView->hide();
    m_tipsLabel->hide();
    m_answering = false;
    m_answeringEnded = false;
    // The students of the class now: only they are awaited, and only their answers count.
    m_counted.clear();
    for (const auto &info : ToolBoxDataManager::sharedInstance()->userList()) {
        const UserInfo *user = info ? info->userInfo() : nullptr;
        if (user && !UserInfoBits::isTeacherSide(*user))
            m_counted.insert(user->m_userId);
    }
    m_currentNum = m_counted.size();
    m_inTurn = true;
    m_waitCountLabel->setText(QStringLiteral("0/%1").arg(m_currentNum));
}

void ResponderView::creatCountDownTimer()
{
    m_countTime = 0;
    m_readyCount = ReadySeconds;
    m_timer.start();
}

void ResponderView::prepareForTheCountdown()
{
    ++m_countTime;
    if (m_countTime <= 2) {
        m_readyCount = ReadySeconds - m_countTime;
        if (m_readyLabel)
            m_readyLabel->setText(QString::number(m_readyCount));
        return;
    }
    m_timer.stop();
    m_countTime = 0;
    m_readyCount = 0;
    if (m_readyLabel)
        m_readyLabel->hide();
    m_waitCountLabel->show();
    m_answering = true;
    m_answeringTimer.start();
}

bool ResponderView::countsAnswerFrom(int64_t userId) const
{
    if (userId == 0 || m_listArray.contains(QString::number(userId)))
        return false;
    return !m_inTurn || m_counted.contains(userId);
}

void ResponderView::publishFistResponder(bool /*unused*/)
{
    m_waitCountLabel->setText(QStringLiteral("%1/%2").arg(m_listArray.size()).arg(m_currentNum));
    if (m_answering && m_listArray.size() >= m_currentNum)
        endAnswering();
}

void ResponderView::endAnswering()
{
    if (!m_answering)
        return;
    m_answering = false;
    m_answeringEnded = true;
    m_answeringTimer.stop();
    showResultView();
    sendCmdAndGoAsker();
}

void ResponderView::showResultView()
{
    m_waitCountLabel->hide();
    if (m_readyLabel)
        m_readyLabel->hide();
    m_closeBtn->show();
    m_resultView->show();
    m_reResponderBtn->show();
    if (m_listArray.isEmpty()) {
        m_noResultLabel->show();
        m_nameLbel->hide();
        m_listBtn->hide();
        return;
    }
    m_noResultLabel->hide();
    m_listBtn->show();
    const UserInfo *winner
        = RoomManager::shareRoomManager()->getUserFromId(m_listArray.first().toLongLong());
    if (winner) {
        m_nameLbel->setText(shortName(QString::fromStdString(winner->m_name)));
    } else {
        const QString recorded = m_nameArray.value(0).section('(', 0, 0);
        m_nameLbel->setText(QStringLiteral("%1(%2)").arg(
            shortName(recorded), Localized::string(QStringLiteral("duvrelum.user.drop"))));
    }
    m_nameLbel->show();
}

void ResponderView::sendCmdAndGoAsker()
{
    if (m_listArray.isEmpty()) {
        broadcast(QStringLiteral("success"), {{"RSuccessId", "0"}});
        return;
    }
    const QString winnerId = m_listArray.first();
    const UserInfo *winner = RoomManager::shareRoomManager()->getUserFromId(winnerId.toLongLong());
    std::map<std::string, std::string> more{{"RSuccessId", winnerId.toStdString()}};
    if (winner) {
        qInfo().noquote() << "successUserName:" + QString::fromStdString(winner->m_name);
        more["RSuccessName"] = winner->m_name;
    } else {
        more["RSuccessName"] = m_nameArray.value(0).section('(', 0, 0).toStdString();
    }
    broadcast(QStringLiteral("success"), more);
    const RoomState *state = RoomState::shareRoomState();
    if (!winner) {
        m_tipsLabel->setText(Localized::string(QStringLiteral("上席失败")));
        m_tipsLabel->show();
        return;
    }
    if (!state || !state->responder() || state->userWhoOnAsker(winner))
        return;
    if (winner->m_status & UserStatus::HasMicrophone) {
        if (ToolBoxHost *host = ToolBoxView::toolBoxHost())
            host->userGoRostrumOrAskView(winner);
    } else {
        m_tipsLabel->setText(Localized::string(QStringLiteral("toolbar.responder.tips")));
        m_tipsLabel->show();
    }
}

void ResponderView::getUserList()
{
    if (m_responderListWindow) {
        m_responderListWindow->hide();
        m_responderListWindow->deleteLater();
    }
    m_responderListWindow = new ResponderListWindow("ResponderListWindow", this);
    m_responderListWindow->setArray(m_listArray, m_timeArray, m_nameArray);
    connect(m_responderListWindow->exportBtn(), &QPushButton::clicked, this, [this] {
        if (m_responderListWindow)
            m_responderListWindow->exportButtonClick(
                ResponderListWindow::defaultFileName(m_className, m_turn, QDate::currentDate()));
    });
    m_responderListWindow->showWindow();
}

void ResponderView::closeResponderView()
{
    broadcast(QStringLiteral("close"), {});
    closeView();
}

void ResponderView::closeView()
{
    m_timer.stop();
    m_answeringTimer.stop();
    m_inTurn = false;
    m_answering = false;
    hide();
    if (m_readyLabel)
        m_readyLabel->hide();
    m_waitCountLabel->hide();
    m_nameLbel->hide();
    m_noResultLabel->hide();
    m_tipsLabel->hide();
    m_resultView->hide();
    m_reResponderBtn->hide();
    m_responderBtn->show();
    m_closeBtn->show();
    if (m_responderListWindow)
        m_responderListWindow->hide();
}

void ResponderView::setProgressView()
{
    if (!m_readyLabel) {
        m_readyLabel = new QLabel(this);
        m_readyLabel->setObjectName("readyLabel");
        m_readyLabel->setAlignment(Qt::AlignCenter);
        m_readyLabel->setStyleSheet("color: white; font-size: 36px;");
        m_readyLabel->setGeometry(110, 60, 80, 80);
    }
    m_readyCount = ReadySeconds;
    m_readyLabel->setText(QString::number(ReadySeconds));
    m_readyLabel->show();
}
