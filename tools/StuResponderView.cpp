/*
 * Runs one buzzer turn at a time on a small card. showStudentOrPanlistResView() starts a one
 * second timer, prepareForTheCountdown() handles its ticks and finally swaps the digit for the
 * button and the ring, and studentResponderAction() broadcasts the press. The outcome arrives
 * through setSuccessId() and setSuccessName(), which must come before showFirstResponderUser().
 * m_successId carries the state between them: -1 for nothing to show, 0 for nobody answered, a
 * positive value for the winner's user id.
 */
#include "tools/StuResponderView.h"

#include "bridge/RoomManager.h"
#include "platform/Localized.h"
#include "roomstate/RoomState.h"
#include "tools/ResponderLook.h"
#include "ui/VxCircleProgressView.h"

#include <QRandomGenerator>

namespace {

constexpr QSize CardSize(150, 120);
// The card's disc, which the ready count, the buzzer button and the ring share.
constexpr QRect StuDisc(25, 10, 100, 100);

} // namespace

StuResponderView::StuResponderView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("stuResponderView");
    resize(300, 200);
    m_backView = new QWidget(this);
    m_backView->setObjectName("backView");
    m_backView->setAttribute(Qt::WA_StyledBackground);
    m_backView->setStyleSheet("#backView { background: #363B45; border-radius: 4px; }");
    // The centre of the 300 by 200 panel: (300 - 150) / 2 = 75 and (200 - 120) / 2 = 40, the same
    // place centreCard() computes.
    m_backView->setGeometry(QRect(QPoint(75, 40), CardSize));
    m_stuBackImageView = new QWidget(m_backView);
    m_stuBackImageView->setObjectName("stuBackImageView");
    m_stuBackImageView->setAttribute(Qt::WA_StyledBackground);
    m_stuBackImageView->setStyleSheet(
        "#stuBackImageView { background: #2B2F38; border-radius: 50px; }");
    m_stuBackImageView->setGeometry(StuDisc);
    m_readyLabel = ResponderLook::label(m_backView, "tipCount", StuDisc);
    m_readyLabel->setStyleSheet("color: white; font-size: 36px;");
    m_resultLabel = ResponderLook::label(m_backView, "resultLabel", {5, 50, 140, 24});
    m_stuRemindLabel = ResponderLook::label(m_backView, "stuRemindLabel", {5, 80, 140, 24});
    m_stuRemindLabel->setText(Localized::string("toolbar.responder.youwin"));
    m_tipLabel = ResponderLook::label(m_backView, "tipLabel", {5, 50, 140, 24});
    m_countDownBtn = new QPushButton(Localized::string("toolbar.responder.press"), m_backView);
    m_countDownBtn->setObjectName("countDownBtn");
    // QRect::center() rounds down, here to (74, 59), so subtracting 39 puts the button at (35,
    // 20). Its 80 pixels then leave an even 10 pixel rim inside the 100 pixel disc.
    m_countDownBtn->setGeometry(QRect(StuDisc.center() - QPoint(39, 39), QSize(80, 80)));
    m_countDownBtn->setStyleSheet("color: white; background: #F56D00; border-radius: 40px;");
    m_countDownBtn->hide();
    connect(m_countDownBtn, &QPushButton::clicked, this, &StuResponderView::studentResponderAction);
    // The ready count never ends early: the service takes answers only 3 s after the publish.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &StuResponderView::prepareForTheCountdown);
    // The ring only shows the answering time passing: its end changes nothing.
    m_answeringTimer.setSingleShot(true);
    m_answeringTimer.setInterval(AnsweringMilliseconds);
    setProgressView();
    hide();
}

// A turn that ended without a winner leaves its emptied ring in place, and that ring is used
// again. The early return also skips hiding the labels, so showStudentOrPanlistResView() hides
// them itself.
void StuResponderView::setProgressView()
{
    if (m_progressView)
        return;
    m_progressView = new VxCircleProgressView(m_stuBackImageView->geometry(), m_backView);
    m_progressView->setObjectName("progressView");
    m_progressView->setProgressStrokeColor(Qt::white);
    m_progressView->setDuration(AnsweringMilliseconds / 1000.0);
    m_progressView->setProgress(0, false);
    // The ring only shows the answering time passing: its end changes nothing.
    m_progressView->setAnimationStop([] {});
    // A new child lies on top of its siblings. Below the ready label it is also below the other
    // labels and the buzzer button, which were made later, so it neither covers them nor takes
    // their clicks.
    m_progressView->stackUnder(m_readyLabel);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_progressView->show();
    m_stuRemindLabel->hide();
    m_resultLabel->hide();
}

void StuResponderView::emptyRing()
{
    if (!m_progressView)
        return;
    if (m_progressView->isAnimating())
        m_progressView->animationDidStop(false);
    m_progressView->setProgress(0, false);
}

void StuResponderView::removeRing()
{
    if (!m_progressView)
        return;
    VxCircleProgressView *ring = m_progressView;
    // Cleared by hand because deleteLater() leaves the object alive until the event loop runs.
    // setProgressView() can thus make a new ring at once.
    m_progressView = nullptr;
    ring->hide();
    ring->deleteLater();
}

void StuResponderView::closeView()
{
    hide();
    m_readyLabel->hide();
    m_resultLabel->hide();
    m_resultLabel->clear();
    m_stuRemindLabel->hide();
    m_countDownBtn->hide();
    m_successId = -1;
    m_successName.clear();
    m_timer.stop();
    m_answeringTimer.stop();
    removeRing();
    m_readyCount = 3;
}

// show() and hide() both end up here, so every way of hiding stops the timers. Showing does not
// restart them; the ready count begins only in showStudentOrPanlistResView().
void StuResponderView::setVisible(bool visible)
{
    if (!visible) {
        m_timer.stop();
        m_answeringTimer.stop();
    }
    QWidget::setVisible(visible);
}

void StuResponderView::showStudentOrPanlistResView()
{
    show();
    raise();
    setProgressView();
    m_readyCount = 3;
    m_tipLabel->hide();
    m_resultLabel->hide();
    m_stuRemindLabel->hide();
    m_countDownBtn->hide();
    m_readyLabel->setText(QString::number(m_readyCount));
    m_readyLabel->show();
    // Starting a running timer restarts its interval, so a new publish during a count gets a full
    // second for the digit 3.
    m_timer.start();
}

// With extent 300 and card 150, a remainder of 120 stays, while 200 exceeds 150 and becomes 50. A
// panel smaller than the card gives 0, and the first test avoids a modulo by zero.
int StuResponderView::jumpCoordinate(quint32 random, int extent, int cardExtent)
{
    if (extent <= 0)
        return 0;
    int value = int(random % quint32(extent));
    if (value > extent - cardExtent)
        value -= cardExtent;
    return std::max(value, 0);
}

// The ticks bring the count to 2, 1 and 0. The card also jumps on the last one, then rests while
// the button is up.
void StuResponderView::prepareForTheCountdown()
{
    --m_readyCount;
    QRandomGenerator *random = QRandomGenerator::global();
    m_backView->move(jumpCoordinate(random->generate(), width(), m_backView->width()),
                     jumpCoordinate(random->generate(), height(), m_backView->height()));
    m_readyLabel->setText(QString::number(m_readyCount));
    if (m_readyCount > 0)
        return;
    m_readyLabel->hide();
    m_countDownBtn->show();
    m_timer.stop();
    m_answeringTimer.start();
    if (m_progressView) {
        m_progressView->setDuration(AnsweringMilliseconds / 1000.0);
        m_progressView->setProgress(1.0, true);
    }
    m_readyCount = 3;
}

void StuResponderView::studentResponderAction()
{
    // isHidden() reads the button's own flag, which the first press sets, so a second call sends
    // nothing.
    if (m_countDownBtn->isHidden())
        return;
    m_countDownBtn->hide();
    m_tipLabel->setText(Localized::string("toolbar.responder.waitresult"));
    m_tipLabel->show();
    const RoomState *state = RoomState::shareRoomState();
    RoomManager::shareRoomManager()->RoomBroadcastCmd(
        {{"type", "Responder"},
         {"ROwnerId", std::to_string(m_publishId)},
         {"RId", std::to_string(state ? state->myUserId() : 0)},
         {"ROperation", "responder"}},
        true);
}

void StuResponderView::centreCard()
{
    m_backView->move((width() - m_backView->width()) / 2, (height() - m_backView->height()) / 2);
}

void StuResponderView::noResultView()
{
    centreCard();
    m_countDownBtn->hide();
    m_readyLabel->hide();
    m_resultLabel->hide();
    m_stuRemindLabel->hide();
    m_tipLabel->setText(Localized::string("toolbar.responder.norushing"));
    m_tipLabel->show();
    m_answeringTimer.stop();
    m_readyLabel->setText(QStringLiteral("3"));
    emptyRing();
}

// An id of -1 changes nothing. A positive id with a count other than 1 also returns early, but
// stays stored. Every outcome that is shown resets the id to -1, so the same result is not shown
// twice.
bool StuResponderView::showFirstResponderUser(int64_t responderCount)
{
    if (m_successId == 0) {
        noResultView();
        m_successId = -1;
        return false;
    }
    if (m_successId < 0 || responderCount != 1)
        return false;
    const UserInfo *winner = RoomManager::shareRoomManager()->getUserFromId(m_successId);
    // The announced name comes first, then the room's record of the user, and last the first entry
    // of the name array. With none of them the turn is shown as unanswered.
    if (!m_successName.isEmpty()) {
        m_resultLabel->setText(ResponderLook::winnerName(m_successName));
    } else if (winner) {
        m_resultLabel->setText(ResponderLook::winnerName(QString::fromStdString(winner->m_name)));
    } else if (!m_nameArray.isEmpty()) {
        // Keeps the text before the first parenthesis and adds the mark anew, so "Li(x)" is
        // reduced to "Li" before the localized mark follows.
        m_resultLabel->setText(QStringLiteral("%1(%2)").arg(
            ResponderLook::winnerName(m_nameArray.first().section('(', 0, 0)),
            Localized::string(QStringLiteral("duvrelum.user.drop"))));
    } else {
        noResultView();
        m_successId = -1;
        return false;
    }
    // The result view.
    m_countDownBtn->hide();
    m_tipLabel->hide();
    m_readyLabel->hide();
    m_resultLabel->show();
    const RoomState *state = RoomState::shareRoomState();
    m_stuRemindLabel->setVisible(state && state->myUserId() == m_successId);
    m_answeringTimer.stop();
    // Reset only after the comparison above, which still needs the winner's id.
    m_successId = -1;
    emptyRing();
    removeRing();
    centreCard();
    return true;
}
