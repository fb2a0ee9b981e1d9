/*
 * Runs one buzzer turn as overlay views on a 300 by 200 card, one for each stage. startResponder
 * records who is awaited, publishes the turn and starts the ready timer, whose third tick opens
 * the answering time. Answers reach the panel through the shared lists, whose first id is the
 * winner, and publishFistResponder must follow each one taken. The answering timer, the ring and a
 * full count all lead to endAnswering, which shows the result, broadcasts it and tries to seat the
 * winner. m_inTurn, m_answering and m_answeringEnded record the stage and keep late timers or
 * callbacks from acting twice.
 */
#include "tools/ResponderView.h"

#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "platform/Localized.h"
#include "roomstate/RoomState.h"
#include "tools/ResponderListWindow.h"
#include "tools/ResponderLook.h"
#include "tools/ToolBoxDataManager.h"
#include "tools/ToolBoxView.h"
#include "ui/CustomWindowController.h"
#include "ui/VxCircleProgressView.h"

#include <QDebug>

namespace {

// The frame is in the parent's coordinates. The overlay views lie at 0,0 with the panel's own
// size, so the same numbers mean the same place on the panel and in any of those views.
QPushButton *
panelButton(QWidget *parent, const char *name, const QString &title, const QRect &frame)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setGeometry(frame);
    button->setStyleSheet("color: white; background: #2F9AFF; border: none;");
    return button;
}

// The card's disc, which the ready count, the answered figure and the ring share.
constexpr QRect Disc(100, 36, 100, 100);

} // namespace

// Builds the start state: the disc, the start button and the close button are set to show, while
// the ready, wait, result and tip views are hidden. Siblings stack in creation order, so the
// overlays made after m_backView are drawn above the disc and the ring.
ResponderView::ResponderView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("responderView");
    // A plain QWidget subclass paints a style sheet background only with this attribute. The
    // #responderView selector keeps that background from spreading to the children.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#responderView { background: #363B45; border-radius: 4px; }");
    resize(300, 200);
    m_backView = new QWidget(this);
    m_backView->setObjectName("backView");
    m_backView->setGeometry(0, 0, 300, 200);
    m_backImageView = new QWidget(m_backView);
    m_backImageView->setObjectName("backImageView");
    m_backImageView->setAttribute(Qt::WA_StyledBackground);
    // The radius is half the disc's width of 100, which turns the square into a circle.
    m_backImageView->setStyleSheet("#backImageView { background: #2B2F38; border-radius: 50px; }");
    m_backImageView->setGeometry(Disc);
    // The ready count: 3, 2, 1 in the disc.
    m_readyView = new QWidget(this);
    m_readyView->setObjectName("readyView");
    m_readyView->setGeometry(0, 0, 300, 200);
    m_readyView->hide();
    m_readyLabel = ResponderLook::label(m_readyView, "readyCountLabel", Disc);
    // This replaces the whole sheet that ResponderLook::label set, so the white colour has to be
    // given again.
    m_readyLabel->setStyleSheet("color: white; font-size: 40px;");
    m_readyLabel->setText(QString::number(ReadySeconds));
    // ResponderLook::label returns a hidden label, and an explicitly hidden child stays hidden
    // when its parent is shown. Labels that should appear together with their view therefore need
    // their own show() here.
    m_readyLabel->show();
    m_readyTipLabel = ResponderLook::label(m_readyView, "readyTipLabel", {20, 150, 260, 20});
    m_readyTipLabel->setText(Localized::string("toolbar.responder.ready"));
    m_readyTipLabel->show();
    // While answers are taken: answered/students in the disc under the ring.
    m_waitView = new QWidget(this);
    m_waitView->setObjectName("waitView");
    m_waitView->setGeometry(0, 0, 300, 200);
    m_waitView->hide();
    m_waitTipLabel = ResponderLook::label(m_waitView, "waitTipLabel", {20, 150, 260, 20});
    m_waitTipLabel->setText(Localized::string("toolbar.responder.answering"));
    m_waitTipLabel->show();
    // Centres the button on the disc: QRect's integer centre of rows 36 to 135 is 85, so the 32
    // high button starts at 69.
    m_responderBtn = panelButton(this,
                                 "responderBtn",
                                 Localized::string("toolbar.responder.startR"),
                                 {Disc.x(), Disc.center().y() - 16, Disc.width(), 32});
    // The result: the winner's name or the no-result text, and the new-turn button.
    m_resultView = new QWidget(this);
    m_resultView->setObjectName("resultView");
    m_resultView->setGeometry(0, 0, 300, 200);
    m_resultView->hide();
    m_reResponderBtn = panelButton(m_resultView,
                                   "reResponderBtn",
                                   Localized::string("toolbar.responder.robbery"),
                                   {105, 154, 90, 32});
    m_reResponderBtn->hide();
    m_closeBtn = new QPushButton(QStringLiteral("×"), this);
    m_closeBtn->setObjectName("closeBtn");
    m_closeBtn->setGeometry(270, 6, 24, 24);
    m_closeBtn->setStyleSheet("color: white; background: transparent; border: none;");
    m_waitCountLabel = ResponderLook::label(m_waitView, "waitCountLabel", Disc);
    m_waitCountLabel->setStyleSheet("color: white; font-size: 22px;");
    m_listBtn = panelButton(
        m_resultView, "listBtn", Localized::string("toolbar.responder.list"), {190, 154, 90, 32});
    m_listBtn->hide();
    connect(m_listBtn, &QPushButton::clicked, this, &ResponderView::getUserList);
    m_nameLbel
        = ResponderLook::label(m_resultView, "nameLbel", {20, Disc.center().y() - 15, 260, 30});
    m_noResultLabel = ResponderLook::label(
        m_resultView, "noResultLabel", {20, Disc.center().y() - 15, 260, 30});
    m_noResultLabel->setText(Localized::string("toolbar.responder.norushing"));
    // The notice for a winner who cannot be seated: white text on black with its close button.
    m_tipView = new QWidget(this);
    m_tipView->setObjectName("tipView");
    m_tipView->setAttribute(Qt::WA_StyledBackground);
    m_tipView->setStyleSheet("#tipView { background: black; }");
    m_tipView->setGeometry(0, 0, 300, 30);
    m_tipView->hide();
    m_tipsLabel = ResponderLook::label(m_tipView, "tipsLabel", {10, 0, 250, 30});
    m_tipsLabel->show();
    m_tipCloseBtn = new QPushButton(QStringLiteral("×"), m_tipView);
    m_tipCloseBtn->setObjectName("tipCloseBtn");
    m_tipCloseBtn->setGeometry(266, 3, 24, 24);
    m_tipCloseBtn->setStyleSheet("color: white; background: transparent; border: none;");
    connect(m_tipCloseBtn, &QPushButton::clicked, this, &ResponderView::closeTipsView);
    // The ready count never ends early: the service takes answers only 3 s after the publish.
    m_timer.setTimerType(Qt::PreciseTimer);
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

// The three fixed keys are written after the caller's entries, so an entry in `more` with the same
// key is overwritten. The owner id is 0 when there is no room state.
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

// The order matters: the awaited students and m_inTurn are set before the publish goes out, so
// countsAnswerFrom already judges by this turn. The ready timer starts after the publish, so the
// answering time does not open ahead of the service.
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

// Sends nothing to the class. Clearing m_answering also disarms a ring that is still filling: its
// stop callback reaches endAnswering, which then returns at once. m_counted may keep its old ids,
// as it is not consulted while m_inTurn is false.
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
    m_readyView->hide();
    m_waitView->hide();
    m_waitCountLabel->hide();
    m_nameLbel->hide();
    m_noResultLabel->hide();
    m_tipView->hide();
    // The new-turn button belongs to the result view, which stays hidden until the next result.
    m_resultView->hide();
    m_reResponderBtn->show();
    m_responderBtn->show();
    m_closeBtn->show();
}

// Resets the panel for a new turn without publishing or starting a timer. The close button stays
// hidden from here until showResultView or a reset brings it back.
void ResponderView::clickReponderButton()
{
    setProgressView();
    m_readyView->show();
    m_readyView->raise();
    m_waitView->hide();
    m_waitCountLabel->hide();
    m_responderBtn->hide();
    m_closeBtn->hide();
    m_reResponderBtn->hide();
    m_resultView->hide();
    m_tipView->hide();
    m_answering = false;
    m_answeringEnded = false;
    // The students of the class now: only they are awaited, and only their answers count.
    m_counted.clear();
    for (const auto &info : ToolBoxDataManager::sharedInstance()->userList()) {
        const UserInfo *user = info ? info->userInfo() : nullptr;
        if (user && !UserInfoBits::isTeacherSide(*user))
            m_counted.insert(user->m_userId);
    }
    // The total is fixed for the turn. A student who joins later is not awaited, and one who
    // leaves without answering still counts, so the turn then runs its full time.
    m_currentNum = m_counted.size();
    // Stays true through the ready count, the answering time and the result; clickResResponder and
    // closeView clear it.
    m_inTurn = true;
    m_waitCountLabel->setText(QStringLiteral("0/%1").arg(m_currentNum));
}

void ResponderView::creatCountDownTimer()
{
    m_countTime = 0;
    m_readyCount = ReadySeconds;
    m_timer.start();
}

// With ReadySeconds at 3, tick 1 shows 3 - 1 = 2 and tick 2 shows 1. Tick 3 stops the timer and
// opens the answering time.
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
    // Usually the ring is there from setProgressView and this does nothing, but the calls on
    // m_progressView below need it to exist.
    makeRing();
    m_readyView->hide();
    m_waitView->show();
    // The label has its own hidden state, set at the start of the turn, so showing m_waitView
    // alone would not bring it up.
    m_waitCountLabel->show();
    m_answering = true;
    // The timer and the ring run for the same 9 seconds. Whichever finishes first ends the
    // answering, and the other then finds m_answering false.
    m_answeringTimer.start();
    m_progressView->setDuration(AnsweringMilliseconds / 1000.0);
    m_progressView->setProgress(1.0, true);
}

// Ids are compared as decimal text, the form the list holds: with "7" in the list, user 7 is
// refused a second time. Id 0 is refused because it stands for no winner in the "success" command.
// The stage is not checked here; isAnswering() tells whether answers are being taken.
bool ResponderView::countsAnswerFrom(int64_t userId) const
{
    if (userId == 0 || m_listArray.contains(QString::number(userId)))
        return false;
    return !m_inTurn || m_counted.contains(userId);
}

// Expects the answer to be in m_listArray already: the fourth of 12 students gives "4/12", and the
// twelfth ends the answering early.
void ResponderView::publishFistResponder(bool /*unused*/)
{
    m_waitCountLabel->setText(QStringLiteral("%1/%2").arg(m_listArray.size()).arg(m_currentNum));
    if (m_answering && m_listArray.size() >= m_currentNum) {
        // Every student answered: the ring goes, and with it the answering time.
        removeRing();
        endAnswering();
    }
}

// Can be reached from the timer, the ring's callback, publishFistResponder or an outside caller.
// Only the first call in a turn gets past the check, so the result is shown and the "success"
// command sent once.
void ResponderView::endAnswering()
{
    if (!m_answering)
        return;
    // Cleared before anything else, so that a ring callback set off by the stop further down
    // cannot enter the body again.
    m_answering = false;
    m_answeringEnded = true;
    m_answeringTimer.stop();
    showResultView();
    sendCmdAndGoAsker();
    // The ring stays for the next turn, empty: a fill still running (the time ran out by the
    // answering timer first) stops here.
    if (m_progressView) {
        if (m_progressView->isAnimating())
            m_progressView->animationDidStop(false);
        m_progressView->setProgress(0, false);
    }
}

void ResponderView::showResultView()
{
    m_readyView->hide();
    m_waitView->hide();
    m_closeBtn->show();
    m_resultView->show();
    m_resultView->raise();
    // The result view covers the whole card, so the close button has to be raised above it again.
    m_closeBtn->raise();
    m_reResponderBtn->show();
    if (m_listArray.isEmpty()) {
        m_noResultLabel->show();
        m_nameLbel->hide();
        m_listBtn->hide();
        // The button shares its row with the list button when there are answers, so its place is
        // set for each result: (300 - 90) / 2 = 105 when alone, otherwise 90, which ends at 180
        // and leaves 10 pixels before the list button.
        m_reResponderBtn->move((m_backView->width() - m_reResponderBtn->width()) / 2,
                               m_reResponderBtn->y());
        return;
    }
    m_noResultLabel->hide();
    m_listBtn->show();
    m_reResponderBtn->move(90, m_reResponderBtn->y());
    const UserInfo *winner
        = RoomManager::shareRoomManager()->getUserFromId(m_listArray.first().toLongLong());
    if (winner) {
        m_nameLbel->setText(ResponderLook::winnerName(QString::fromStdString(winner->m_name)));
    } else {
        // The winner is no longer in the room, so the name comes from the recorded entry, cut at
        // the first "(" to drop the mark: "Ann(left)" gives "Ann". value(0) yields an empty string
        // if no name was recorded.
        const QString recorded = m_nameArray.value(0).section('(', 0, 0);
        m_nameLbel->setText(
            QStringLiteral("%1(%2)").arg(ResponderLook::winnerName(recorded),
                                         Localized::string(QStringLiteral("duvrelum.user.drop"))));
    }
    m_nameLbel->show();
}

// Runs after showResultView, since the tip shown here has to be raised above the result view. The
// command goes out before any seating is tried, so the class learns the winner even when the seat
// fails.
void ResponderView::sendCmdAndGoAsker()
{
    if (m_listArray.isEmpty()) {
        // Id "0" without a name tells the class that nobody answered.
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
        // The winner left: a one-button notice says that the seat failed.
        if (!m_remindWindowController)
            m_remindWindowController = new CustomWindowController(
                QStringLiteral("CustomWindowController"), QString(), this);
        m_remindWindowController->setRemindStr(Localized::string(QStringLiteral("上席失败")));
        m_remindWindowController->showWindow();
        if (m_remindWindowController->textLabel())
            m_remindWindowController->textLabel()->setText(m_remindWindowController->remindStr());
        return;
    }
    // A winner for whom userWhoOnAsker already holds is left alone, as is every winner when
    // responder() is off.
    if (!state || !state->responder() || state->userWhoOnAsker(winner))
        return;
    if (winner->m_status & UserStatus::HasMicrophone) {
        if (ToolBoxHost *host = ToolBoxView::toolBoxHost())
            host->userGoRostrumOrAskView(winner);
    } else {
        m_tipsLabel->setText(Localized::string(QStringLiteral("toolbar.responder.tips")));
        m_tipView->show();
        // The tip strip covers the top 30 pixels, including the panel's close button, so its own
        // close button must be used first to reach that one.
        m_tipView->raise();
    }
}

// Each call replaces the earlier window. The old one is hidden at once because deleteLater removes
// it only when control returns to the event loop.
void ResponderView::getUserList()
{
    if (m_responderListWindow) {
        m_responderListWindow->hide();
        m_responderListWindow->deleteLater();
    }
    m_responderListWindow = new ResponderListWindow("ResponderListWindow", this);
    m_responderListWindow->setArray(m_listArray, m_timeArray, m_nameArray);
    // The turn and class name are read at the click, not when the window opens. The QPointer check
    // covers a window that has been deleted.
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

// Sends no command, so it also serves a close that the class need not be told about. m_answering
// is cleared and the ring's callback removed, so closing in mid-turn produces no result.
void ResponderView::closeView()
{
    m_timer.stop();
    m_answeringTimer.stop();
    m_inTurn = false;
    m_answering = false;
    removeRing();
    hide();
    m_readyView->hide();
    m_waitView->hide();
    m_waitCountLabel->hide();
    m_nameLbel->hide();
    m_noResultLabel->hide();
    m_tipView->hide();
    m_resultView->hide();
    m_reResponderBtn->hide();
    m_responderBtn->show();
    m_closeBtn->show();
    if (m_responderListWindow)
        m_responderListWindow->hide();
}

// The label still reads "1" from the last turn, because the third tick does not change it, so "3"
// is written again.
void ResponderView::setProgressView()
{
    makeRing();
    m_readyCount = ReadySeconds;
    m_readyLabel->setText(QString::number(ReadySeconds));
}

void ResponderView::makeRing()
{
    if (m_progressView)
        return;
    // The ring and m_backImageView share the parent m_backView, so the disc's geometry can be used
    // unchanged.
    m_progressView = new VxCircleProgressView(m_backImageView->geometry(), m_backView);
    m_progressView->setObjectName("progressView");
    m_progressView->setProgressStrokeColor(Qt::white);
    m_progressView->setDuration(AnsweringMilliseconds / 1000.0);
    m_progressView->setProgress(0, false);
    // The ring running out ends the answering time, as the answering timer does.
    m_progressView->setAnimationStop([this] { endAnswering(); });
    m_progressView->show();
}

// The pointer is cleared first, so progressView() is null at once and makeRing can build a new
// ring before the old one is deleted. Emptying the callback keeps the dying ring from calling
// endAnswering.
void ResponderView::removeRing()
{
    if (!m_progressView)
        return;
    VxCircleProgressView *ring = m_progressView;
    m_progressView = nullptr;
    ring->setAnimationStop({});
    ring->hide();
    ring->deleteLater();
}

void ResponderView::closeTipsView()
{
    m_tipView->hide();
}
