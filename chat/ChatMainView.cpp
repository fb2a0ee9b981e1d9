#include "chat/ChatMainView.h"

#include "bridge/RoomManager.h"
#include "chat/ChatPictureUploader.h"
#include "chat/ScreenCutViewController.h"
#include "platform/ImageCatalogue.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "ui/CustomPopOver.h"
#include "ui/PhotoRemindWindowController.h"
#include "ui/PictureButton.h"
#include "ui/VxImage.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QUuid>
#include <QVBoxLayout>

namespace {

constexpr int ToolRowHeight = 30;
constexpr int ToolButtonSize = 24;

// Undoes a minimise; a window that was not minimised stays as it is.
void deminimize(QWidget *window)
{
    if (window && window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

} // namespace

ChatMainView::ChatMainView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName("chatView");
    setGeometry(frame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // List items never interpret markup, so announcements show as the text they are.
    m_listView = new QListWidget(this);
    layout->addWidget(m_listView);

    auto *tools = new QWidget(this);
    tools->setFixedHeight(ToolRowHeight);
    auto *row = new QHBoxLayout(tools);
    row->setContentsMargins(8, 3, 8, 3);
    m_screenButton = new PictureButton(tools);
    m_screenButton->setObjectName("screenButton");
    m_screenButton->setFixedSize(ToolButtonSize, ToolButtonSize);
    m_screenButton->setImage(ImageCatalogue::imageNamed(QStringLiteral("截屏")));
    m_screenButton->setToolTip(QStringLiteral("截屏"));
    connect(m_screenButton, &QAbstractButton::clicked, this, &ChatMainView::screenButtonClick);
    row->addWidget(m_screenButton);
    row->addStretch(1);
    layout->addWidget(tools);

    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::AddBroadcastMsg, [this](const QVariantMap &userInfo) {
            addBroadcastMsg(userInfo.value("msg").toString());
        });
}

ChatMainView::~ChatMainView()
{
    // The cut window and the prompt are windows of their own: they go with the panel.
    delete m_captureWindow;
    delete m_remindWindow;
    delete m_screenPopover;
}

void ChatMainView::updateChatData(int32_t list)
{
    if (list == 0 || list == 2)
        m_listView->update();
}

void ChatMainView::addBroadcastMsg(const QString &message)
{
    m_broadcastMessages.append(message);
    m_listView->addItem(message);
}

// --- screen cut -------------------------------------------------------------------------------------

bool ChatMainView::sharerToolWindowVisible() const
{
    return m_sharerToolWindowVisible && m_sharerToolWindowVisible();
}

void ChatMainView::screenButtonClick()
{
    if (!m_screenPopover) {
        // Made once and kept for later clicks.
        m_screenPopover = new CustomPopOver(this);
        m_screenPopover->setBehavior(CustomPopOver::SemiTransient);
        m_screenCutController = new ScreenCutViewController;
        m_screenPopover->setContentViewController(m_screenCutController);
        m_screenPopover->setContentViewColor(QColor(60, 66, 77));
        QPointer<ChatMainView> panel(this);
        m_screenCutController->setSelectCallBack([panel](int choice) {
            if (panel)
                panel->chooseCut(choice);
        });
    }
    // Above the button, from a point at its horizontal middle.
    const QRect button(m_screenButton->mapTo(this, QPoint(0, 0)), m_screenButton->size());
    m_screenPopover->showRelativeToRect(
        QRect(button.center().x(), button.top(), 1, 1), this, Qt::TopEdge);
}

void ChatMainView::chooseCut(int choice)
{
    if (choice == ScreenCutViewController::CutHidingWindows && !sharerToolWindowVisible()) {
        // The panel sits in the room window; minimising its window takes the room out of the way.
        if (QWidget *room = window())
            room->showMinimized();
    }
    showCaptureScreenWindow();
    if (m_screenPopover)
        m_screenPopover->hide();
}

void ChatMainView::showCaptureScreenWindow()
{
    if (m_captureWindow)
        return;
    m_captureWindow = new CaptureScreenWindow;
    m_captureWindow->setCaptureDelegate(this);
    m_captureWindow->setUuid(QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_captureWindow->showOverScreen();
}

void ChatMainView::finishCaptureImage(const QString &name, const QByteArray &data)
{
    // A cancel brings an empty name and nothing is sent.
    if (!name.isEmpty() && !data.isEmpty()) {
        const QString uploadName
            = QStringLiteral("capturescreen%1.png").arg(QDateTime::currentSecsSinceEpoch());
        sendPictureData(data, uploadName);
    }
    restoreWindowsAfterCut();
    if (m_captureWindow) {
        // The cut window called us; it goes once its call has returned.
        m_captureWindow->hide();
        m_captureWindow->setCaptureDelegate(nullptr);
        m_captureWindow->deleteLater();
        m_captureWindow = nullptr;
    }
}

void ChatMainView::restoreWindowsAfterCut()
{
    if (!sharerToolWindowVisible())
        deminimize(window());
}

// --- picture messages --------------------------------------------------------------------------------

void ChatMainView::sendPictureData(const QByteArray &data, const QString &name)
{
    const std::shared_ptr<ChatPictureUploader> uploader = ChatPictureUploader::shared();
    // Its size text (specs) describes the picture as taken, also when a compressed copy is uploaded.
    const QString specs = uploader ? uploader->specsFromImageData(data) : QString();
    if (data.size() <= LargestUnpromptedBytes) {
        uploadPicture(data, name, specs);
        return;
    }
    // A large picture: the user may agree to send a compressed copy, or send nothing.
    delete m_remindWindow;
    m_remindWindow = new PhotoRemindWindowController(QStringLiteral("PhotoRemindWindowController"));
    const QByteArray compressed = VxImage::compressImgData(data, CompressAimKB);
    QPointer<ChatMainView> panel(this);
    m_remindWindow->setCompressCallBack([panel, compressed, name, specs] {
        if (panel)
            panel->uploadPicture(compressed, name, specs);
    });
    m_remindWindow->showWindow();
}

void ChatMainView::uploadPicture(const QByteArray &data, const QString &name, const QString &specs)
{
    const std::shared_ptr<ChatPictureUploader> uploader = ChatPictureUploader::shared();
    if (!uploader)
        return;
    QPointer<ChatMainView> panel(this);
    uploader->uploadWithImageData(data, name, specs, [panel](const QStringList &addresses) {
        if (panel)
            panel->sendImageMethod(addresses);
    });
}

QString ChatMainView::pictureMessage(const QStringList &addresses)
{
    QString element;
    if (addresses.size() >= 2)
        element = QStringLiteral("<IMG src=\"%1\" originalsrc=\"%2\">")
                      .arg(addresses.first(), addresses.last());
    return QStringLiteral("<SPAN>%1</SPAN>").arg(element);
}

void ChatMainView::sendImageMethod(const QStringList &addresses)
{
    if (addresses.isEmpty())
        return;
    const std::string text = pictureMessage(addresses).toStdString();
    const std::string msgId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    RoomManager::shareRoomManager()->ChatWithPublic(text, text, msgId, "", "", "picture");
}
