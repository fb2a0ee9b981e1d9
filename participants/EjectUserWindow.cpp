/*
 * Asks for confirmation before a room or document action and carries the action out when
 * confirmed. The caller first hands over the user or document, then calls getTipTypeAbouTips,
 * which sets the question and the button layout. Confirming switches on the stored type, acts
 * through the room facade or a signal, and hides the window. The window is reused, so ids from an
 * earlier use stay until they are replaced.
 */
#include "participants/EjectUserWindow.h"

#include "bridge/RoomManager.h"
#include "platform/Localized.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"

#include <QCloseEvent>

namespace {

// Distance of each button from the window's centre line, so two buttons stand twice this far
// apart.
constexpr int ButtonGap = 20;
constexpr int ButtonBottom = 20;

} // namespace

EjectUserWindow::EjectUserWindow(const QString &windowNibName, QWidget *parent, RoomManager *facade)
    : WindowController(windowNibName, parent)
    , m_room(facade)
    , m_actions(RoomAccess(facade))
{}

void EjectUserWindow::loadWindow()
{
    resize(TipWindowStyle::WindowSize);
    m_tipsTF = TipWindowStyle::makeTextLabel(this);
    m_tipsTF->setObjectName("tipsTF");
    m_tipsTF->setGeometry(24, 40, width() - 48, 50);
    const QSize button = TipWindowStyle::ButtonSize;
    const int y = height() - ButtonBottom - button.height();
    m_configureBtn = new CustomButton(this);
    m_configureBtn->setObjectName("configureBtn");
    // The x of 0 is provisional: getTipTypeAbouTips moves both buttons sideways and keeps the y
    // set here.
    m_configureBtn->setGeometry(0, y, button.width(), button.height());
    m_configureBtn->setTextString(Localized::string("确定"));
    connect(m_configureBtn, &QAbstractButton::clicked, this, [this] { clickEjectUserButton(); });
    m_cancleBtn = new CustomButton(this);
    m_cancleBtn->setObjectName("cancleBtn");
    m_cancleBtn->setGeometry(0, y, button.width(), button.height());
    m_cancleBtn->setTextString(Localized::string("取消"));
    connect(m_cancleBtn, &QAbstractButton::clicked, this, [this] { clickCancleButton(); });
}

void EjectUserWindow::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, Localized::string("提示"));
    TipWindowStyle::styleConfirmButton(m_configureBtn);
    m_cancleBtn->setTextColor(Qt::white, Qt::AlignHCenter);
}

void EjectUserWindow::getTipTypeAbouTips(int64_t type)
{
    // The label and buttons exist only once loadWindow has run; the lines below use them without a
    // null check.
    loadWindowIfNeeded();
    m_tipType = type;
    // An earlier type 4 or 7 may have hidden this button.
    m_cancleBtn->show();
    const int w = width();
    // In a window 400 wide with buttons of 100, confirm starts at 80 and cancel at 220; a single
    // button would start at 150.
    m_configureBtn->move(w / 2 - m_configureBtn->width() - ButtonGap, m_configureBtn->y());
    m_cancleBtn->move(w / 2 + ButtonGap, m_cancleBtn->y());
    const auto singleButton = [this, w] {
        m_cancleBtn->hide();
        m_configureBtn->move((w - m_configureBtn->width()) / 2, m_configureBtn->y());
    };
    switch (type) {
    case 0:
        m_tipsTF->setText(QStringLiteral("是否确认将该学员从教室踢出？"));
        break;
    case 1:
        m_tipsTF->setText(QStringLiteral("确定要删除当前黑板页吗？"));
        break;
    case 2:
        m_tipsTF->setText(QStringLiteral("确定要删除吗?"));
        break;
    case 3:
        m_tipsTF->setText(QStringLiteral("确定要清除全部标注吗?"));
        break;
    case 4:
        m_tipsTF->setText(QStringLiteral("当前文档已发布，请先取消发布再删除"));
        singleButton();
        break;
    case 5:
        m_tipsTF->setText(QStringLiteral("确定要授予演示权吗？授予后演示权限将自动转移"));
        break;
    case 6:
        m_tipsTF->setText(QStringLiteral("确定要抢夺其他用户的演示权吗？"));
        break;
    case 7:
        m_tipsTF->setText(QStringLiteral("您已下席，演示权已自动丢失"));
        singleButton();
        break;
    default:
        // Another type keeps the question it had and confirms to nothing.
        break;
    }
}

void EjectUserWindow::getDocId(uint32_t docId, bool onServer, const QString &name)
{
    m_docId = docId;
    m_onServer = onServer;
    m_docName = name;
}

// Types 4 and 7 only inform, so they fall to the default and the window just hides.
void EjectUserWindow::clickEjectUserButton()
{
    switch (m_tipType) {
    case 0:
        m_actions.ejectUser(m_userId);
        break;
    case 1:
        m_room.facade().DocClose(m_docId, m_onServer);
        break;
    case 2:
        if (m_docId != 0)
            m_room.facade().DocClose(m_docId, m_onServer);
        else
            emit removeUploadEntries(m_docName);
        break;
    case 3:
        emit cleanAllAnnoRequested();
        break;
    case 5: {
        // Read before RoomSetPresentor, because afterwards the old presenter could no longer be
        // told from the new one.
        const int64_t previous = m_room.facade().RoomGetPresentor();
        m_room.facade().RoomSetPresentor(m_userId);
        emit presenterChanged(m_userId);
        const UserInfo *me = m_room.facade().getMyUserInfo();
        const UserInfo *user = m_room.facade().getUserFromId(m_userId);
        // The notice appears only when the local user gave up the right and the receiver is known.
        // The test against 0 keeps a zero id from counting as a presenter. The right itself is
        // handed over regardless.
        if (me && previous == me->m_userId && previous != 0 && user) {
            const QString name = QString::fromStdString(user->m_name);
            emit showTipsView(isTeacherSide(user->m_role)
                                  ? QStringLiteral("演示权已移交给%1(老师)").arg(name)
                                  : QStringLiteral("演示权已移交给%1").arg(name));
        }
        break;
    }
    case 6:
        m_room.facade().RoomSetPresentor(m_userId);
        emit presenterChanged(m_userId);
        break;
    default:
        break;
    }
    hide();
}

void EjectUserWindow::closeEvent(QCloseEvent *event)
{
    // Refusing the event keeps Qt from closing the window, which would delete it if it were set to
    // delete on close; hiding leaves it ready for the next question.
    event->ignore();
    hide();
}
