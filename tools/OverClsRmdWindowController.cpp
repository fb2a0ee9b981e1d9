/*
 * Asks the teacher whether the class should end and carries out the answer. The constructor words
 * the question from the room state; after that the link, the cancel button and the confirm button
 * are three ways out, and each closes the window. Confirming sends the room its closing calls in a
 * fixed order, steered by the room's automatic settings. The room state may be null, so each use
 * of it is guarded.
 */
#include "tools/OverClsRmdWindowController.h"

#include "bridge/RoomManager.h"
#include "platform/NotificationCenter.h"
#include "roomstate/RoomDataKeys.h"
#include "roomstate/RoomState.h"
#include "ui/DataConver.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>

#include <tuple>

OverClsRmdWindowController::OverClsRmdWindowController(const QString &nibName, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(nibName);
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing this reminder must not count as closing the last window, which could end the whole
    // application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("提示"));
    setStyleSheet("QWidget#" + nibName + " { background: #2B2F38; } QLabel { color: #D8D9DC; }");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(18);
    m_tipsLabel = new QLabel(this);
    m_tipsLabel->setObjectName("tipsLabel");
    m_tipsLabel->setAlignment(Qt::AlignCenter);
    m_tipsLabel->setWordWrap(true);
    // The text holds no outside text: the minutes and the settings link only.
    m_tipsLabel->setTextFormat(Qt::RichText);
    const RoomState *state = RoomState::shareRoomState();
    // Without a room state the question speaks of 5 minutes.
    m_tipsLabel->setText(remindText(state ? int64_t(state->endClassTime()) : 5));
    connect(m_tipsLabel, &QLabel::linkActivated, this, [this](const QString &link) {
        hyperlinkToUrl(link);
    });
    layout->addWidget(m_tipsLabel);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    // The tuples carry the addresses of the member pointers, so the loop can fill in both buttons;
    // they are added in this order, cancel on the left in a left-to-right layout.
    for (auto [button, name, title, colour] :
         {std::tuple{&m_cancelButton, "cancelButton", "取消", "4F5466"},
          std::tuple{&m_confirmButton, "confirmButton", "确定", "2F9AFF"}}) {
        *button = new CustomButton(this);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setBorderWidth(0);
        (*button)->setBackgroundColor(DataConver::getColor(QString::fromLatin1(colour)));
        (*button)->setTextColor(Qt::white, Qt::AlignCenter);
        (*button)->setTextString(QString::fromUtf8(title));
        (*button)->setMinimumSize(88, 28);
        row->addWidget(*button);
    }
    connect(m_confirmButton,
            &QAbstractButton::clicked,
            this,
            &OverClsRmdWindowController::confirmButtonClick);
    connect(m_cancelButton,
            &QAbstractButton::clicked,
            this,
            &OverClsRmdWindowController::cancelButtonClick);
}

QString OverClsRmdWindowController::remindText(int64_t minutes)
{
    return QStringLiteral(
               "确定要下课？下课%1分钟后将自动结束课堂。如要修改时 间，请先前往"
               "<a href=\"set_to_class\" style=\"color: #2F9AFF;\">直播设置&gt;上下课设置</a>"
               "进行修改")
        .arg(minutes);
}

void OverClsRmdWindowController::hyperlinkToUrl(const QString &url)
{
    if (url != QLatin1String("set_to_class"))
        return;
    qInfo("go to class set");
    // Delete-on-close defers the deletion to the event loop, so the object is still alive for the
    // post that follows.
    close();
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("openSettingForClass"));
}

std::string OverClsRmdWindowController::countdownJson(uint32_t serverTimeMs,
                                                      int64_t durationSeconds)
{
    // The service time is unsigned: written as a 64-bit number it never turns negative.
    const QJsonObject countdown{{"currenttimer", static_cast<qint64>(serverTimeMs)},
                                {"duration", static_cast<qint64>(durationSeconds)}};
    return QJsonDocument(countdown).toJson(QJsonDocument::Indented).toStdString();
}

void OverClsRmdWindowController::confirmButtonClick()
{
    RoomManager *manager = RoomManager::shareRoomManager();
    const RoomState *room = RoomState::shareRoomState();
    // The class status goes out first and does not depend on the room state, so the class ends
    // even when none is there.
    manager->RoomSetData(RoomDataKeys::ClassStatus, 2);
    // The end time is kept in minutes and the count-down in seconds: 5 minutes give a duration of
    // 300. It starts from the service's time, not this machine's.
    if (room && room->autoEndClass())
        manager->RoomSetDataKey(
            RoomDataKeys::ClassEndCountdown,
            countdownJson(manager->RoomGetSvrTime(), int64_t(room->endClassTime()) * 60));
    // A null room state also takes the second branch, so the tip is asked for whenever automatic
    // stopping can't be confirmed; with no callback set, nothing is shown.
    if (room && room->autoEndRecoder())
        manager->RoomRecord(RecordState::Stopped);
    else if (m_showRecordTip)
        m_showRecordTip(0);
    if (room && room->autoEndRinging())
        manager->RoomClassAlarm();
    // The class-ended report is filed here, once, when the end is confirmed.
    if (room && room->myUser())
        manager->uploadClassTaskWithUserId(room->myUserId(), room->myUserId(), 2);
    close();
}

void OverClsRmdWindowController::cancelButtonClick()
{
    close();
}
