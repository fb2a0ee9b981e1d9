/*
 * Shows a border around the screen area to be shared, with a separate small window of size buttons
 * under it. Button choices, a remembered area and mouse drags all place the frame through
 * setFrame() and finish in asAreaFinish(), which records it, moves the button window and reports
 * the inner area to the callback. m_frame and the drag points count y from the bottom of the
 * screen; setFrame() and bottomLeftPoint() convert between that and Qt's coordinates. pressAt()
 * has to run before dragTo(), which works from what the press recorded.
 */
#include "sharing/AreaAsWindow.h"

#include "platform/Localized.h"
#include "ui/DataConver.h"
#include "ui/Geometry.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr Qt::WindowFlags FloatingFlags
    = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint;
constexpr int PanelWidth = 230;
constexpr int PanelHeight = 34;
// These match the frame arithmetic of AreaAsGeometry: 7 on both sides make 14, and 25 above with 7
// below make 32. If they differed, the opening on screen would not be the area reported.
constexpr int SideBorder = 7;
constexpr int TopBorder = 25;

QSizeF primaryScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? QSizeF(screen->geometry().size()) : QSizeF(1440, 900);
}

void whiteTitle(QPushButton *button)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
}

} // namespace

AreaAsWindow::AreaAsWindow(QWidget *parent, QSizeF screen)
    : QWidget(parent, FloatingFlags)
    , m_screen(screen.isEmpty() ? primaryScreenSize() : screen)
{
    setObjectName("AreaAsWindow");
    setWindowTitle(QStringLiteral("共享区域"));
    // Lets the desktop show through the partly transparent top strip that paintEvent() draws.
    setAttribute(Qt::WA_TranslucentBackground);

    // The window flags make the panel a top-level window although the frame is its parent: it is
    // positioned in screen coordinates and can lie outside the frame, yet is deleted with it.
    auto *panel = new QWidget(this, FloatingFlags);
    panel->setObjectName("selectSizeWindow");
    panel->setWindowTitle(QStringLiteral("共享区域大小"));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, DataConver::getColor("2e353b"));
    panel->setPalette(palette);
    panel->resize(PanelWidth, PanelHeight);
    m_selectSizeWindow = panel;

    m_areaTypeButton = new QPushButton(panel);
    m_areaTypeButton->setObjectName("areaTypeButton");
    m_areaTypeButton->setFlat(true);
    m_smoothButton = new QPushButton(QStringLiteral("4:3"), panel);
    m_smoothButton->setObjectName("smoothButton");
    m_smoothButton->setFlat(true);
    m_HDButton = new QPushButton(QStringLiteral("16:9"), panel);
    m_HDButton->setObjectName("HDButton");
    m_HDButton->setFlat(true);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 3, 6, 3);
    row->addWidget(m_areaTypeButton, 2);
    row->addWidget(m_smoothButton, 1);
    row->addWidget(m_HDButton, 1);

    m_kindMenu = new QMenu(m_areaTypeButton);
    for (int64_t kind : {AreaAsGeometry::Smooth, AreaAsGeometry::High, AreaAsGeometry::Custom}) {
        QAction *item = m_kindMenu->addAction(Localized::string(AreaAsGeometry::kindKey(kind)));
        item->setData(QVariant::fromValue<qlonglong>(kind));
    }
    connect(m_kindMenu, &QMenu::triggered, this, [this](QAction *item) {
        selectAreaKind(item->data().toLongLong());
        m_areaTypeButton->setText(item->text());
    });
    connect(m_areaTypeButton, &QPushButton::clicked, this, [this] { selectScaleNum(0); });
    connect(m_smoothButton, &QPushButton::clicked, this, [this] {
        selectScaleNum(AreaAsGeometry::Aspect4x3);
    });
    connect(m_HDButton, &QPushButton::clicked, this, [this] {
        selectScaleNum(AreaAsGeometry::Aspect16x9);
    });
    for (QPushButton *button : {m_areaTypeButton, m_smoothButton, m_HDButton})
        whiteTitle(button);

    // A new frame: the smooth size for 4:3, corrected for that aspect, centred across the
    // screen and halfway up it; then the custom kind, which keeps that size.
    m_scaleTag = AreaAsGeometry::Aspect4x3;
    m_kindTag = AreaAsGeometry::Smooth;
    m_areaRect = QRectF(QPointF(0, 0), m_screen);
    // Smooth at 4:3 has a fixed size, so the empty current size passed here is not used.
    const QSizeF start = AreaAsGeometry::presetFrameSize(m_kindTag, m_scaleTag, QSizeF());
    m_frame = QRectF(QPointF(0, (m_screen.height() - start.height()) / 2), start);
    // On a 1440 by 900 screen the frame enters with y 146 and is centred at x 329; the 4:3
    // correction then takes its height from 608 to 586.5.
    selectScaleNum(AreaAsGeometry::Aspect4x3);
    panel->raise();
    m_kindTag = AreaAsGeometry::Custom;
    m_canScale = true;
    m_areaTypeButton->setText(Localized::string(AreaAsGeometry::kindKey(m_kindTag)));
    resetAreaWindowFrame();
}

AreaAsWindow::~AreaAsWindow() = default;

void AreaAsWindow::setSelectAreaKindCallBack(SelectAreaKindCallBack callBack)
{
    m_selectAreaKindCallBack = std::move(callBack);
}

void AreaAsWindow::resetAreaAsParams(const QRectF &rect, int64_t areaType, int64_t scaleTag)
{
    // An area without width or height is taken as nothing to restore, and the present frame, kind
    // and aspect stay.
    if (rect.width() == 0 || rect.height() == 0)
        return;
    // The remembered area comes back as it was: its place and size, its kind (which decides
    // whether the corners resize it) and its aspect, with the kind button and the aspect
    // buttons showing them.
    m_kindTag = areaType;
    m_scaleTag = scaleTag;
    // m_scaleTag selects the presets and is what the callback gets, while m_selectTag gives corner
    // drags their ratio; the two are set together here and in selectScaleNum().
    m_selectTag = scaleTag;
    m_canScale = areaType == AreaAsGeometry::Custom;
    m_areaTypeButton->setText(Localized::string(AreaAsGeometry::kindKey(areaType)));
    markAspectButton(scaleTag == AreaAsGeometry::Aspect4x3 ? AreaAsGeometry::Aspect4x3
                                                           : AreaAsGeometry::Aspect16x9);
    // The given rectangle is the inner area, the same form the callback receives, so the border is
    // added back. The frame is placed directly because resetAreaWindowFrame() would centre it
    // across the screen and lose the remembered x.
    setFrame(AreaAsGeometry::frameForInner(rect));
    asAreaFinish();
}

void AreaAsWindow::selectAreaKind(int64_t kind)
{
    m_kindTag = kind;
    // In the fixed kinds a drag that starts in a side band moves the frame instead of resizing it.
    m_canScale = kind == AreaAsGeometry::Custom;
    resetAreaWindowFrame();
}

void AreaAsWindow::selectScaleNum(int64_t tag)
{
    // Tag 0 comes from the kind button and only opens the menu. popup() returns at once; the
    // choice arrives later through the menu's triggered signal.
    if (tag == 0) {
        const QPoint below = m_areaTypeButton->mapToGlobal(QPoint(-20, m_areaTypeButton->height()));
        m_kindMenu->popup(below);
        return;
    }
    m_scaleTag = tag;
    markAspectButton(tag);
    m_selectTag = tag;
    resetFrameOnChangeScaleParam();
}

void AreaAsWindow::markAspectButton(int64_t tag)
{
    for (QPushButton *button : {m_areaTypeButton, m_smoothButton, m_HDButton})
        button->setIcon(QIcon());
    QPushButton *chosen = tag == AreaAsGeometry::Aspect4x3    ? m_smoothButton
                          : tag == AreaAsGeometry::Aspect16x9 ? m_HDButton
                                                              : nullptr;
    // Any other tag clears the icons but leaves the swatches as they were.
    if (!chosen)
        return;
    // The chosen aspect is marked by a swatch behind its title.
    chosen->setAutoFillBackground(true);
    for (QPushButton *button : {m_smoothButton, m_HDButton}) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button,
                         button == chosen ? DataConver::getColor("f04202")
                                          : DataConver::getColor("2e353b"));
        button->setPalette(palette);
        button->setAutoFillBackground(button == chosen);
        button->setProperty("chosen", button == chosen);
    }
}

void AreaAsWindow::resetAreaWindowFrame()
{
    const QSizeF size = AreaAsGeometry::presetFrameSize(m_kindTag, m_scaleTag, m_frame.size());
    // Only x is centred again. y is the bottom edge and is kept, so a change of height shows at
    // the top.
    QRectF frame(QPointF((m_screen.width() - size.width()) * 0.5, m_frame.y()), size);
    setFrame(frame);
    asAreaFinish();
}

void AreaAsWindow::resetFrameOnChangeScaleParam()
{
    // This has to come first, since it stores the preset frame in m_areaRect, which the correction
    // below reads. The callback therefore runs twice for one aspect choice, with the preset area
    // and then with the corrected one.
    resetAreaWindowFrame();
    setFrame(AreaAsGeometry::aspectCorrected(m_areaRect, m_kindTag, m_scaleTag, m_screen));
    asAreaFinish();
}

void AreaAsWindow::asAreaFinish()
{
    m_areaRect = m_frame;
    const QRectF &f = m_frame;
    if (m_selectSizeWindow) {
        // The panel sits 3 below the frame and ends 4 short of its right edge. For a frame at 329,
        // 146 that is 782 wide, its lower left corner is at 877, 109.
        const QRectF panel(f.x() + f.width() - m_selectSizeWindow->width() - 4,
                           f.y() - m_selectSizeWindow->height() - 3,
                           m_selectSizeWindow->width(),
                           m_selectSizeWindow->height());
        m_selectSizeWindow->move(Geometry::fromBottomLeftRect(panel, m_screen.height()).topLeft());
    }
    update();
    // The constructor already passes through here before a callback can have been set.
    if (m_selectAreaKindCallBack)
        m_selectAreaKindCallBack(m_kindTag, m_scaleTag, AreaAsGeometry::innerRect(m_frame));
}

void AreaAsWindow::setFrame(const QRectF &frame)
{
    // The exact frame is kept beside the window's whole-pixel geometry, so a height such as 586.5
    // is not rounded away between steps. Callers follow up with asAreaFinish() to bring the panel,
    // m_areaRect and the callback into line.
    m_frame = frame;
    setGeometry(Geometry::fromBottomLeftRect(frame, m_screen.height()));
}

QPointF AreaAsWindow::bottomLeftPoint(const QPointF &global) const
{
    // On a screen 900 high, a global y of 754 becomes 146.
    return QPointF(global.x(), m_screen.height() - global.y());
}

void AreaAsWindow::pressAt(QPointF point)
{
    m_selectRect = m_frame;
    m_lastLocation = point;
    m_isScale = AreaAsGeometry::IsScaleWindow(m_selectRect, point.x());
    // The corner and its fixed point are settled once per press, so the opposite corner does not
    // wander while later steps change the frame.
    m_touch = AreaAsGeometry::touchWindowPosition(m_selectRect, m_frame, point);
}

void AreaAsWindow::dragTo(QPointF point)
{
    // In the custom kind a side band always goes to the resize path. Between its corner squares no
    // corner is held, so the step leaves the frame where it is; a press outside the bands moves
    // it.
    if (m_canScale && m_isScale) {
        const bool rightCorner = m_touch.corner == AreaAsGeometry::BottomRight
                                 || m_touch.corner == AreaAsGeometry::TopRight;
        // A right corner pulled more than 11 past the frame's left edge is ignored. m_lastLocation
        // stays too, so the next accepted step is measured from the last accepted point.
        if (rightCorner && point.x() < m_selectRect.x() - 11)
            return;
        resizeViewAtPoint(point);
        return;
    }
    continueMovingAtPoint(point);
}

void AreaAsWindow::continueMovingAtPoint(QPointF point)
{
    // Each move is counted from the previous point, which is why m_lastLocation advances with it;
    // measured from the press, every event would add the whole distance again.
    m_selectRect.translate(point - m_lastLocation);
    m_lastLocation = point;
    setFrame(QRectF(m_selectRect.topLeft(), m_frame.size()));
    asAreaFinish();
}

void AreaAsWindow::resizeViewAtPoint(QPointF point)
{
    const QRectF frame = AreaAsGeometry::setRectangleRect(
        m_selectRect, m_touch, m_selectTag, m_lastLocation, point, m_screen);
    m_selectRect = frame;
    setFrame(frame);
    // Advanced even when the step was refused and the frame came back unchanged, so the next step
    // counts only its own movement.
    m_lastLocation = point;
    asAreaFinish();
}

void AreaAsWindow::mousePressEvent(QMouseEvent *event)
{
    // Screen coordinates are needed because the window moves under the pointer during a drag,
    // which would shift positions local to it.
    pressAt(bottomLeftPoint(event->globalPosition()));
}

void AreaAsWindow::mouseMoveEvent(QMouseEvent *event)
{
    // A move event names no single button, so the set of held buttons is tested.
    if (event->buttons() & Qt::LeftButton)
        dragTo(bottomLeftPoint(event->globalPosition()));
}

void AreaAsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt does not show a child that is a window of its own along with its parent, so the panel is
    // shown here and hidden in hideEvent().
    if (m_selectSizeWindow) {
        m_selectSizeWindow->show();
        m_selectSizeWindow->raise();
    }
}

void AreaAsWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The window manager raises the frame as it activates it, over its bar of sizes: the bar
    // comes up over the frame and the share's other windows again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_selectSizeWindow
        && m_selectSizeWindow->isVisible())
        m_selectSizeWindow->raise();
}

void AreaAsWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_selectSizeWindow)
        m_selectSizeWindow->hide();
}

void AreaAsWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the border takes the mouse: clicks inside the area reach the windows below.
    const QRect all = rect();
    // A window of 782 by 586 gets an opening of 768 by 554 at 7, 25. The mask is in window
    // coordinates, so a mere move needs no new one.
    const QRect inside = all.adjusted(SideBorder, TopBorder, -SideBorder, -SideBorder);
    setMask(QRegion(all).subtracted(QRegion(inside)));
}

void AreaAsWindow::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    const QColor border = DataConver::getColor("2F9AFF");
    const QRect all = rect();
    // The same blue as the border, 2F9AFF, at an opacity of 200 out of 255. The side strips run
    // the full height and are painted afterwards, over this strip's ends.
    painter.fillRect(QRect(0, 0, all.width(), TopBorder), QColor(47, 154, 255, 200));
    painter.fillRect(QRect(0, 0, SideBorder, all.height()), border);
    painter.fillRect(QRect(all.width() - SideBorder, 0, SideBorder, all.height()), border);
    painter.fillRect(QRect(0, all.height() - SideBorder, all.width(), SideBorder), border);
}
