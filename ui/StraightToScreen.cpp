#include "ui/StraightToScreen.h"

#include <QBackingStore>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QImage>
#include <QWindow>

namespace StraightToScreen {

uchar *Target::bits() const
{
    return image->bits() + qsizetype(area.y()) * image->bytesPerLine() + qsizetype(area.x()) * 4;
}

int Target::stride() const
{
    return int(image->bytesPerLine());
}

void Target::flush() const
{
    store->flush(QRegion(area), window);
}

std::optional<Target> targetFor(QWidget *widget)
{
    static const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!xcb || !widget->isVisible() || !widget->updatesEnabled()
        || widget->devicePixelRatioF() != 1.0)
        return std::nullopt;
    QWidget *top = widget->window();
    QWindow *handle = top->windowHandle();
    QBackingStore *store = top->backingStore();
    // A window with OpenGL-drawn parts is composed as a whole on each flush: not this one.
    if (!handle || !handle->isExposed() || handle->surfaceType() != QSurface::RasterSurface
        || !store || store->size() != top->size()
        || top->testAttribute(Qt::WA_TranslucentBackground))
        return std::nullopt;
    QPaintDevice *device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        || !image->isDetached() || image->devicePixelRatio() != 1.0)
        return std::nullopt;
    // What shows of the widget: its rectangle within every ancestor's.
    const QRect whole(widget->mapTo(top, QPoint(0, 0)), widget->size());
    QRect area = whole & top->rect();
    for (const QWidget *node = widget->parentWidget(); node && node != top;
         node = node->parentWidget())
        area &= QRect(node->mapTo(top, QPoint(0, 0)), node->size());
    if (area.isEmpty() || !image->rect().contains(area))
        return std::nullopt;
    for (const QWidget *node = widget; node; node = node->parentWidget()) {
        if (node->graphicsEffect())
            return std::nullopt;
        // A mask that leaves the whole rectangle in clips nothing of it.
        if (!node->mask().isEmpty()
            && !(QRegion(area) - node->mask().translated(node->mapTo(top, QPoint(0, 0)))).isEmpty())
            return std::nullopt;
        if (node == top)
            break;
        // A native child window of its own would hide what is sent to the window's.
        if (node->internalWinId())
            return std::nullopt;
    }
    return Target{image, area, area.topLeft() - whole.topLeft(), store, handle};
}

std::vector<Above> widgetsAbove(QWidget *widget, bool withChildren)
{
    QWidget *top = widget->window();
    const QPoint origin = widget->mapTo(top, QPoint(0, 0));
    const QRect area(origin, widget->size());
    std::vector<Above> above;
    // `place` is the widget's rectangle in the coordinates of the other's parent: most others are
    // left by their geometry alone.
    const auto consider = [&](QObject *object, const QRect &place) {
        auto *other = qobject_cast<QWidget *>(object);
        if (!other || other->isWindow() || !other->isVisible())
            return;
        const QGraphicsEffect *effect = other->graphicsEffect();
        if (!effect && !other->geometry().intersects(place))
            return;
        // A masked widget draws only within its mask; a shade or other effect draws around the
        // widget too.
        QRegion covered = other->mask().isEmpty() ? QRegion(other->rect()) : other->mask();
        if (effect)
            covered = effect->boundingRectFor(QRectF(other->rect())).toAlignedRect();
        covered.translate(other->mapTo(top, QPoint(0, 0)));
        covered &= area;
        if (!covered.isEmpty())
            above.push_back({other, covered.translated(-origin)});
    };
    if (withChildren) {
        for (QObject *child : widget->children())
            consider(child, widget->rect());
    }
    QRect place = QRect(QPoint(0, 0), widget->size());
    for (QWidget *node = widget; node && node != top; node = node->parentWidget()) {
        place.translate(node->pos());
        const QObjectList &siblings = node->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(node) + 1; i < siblings.size(); ++i)
            consider(siblings.at(i), place);
    }
    return above;
}

} // namespace StraightToScreen
