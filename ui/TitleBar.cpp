#include "ui/TitleBar.h"

#include "ui/CommonTitleBarViewController.h"
#include "ui/CommonTitleView.h"
#include "ui/TitleBarColors.h"
#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace TitleBar {
namespace {

// Takes the system's frame off the window. A shown window loses it in place: the widget's own
// flag change hides the window and maps it anew, and a window manager still busy with the first
// map (a busy machine, a user's press that just raised the room) took the quick unmap for the
// window's withdrawal and left it unmapped while the program counted it shown.
void loseFrame(QWidget *window)
{
    if (!window->isVisible() || !window->windowHandle()) {
        window->setWindowFlag(Qt::FramelessWindowHint, true);
        return;
    }
    const Qt::WindowFlags flags = window->windowFlags() | Qt::FramelessWindowHint;
    window->overrideWindowFlags(flags);
    window->windowHandle()->setFlags(flags);
}

const char *const StyledProperty = "orvTitleBarStyled";

// Keeps the strip across the window's full width and the buttons at its right end.
class TitleBarFollower : public QObject
{
public:
    TitleBarFollower(QWidget *window,
                     CommonTitleView *strip,
                     CommonTitleBarViewController *accessory)
        : QObject(window)
        , m_strip(strip)
        , m_accessory(accessory)
    {
        setObjectName("TitleBarFollower");
        window->installEventFilter(this);
    }

    void retire()
    {
        delete m_strip;
        delete m_accessory;
        deleteLater();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            auto *window = static_cast<QWidget *>(watched);
            if (m_strip)
                m_strip->resize(window->width(), StripHeight);
            if (m_accessory)
                m_accessory->placeAtTopRight();
        }
        return false;
    }

private:
    QPointer<CommonTitleView> m_strip;
    QPointer<CommonTitleBarViewController> m_accessory;
};

} // namespace

CommonTitleView *resetTitleBarWithString(QWidget *window, const QVariant &title)
{
    if (!window)
        return nullptr;
    window = window->window();
    // Whether anyone has placed the window, read before the strip: making it frameless for the
    // strip moves a shown window to where it is, which marks it as placed.
    const bool placed = window->isVisible() || window->testAttribute(Qt::WA_Moved);

    // A second application replaces the first strip rather than stacking a second title under it.
    if (auto *previous
        = window->findChild<TitleBarFollower *>("TitleBarFollower", Qt::FindDirectChildrenOnly))
        previous->retire();

    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, TitleBarColors::windowBackground());
    window->setPalette(palette);

    auto *strip = new CommonTitleView(QRect(0, 0, window->width(), StripHeight), window);
    QString words;
    if (title.metaType() == QMetaType::fromType<QString>()) {
        words = title.toString();
        strip->setTitleLabelString(words);
    } else if (title.metaType() == QMetaType::fromType<AttributedString>()) {
        words = title.value<AttributedString>().string();
        strip->setTitleLabelAttributeString(title.value<AttributedString>());
    }
    // A window list, a task bar and a screen reader name the window by the strip's words.
    window->setWindowTitle(words.simplified());

    auto *accessory = new CommonTitleBarViewController(window);

    if (!window->property(StyledProperty).toBool()) {
        window->setProperty(StyledProperty, true);
        // The strip replaces the system's title bar: the content keeps its size below it.
        const QMargins margins = window->contentsMargins();
        window->setContentsMargins(
            margins.left(), margins.top() + StripHeight, margins.right(), margins.bottom());
        loseFrame(window);
        window->resize(window->width(), window->height() + StripHeight);
    }
    new TitleBarFollower(window, strip, accessory);

    // The strip lies under everything else; the window's buttons above it.
    strip->lower();
    strip->show();
    accessory->raise();
    accessory->show();

    // The strip shows the window: one nobody has placed opens over the middle of the room window
    // rather than where the window manager puts a new window (the screen's top-left corner).
    if (!placed)
        WindowPlacement::centre(window);
    window->show();
    window->raise();
    window->activateWindow();
    return strip;
}

CommonTitleView *resetTitleBarWithTitle(QWidget *window, const QString &title)
{
    return resetTitleBarWithString(window, QVariant(title));
}

void resetTitleBarWithAttributeTitle(QWidget *window, const AttributedString &title)
{
    resetTitleBarWithString(window, QVariant::fromValue(title));
}

} // namespace TitleBar
