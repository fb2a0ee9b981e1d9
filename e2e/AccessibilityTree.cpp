/*
 * Starts a private session bus and accessibility bus for the test program, then reads a client's
 * widgets from it through AT-SPI. The bus has to be up before a client starts, because clients
 * learn of it through environment variables set here. After that each query finds the client's
 * application by process id, walks its tree and returns plain values, so no AT-SPI object outlives
 * the call that fetched it. Failed reads are cleared and skipped, which leaves gaps in the result
 * instead of ending the query.
 */
#include "e2e/AccessibilityTree.h"

#include "testsupport/TestWait.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

#include <atspi/atspi.h>

namespace {

// A GLib object held for one read.
struct Unref
{
    void operator()(void *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
using Held = std::unique_ptr<AtspiAccessible, Unref>;

QString taken(gchar *text)
{
    // The words are copied before the buffer is freed; a null result of a failed call becomes an
    // empty string, and g_free accepts null.
    const QString words = QString::fromUtf8(text ? text : "");
    g_free(text);
    return words;
}

// Reads one call's error and forgets it: a control that went away while being read is simply
// not there.
bool failed(GError *&error)
{
    if (!error)
        return false;
    // Clearing also sets the pointer back to null, which GLib requires before the same variable is
    // passed to another call. That is why callers that ignore the result still call this after
    // each read.
    g_clear_error(&error);
    return true;
}

// The session bus this program started, ended with the program.
class SessionBus
{
public:
    ~SessionBus()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            // A daemon still running after five seconds is killed when the QProcess itself is
            // destroyed.
            m_process->waitForFinished(5000);
        }
    }

    bool start(QString *why)
    {
        // The accessibility bus's socket goes into a folder of this program's own, and no X
        // screen learns its address: test programs running side by side keep to their own buses.
        if (!m_folder.isValid()) {
            *why = "no private folder for the session bus";
            return false;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", m_folder.path());
        environment.remove("DISPLAY");
        m_process = std::make_unique<QProcess>();
        m_process->setProcessEnvironment(environment);
        m_process->setProgram("dbus-daemon");
        // Without forking the daemon stays this QProcess's child, so terminating it reaches the
        // real bus; its address is printed on standard output, where the loop below reads it.
        m_process->setArguments({"--session", "--nofork", "--print-address=1"});
        m_process->start();
        if (!m_process->waitForStarted(30000)) {
            *why = "the session bus (dbus-daemon) does not start: " + m_process->errorString();
            return false;
        }
        QByteArray address;
        TestWait::until(
            [&] {
                m_process->waitForReadyRead(100);
                // The address can arrive in pieces, so they are gathered until the newline that
                // ends it. A daemon that exits early ends the wait at once instead of using up the
                // 30 seconds.
                address += m_process->readAllStandardOutput();
                return address.contains('\n') || m_process->state() == QProcess::NotRunning;
            },
            30000);
        address = address.trimmed();
        if (address.isEmpty()) {
            *why = "the session bus gives no address: "
                   + QString::fromUtf8(m_process->readAllStandardError());
            return false;
        }
        // Must be set before dbus-send runs: it inherits this program's environment and finds the
        // session bus by this variable.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        // Asking the session bus for the accessibility bus starts it (the bus activates its
        // launcher), so that a client finds it running when it starts; this program reads it at
        // the address given.
        QProcess ask;
        ask.start("dbus-send",
                  {"--session",
                   "--print-reply=literal",
                   "--dest=org.a11y.Bus",
                   "/org/a11y/bus",
                   "org.a11y.Bus.GetAddress"});
        ask.waitForFinished(TestWait::deadlineMs());
        const QByteArray accessibility = ask.readAllStandardOutput().trimmed();
        if (ask.exitCode() != 0 || accessibility.isEmpty()) {
            *why = "the accessibility bus does not start: "
                   + QString::fromUtf8(ask.readAllStandardError());
            return false;
        }
        // Needed before atspi_init() in ensure(), so that this program connects to the bus just
        // started.
        qputenv("AT_SPI_BUS_ADDRESS", accessibility);
        return true;
    }

private:
    // Declared before the process so that it is destroyed after it: the folder is removed only
    // once the daemon has been ended.
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_process;
};

// Copies one node into a plain value. Each part is read separately, so a node without a component
// or text interface, or one that vanishes midway, keeps the defaults for what could not be read.
AccessibleControl read(AtspiAccessible *node, const QString &window)
{
    AccessibleControl control;
    GError *error = nullptr;
    control.role = taken(atspi_accessible_get_role_name(node, &error));
    failed(error);
    control.name = taken(atspi_accessible_get_name(node, &error));
    failed(error);
    control.window = window;
    if (AtspiStateSet *states = atspi_accessible_get_state_set(node)) {
        control.showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
        control.enabled = atspi_state_set_contains(states, ATSPI_STATE_ENABLED);
        control.checked = atspi_state_set_contains(states, ATSPI_STATE_CHECKED);
        control.active = atspi_state_set_contains(states, ATSPI_STATE_ACTIVE);
        control.focused = atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
        g_object_unref(states);
    }
    if (AtspiComponent *component = atspi_accessible_get_component_iface(node)) {
        if (AtspiRect *box
            = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error)) {
            control.extents = QRect(box->x, box->y, box->width, box->height);
            g_free(box);
        }
        failed(error);
        g_object_unref(component);
    }
    if (AtspiText *text = atspi_accessible_get_text_iface(node)) {
        // An end offset of -1 asks for the text up to its end.
        control.text = taken(atspi_text_get_text(text, 0, -1, &error));
        failed(error);
        g_object_unref(text);
    }
    return control;
}

// Walks the showing part of the tree under `node`; a hidden control's children are not looked at.
void walk(AtspiAccessible *node,
          const QString &window,
          int parent,
          QList<AccessibleControl> &out,
          int depth)
{
    GError *error = nullptr;
    const int count = atspi_accessible_get_child_count(node, &error);
    // The error is tested first so that it is cleared whatever the depth. The limit bounds the
    // recursion if the tree is very deep or loops back on itself.
    if (failed(error) || depth > 40)
        return;
    for (int i = 0; i < count; ++i) {
        Held child(atspi_accessible_get_child_at_index(node, i, &error));
        if (failed(error) || !child)
            continue;
        AccessibleControl control = read(child.get(), window);
        const bool isWindow = depth == 0;
        if (isWindow)
            control.window = control.name;
        if (!control.showing)
            continue;
        control.parent = parent;
        out << control;
        // The child was just appended, so its index is the size minus one. A first window lands at
        // 0 with parent -1, its first showing child at 1 with parent 0, and that child's own child
        // at 2 with parent 1. Parents therefore always precede their children in the list.
        walk(child.get(), control.window, int(out.size()) - 1, out, depth + 1);
    }
}

// The client's application in the tree, with caching off so that each read is afresh.
Held applicationOf(qint64 pid)
{
    Held desktop(atspi_get_desktop(0));
    if (!desktop)
        return {};
    GError *error = nullptr;
    const int count = atspi_accessible_get_child_count(desktop.get(), &error);
    if (failed(error))
        return {};
    for (int i = 0; i < count; ++i) {
        Held app(atspi_accessible_get_child_at_index(desktop.get(), i, &error));
        if (failed(error) || !app)
            continue;
        const guint id = atspi_accessible_get_process_id(app.get(), &error);
        if (failed(error) || qint64(id) != pid)
            continue;
        atspi_accessible_set_cache_mask(app.get(), ATSPI_CACHE_NONE);
        // Drops whatever was cached before the mask was changed.
        atspi_accessible_clear_cache(app.get());
        return app;
    }
    return {};
}

} // namespace

namespace AccessibilityBus {

bool ensure(QString *why)
{
    // The bus object is kept even when starting fails, so a start is tried only once; later calls
    // return false with the reason saved from the first.
    static std::unique_ptr<SessionBus> bus;
    static bool up = false;
    static QString lastWhy;
    if (up)
        return true;
    if (!bus) {
        bus = std::make_unique<SessionBus>();
        if (!bus->start(&lastWhy)) {
            *why = lastWhy;
            return false;
        }
        // Qt's bridge publishes the widgets only when a screen reader asks for them, or always
        // with this.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        atspi_init();
        Held desktop(atspi_get_desktop(0));
        GError *error = nullptr;
        // The count itself is not used: asking for it makes a real call over the bus, which shows
        // whether anything answers.
        if (desktop)
            atspi_accessible_get_child_count(desktop.get(), &error);
        if (!desktop || error) {
            lastWhy = "the accessibility bus does not answer: "
                      + QString::fromUtf8(error ? error->message : "no desktop");
            g_clear_error(&error);
            *why = lastWhy;
            return false;
        }
        up = true;
    }
    if (!up)
        *why = lastWhy;
    return up;
}

} // namespace AccessibilityBus

AccessibilityTree::AccessibilityTree(qint64 pid)
    : m_pid(pid)
{}

QList<AccessibleControl> AccessibilityTree::controls() const
{
    QList<AccessibleControl> out;
    Held app = applicationOf(m_pid);
    if (app)
        walk(app.get(), QString(), -1, out, 0);
    return out;
}

// Reads the whole tree anew on each call. The `parent` of a returned control still counts in the
// full list of controls(), not in this filtered one.
QList<AccessibleControl>
AccessibilityTree::all(const std::function<bool(const AccessibleControl &)> &take) const
{
    QList<AccessibleControl> out;
    for (const AccessibleControl &control : controls()) {
        if (take(control))
            out << control;
    }
    return out;
}

std::optional<AccessibleControl> AccessibilityTree::find(const QString &role,
                                                         const QString &name) const
{
    // The role goes through is(), so asking for "push button" also finds a toggle button of that
    // name; the name must match exactly.
    const QList<AccessibleControl> found = all(
        [&](const AccessibleControl &control) { return control.is(role) && control.name == name; });
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<AccessibleControl>
AccessibilityTree::waitFor(const QString &role, const QString &name, int milliseconds) const
{
    std::optional<AccessibleControl> found;
    // Zero or a negative time means the tests' own deadline. The wait's result is not needed, as
    // `found` stays empty when no such control came.
    TestWait::until(
        [&] {
            found = find(role, name);
            return found.has_value();
        },
        milliseconds > 0 ? milliseconds : TestWait::deadlineMs());
    return found;
}

// Looks only at the application's direct children and does not test whether they show, so unlike
// controls() it also lists hidden windows. A window whose name cannot be read adds an empty title.
QStringList AccessibilityTree::windowTitles() const
{
    QStringList titles;
    Held app = applicationOf(m_pid);
    if (!app)
        return titles;
    GError *error = nullptr;
    const int count = atspi_accessible_get_child_count(app.get(), &error);
    if (failed(error))
        return titles;
    for (int i = 0; i < count; ++i) {
        Held window(atspi_accessible_get_child_at_index(app.get(), i, &error));
        if (failed(error) || !window)
            continue;
        titles << taken(atspi_accessible_get_name(window.get(), &error));
        failed(error);
    }
    return titles;
}
