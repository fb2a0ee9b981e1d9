/*
 * Gives instant-popup tool buttons an accessibility interface that exposes the open menu as their
 * only child. A factory, installed once on the first call of follow(), makes that interface
 * whenever Qt asks about a fitting button, and follow() also discards an interface of another kind
 * that the button already has. The menu is looked up afresh at each query, so the child comes and
 * goes with its visibility.
 */
#include "ui/MenuButtonAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>
#include <QToolButton>

namespace {

class MenuButtonInterface : public QAccessibleWidget
{
public:
    explicit MenuButtonInterface(QToolButton *button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu)
    {}

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        // A name set for accessibility wins; the button's visible text stands in only when there
        // is none.
        if (t == QAccessible::Name && own.isEmpty())
            return button()->text();
        return own;
    }

    int childCount() const override { return openMenu() ? 1 : 0; }

    QAccessibleInterface *child(int index) const override
    {
        QMenu *menu = openMenu();
        return index == 0 && menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        QMenu *menu = openMenu();
        return menu && child && child->object() == menu ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::pressAction(),
                QAccessibleActionInterface::showMenuAction()};
    }

    void doAction(const QString &action) override
    {
        // Both actions do the same, and showMenu() does not return until the menu is closed.
        if (action == QAccessibleActionInterface::pressAction()
            || action == QAccessibleActionInterface::showMenuAction())
            button()->showMenu();
    }

private:
    QToolButton *button() const { return static_cast<QToolButton *>(widget()); }

    QMenu *openMenu() const
    {
        QMenu *menu = button()->menu();
        return menu && menu->isVisible() ? menu : nullptr;
    }
};

QAccessibleInterface *menuButtonInterface(const QString &className, QObject *object)
{
    // Qt asks with the name of each class up the object's hierarchy, so subclasses of QToolButton
    // arrive here too; nullptr passes the question on.
    if (className != QLatin1String("QToolButton") || !object || !object->isWidgetType())
        return nullptr;
    auto *button = static_cast<QToolButton *>(object);
    if (!button->menu() || button->popupMode() != QToolButton::InstantPopup)
        return nullptr;
    return new MenuButtonInterface(button);
}

} // namespace

namespace MenuButtonAccessible {

void follow(QToolButton *button)
{
    static const bool installed = [] {
        QAccessible::installFactory(menuButtonInterface);
        return true;
    }();
    Q_UNUSED(installed);
    if (!button || !QAccessible::isActive())
        return;
    // The interface is cached per object: without the deletion, one made before the factory was
    // installed or before the menu was set would go on being used.
    QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(button);
    if (reading && !dynamic_cast<MenuButtonInterface *>(reading))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(reading));
}

} // namespace MenuButtonAccessible
