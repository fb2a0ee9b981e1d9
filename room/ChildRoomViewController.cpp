#include "room/ChildRoomViewController.h"

#include "chat/ChatMainView.h"
#include "documents/LodView.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "sharing/DesktopAsWindow.h"
#include "sharing/StartSharingWindow.h"
#include "ui/DataConver.h"
#include "ui/ProgressHUD.h"
#include "ui/SystemFont.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QRegion>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

ChildRoomViewController *g_sharedChildRoom = nullptr;

// Posted when a view has moved, behind the repaint the move asked for: the place the view left
// may then leave the mask.
class LeftPlaceEvent : public QEvent
{
public:
    explicit LeftPlaceEvent(const QRegion &place)
        : QEvent(eventType())
        , place(place)
    {}
    static QEvent::Type eventType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    const QRegion place;
};

// An empty mask would mean no mask at all; one pixel in the corner stands for "nothing".
QRegion maskFor(const QRegion &region)
{
    return region.isEmpty() ? QRegion(0, 0, 1, 1) : region;
}

QWidget *makeTipBox(const QString &name, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        QStringLiteral("#%1 { background: #14161A; border-radius: 5px; }").arg(name));
    box->hide();
    return box;
}

QLabel *makePlainLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Names, class names and messages are outside text: never markup.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// The tip box's inner margins around its text.
constexpr int TipsPaddingX = 12;
constexpr int TipsPaddingY = 8;
constexpr int TipsMinimumHeight = 40;

// The text broken into lines no wider than width, at word boundaries where there are any and
// anywhere else (a long name has none); more than maxLines lines end in an ellipsis on the last.
QStringList tipLines(const QString &text, const QFont &font, double width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int restStart = -1;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            restStart = line.textStart();
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (restStart >= 0)
        lines.append(
            QFontMetricsF(font).elidedText(text.mid(restStart).trimmed(), Qt::ElideRight, width));
    return lines;
}

} // namespace

ChildRoomViewController *ChildRoomViewController::shareRoomUI()
{
    return g_sharedChildRoom;
}

ChildRoomViewController::ChildRoomViewController(const QString &nibName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(nibName);
    g_sharedChildRoom = this;
    resize(1280, 720);

    m_tabbarView = new TabBarView(this);
    m_tabbarView->move(width() - m_tabbarView->width() - 10,
                       (height() - m_tabbarView->height()) / 2);

    // The collapsed bar waits outside the right edge at the side bar's height.
    m_minTabbar = new MinTabbarView(this);
    m_minTabbar->move(width(), m_tabbarView->y());

    m_toolBoxView = new ToolBoxView(this);
    m_toolBoxView->move(m_tabbarView->x() - m_toolBoxView->width() - 10, m_tabbarView->y());
    connect(m_toolBoxView, &ToolBoxView::pointerInsideChanged, this, [](bool inside) {
        if (RoomViewController *room = RoomViewController::shareRoomUI())
            room->setIsInToolBoxView(inside);
    });
    m_responderView = new ResponderView(this);
    m_stuResponderView = new StuResponderView(this);
    m_medalView = new MedalView(this);
    // Hidden until praise sends hearts up.
    m_emitterView = new VxEmitterView(this);

    m_lodView = new LodView(this);

    m_handRaiseButton = new QPushButton(this);
    m_handRaiseButton->setObjectName("handRaiseButton");
    // A picture and a count: a screen reader names it by what it does.
    m_handRaiseButton->setAccessibleName(QStringLiteral("举手"));
    m_handRaiseButton->setFlat(true);
    m_handRaiseButton->setStyleSheet(
        "#handRaiseButton { background: #363B45; border: none; border-radius: 2px; }");
    m_handRaiseButton->setGeometry(width() - 70, height() - 40 - 64, 48, 64);
    connect(m_handRaiseButton, &QAbstractButton::clicked, this, [this] { handRaiseButtonClick(); });
    // The picture and the count are the button's own children: they draw on it and leave the
    // pointer to it, and nothing lies over the button it is pressed by.
    m_handRaiseImageView = new QLabel(m_handRaiseButton);
    m_handRaiseImageView->setObjectName("handRaiseImageView");
    m_handRaiseImageView->setScaledContents(true);
    m_handRaiseImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_handRaiseImageView->setGeometry(10, m_handRaiseButton->height() - 18 - 28, 28, 28);
    m_handRaiseLabel = makePlainLabel("handRaiseLabel", m_handRaiseButton);
    m_handRaiseLabel->setAlignment(Qt::AlignCenter);
    // On a button a child takes the button's roles: without its own it would draw the count in
    // the button's text colour, not in the colour its palette gives it.
    m_handRaiseLabel->setForegroundRole(QPalette::WindowText);
    m_handRaiseLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_handRaiseLabel->setGeometry(0, m_handRaiseButton->height() - 2 - 16, 48, 16);
    m_handRaiseLabel->hide();

    m_chatView = new ChatMainView(
        QRect(m_tabbarView->x() - 320 - 10, height() - 10 - 500, 320, 500), this);
    m_chatView->hide();
    // A screen cut leaves the room window in place while I share from the tool window.
    m_chatView->setSharerToolWindowQuery([this] {
        StartSharingWindow *sharing = m_tabbarView ? m_tabbarView->startSharingWindow() : nullptr;
        DesktopAsWindow *tool = sharing ? sharing->desktopAsWindow() : nullptr;
        return tool && tool->isVisible();
    });

    m_brocastMsgView = new QWidget(this);
    m_brocastMsgView->setObjectName("brocastMsgView");
    m_brocastMsgView->setAttribute(Qt::WA_StyledBackground);
    m_brocastMsgView->setStyleSheet("#brocastMsgView { background: #14161A; }");
    m_brocastMsgView->setGeometry(width() + 20, 0, 200, 36);
    m_brocastMsgTF = makePlainLabel("brocastMsgTF", m_brocastMsgView);
    m_brocastMsgTF->setWordWrap(true);
    m_brocastMsgTF->setFont(SystemFont::systemFontOfSize(12));
    // Three lines high: the strip, 36 to 68 high, shows the middle of it with the text centred.
    m_brocastMsgTF->setGeometry(8, -12, 184, 60);
    m_brocastMsgView->hide();

    m_tipsView = makeTipBox("tipsView", this);
    m_tipsLabel = makePlainLabel("tipsLabel", m_tipsView);
    m_tipsLabel->setAlignment(Qt::AlignCenter);
    setTipsText(QString());
    m_preTipView = makeTipBox("preTipView", this);
    updateMask();
}

ChildRoomViewController::~ChildRoomViewController()
{
    if (g_sharedChildRoom == this)
        g_sharedChildRoom = nullptr;
}

void ChildRoomViewController::setOfflineView(ProgressHUD *view)
{
    m_offlineView = view;
}

void ChildRoomViewController::handRaiseButtonClick()
{
    if (RoomViewController *room = RoomViewController::shareRoomUI())
        room->handRaiseButtonClick();
}

void ChildRoomViewController::setTipsText(const QString &text)
{
    const int boxWidth = std::min(TipsWidth, std::max(width() - 40, 2 * TipsPaddingX + 1));
    const double textWidth = boxWidth - 2 * TipsPaddingX;
    const QStringList lines
        = text.isEmpty() ? QStringList()
                         : tipLines(text, m_tipsLabel->font(), textWidth, TipsMaximumLines);
    // A tip that fits on one line is shown as given.
    m_tipsLabel->setText(lines.size() == 1 && lines.first() == text ? text : lines.join('\n'));
    const int lineHeight = int(std::ceil(QFontMetricsF(m_tipsLabel->font()).lineSpacing()));
    const int textHeight = int(std::max<qsizetype>(lines.size(), 1)) * lineHeight;
    const int boxHeight = std::max(TipsMinimumHeight, textHeight + 2 * TipsPaddingY);
    m_tipsView->resize(boxWidth, boxHeight);
    m_tipsLabel->setGeometry(TipsPaddingX, 0, int(textWidth), boxHeight);
    placeTipsView();
}

void ChildRoomViewController::placeTipsView()
{
    // In the middle of the view.
    m_tipsView->move((width() - m_tipsView->width()) / 2, (height() - m_tipsView->height()) / 2);
}

void ChildRoomViewController::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // A screen cut keeps the focus while it is open.
    QWidget *cut = m_chatView ? m_chatView->captureWindow() : nullptr;
    if (cut && cut->isVisible())
        return;
    window()->raise();
    window()->activateWindow();
}

void ChildRoomViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panels stay in the middle of the room.
    for (QWidget *panel : {static_cast<QWidget *>(m_responderView.data()),
                           static_cast<QWidget *>(m_stuResponderView.data()),
                           static_cast<QWidget *>(m_medalView.data())}) {
        if (panel)
            panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
    }
    if (m_emitterView)
        m_emitterView->move(width() - 160, height() - 40 - m_emitterView->height());
    if (m_tipsView)
        placeTipsView();
    m_handRaiseButton->move(width() - 70, height() - 40 - m_handRaiseButton->height());
}

void ChildRoomViewController::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    if (event->removed())
        QMetaObject::invokeMethod(
            this, [this] { updateMask(); }, Qt::QueuedConnection);
}

bool ChildRoomViewController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
        keepLeftPlace();
        updateMask();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Resize:
        updateMask();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool ChildRoomViewController::event(QEvent *event)
{
    if (event->type() == LeftPlaceEvent::eventType()) {
        m_leftPlaces -= static_cast<LeftPlaceEvent *>(event)->place;
        setMask(maskFor(controlsRegion() + m_leftPlaces));
        return true;
    }
    return QWidget::event(event);
}

void ChildRoomViewController::keepLeftPlace()
{
    // Qt moves a view that paints all of itself by copying its pixels to the new place, and
    // leaves the old place to a repaint of this view, which the mask clips. A mask cut to the
    // new place at once kept the room under the old place from being painted again: the chat
    // panel dragged over a page left copies of itself there. The old place stays in the mask
    // until that repaint is done (posted events of one priority arrive in the order posted, and
    // the window's repaint request went first, at the same low priority).
    const QRegion left = mask() - controlsRegion();
    if (left.isEmpty() || !isVisible())
        return;
    m_leftPlaces += left;
    QCoreApplication::postEvent(this, new LeftPlaceEvent(left), Qt::LowEventPriority);
}

QRegion ChildRoomViewController::controlsRegion() const
{
    QRegion region;
    for (QObject *object : children()) {
        auto *view = qobject_cast<QWidget *>(object);
        if (view && !view->isHidden())
            region += view->geometry();
    }
    return region;
}

void ChildRoomViewController::updateMask()
{
    setMask(maskFor(controlsRegion() + m_leftPlaces));
    emit controlsChanged();
}
