/*
 * Asks a recording question with three buttons and passes the answer to the room manager. The type
 * given to setRecordRedminType picks the wording and also what the start button does, so it has to
 * be set before the view is shown: until then the label and that button are blank, and the type is
 * 0, the stopping form. Each button's handler makes its manager calls first and then reports
 * through the shared finish step.
 */
#include "room/RecordViewController.h"

#include "bridge/RoomManager.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <tuple>

RecordViewController::RecordViewController(int32_t remindMinutes,
                                           const QString &nibName,
                                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(nibName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(12);
    m_remindLabel = new QLabel(this);
    m_remindLabel->setObjectName("remindLabel");
    m_remindLabel->setStyleSheet("color: #D8D9DC");
    layout->addWidget(m_remindLabel);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    layout->addLayout(row);
    const QColor grey = QColor::fromRgbF(0.30859375, 0.328125, 0.3984375, 1);
    const QColor blue = QColor::fromRgbF(0.18359375, 0.6015625, 0.99609375, 1);
    // Each row holds the address of a member pointer, so the loop fills the members themselves;
    // the texts and connections below rely on it having run.
    for (auto [button, name, colour] :
         {std::tuple{&m_fiveMinButton, "fiveMinButton", grey},
          std::tuple{&m_noRemindButton, "noRemindButton", grey},
          std::tuple{&m_startRecordButton, "startRecordButton", blue}}) {
        *button = new CustomButton(this);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setBorderWidth(0);
        (*button)->setBackgroundColor(colour);
        (*button)->setTextColor(Qt::white, Qt::AlignCenter);
        (*button)->setMinimumSize(84, 26);
        row->addWidget(*button);
    }
    // The minutes are only printed, 5 giving "5分钟后提醒"; they are not kept in this class.
    m_fiveMinButton->setTextString(QString::asprintf("%d分钟后提醒", remindMinutes));
    m_noRemindButton->setTextString(QStringLiteral("不再提醒"));
    connect(m_fiveMinButton,
            &QAbstractButton::clicked,
            this,
            &RecordViewController::fiveMinButtonClick);
    connect(m_noRemindButton,
            &QAbstractButton::clicked,
            this,
            &RecordViewController::noRemindButtonClick);
    connect(m_startRecordButton,
            &QAbstractButton::clicked,
            this,
            &RecordViewController::startRecordButtonClick);
}

void RecordViewController::setRecordRedminType(int64_t type)
{
    m_type = type;
    m_remindLabel->setText(type != 0 ? QStringLiteral("您是否需要马上开始录制")
                                     : QStringLiteral("您是否需要马上结束录制"));
    m_startRecordButton->setTextColor(Qt::white, Qt::AlignCenter);
    m_startRecordButton->setTextString(type != 0 ? QStringLiteral("开始录制")
                                                 : QStringLiteral("结束录制"));
}

void RecordViewController::fiveMinButtonClick()
{
    RoomManager *manager = RoomManager::shareRoomManager();
    // The time comes from the manager's server clock, not from this machine's.
    manager->SetRecordRemindInfo(true, manager->RoomGetSvrTime());
    finish();
}

void RecordViewController::noRemindButtonClick()
{
    RoomManager::shareRoomManager()->SetRecordRemindInfo(false, 0);
    finish();
}

void RecordViewController::startRecordButtonClick()
{
    RoomManager *manager = RoomManager::shareRoomManager();
    // Starting also turns the reminder off, with the same call as the "no more" button; stopping
    // leaves the reminder info untouched.
    if (m_type != 0) {
        manager->RoomRecord(RecordState::Recording);
        manager->SetRecordRemindInfo(false, 0);
    } else {
        manager->RoomRecord(RecordState::Stopped);
    }
    finish();
}

// Keep this the last step of every handler: the callback may take this view down with its
// pop-over.
void RecordViewController::finish()
{
    // The result closes the pop-over that holds this view.
    if (m_result)
        m_result(QString());
}
