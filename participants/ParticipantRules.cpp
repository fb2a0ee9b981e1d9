/*
 * Turns participant values into the texts and picture names of a list row, and a count text back
 * into a number, without any state.
 */
#include "participants/ParticipantRules.h"

namespace ParticipantRules {

QString deviceImage(int32_t clientType)
{
    switch (clientType) {
    case ClientType::Windows:
        return QStringLiteral("设备Win");
    case ClientType::Ipad:
        return QStringLiteral("设备Ipad");
    case ClientType::Iphone:
        return QStringLiteral("设备Iphone");
    case ClientType::Android:
    case ClientType::AndroidPad:
        return QStringLiteral("设备Android");
    case ClientType::Mac:
        return QStringLiteral("设备Mac");
    default:
        return QString();
    }
}

QString durationText(int64_t seconds)
{
    // 125 seconds give 2分5秒. Minutes are not carried into hours and nothing is padded: 3600 gives
    // 60分0秒.
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60);
}

int64_t countValue(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // " 12 " gives 12; text that is no number, or too large, gives 0.
    return ok ? value : 0;
}

QString rowName(const QString &userName, bool teacherSide)
{
    return teacherSide ? QStringLiteral("%1(老师)").arg(userName) : userName;
}

} // namespace ParticipantRules
