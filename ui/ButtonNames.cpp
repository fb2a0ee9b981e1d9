#include "ui/ButtonNames.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <iterator>

namespace ButtonNames {
namespace {

// Set while the accessible name is the one taken from the tool tip, so that a later tool tip
// replaces it and a name the owner set is never overwritten.
const char *const FromToolTipProperty = "orvNameFromToolTip";
// Set once the application-wide watcher has made the button follow its tool tip.
const char *const FollowedProperty = "orvNameFollowsToolTip";

void nameFromToolTip(QAbstractButton *button)
{
    const bool ours = button->property(FromToolTipProperty).toBool();
    if (!ours && !button->accessibleName().isEmpty())
        return;
    const QString words = button->text().isEmpty() ? button->toolTip().simplified() : QString();
    button->setAccessibleName(words);
    button->setProperty(FromToolTipProperty, !words.isEmpty());
}

class ToolTipFollower : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTipChange || event->type() == QEvent::Polish)
            nameFromToolTip(static_cast<QAbstractButton *>(watched));
        return false;
    }
};

// Watches the whole application: the first polish of a button makes it follow its tool tip.
class EveryButtonFollower : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            if (auto *button = qobject_cast<QAbstractButton *>(watched);
                button && !button->property(FollowedProperty).toBool()) {
                button->setProperty(FollowedProperty, true);
                follow(button);
            }
        }
        return false;
    }
};

} // namespace

void followEveryButton()
{
    static EveryButtonFollower *const follower = [] {
        auto *watcher = new EveryButtonFollower;
        QCoreApplication::instance()->installEventFilter(watcher);
        return watcher;
    }();
    Q_UNUSED(follower);
}

void follow(QAbstractButton *button)
{
    // One follower for every button: it keeps no state of its own.
    static ToolTipFollower *const follower = new ToolTipFollower;
    button->installEventFilter(follower);
    nameFromToolTip(button);
}

QString accessibleName(QAbstractButton *button)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
    return face ? face->text(QAccessible::Name) : QString();
}

QString clockDigitArrowName(int position, bool up)
{
    static const char *const digits[] = {"分钟十位", "分钟个位", "秒十位", "秒个位"};
    if (position < 0 || position >= int(std::size(digits)))
        return QString();
    return QString::fromUtf8(digits[position])
           + (up ? QStringLiteral("加一") : QStringLiteral("减一"));
}

} // namespace ButtonNames
