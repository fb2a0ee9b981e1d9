#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

// Reading a client's widgets as a screen reader does: through the desktop accessibility bus
// (AT-SPI), where Qt's bridge publishes each window's controls with their roles, names, texts,
// states and places on the screen.
namespace AccessibilityBus {

// Starts, once for this test program, a session bus of its own and the accessibility bus on it,
// and puts both into this program's environment, so that every client started afterwards
// publishes its widgets there (the environment of a user with a screen reader). False with `why`
// when the buses do not come up.
bool ensure(QString *why);

} // namespace AccessibilityBus

// The roles the flows look for, as the tree names them.
namespace AccessibleRoles {
inline const QString Button = QStringLiteral("push button");
// Buttons that keep their pressed state (an option of a card, a choice) show as these.
inline const QString ToggleButton = QStringLiteral("toggle button");
inline const QString RadioButton = QStringLiteral("radio button");
inline const QString CheckBox = QStringLiteral("check box");
inline const QString ListItem = QStringLiteral("list item");
inline const QString MenuItem = QStringLiteral("menu item");
inline const QString Label = QStringLiteral("label");
// A link of a web page the client shows.
inline const QString Link = QStringLiteral("link");
} // namespace AccessibleRoles

// One control as the tree shows it.
struct AccessibleControl
{
    QString role; // AT-SPI role name: "push button", "label", "check box", "frame", ...
    QString name;
    QString text;  // the words a text control holds
    QRect extents; // on the screen
    bool showing = false;
    bool enabled = false;
    bool checked = false;
    bool active = false;
    bool focused = false; // holds the keyboard
    // Where in the tree: the name of its window, and its parent's place in the list read with it
    // (-1 for a window).
    QString window;
    int parent = -1;

    QPoint centre() const { return extents.center(); }
    // Whether it has this role; a button that keeps its state (a toggle, check box or radio
    // button) counts as a button, as a user presses each.
    bool is(const QString &wanted) const
    {
        return role == wanted
               || (wanted == AccessibleRoles::Button
                   && (role == AccessibleRoles::ToggleButton || role == AccessibleRoles::CheckBox
                       || role == AccessibleRoles::RadioButton));
    }
};

// The controls of one client, found by its process id.
class AccessibilityTree
{
public:
    explicit AccessibilityTree(qint64 pid);

    // Every control that shows on the screen, read afresh, window by window (frames first).
    QList<AccessibleControl> controls() const;
    // The first showing control of this role whose name is `name` (or, with a filter, that the
    // filter takes); nothing when there is none.
    std::optional<AccessibleControl> find(const QString &role, const QString &name) const;
    QList<AccessibleControl> all(const std::function<bool(const AccessibleControl &)> &take) const;
    // Waits up to the deadline (the tests' own when none is given) for such a control.
    std::optional<AccessibleControl>
    waitFor(const QString &role, const QString &name, int milliseconds = 0) const;
    // The client's top-level windows (role "frame", "dialog" or "window") by title.
    QStringList windowTitles() const;

private:
    qint64 m_pid;
};
