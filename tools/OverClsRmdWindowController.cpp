#include "tools/OverClsRmdWindowController.h"

#include "bridge/RoomManager.h"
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
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("提示"));
    setStyleSheet("QWidget#" + nibName + " { background: #2B2F38; } QLabel { color: #D8D9DC; }");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(18);
    m_tipsLabel = new QLabel(QStringLiteral("确定要下课吗？"), this);
    m_tipsLabel->setObjectName("tipsLabel");
    m_tipsLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_tipsLabel);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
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

std::string OverClsRmdWindowController::countdownJson(uint32_t serverTimeMs,
                                                      int64_t durationSeconds)
{
    const QJsonObject countdown{{"currenttimer", static_cast<qint64>(serverTimeMs)},
                                {"duration", static_cast<qint64>(durationSeconds)}};
    return QJsonDocument(countdown).toJson(QJsonDocument::Compact).toStdString();
}

void OverClsRmdWindowController::confirmButtonClick()
{
    RoomManager *manager = RoomManager::shareRoomManager();
    const RoomState *room = RoomState::shareRoomState();
    manager->RoomSetData(RoomDataKeys::ClassStatus, 2);
    if (room && room->autoEndClass())
        manager->RoomSetDataKey(
            RoomDataKeys::ClassEndCountdown,
            countdownJson(manager->RoomGetSvrTime(), int64_t(room->endClassTime()) * 60));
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
