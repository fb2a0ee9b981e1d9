#include "tools/StudentClassReport.h"

#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>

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
    layout->addWidget(m_nameLabel, 1);
}

void StudentClassReport::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("课堂报告"));
}

void StudentClassReport::setUserInfo(const UserInfo *user)
{
    if (!user)
        return;
    m_userInfo = *user;
    loadWindowIfNeeded();
    // The name is outside text; the label shows plain text.
    m_nameLabel->setText(QString::fromStdString(user->m_name));
}

void StudentClassReport::OnRequestResultString(const std::string & /*strUserId*/,
                                               const std::string &strJson)
{
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray::fromStdString(strJson)).object();
    if (reply.value("code").toInt() != 200)
        return;
    const QJsonObject data = reply.value("data").toObject();
    for (const char *key :
         {"classDuration", "handUp", "interactionDuration", "answerNumber", "medalNumber"})
        m_figures.insert(QString::fromLatin1(key), data.value(QLatin1String(key)).toVariant());
}
