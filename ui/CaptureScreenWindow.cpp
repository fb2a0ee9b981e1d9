/*
 * Lets the user drag out a rectangle on a window covering a screen and saves that part of the
 * screen as a PNG. The view holds the selection and moves from None through Drawing to Chosen, and
 * from there into Moving or Resizing and back on release. Its buttons report to the window through
 * the crop delegate, and the window passes the outcome to its own capture delegate. The backdrop
 * is grabbed before the window shows and serves for display only; the saved picture is taken anew
 * from below the window. Neither finishing nor cancelling hides the window here.
 */
#include "ui/CaptureScreenWindow.h"

#include "platform/ImageCatalogue.h"
#include "platform/ScreenCapture.h"
#include "platform/StandardFolders.h"
#include "ui/DataConver.h"
#include "ui/PictureButton.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Takes the corners in either order, so a drag up or to the left works too: (50, 40) and (10, 90)
// give x 10, y 40, width 40, height 50.
QRectF spanned(QPointF a, QPointF b)
{
    return QRectF(qMin(a.x(), b.x()), qMin(a.y(), b.y()), qAbs(a.x() - b.x()), qAbs(a.y() - b.y()));
}

// A plain file name: no folder part, not a relative step.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
           && name != QLatin1String("..");
}

} // namespace

CaptureScreenView::CaptureScreenView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("CaptureScreenView");
}

// Handles are numbered row by row in a 3 by 3 grid: index % 3 is the column, index / 3 the row.
// For a selection at (100, 100) of 200 by 80, handle 5 is column 2, row 1, at (300, 140).
QPointF CaptureScreenView::handleOrigin(int index) const
{
    return QPointF(m_selectRect.left() + (index % 3) * m_selectRect.width() / 2,
                   m_selectRect.top() + (index / 3) * m_selectRect.height() / 2);
}

int CaptureScreenView::touchedHandle(QPointF point) const
{
    if (!m_hasHandles)
        return -1;
    for (int i = 0; i < HandleCount; ++i) {
        const QRectF square(handleOrigin(i), QSizeF(HandleSize, HandleSize));
        // The 6 pixel margin makes a handle easier to hit. Where the squares of a small selection
        // overlap, the lowest index wins.
        if (square.adjusted(-6, -6, 6, 6).contains(point))
            return i;
    }
    return -1;
}

void CaptureScreenView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_lastPoint = event->position();
    // A new rectangle starts only from None. Once one is chosen, a press outside it and its
    // handles leaves the mode at Chosen, and the moves that follow change nothing.
    if (m_trackingMode == None) {
        m_trackingMode = Drawing;
    } else if (m_trackingMode == Chosen) {
        // Handles are tested before the inside because their squares reach into the selection; the
        // other way round, many presses on a handle would start a move.
        const int handle = touchedHandle(m_lastPoint);
        if (handle >= 0) {
            m_pointNum = handle;
            m_trackingMode = Resizing;
        } else if (m_selectRect.contains(m_lastPoint)) {
            m_trackingMode = Moving;
            setCursor(Qt::PointingHandCursor);
        }
    }
}

void CaptureScreenView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF point = event->position();
    switch (m_trackingMode) {
    case Drawing:
        // While drawing, m_lastPoint stays at the press position as the fixed corner.
        m_selectRect = spanned(m_lastPoint, point);
        break;
    case Moving:
        m_selectRect.translate(point - m_lastPoint);
        // Moving adds only the step since the last event. With a press at x 100 and moves to 103
        // and 110, the rectangle shifts by 3 and then by 7.
        m_lastPoint = point;
        break;
    case Resizing:
        resizeAt(point);
        break;
    default:
        break;
    }
    // The button bar follows the selection during a move or resize; after drawing it first appears
    // on release.
    if (m_trackingMode == Moving || m_trackingMode == Resizing) {
        m_hasHandles = true;
        addCancelView();
    }
    update();
}

void CaptureScreenView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    setCursor(Qt::ArrowCursor);
    if (m_trackingMode == Drawing) {
        m_hasHandles = true;
        update();
    }
    // A click without a drag ends here, back in None, so the next press starts a new rectangle.
    if (m_selectRect.width() == 0) {
        // No selection: nothing to confirm.
        m_trackingMode = None;
        if (m_cancelView)
            m_cancelView->hide();
        return;
    }
    addCancelView();
    m_trackingMode = Chosen;
}

void CaptureScreenView::resizeAt(QPointF point)
{
    // The handle opposite the dragged one stays where it is.
    int anchor = -1;
    switch (m_pointNum) {
    case 0:
    case 1:
        anchor = 8;
        break;
    case 2:
    case 5:
        anchor = 6;
        break;
    case 3:
    case 6:
    case 7:
        anchor = 2;
        break;
    case 8:
        anchor = 0;
        break;
    default:
        return; // the centre handle changes nothing
    }
    QPointF moved = point;
    // An edge handle moves only its edge.
    if (m_pointNum == 1)
        moved.setX(handleOrigin(0).x());
    else if (m_pointNum == 7)
        moved.setX(handleOrigin(6).x());
    else if (m_pointNum == 3)
        moved.setY(handleOrigin(8).y());
    else if (m_pointNum == 5)
        moved.setY(handleOrigin(2).y());
    // Both points are still read from the old rectangle. Handle 1 of a selection at (100, 100) of
    // 200 by 80, dragged to (170, 60), has its x set to 100; with the anchor at (300, 180) the
    // result is (100, 60), 200 by 120.
    m_selectRect = spanned(handleOrigin(anchor), moved);
}

// Builds the bar on first use and afterwards only moves it, so it can be called on every mouse
// move.
void CaptureScreenView::addCancelView()
{
    // Below the selection's bottom edge, at its right end.
    if (!m_cancelView) {
        auto *bar = new QWidget(this);
        bar->setObjectName("cancelView");
        bar->setAutoFillBackground(true);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, DataConver::getColor("e5e9f0"));
        bar->setPalette(palette);
        bar->resize(82, 26);
        const struct
        {
            int x;
            const char *image;
            void (CaptureScreenView::*action)();
        } buttons[] = {
            {2, "crop_back", &CaptureScreenView::cropBack},
            {30, "crop_cancel", &CaptureScreenView::cancelCrop},
            {55, "crop_sure", &CaptureScreenView::sureCrop},
        };
        for (const auto &b : buttons) {
            auto *button = new PictureButton(bar);
            button->setObjectName(QString::fromUtf8(b.image));
            button->setGeometry(b.x, 3, 22, 20);
            button->setImage(ImageCatalogue::imageNamed(QString::fromUtf8(b.image)));
            connect(button, &QAbstractButton::clicked, this, b.action);
        }
        m_cancelView = bar;
        bar->move(int(m_selectRect.right() - 80), int(m_selectRect.bottom() + 2));
    } else {
        m_cancelView->move(int(m_selectRect.right() - 85), int(m_selectRect.bottom() + 4));
    }
    m_cancelView->show();
    m_cancelView->raise();
}

void CaptureScreenView::cropBack()
{
    m_trackingMode = None;
    m_selectRect = QRectF();
    // This slot runs from a click on one of the bar's own buttons, so the bar must outlive the
    // signal. Clearing the pointer makes addCancelView build a new bar for the next selection.
    if (m_cancelView)
        m_cancelView->deleteLater();
    m_cancelView = nullptr;
    m_hasHandles = false;
    update();
}

void CaptureScreenView::cancelCrop()
{
    if (m_delegate)
        m_delegate->cancelCropImage();
}

void CaptureScreenView::sureCrop()
{
    // The selection is handed over in the view's coordinates; the receiver maps it to the screen.
    if (m_delegate)
        m_delegate->finishCropImage(m_selectRect);
}

void CaptureScreenView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The veil over everything but the selection.
    QPainterPath veil;
    // Points in the selection lie in both rectangles, an even count, and stay unfilled. Winding
    // fill would darken them as well.
    veil.setFillRule(Qt::OddEvenFill);
    veil.addRect(QRectF(rect()));
    veil.addRect(m_selectRect);
    painter.fillPath(veil, QColor(0, 0, 0, 128));
    if (m_trackingMode != None) {
        painter.setPen(QPen(QColor(109, 187, 229), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_selectRect);
    }
    if (m_hasHandles) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        for (int i = 0; i < HandleCount; ++i) {
            // Index 4 is the centre, which resizeAt ignores, so no handle is drawn for it.
            if (i == 4)
                continue;
            const QPointF origin = handleOrigin(i);
            painter.drawEllipse(QRectF(origin.x() - 3, origin.y() - 3, HandleSize, HandleSize));
        }
    }
}

CaptureScreenWindow::CaptureScreenWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
{
    setObjectName("CaptureScreenWindow");
    setAttribute(Qt::WA_TranslucentBackground);
    m_captureView = new CaptureScreenView(this);
    m_captureView->setCropImageDelegate(this);
    auto *layout = new QVBoxLayout(this);
    // Without margins the view fills the window, so both share the same coordinates.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_captureView);
}

// The order matters: the geometry decides which area is grabbed, and the grab must come before
// show().
void CaptureScreenWindow::showOverScreen(QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->geometry());
    // The screen before the window covers it.
    m_backdrop = QImage();
    if (const std::shared_ptr<ScreenCaptureSource> source = ScreenCapture::source())
        m_backdrop = source->rectImage(geometry());
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    // Without a window manager nothing hands the keyboard over: the cut takes it while it shows.
    grabKeyboard();
}

void CaptureScreenWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // With no capture source the backdrop is null and only the tint is painted. Otherwise the
    // image is scaled to the window, whatever its pixel size.
    if (!m_backdrop.isNull())
        painter.drawImage(rect(), m_backdrop);
    painter.fillRect(rect(), QColor(0, 0, 0, 26));
}

void CaptureScreenWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // The keyboard is given back before the delegate hears of the cancel, so the grab ends
        // even if the window stays visible.
        releaseKeyboard();
        cancelCropImage();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CaptureScreenWindow::hideEvent(QHideEvent *event)
{
    // Whatever hides the window, the keyboard grab ends and the screen image is freed here.
    releaseKeyboard();
    m_backdrop = QImage();
    QWidget::hideEvent(event);
}

void CaptureScreenWindow::cancelCropImage()
{
    // An empty name with empty data tells the receiver of a cancel; a finished cut has both
    // filled.
    if (m_captureDelegate)
        m_captureDelegate->finishCaptureImage(QString(), QByteArray());
}

void CaptureScreenWindow::closeScreenWindow()
{
    if (m_captureDelegate)
        m_captureDelegate->closeScreenWindow();
}

QRect CaptureScreenWindow::cutRect(const QRectF &selection)
{
    // Trims 2 pixels at the left and 4 at the top while the right and bottom edges stay: (10, 10)
    // of 100 by 50 becomes (12, 14) of 98 by 46. A selection at most 2 wide or 4 high leaves
    // nothing and gives an empty rectangle.
    const QRectF cut(
        selection.x() + 2, selection.y() + 4, selection.width() - 2, selection.height() - 4);
    if (cut.width() <= 0 || cut.height() <= 0)
        return QRect();
    return cut.toRect();
}

QByteArray CaptureScreenWindow::pngRepresentationOfImage(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // RGB32 has no alpha channel, so the picture is stored without transparency.
    QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    opaque.setText(QStringLiteral("gamma"), QStringLiteral("1.0"));
    if (!opaque.save(&buffer, "PNG"))
        return QByteArray();
    return data;
}

// Every early return leaves the delegate uncalled and the selection in place, so the user can
// confirm again or cancel.
void CaptureScreenWindow::finishCropImage(const QRectF &rect)
{
    const QRect cut = cutRect(rect);
    if (cut.isEmpty())
        return;
    const std::shared_ptr<ScreenCaptureSource> source = ScreenCapture::source();
    if (!source)
        return;
    // What lies below this window: the veil, outline and handles stay out of the picture.
    const QRect onScreen = cut.translated(m_captureView->mapToGlobal(QPoint(0, 0)));
    const QImage image = source->imageBelowWindow(uint32_t(winId()), onScreen);
    qInfo().noquote() << QStringLiteral("image: selectRect-(%1, %2, %3, %4), image:%5x%6")
                             .arg(rect.x())
                             .arg(rect.y())
                             .arg(rect.width())
                             .arg(rect.height())
                             .arg(image.width())
                             .arg(image.height());
    if (image.isNull())
        return;
    // The copy has exactly the cut's size in pixels, even if the source returned another size.
    const QByteArray png = pngRepresentationOfImage(image.copy(QRect(QPoint(), cut.size())));
    if (png.isEmpty() || !isPlainName(m_uuid))
        return;
    const QString folder = StandardFolders::documentsFolder();
    QDir().mkpath(folder);
    QSaveFile file(folder + QLatin1Char('/') + m_uuid + QStringLiteral(".png"));
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing picture
    // of that name intact. The delegate is told after the file is in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        return;
    if (m_captureDelegate)
        m_captureDelegate->finishCaptureImage(m_uuid, png);
}
