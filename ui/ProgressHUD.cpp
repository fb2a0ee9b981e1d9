/*
 * Draws a dimmed overlay over a parent view, with a turning picture, two text lines and a banner,
 * and swallows the mouse events it gets. The constructor builds the parts, places them with
 * layoutFor() and starts an endless animation whose values go to the picture's setAngle(). Without
 * a frozen backdrop a new angle asks for a repaint. After freezeBackdrop() the angle is cut down
 * to a step, and a picture of that step, made once, goes out through StraightField, with a repaint
 * as the fallback. updateFrame() repeats the placing, the freezing and the start, in that order.
 */
#include "ui/ProgressHUD.h"

#include "platform/ImageCatalogue.h"
#include "ui/ElidedLabel.h"
#include "ui/Geometry.h"
#include "ui/StraightField.h"
#include "ui/SystemFont.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

const int PictureSide = 40;
const int LineWidth = 300;
const int LineHeight = 20;
const int BannerWidth = 230;
const int BannerHeight = 40;
const int IconX = 26;
const int IconSide = 15;
const int BannerLabelHeight = 16;

// The loading picture, drawn turned about its centre. Over a backdrop of its own it covers its
// square and turns in steps: a step then draws the square alone, nothing beneath it, and goes
// straight to the screen where it can (StraightField), without the repaint round's round trip to
// the X server, which a busy server can make last longer than the step itself.
class TurningImageView : public QWidget
{
public:
    explicit TurningImageView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName("imageView");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_picture = ImageCatalogue::imageNamed("加载-1", QSize(PictureSide, PictureSide));
    }

    // With a backdrop the angle is rounded down to a whole step: 48 degrees gives floor(1.6) * 30
    // = 30. The animation's values between two steps then end at the comparison below and draw
    // nothing.
    void setAngle(qreal degrees)
    {
        const qreal shown = m_backdrop.isNull()
                                ? degrees
                                : std::floor(degrees / ProgressHUD::QuietStepDegrees)
                                      * ProgressHUD::QuietStepDegrees;
        if (shown == m_angle)
            return;
        m_angle = shown;
        // The order of the tests matters: without a backdrop stepPicture() would show the picture
        // on black, so it is made only when there is one. When show() returns false the step falls
        // through to update().
        if (!m_backdrop.isNull() && m_stepsStraight && m_straight.show(this, stepPicture())) {
            ++m_straightSteps;
            return;
        }
        update();
    }

    void setStepsStraight(bool straight) { m_stepsStraight = straight; }
    int64_t straightSteps() const { return m_straightSteps; }

    // The picture of what lies under the square; null draws over whatever is there.
    void setBackdrop(const QPixmap &backdrop)
    {
        m_backdrop = backdrop;
        // The kept steps have the old backdrop drawn into them, so they go with it.
        m_steps.clear();
        // An opaque widget is repainted without the views under it being drawn first, and
        // StraightField accepts it as one that fills its square. Without a backdrop the attribute
        // must be off, or old pixels would stay around the picture.
        setAttribute(Qt::WA_OpaquePaintEvent, !backdrop.isNull());
        update();
    }
    bool hasBackdrop() const { return !m_backdrop.isNull(); }
    // While set, the view draws nothing (its backdrop is being taken).
    void setCapturing(bool capturing) { m_capturing = capturing; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The attribute for opaque painting is off at this time, so what was painted beneath stays
        // as it is in the capture.
        if (m_capturing)
            return;
        QPainter painter(this);
        draw(painter);
    }

private:
    void draw(QPainter &painter) const
    {
        // Drawn before the painter is turned, so the backdrop stays upright while the picture
        // turns over it.
        if (!m_backdrop.isNull())
            painter.drawPixmap(rect(), m_backdrop);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF centre = QRectF(rect()).center();
        // The painter applies the last transformation first: a point is moved so that the centre
        // lies at the origin, turned, and moved back. In a square of 40 the centre is (20, 20).
        painter.translate(centre);
        painter.rotate(m_angle);
        painter.translate(-centre);
        painter.drawPixmap(QRectF(rect()), m_picture, QRectF(m_picture.rect()));
    }
    // What a repaint draws at the step shown, made once per step for as long as the backdrop
    // holds.
    const QImage &stepPicture()
    {
        // A missing angle inserts a null image, which is filled in below. The keys are whole steps
        // from 0 to 360, the end value included, so at most 13 images are kept. The reference
        // holds only until the hash changes.
        QImage &picture = m_steps[m_angle];
        if (picture.isNull()) {
            picture = QImage(size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels. The fill gives each one a full alpha before the
            // backdrop is drawn.
            picture.fill(Qt::black);
            QPainter painter(&picture);
            draw(painter);
        }
        return picture;
    }

    QPixmap m_picture;
    QPixmap m_backdrop;
    // The angle last shown: a whole step once setAngle() has run with a backdrop, otherwise the
    // animation's own value.
    qreal m_angle = 0;
    bool m_capturing = false;
    QHash<qreal, QImage> m_steps;
    StraightField m_straight;
    bool m_stepsStraight = true;
    int64_t m_straightSteps = 0;
};

ElidedLabel *makeLine(QWidget *parent, const QColor &color, qreal fontSize, Qt::Alignment alignment)
{
    auto *label = new ElidedLabel(parent);
    label->setFont(SystemFont::systemFontOfSize(fontSize));
    label->setAlignment(alignment | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    // The label lets the mouse through to the overlay, whose handlers then accept the event.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// The frames are worked out with y going up and turned over at the end. For 800 × 600 the
// picture's lower edge is at (560 / 2) + 50 = 330, the message's at 330 + 20 - 60 = 290, the
// reminder's at 240 and the banner's at 560, so the banner touches the top edge and the reminder
// lies below the message.
ProgressHUD::Layout ProgressHUD::layoutFor(const QSize &size)
{
    // The table's frames are measured from the bottom edge.
    const qreal w = size.width();
    const qreal h = size.height();
    const QRectF picture(
        (w - PictureSide) / 2, (h - PictureSide) / 2 + 50, PictureSide, PictureSide);
    const QRectF message(
        (w - LineWidth) / 2, picture.y() + picture.height() / 2 - 60, LineWidth, LineHeight);
    const QRectF remind((w - LineWidth) / 2, message.y() - 50, LineWidth, LineHeight);
    const QRectF banner((w - BannerWidth) / 2, h - BannerHeight, BannerWidth, BannerHeight);
    const QRectF icon(IconX, (BannerHeight - IconSide) / 2.0, IconSide, IconSide);
    // Starts 5 after the icon, at 26 + 15 + 5 = 46, and is 230 - 41 - 10 = 179 wide, so it ends at
    // 225, 5 short of the banner's right edge.
    const QRectF bannerLabel(icon.x() + icon.width() + 5,
                             (BannerHeight - BannerLabelHeight) / 2.0,
                             BannerWidth - (icon.x() + icon.width()) - 10,
                             BannerLabelHeight);

    Layout layout;
    layout.imageView = Geometry::fromBottomLeftRect(picture, h);
    layout.textLabel = Geometry::fromBottomLeftRect(message, h);
    layout.remindLabel = Geometry::fromBottomLeftRect(remind, h);
    layout.topView = Geometry::fromBottomLeftRect(banner, h);
    // The icon and its label are children of the banner, so they are turned over within its
    // height, not the overlay's.
    layout.topIcon = Geometry::fromBottomLeftRect(icon, BannerHeight);
    layout.topLabel = Geometry::fromBottomLeftRect(bannerLabel, BannerHeight);
    return layout;
}

ProgressHUD *ProgressHUD::HUDWithParentView(QWidget *parentView)
{
    return new ProgressHUD(parentView, QString(), QString(), QString());
}

ProgressHUD *ProgressHUD::HUDWithParentViewMessageTopTitle(QWidget *parentView,
                                                           const QString &message,
                                                           const QString &topTitle)
{
    return new ProgressHUD(parentView, message, QString(), topTitle);
}

ProgressHUD *ProgressHUD::HUDWithParentViewMessageRemindMessage(QWidget *parentView,
                                                                const QString &message,
                                                                const QString &remindMessage)
{
    return new ProgressHUD(parentView, message, remindMessage, QString());
}

ProgressHUD::ProgressHUD(QWidget *parentView,
                         const QString &message,
                         const QString &remindMsg,
                         const QString &topTitle)
    : QWidget(parentView)
    , m_parentView(parentView)
{
    setObjectName("ProgressHUD");
    // Without a parent the overlay has an empty rectangle and is not shown by the constructor.
    setGeometry(parentView ? parentView->rect() : QRect());
    // Hover must not reach the views under the overlay either.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);

    m_imageView = new TurningImageView(this);
    m_textLabel = makeLine(this, Qt::white, 16, Qt::AlignHCenter);
    m_textLabel->setObjectName("textLabel");
    m_remindLabel = makeLine(
        this, QColor::fromRgbF(169 / 256.0f, 173 / 256.0f, 179 / 256.0f), 16, Qt::AlignHCenter);
    m_remindLabel->setObjectName("remindLabel");

    m_topView = new QWidget(this);
    m_topView->setObjectName("topView");
    m_topView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_topView->setAttribute(Qt::WA_StyledBackground);
    // The selector names the banner alone, so its icon and label do not inherit the background; it
    // depends on the object name set above. The colour comes out as rgb(254, 89, 91).
    m_topView->setStyleSheet(QStringLiteral("#topView { background-color: rgb(%1, %2, %3); "
                                            "border-radius: 2px; }")
                                 .arg(qRound(255 / 256.0 * 255))
                                 .arg(qRound(89 / 256.0 * 255))
                                 .arg(qRound(91 / 256.0 * 255)));
    m_topIcon = new QLabel(m_topView);
    m_topIcon->setObjectName("topIcon");
    m_topIcon->setPixmap(ImageCatalogue::imageNamed("离线", QSize(IconSide, IconSide)));
    m_topIcon->setScaledContents(true);
    m_topLabel = makeLine(m_topView, Qt::white, 12, Qt::AlignLeft);
    m_topLabel->setObjectName("topLabel");

    // The banner has a fixed size, so its contents are placed once here; layoutParts() moves only
    // the parts that depend on the overlay's size.
    const Layout layout = layoutFor(size());
    m_topIcon->setGeometry(layout.topIcon);
    m_topLabel->setGeometry(layout.topLabel);
    layoutParts();

    m_rotateAnimation = new QVariantAnimation(this);
    m_rotateAnimation->setStartValue(0.0);
    // Half a turn every half second, clockwise, without end. Each half turn goes on from where
    // the last one ended, so a loop is a whole turn: the picture never jumps back.
    m_rotateAnimation->setEndValue(360.0);
    m_rotateAnimation->setDuration(1000);
    m_rotateAnimation->setLoopCount(-1);
    m_rotateAnimation->setEasingCurve(QEasingCurve::Linear);
    connect(
        m_rotateAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            // The cast holds because the constructor makes m_imageView a TurningImageView and
            // nothing replaces it.
            static_cast<TurningImageView *>(m_imageView)->setAngle(value.toReal());
        });
    startTurning();

    m_textLabel->setVisible(!message.isEmpty());
    m_topView->setVisible(!topTitle.isEmpty());
    m_remindLabel->setVisible(!remindMsg.isEmpty());
    m_textLabel->setText(message);
    m_remindLabel->setText(remindMsg);
    m_topLabel->setText(topTitle);

    // A child made after its parent was shown stays hidden until it is shown itself.
    if (parentView) {
        raise();
        show();
    }
}

// Reads the overlay's own size, so setGeometry() must come before it.
void ProgressHUD::layoutParts()
{
    const Layout layout = layoutFor(size());
    m_imageView->setGeometry(layout.imageView);
    m_textLabel->setGeometry(layout.textLabel);
    m_remindLabel->setGeometry(layout.remindLabel);
    m_topView->setGeometry(layout.topView);
}

void ProgressHUD::startTurning()
{
    // Starting a running animation does nothing, so it is stopped first to begin again from 0.
    m_rotateAnimation->stop();
    static_cast<TurningImageView *>(m_imageView)->setAngle(0);
    m_rotateAnimation->start();
}

void ProgressHUD::stopTurning()
{
    m_rotateAnimation->stop();
}

bool ProgressHUD::isTurning() const
{
    return m_rotateAnimation->state() == QAbstractAnimation::Running;
}

void ProgressHUD::updateFrame()
{
    setGeometry(m_parentView ? m_parentView->rect() : QRect());
    layoutParts();
    // Only after the layout: the backdrop must be taken at the picture's new place and size.
    if (static_cast<TurningImageView *>(m_imageView)->hasBackdrop())
        freezeBackdrop();
    startTurning();
}

void ProgressHUD::freezeBackdrop()
{
    auto *picture = static_cast<TurningImageView *>(m_imageView);
    QWidget *top = window();
    // What the window shows in the picture's square, the overlay's dimming included, without the
    // picture itself.
    picture->setBackdrop(QPixmap());
    // The old backdrop is already dropped, so the views beneath are painted into the square again.
    // grab() paints before it returns, so the flag is needed for this one call only.
    picture->setCapturing(true);
    // The whole window is grabbed, cut to the picture's square in window coordinates, so views
    // that are not the overlay's children are in it too.
    const QPixmap backdrop
        = top->grab(QRect(m_imageView->mapTo(top, QPoint(0, 0)), m_imageView->size()));
    picture->setCapturing(false);
    picture->setBackdrop(backdrop);
}

bool ProgressHUD::isBackdropFrozen() const
{
    return static_cast<TurningImageView *>(m_imageView)->hasBackdrop();
}

void ProgressHUD::setStepsStraightToScreen(bool straight)
{
    static_cast<TurningImageView *>(m_imageView)->setStepsStraight(straight);
}

int64_t ProgressHUD::straightSteps() const
{
    return static_cast<TurningImageView *>(m_imageView)->straightSteps();
}

void ProgressHUD::hideProgressHUD()
{
    stopTurning();
    hide();
    // Deletion waits for the event loop, so a handler running on the overlay can call this. The
    // caller must not keep the pointer.
    deleteLater();
}

void ProgressHUD::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An alpha of 102 lets the views beneath show through, so they have to be drawn before the
    // overlay when it is repainted.
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.4 * 255)));
}

// Every mouse event ends here, so nothing under the overlay is clicked or hovered.
void ProgressHUD::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ProgressHUD::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ProgressHUD::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void ProgressHUD::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void ProgressHUD::enterEvent(QEnterEvent *event)
{
    event->accept();
}

void ProgressHUD::leaveEvent(QEvent *event)
{
    event->accept();
}
