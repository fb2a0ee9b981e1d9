/*
 * Shows a student's name at once and fills in the class figures when the reply comes.
 * setUserInfo() copies the user, makes sure the labels exist and sends the request;
 * OnRequestResultString() parses the JSON answer, keeps the raw figures in m_figures and writes
 * the formatted text into the labels. Both entry points load the window first, since the labels
 * are created only in loadWindow().
 */
#include "tools/StudentClassReport.h"

#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/IBhvUpload.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"

#include <QFormLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>

namespace {

// A member's integer: a number, or a text of digits; anything else reads 0.
int64_t reportInteger(const QJsonValue &value)
{
    // toInteger() falls back to 0 for a number with a fraction, so 12.5 reads 0 while 12 and the
    // text " 12 " both read 12.
    if (value.isDouble())
        return value.toInteger();
    return value.toString().trimmed().toLongLong();
}

// A member's text as given: a number in decimal, a text unchanged.
QString reportText(const QJsonValue &value)
{
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.toString();
}

// Hours are not split off: 3725 seconds give 62 minutes and 5 seconds.
QString minutesAndSeconds(int64_t seconds)
{
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60);
}

} // namespace

StudentClassReport::StudentClassReport(const QString &windowNibName, QWidget *parent)
    : WindowController(windowNibName, parent)
{}

void StudentClassReport::loadWindow()
{
    resize(TipWindowStyle::WindowSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    m_nameLabel = TipWindowStyle::makeTextLabel(this);
    m_nameLabel->setObjectName("nameLabel");
    layout->addWidget(m_nameLabel);
    auto *figures = new QFormLayout;
    // The field is taken by reference, so the member pointer itself is set. The caller must
    // therefore pass the member, not a copy.
    const auto addFigure = [&](QPointer<QLabel> &field, const QString &caption) {
        field = TipWindowStyle::makeTextLabel(this);
        field->setStyleSheet(QStringLiteral("color: #2F9AFF;"));
        // Captions in the window's light text, like the figures' own labels.
        QLabel *captionLabel = TipWindowStyle::makeTextLabel(this);
        captionLabel->setText(caption);
        figures->addRow(captionLabel, field);
    };
    addFigure(m_classTimeTF, QStringLiteral("上课时长"));
    addFigure(m_handUpTimes, QStringLiteral("举手次数"));
    addFigure(m_videoTimeTF, QStringLiteral("互动时长"));
    addFigure(m_cardTimes, QStringLiteral("答题次数"));
    addFigure(m_medalNumber, QStringLiteral("获得奖章"));
    // Medals start at 0, while the other figures stay blank until a reply brings them.
    m_medalNumber->setText(QStringLiteral("0"));
    layout->addLayout(figures, 1);
}

void StudentClassReport::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("课堂报告"));
}

void StudentClassReport::setUserInfo(const UserInfo *user)
{
    // Without a user nothing changes: the earlier copy and name stay and no request is sent.
    if (!user)
        return;
    m_userInfo = *user;
    loadWindowIfNeeded();
    // The name is outside text; the label shows plain text.
    m_nameLabel->setText(QString::fromStdString(user->m_name));
    // With no requester the window still shows the name and its figures keep their present text.
    if (IBhvRequest *requester = RoomManager::shareRoomManager()->RoomGetBhvRequester())
        requester->Request(ReportRequest, user->m_userId, std::to_string(user->m_userId));
}

void StudentClassReport::OnRequestResultString(const std::string & /*strUserId*/,
                                               const std::string &strJson)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(strJson));
    const QJsonObject reply = document.object();
    // Text that is not JSON parses to an empty object, whose missing "code" reads 0 and ends here.
    // A code sent as the text "200" is accepted like the number.
    if (reportInteger(reply.value("code")) != 200 || !reply.value("data").isObject())
        return;
    loadWindowIfNeeded();
    const QJsonObject data = reply.value("data").toObject();
    // The values are stored unformatted, and a later reply overwrites only the keys it contains.
    for (const char *key :
         {"classDuration", "handUp", "interactionDuration", "answerNumber", "medalNumber"}) {
        if (data.contains(QLatin1String(key)))
            m_figures.insert(QString::fromLatin1(key), data.value(QLatin1String(key)).toVariant());
    }
    // A present value that is not a number shows as zero minutes and zero seconds; 2730 shows as
    // 45 minutes and 30 seconds.
    if (data.contains("classDuration"))
        m_classTimeTF->setText(minutesAndSeconds(reportInteger(data.value("classDuration"))));
    if (data.contains("handUp"))
        m_handUpTimes->setText(reportText(data.value("handUp")) + QStringLiteral("次"));
    if (data.contains("interactionDuration"))
        m_videoTimeTF->setText(minutesAndSeconds(reportInteger(data.value("interactionDuration"))));
    if (data.contains("answerNumber"))
        m_cardTimes->setText(reportText(data.value("answerNumber")) + QStringLiteral("次"));
    // Shown without a unit, in the same form as the initial 0.
    if (data.contains("medalNumber"))
        m_medalNumber->setText(reportText(data.value("medalNumber")));
}
