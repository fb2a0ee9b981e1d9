/*
 * Builds the room's chat panel: a public and a private tab over one shared input, with emoji,
 * picture and screen-cut tools and the teacher's mute switch. Lines live in the ChatDataManager
 * singleton; the panel stores a line there, then reloadList() brings the matching model up to
 * date. Text leaves through sendButtonClick(); pictures pass through sendPictureData(),
 * uploadPicture() and sendImageMethod(), carrying the audience noted when they were taken or
 * chosen. After a change of tab, partner or chat rights, enableSendMessage() has to run, or the
 * input and send button keep their old state.
 */
#include "chat/ChatMainView.h"

#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "chat/ChatDataManager.h"
#include "chat/ChatHost.h"
#include "chat/ChatPictureUploader.h"
#include "chat/ChatRichText.h"
#include "chat/EmojiViewController.h"
#include "chat/PriSelectPersonViewController.h"
#include "chat/ScreenCutViewController.h"
#include "frameworks/libPramoxOSX/include/IChatEvent.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "roomstate/RoomState.h"
#include "ui/CustomPopOver.h"
#include "ui/PhotoRemindWindowController.h"
#include "ui/PictureButton.h"
#include "ui/Toast.h"
#include "ui/VxImage.h"
#include "ui/WindowPlacement.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QUuid>
#include <QVBoxLayout>

namespace {

constexpr int ToolRowHeight = 30;
constexpr int ToolButtonSize = 24;
constexpr int TopBarHeight = 36;
constexpr int PartnerStripHeight = 24;
constexpr int InputHeight = 70;
// makeMark() rounds the corners by 3px, half of this size, which turns the square into a disc;
// change the two together.
constexpr int UnreadMarkSize = 6;

// Shared by the lists and the open tab's button, so the open tab looks joined to the rows below
// it.
const QColor PanelColour(60, 66, 77);
const QColor BarColour(50, 55, 64);
const QColor StripColour(70, 77, 89);
const QString Blue = QStringLiteral("#2F9AFF");
const QString GreyTitle = QStringLiteral("#A9ADB3");

// Undoes a minimise; a window that was not minimised stays as it is.
void deminimize(QWidget *window)
{
    // Only the minimised bit is cleared, so a maximised or full-screen window comes back in that
    // state.
    if (window && window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

QString colourName(const QColor &colour)
{
    // Gives the #rrggbb form that style sheets read: PanelColour (60, 66, 77) becomes #3c424d.
    return colour.name(QColor::HexRgb);
}

// A list of chat rows, each as high as its line's cell: row tops are summed when rows arrive
// (never measured again) and only the visible rows are drawn, so a new row costs the same however
// many the list holds.
ChatListView *makeList(QWidget *parent, ChatListModel *model, bool privateTab, const char *name)
{
    auto *list = new ChatListView(parent);
    list->setObjectName(name);
    auto *delegate = new ChatCellDelegate(list);
    // Both lists use the same delegate class; this flag is what sets the private tab's rows apart.
    delegate->setPrivateTab(privateTab);
    list->setItemDelegate(delegate);
    list->setModel(model);
    // Colours by palette: a style sheet would put the list through the style-sheet style.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, PanelColour);
    palette.setColor(QPalette::Window, PanelColour);
    list->setPalette(palette);
    // The viewport is the widget that lies behind the rows, so it gets the colours as well as the
    // list around it.
    list->viewport()->setPalette(palette);
    list->viewport()->setBackgroundRole(QPalette::Base);
    return list;
}

// The parent has to be the tab's button: placeUnreadMarks() casts parentWidget() back to
// QPushButton to measure the title. The mark is in no layout, so it stays where that method moves
// it.
QLabel *makeMark(QWidget *parent, const char *name)
{
    auto *mark = new QLabel(parent);
    mark->setObjectName(name);
    mark->setFixedSize(UnreadMarkSize, UnreadMarkSize);
    mark->setStyleSheet(QStringLiteral("background-color: #F04B4B; border-radius: 3px;"));
    mark->hide();
    return mark;
}

} // namespace

// The widgets are made before applyTabState() runs, because it touches both tabs, both lists and
// the partner strip. The notification observers come last, as their handlers add lines to those
// lists. m_clock supplies milliseconds to the send gate in sendButtonClick().
ChatMainView::ChatMainView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    setObjectName("chatView");
    setGeometry(frame);
    // The panel's colour by palette, not by style sheet: a sheet here would style every list row.
    QPalette panelPalette = palette();
    panelPalette.setColor(QPalette::Window, PanelColour);
    setPalette(panelPalette);
    // A child widget does not paint its own Window colour by default; without this the parent's
    // background would show through.
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tab bar.
    auto *topView = new QWidget(this);
    topView->setObjectName("topView");
    topView->setFixedHeight(TopBarHeight);
    topView->setAttribute(Qt::WA_StyledBackground);
    // The #topView selector keeps the colour to this bar; a bare background rule would also reach
    // the buttons and marks inside it.
    topView->setStyleSheet(
        QStringLiteral("#topView { background: %1; }").arg(colourName(BarColour)));
    auto *tabs = new QHBoxLayout(topView);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    m_pubChatButton = new QPushButton(Localized::string("chat.public.tab"), topView);
    m_pubChatButton->setObjectName("pubChatButton");
    m_priChatButton = new QPushButton(Localized::string("chat.private.tab"), topView);
    m_priChatButton->setObjectName("priChatButton");
    for (QPushButton *button : {m_pubChatButton.data(), m_priChatButton.data()}) {
        // A checkable button flips itself on each click, so a click on the tab that is already
        // open would uncheck it. applyTabState() sets both buttons again after every click.
        button->setCheckable(true);
        button->setFlat(true);
        button->setFixedHeight(TopBarHeight);
        // Equal stretch gives the two tabs the same share of the width that the fixed-size close
        // button leaves.
        tabs->addWidget(button, 1);
    }
    m_pubUnreadLogo = makeMark(m_pubChatButton, "pubUnreadLogo");
    m_priUnreadLogo = makeMark(m_priChatButton, "priUnreadLogo");
    connect(m_pubChatButton, &QPushButton::clicked, this, &ChatMainView::pubChatButtonClick);
    connect(m_priChatButton, &QPushButton::clicked, this, &ChatMainView::priChatButtonClick);
    m_closeButton = new QPushButton(topView);
    m_closeButton->setObjectName("closeButton");
    m_closeButton->setFlat(true);
    m_closeButton->setFixedSize(TopBarHeight, TopBarHeight);
    m_closeButton->setIcon(ImageCatalogue::iconNamed(QStringLiteral("关闭2")));
    connect(m_closeButton, &QPushButton::clicked, this, &ChatMainView::closeButtonClick);
    tabs->addWidget(m_closeButton);
    layout->addWidget(topView);

    // The private tab's partner button.
    m_priSelectView = new QWidget(this);
    m_priSelectView->setObjectName("priSelectView");
    m_priSelectView->setFixedHeight(PartnerStripHeight);
    auto *select = new QHBoxLayout(m_priSelectView);
    select->setContentsMargins(10, 2, 10, 2);
    m_priSelectButton = new QPushButton(m_priSelectView);
    m_priSelectButton->setObjectName("priSelectButton");
    m_priSelectButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: 0; text-align: left; "
                       "padding: 0 6px; }")
            .arg(colourName(BarColour)));
    connect(m_priSelectButton, &QPushButton::clicked, this, &ChatMainView::priSelectButtonClick);
    select->addWidget(m_priSelectButton);
    layout->addWidget(m_priSelectView);

    // The strip naming the private partner.
    m_priPersonView = new QWidget(this);
    m_priPersonView->setObjectName("priPersonView");
    m_priPersonView->setFixedHeight(PartnerStripHeight);
    m_priPersonView->setAttribute(Qt::WA_StyledBackground);
    m_priPersonView->setStyleSheet(
        QStringLiteral("#priPersonView { background: %1; }").arg(colourName(StripColour)));
    auto *strip = new QHBoxLayout(m_priPersonView);
    strip->setContentsMargins(10, 0, 10, 0);
    m_priPersonLabel = new QLabel(m_priPersonView);
    m_priPersonLabel->setObjectName("priPersonLabel");
    // The label shows a name that belongs to a user; as plain text, any markup characters in it
    // appear as they were typed.
    m_priPersonLabel->setTextFormat(Qt::PlainText);
    m_priPersonLabel->setStyleSheet(QStringLiteral("color: white;"));
    strip->addWidget(m_priPersonLabel);
    layout->addWidget(m_priPersonView);

    // The two lists.
    m_pubModel = new ChatListModel(ChatDataManager::PublicList, this);
    m_priModel = new ChatListModel(ChatDataManager::PrivateList, this);
    m_pubTableView = makeList(this, m_pubModel, false, "pubTableView");
    m_priTableView = makeList(this, m_priModel, true, "priTableView");
    // Both lists have stretch 1, but applyTabState() shows one at a time, and a hidden widget
    // takes no room in the layout, so the open list fills the space.
    layout->addWidget(m_pubTableView, 1);
    layout->addWidget(m_priTableView, 1);
    connectList(m_pubTableView);
    connectList(m_priTableView);

    // The tool row.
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
    m_emojiButton = new QPushButton(tools);
    m_emojiButton->setObjectName("emojiButton");
    m_emojiButton->setFlat(true);
    m_emojiButton->setFixedSize(ToolButtonSize, ToolButtonSize);
    m_emojiButton->setIcon(ImageCatalogue::iconNamed(QStringLiteral("emotion.smile.png")));
    m_emojiButton->setToolTip(Localized::string("chat.emoji"));
    connect(m_emojiButton, &QPushButton::clicked, this, &ChatMainView::emojiButtonClick);
    row->addWidget(m_emojiButton);
    m_photoButton = new QPushButton(tools);
    m_photoButton->setObjectName("photoButton");
    m_photoButton->setFlat(true);
    m_photoButton->setFixedSize(ToolButtonSize, ToolButtonSize);
    m_photoButton->setIcon(ImageCatalogue::iconNamed(QStringLiteral("图片")));
    m_photoButton->setToolTip(Localized::string("chat.picture"));
    connect(m_photoButton, &QPushButton::clicked, this, &ChatMainView::photoButtonClick);
    row->addWidget(m_photoButton);
    // Made before the other tools but added after them, so on screen it stands to the right of the
    // emoji and picture buttons.
    row->addWidget(m_screenButton);
    row->addStretch(1);
    m_banButton = new QPushButton(Localized::string("chat.mute.all"), tools);
    m_banButton->setObjectName("banButton");
    m_banButton->setCheckable(true);
    m_banButton->setFlat(true);
    m_banButton->setStyleSheet(QStringLiteral("color: white;"));
    m_banButton->setIcon(ImageCatalogue::iconNamed(QStringLiteral("选框1-1")));
    // Stays hidden until setVisible() finds that the user is a teacher.
    m_banButton->hide();
    connect(m_banButton, &QPushButton::clicked, this, &ChatMainView::banButtonClick);
    row->addWidget(m_banButton);
    layout->addWidget(tools);

    // The input and the send button.
    m_inputTextView = new ChatInputView(this);
    m_inputTextView->setFixedHeight(InputHeight);
    m_inputTextView->setStyleSheet(
        QStringLiteral("QTextEdit { background: %1; color: white; }").arg(colourName(BarColour)));
    // Return goes straight to the send method without passing the button, so a disabled send
    // button does not stop it. That is why sendButtonClick() checks rights, partner and text
    // itself.
    m_inputTextView->setReturnHandler([this] { sendButtonClick(); });
    connect(m_inputTextView, &QTextEdit::textChanged, this, &ChatMainView::textDidChange);
    layout->addWidget(m_inputTextView);
    auto *sendRow = new QHBoxLayout;
    sendRow->setContentsMargins(8, 4, 8, 6);
    sendRow->addStretch(1);
    m_sendButton = new QPushButton(Localized::string("发送"), this);
    m_sendButton->setObjectName("sendButton");
    m_sendButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: 0; padding: 4px 14px; }"
                       "QPushButton:disabled { background: #474B59; color: #787B80; }")
            .arg(Blue));
    // The input starts empty; textDidChange() turns the button on once there is something to send.
    m_sendButton->setEnabled(false);
    connect(m_sendButton, &QPushButton::clicked, this, &ChatMainView::sendButtonClick);
    sendRow->addWidget(m_sendButton);
    layout->addLayout(sendRow);

    applyTabState();

    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, NotificationNames::AddBroadcastMsg, [this](const QVariantMap &info) {
        addBroadcastMsg(info.value("msg").toString());
    });
    center.addObserver(this, NotificationNames::GetMadelNotify, [this](const QVariantMap &info) {
        addNoticeLine(info.value("toUserName").toString()
                      + Localized::string("user.receive.medal"));
    });
    center.addObserver(this, NotificationNames::DelMadelNotify, [this](const QVariantMap &info) {
        // Unlike a medal received, which is announced to everyone here, a medal taken away is
        // shown just to the user who lost it and to teachers.
        const int64_t to = info.value("toUserID").toLongLong();
        if (to == ChatDataManager::getUserId() || ChatDataManager::isTeacher())
            addNoticeLine(info.value("toUserName").toString()
                          + Localized::string("扣除了一个勋章"));
    });
    center.addObserver(this, NotificationNames::GetPraiseNotify, [this](const QVariantMap &info) {
        // This notice's name is looked up by id in the room, not read from the notification; if
        // the user is not found, no line is added.
        const UserInfo *user
            = RoomManager::shareRoomManager()->getUserFromId(info.value("toUserID").toLongLong());
        if (user)
            addNoticeLine(QString::fromStdString(user->m_name)
                          + Localized::string("收到了一个点赞"));
    });
}

ChatMainView::~ChatMainView()
{
    // The cut window and the prompt are windows of their own: they go with the panel.
    delete m_captureWindow;
    // Callbacks given to the pop-overs, the file dialog, this prompt and the uploader hold a
    // QPointer to the panel and test it, so one that arrives after the panel has gone does
    // nothing.
    delete m_remindWindow;
    delete m_screenPopover;
    delete m_emojiPopover;
    delete m_priSelectPopover;
    delete m_photoWindow;
}

// --- tabs and lists ------------------------------------------------------------------------------

void ChatMainView::applyTabState()
{
    // Everything that differs between the tabs is derived here from m_isPrivate, so callers set
    // that first. The input's read-only state is not part of it; the tab handlers call
    // enableSendMessage() for that.
    const auto style = [](QPushButton *button, bool open) {
        // setChecked() does not emit clicked(), so setting the state here cannot call the tab
        // handlers again.
        button->setChecked(open);
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: 0; }")
                .arg(colourName(open ? PanelColour : BarColour), open ? Blue : GreyTitle));
    };
    style(m_priChatButton, m_isPrivate);
    style(m_pubChatButton, !m_isPrivate);
    m_pubTableView->setVisible(!m_isPrivate);
    m_priTableView->setVisible(m_isPrivate);
    m_priSelectView->setVisible(m_isPrivate);
    refreshPartnerStrip();
    placeUnreadMarks();
}

void ChatMainView::placeUnreadMarks()
{
    // Each mark just right of its tab's centred title, clear of its last character.
    for (QLabel *mark : {m_pubUnreadLogo.data(), m_priUnreadLogo.data()}) {
        auto *tab = static_cast<QPushButton *>(mark->parentWidget());
        const int title = tab->fontMetrics().horizontalAdvance(tab->text());
        // The centred title ends at half of width plus title width. For a tab 150 wide with a
        // title of 50 that is 100, so the mark starts at 103.
        mark->move((tab->width() + title) / 2 + 3, 8);
    }
}

void ChatMainView::refreshPartnerStrip()
{
    // A partner with an empty name is treated like no partner: the strip is hidden and the button
    // left blank. The strip also needs the private tab to be open.
    const auto &partner = ChatDataManager::sharedInstanced()->priUserBean();
    const QString name = partner ? partner->userName() : QString();
    m_priPersonView->setVisible(m_isPrivate && !name.isEmpty());
    m_priPersonLabel->setText(name.isEmpty()
                                  ? QString()
                                  : Localized::string("正在与") + name + Localized::string("私聊"));
    m_priSelectButton->setText(name);
    m_priSelectButton->setToolTip(name);
}

void ChatMainView::priSelectButtonClick()
{
    // Each click builds a new chooser; one still open from an earlier click is closed first, so
    // two never stand side by side.
    if (m_priSelectPopover) {
        m_priSelectPopover->close();
        m_priSelectPopover->deleteLater();
    }
    // Offered whatever the chat rights: they act when the user writes.
    m_priSelectPopover = new CustomPopOver(this);
    m_priSelectPopover->setBehavior(CustomPopOver::SemiTransient);
    auto *chooser = new PriSelectPersonViewController;
    m_priSelectPopover->setContentViewController(chooser);
    m_priSelectPopover->setContentViewColor(PanelColour);
    QPointer<ChatMainView> panel(this);
    // The callback keeps its own pointer to this pop-over instead of reading m_priSelectPopover,
    // which by then may already hold the one from a later click.
    QPointer<CustomPopOver> popover(m_priSelectPopover);
    chooser->setSelectCallBack([panel, popover](const PriUserInfoBean &user) {
        if (!panel)
            return;
        // A new object replaces the old partner instead of being edited in place, so code still
        // holding the former shared pointer, such as a send in progress, keeps the person it
        // started with.
        auto partner = std::make_shared<RoomUserInfo>();
        partner->setUserId(user.userId);
        partner->setUserName(user.userName);
        ChatDataManager::sharedInstanced()->setPriUserBean(partner);
        panel->refreshPartnerStrip();
        // Without a partner the private tab's input is read-only; this opens it now that one is
        // chosen.
        panel->enableSendMessage();
        // The chooser goes with its pop-over, after its own selection signal has returned.
        if (popover) {
            popover->close();
            popover->deleteLater();
        }
    });
    // The rectangle is mapped into the panel's coordinates, because the panel is the view handed
    // to the pop-over with it.
    const QRect button(m_priSelectButton->mapTo(this, QPoint(0, 0)), m_priSelectButton->size());
    m_priSelectPopover->showRelativeToRect(button, this, Qt::BottomEdge);
}

void ChatMainView::postReadState(bool showLogo)
{
    // Tells observers outside the panel about unread lines: true when updateChatData() marks a
    // tab, false when a tab is opened or the panel is shown with no mark left.
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::MsgReadNoti,
                                                             {{"showLogo", showLogo}});
}

void ChatMainView::pubChatButtonClick()
{
    m_isPrivate = false;
    applyTabState();
    m_pubUnreadLogo->hide();
    postReadState(false);
    // The private tab may have left the input locked for want of a partner. enableSendMessage()
    // still has the last word and locks it again for a muted user.
    m_inputTextView->setReadOnly(false);
    enableSendMessage();
}

void ChatMainView::priChatButtonClick()
{
    // Also called by privateChatWithUser(), which stores the partner first, so that the strip and
    // the input below already reflect the new person.
    m_isPrivate = true;
    applyTabState();
    m_priUnreadLogo->hide();
    postReadState(false);
    enableSendMessage();
}

void ChatMainView::reloadList(int32_t list)
{
    // Any value other than PrivateList is taken as the public list; updateChatData() filters out
    // other numbers before it calls this.
    const bool isPri = list == ChatDataManager::PrivateList;
    ChatListModel *model = isPri ? m_priModel.data() : m_pubModel.data();
    ChatListView *view = isPri ? m_priTableView.data() : m_pubTableView.data();
    // The model has to be synced before scrolling, or the view would stop at the row that used to
    // be last. The list jumps to its end even if the user had scrolled up.
    model->sync();
    view->scrollToBottom();
}

void ChatMainView::updateChatData(int32_t list)
{
    // The strip is refreshed before the list number is checked, so a call with a number that is
    // neither list still updates the partner's name.
    if (m_isPrivate)
        refreshPartnerStrip();
    if (list != ChatDataManager::PublicList && list != ChatDataManager::PrivateList)
        return;
    const bool isPri = list == ChatDataManager::PrivateList;
    ChatListModel *model = isPri ? m_priModel.data() : m_pubModel.data();
    const auto lastLine = [model] {
        return model->rowCount() > 0 ? model->line(model->rowCount() - 1) : ChatInfoDataPtr();
    };
    // Has to be taken before reloadList(), because syncing the model replaces what it can still
    // tell about the earlier state. The two lines are compared by pointer, not by text, so two
    // messages with the same words still count as different.
    const ChatInfoDataPtr lastBefore = lastLine();
    reloadList(list);
    // Only a new line is something to read: a list that shrank or was only redrawn (the private
    // partner left, a line was deleted) marks nothing.
    const ChatInfoDataPtr lastAfter = lastLine();
    if (!lastAfter || lastAfter == lastBefore)
        return;
    // The open tab of a hidden panel still gets a mark, since nobody has seen the line. isHidden()
    // asks about the panel itself: a panel left showing in a minimised window does not count as
    // hidden.
    const bool open = isPri ? m_priChatButton->isChecked() : m_pubChatButton->isChecked();
    if (open && !isHidden())
        return;
    // The tab's width may have changed since the marks were last placed, and in the constructor it
    // was not laid out yet.
    placeUnreadMarks();
    (isPri ? m_priUnreadLogo : m_pubUnreadLogo)->show();
    postReadState(true);
}

void ChatMainView::setVisible(bool visible)
{
    // show() and hide() both end up in this virtual method, so the work below runs however the
    // panel is shown.
    QWidget::setVisible(visible);
    // The marks do not exist until the constructor has made them; a call before that does nothing
    // more.
    if (!visible || !m_pubUnreadLogo)
        return;
    (m_isPrivate ? m_priUnreadLogo : m_pubUnreadLogo)->hide();
    // Showing the panel reads the open tab only. If the other tab still has its mark, observers
    // are not told that everything is read.
    if (m_pubUnreadLogo->isHidden() && m_priUnreadLogo->isHidden())
        postReadState(false);
    m_inputTextView->setFocus();
    // The role is asked for on every show, not once in the constructor, so a change of role takes
    // effect the next time the panel appears.
    m_banButton->setVisible(ChatDataManager::isTeacher());
    updateBanButton();
}

// --- hosting and moving ----------------------------------------------------------------------------

void ChatMainView::closeButtonClick()
{
    // Hidden before the callback runs, so the callback already finds the panel out of sight.
    hide();
    if (m_closeCallBack)
        m_closeCallBack();
}

void ChatMainView::mousePressEvent(QMouseEvent *event)
{
    // Presses on the controls stay with them; what reaches the panel fell on the panel itself.
    if (m_isAs)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    // 1 means a drag with the left button is under way, and dragStep() moves the panel in that
    // state alone. With m_isAs set, the three mouse handlers leave the panel where it is.
    m_selectType = inside && event->button() == Qt::LeftButton ? 1 : 0;
    if (m_selectType == 1) {
        m_selectRect = QRectF(geometry());
        // Kept in screen coordinates: the panel moves under the pointer, so a position relative to
        // the panel would shift with every step.
        m_lastLocation = event->globalPosition();
    }
}

void ChatMainView::dragStep(const QPointF &globalPosition)
{
    // Steps are added to a floating-point frame and rounded just for the move. Three steps of 0.4
    // add up to 1.2 and move the panel by one pixel; rounding each step alone would move it by
    // none.
    m_selectRect.translate(globalPosition - m_lastLocation);
    m_lastLocation = globalPosition;
    if (m_selectType != 1)
        return;
    move(m_selectRect.topLeft().toPoint());
}

void ChatMainView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_isAs && (event->buttons() & Qt::LeftButton))
        dragStep(event->globalPosition());
}

void ChatMainView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_isAs)
        return;
    // The last stretch is applied before the drag is ended; the other way round, dragStep() would
    // ignore it.
    dragStep(event->globalPosition());
    m_selectType = 0;
}

void ChatMainView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // The host may not be installed; the pointer's coming and going is then not reported.
    if (ChatHost *host = ChatHost::installed())
        host->setIsinchatview(true);
}

void ChatMainView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (ChatHost *host = ChatHost::installed())
        host->setIsinchatview(false);
}

// --- rows: pictures, menus, names ---------------------------------------------------------------------

void ChatMainView::connectList(ChatListView *list)
{
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &position) {
        showRowMenu(list, position);
    });
    connect(list, &ChatListView::doubleClicked, this, [this, list](const QModelIndex &index) {
        if (ChatListModel *model = list->model())
            openPicture(model->line(index.row()));
    });
    // Mouse events on an item view are delivered to its viewport, so the filter has to sit there
    // for eventFilter() to see clicks on names.
    list->viewport()->installEventFilter(this);
}

void ChatMainView::openPicture(const ChatInfoDataPtr &line)
{
    // Double-clicks arrive for every kind of row; all but picture lines with a full picture to
    // show are ignored.
    if (!line || !line->isImageType || line->fullPicture().isEmpty())
        return;
    if (m_photoWindow)
        m_photoWindow->close();
    // A window of the room window's: the window manager keeps it above the room and gives it
    // the focus, over the middle of the room.
    m_photoWindow = new BigPhotoWindowController(
        QStringLiteral("BigPhotoWindowController"), line->fullPicture(), window());
    WindowPlacement::centre(m_photoWindow);
    m_photoWindow->show();
    m_photoWindow->raise();
    m_photoWindow->activateWindow();
}

QList<int> ChatMainView::rowActions(const ChatInfoData &line, bool teacher)
{
    // Decides which entries showRowMenu() offers, in this order: notices can only be cleared, a
    // user's own message can be recalled, and another's message can be deleted by a teacher.
    // cellAction() checks the role again when an entry is chosen.
    if (line.kind != ChatInfoData::Message)
        return {ClearList};
    if (line.isSelf)
        return {RecallOrDelete, ClearList};
    return teacher ? QList<int>{RecallOrDelete, ClearList} : QList<int>{ClearList};
}

void ChatMainView::showRowMenu(ChatListView *list, const QPoint &position)
{
    ChatListModel *model = list->model();
    // The position is in viewport coordinates, as indexAt() expects. A spot without a row gives
    // row number -1.
    const ChatInfoDataPtr line = model ? model->line(list->indexAt(position).row()) : nullptr;
    if (!line)
        return;
    auto *menu = new QMenu(this);
    // popup() returns at once, so the menu has to outlive this method; it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int code : rowActions(*line, ChatDataManager::isTeacher())) {
        // Recall and delete share one code. The title depends on whose line it is, and
        // cellAction() makes the same distinction when it acts.
        const QString title = code == ClearList ? Localized::string("chat.menu.clear")
                              : line->isSelf    ? Localized::string("chat.menu.recall")
                                                : Localized::string("chat.menu.delete");
        QPointer<ChatMainView> panel(this);
        // The line itself is captured, not its row number: rows may be added or removed while the
        // menu is open, and a number would then point at another message.
        menu->addAction(title, this, [panel, line, code] {
            if (panel)
                panel->cellAction(line, code);
        });
    }
    menu->popup(list->viewport()->mapToGlobal(position));
}

bool ChatMainView::eventFilter(QObject *watched, QEvent *event)
{
    // A click on another user's name opens private chat with the sender.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        for (ChatListView *list : {m_pubTableView.data(), m_priTableView.data()}) {
            // The filter serves both viewports; the list that did not receive this event is passed
            // over.
            if (!list || watched != list->viewport() || mouse->button() != Qt::LeftButton)
                continue;
            const QPoint at = mouse->position().toPoint();
            const QModelIndex index = list->indexAt(at);
            ChatListModel *model = list->model();
            ChatCellDelegate *delegate = list->itemDelegate();
            const ChatInfoDataPtr line = model ? model->line(index.row()) : nullptr;
            if (!line || !delegate || line->isSelf || line->kind != ChatInfoData::Message)
                continue;
            const QRect row = list->visualRect(index);
            // The delegate gives the name's place within the row, so it is shifted by the row's
            // own position: a name at (10, 5) in a row starting at (0, 120) is tested at (10,
            // 125).
            const QRect name = delegate->frames(*line, row.width()).name.translated(row.topLeft());
            if (name.contains(at))
                cellAction(line, PrivateChat);
        }
    }
    // The click is not swallowed, even when it opened a private chat; the list still handles the
    // release as usual.
    return QWidget::eventFilter(watched, event);
}

// --- rights and sending ------------------------------------------------------------------------------

bool ChatMainView::canSendMessage() const
{
    const ChatDataManager *store = ChatDataManager::sharedInstanced();
    if (ChatDataManager::isTeacher())
        return true;
    // Private chat needs one permission, public chat needs both. With the switch for all students
    // off and a student's own permission on, that student can still write privately but not
    // publicly.
    return m_isPrivate ? store->isAllowStuChat()
                       : store->isAllowAllStuChat() && store->isAllowStuChat();
}

void ChatMainView::enableSendMessage()
{
    const ChatDataManager *store = ChatDataManager::sharedInstanced();
    const bool partner = store->priUserBean() && !store->priUserBean()->userName().isEmpty();
    if (ChatDataManager::isTeacher()) {
        // The mute rules do not apply to a teacher, whose input is locked only in the private tab
        // while no named partner is set.
        m_inputTextView->setReadOnly(m_isPrivate && !partner);
        textDidChange();
        return;
    }
    if (canSendMessage()) {
        m_inputTextView->setReadOnly(m_isPrivate && !partner);
        // Puts back the normal title, which the muted branch below replaces.
        m_sendButton->setText(Localized::string("发送"));
        m_sendButton->setEnabled(true);
    } else {
        // A muted user also loses the draft: the input is locked and emptied, and the send button
        // carries the reason.
        m_inputTextView->setReadOnly(true);
        m_inputTextView->clear();
        m_sendButton->setText(Localized::string("禁言中"));
        m_sendButton->setEnabled(false);
    }
    // Settles the button's final state: the branch above may have enabled it although the input is
    // empty or the private tab has no partner.
    textDidChange();
}

void ChatMainView::textDidChange()
{
    if (!canSendMessage()) {
        m_sendButton->setEnabled(false);
        return;
    }
    // Text made up of blanks alone does not enable sending.
    const bool hasText = !m_inputTextView->trimmedText().isEmpty();
    const bool partner = ChatDataManager::sharedInstanced()->priUserBean() != nullptr;
    m_sendButton->setEnabled(hasText && (!m_isPrivate || partner));
}

void ChatMainView::sendStateChanged(const std::string &msgId, int32_t state)
{
    // Finds the line by the id it was sent with and returns the list that holds it; a negative
    // result means there is nothing to redraw.
    const int32_t list = ChatDataManager::sharedInstanced()->setSendState(msgId, state);
    if (list < 0)
        return;
    reloadList(list);
    if (state == ChatSendState::NotSent)
        Toast::shared()->showText(Localized::string("chat.send.failed"), this);
}

void ChatMainView::sendButtonClick()
{
    ChatDataManager *store = ChatDataManager::sharedInstanced();
    // A copy of the shared pointer keeps this partner alive and unchanged until the method ends,
    // even if another is chosen in the store.
    const std::shared_ptr<RoomUserInfo> partner = store->priUserBean();
    if (m_isPrivate && !partner)
        return;
    if (!canSendMessage() || m_inputTextView->trimmedText().isEmpty())
        return;
    const qint64 now = m_clock();
    // m_hasSent lets the first message through whatever m_sendDate holds. A message exactly at the
    // limit is still refused; it has to come at least one millisecond later. Pictures do not pass
    // this gate.
    if (m_hasSent && now - m_sendDate <= SendGateMilliseconds) {
        Toast::shared()->showText(Localized::string("chat.speak.fast"), this);
        return;
    }
    const ChatRichText::Outgoing out = ChatRichText::textMessage(m_inputTextView->runs());
    // The same id goes with the message and onto the local line, which is how sendStateChanged()
    // can match a later result to that line.
    const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const std::string plain = out.plain.toStdString();
    const std::string rich = out.rich.toStdString();
    const bool accepted
        = m_isPrivate ? store->sendPrivateMessage(plain, rich, partner->userId(), "text", id)
                      : store->sendPublicMessage(plain, rich, "text", id);
    if (accepted) {
        // Only an accepted message starts the waiting time, so after a refused one the user can
        // try again at once.
        m_sendDate = now;
        m_hasSent = true;
    }
    // The user's own line is added whether or not the send was accepted, built from the same rich
    // text that was sent. A refused message therefore stays visible, marked as failed, although
    // the input is emptied below.
    const ChatInfoDataPtr line
        = ChatDataManager::ownChatData(ChatRichText::parserRichText(rich), false, id);
    line->sendFailed = !accepted;
    if (m_isPrivate) {
        line->toUserName = partner->userName();
        line->toUserId = partner->userId();
    }
    const int32_t list = m_isPrivate ? ChatDataManager::PrivateList : ChatDataManager::PublicList;
    store->appendChatData(list, line);
    reloadList(list);
    if (!accepted)
        Toast::shared()->showText(Localized::string("chat.send.failed"), this);
    m_inputTextView->clear();
    textDidChange();
}

// --- the teacher's switch, notices and cell actions ----------------------------------------------------

void ChatMainView::updateBanButton()
{
    // The button means "muted", the opposite of the stored flag: checked when students are not all
    // allowed to chat.
    const bool closed = !ChatDataManager::sharedInstanced()->isAllowAllStuChat();
    m_banButton->setChecked(closed);
    m_banButton->setIcon(
        ImageCatalogue::iconNamed(closed ? QStringLiteral("选框4-1") : QStringLiteral("选框1-1")));
}

void ChatMainView::banButtonClick()
{
    ChatDataManager *store = ChatDataManager::sharedInstanced();
    // The click has already flipped the button, so isChecked() is the state the teacher wants:
    // checked stores false. setChatMode() takes no argument, so the flag has to be in the store
    // before it is called.
    store->setIsAllowAllStuChat(!m_banButton->isChecked());
    updateBanButton();
    store->setChatMode();
}

void ChatMainView::addNoticeLine(const QString &text)
{
    ChatInfoDataPtr line = ChatDataManager::chatInfoDataByMsg(text);
    if (!line)
        return;
    // Notices go to the public list whichever tab is open. updateChatData() is used here instead
    // of reloadList() so that the public tab gets its unread mark while the user is in private
    // chat.
    ChatDataManager::sharedInstanced()->appendNotice(ChatDataManager::PublicList, line);
    updateChatData(ChatDataManager::PublicList);
}

void ChatMainView::addBroadcastMsg(const QString &message)
{
    if (message.isEmpty())
        return;
    updateBanButton();
    m_broadcastMessages.append(message);
    // One message is added per call, so dropping one from the front is enough to keep the list
    // within its limit.
    if (m_broadcastMessages.size() > ChatDataManager::MaxNoticeLines)
        m_broadcastMessages.removeFirst();
    addNoticeLine(message);
}

void ChatMainView::cellAction(const ChatInfoDataPtr &line, int code)
{
    if (!line)
        return;
    ChatDataManager *store = ChatDataManager::sharedInstanced();
    // Actions work on the open tab's list, which is the one the user clicked in.
    const int32_t list = m_isPrivate ? ChatDataManager::PrivateList : ChatDataManager::PublicList;
    const std::string id = line->strMsgId.toStdString();
    if (code == ClearList) {
        // Clearing touches the store alone; recall and delete below also pass the message's id to
        // RoomManager.
        store->clearChatArray(list);
        reloadList(list);
    } else if (code == RecallOrDelete && line->isSelf) {
        RoomManager::shareRoomManager()->ChatSendCensorMsgstrMsgID(id);
        // A recalled message leaves a notice in its place, while a message deleted by a teacher
        // disappears from the list.
        store->replaceChatData(list,
                               line,
                               ChatDataManager::chatInfoDataByMsg(
                                   Localized::string("chat.undo.msg"), ChatInfoData::RecallNotice));
        reloadList(list);
    } else if (code == RecallOrDelete && ChatDataManager::isTeacher()) {
        RoomManager::shareRoomManager()->ChatSendCensorMsgstrMsgID(id);
        store->removeChatData(list, line);
        reloadList(list);
    } else if (code == PrivateChat && !line->isSelf) {
        // The sender has to be found in the room at this moment; clicking the name of someone who
        // is not does nothing.
        const UserInfo *sender = RoomManager::shareRoomManager()->getUserFromId(line->userId);
        if (!sender)
            return;
        const RoomState *state = RoomState::shareRoomState();
        // Private chat is open when either side is a teacher, or when the room lets attendees
        // write to each other. Without a room state that permission counts as off, so a student
        // clicking another student's name gets no chat.
        if (!UserInfoBits::isTeacherSide(*sender) && !ChatDataManager::isTeacher()
            && !(state && state->attendeePrivate()))
            return;
        privateChatWithUser(line->userId, line->userName);
    }
}

void ChatMainView::privateChatWithUser(int64_t userId, const QString &userName)
{
    auto partner = std::make_shared<RoomUserInfo>();
    partner->setUserId(userId);
    partner->setUserName(userName);
    // The partner has to be stored before the tab opens, because priChatButtonClick() decides from
    // it whether the input is locked.
    ChatDataManager::sharedInstanced()->setPriUserBean(partner);
    priChatButtonClick();
}

// --- screen cut -------------------------------------------------------------------------------------

bool ChatMainView::sharerToolWindowVisible() const
{
    // With no query function set, the tool window counts as not visible.
    return m_sharerToolWindowVisible && m_sharerToolWindowVisible();
}

void ChatMainView::screenButtonClick()
{
    if (!canSendPicture())
        return;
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
    // A one-pixel rectangle makes the arrow point at the button's middle: a button 24 wide
    // starting at x 68 gives x 79.
    m_screenPopover->showRelativeToRect(
        QRect(button.center().x(), button.top(), 1, 1), this, Qt::TopEdge);
}

void ChatMainView::chooseCut(int choice)
{
    // Noted now because cutting takes time: if the tab or partner changes before
    // finishCaptureImage() runs, the picture still goes to the people it was meant for.
    m_cutAudience = currentAudience();
    if (choice == ScreenCutViewController::CutHidingWindows && !sharerToolWindowVisible()) {
        // The panel sits in the room window; minimising its window takes the room out of the way.
        if (QWidget *room = window())
            room->showMinimized();
    }
    // Comes after the minimising above, so the room is already on its way out when the cut window
    // covers the screen.
    showCaptureScreenWindow();
    if (m_screenPopover)
        m_screenPopover->hide();
}

void ChatMainView::showCaptureScreenWindow()
{
    // One cut at a time: a further request is ignored until finishCaptureImage() clears this
    // pointer.
    if (m_captureWindow)
        return;
    // Made without a parent, so that minimising the room window does not take the cut window with
    // it.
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
        sendPictureData(data, uploadName, m_cutAudience);
    }
    // Runs after a cancel too, otherwise the room would stay minimised.
    restoreWindowsAfterCut();
    if (m_captureWindow) {
        // The cut window called us; it goes once its call has returned.
        m_captureWindow->hide();
        // Detached first, so the window cannot call the panel again while it waits to be deleted.
        // Clearing the pointer afterwards is what allows the next cut.
        m_captureWindow->setCaptureDelegate(nullptr);
        m_captureWindow->deleteLater();
        m_captureWindow = nullptr;
    }
}

void ChatMainView::restoreWindowsAfterCut()
{
    // Mirrors chooseCut(), which leaves the room window alone while the tool window is visible. If
    // the cut did not minimise the room, deminimize() changes nothing.
    if (!sharerToolWindowVisible())
        deminimize(window());
}

// --- picture messages --------------------------------------------------------------------------------

ChatMainView::PictureAudience ChatMainView::currentAudience() const
{
    // Copies the id and name instead of keeping the partner object. The partner is filled in for
    // public chat as well, so readers have to look at isPrivate first.
    PictureAudience audience;
    audience.isPrivate = m_isPrivate;
    if (const auto &partner = ChatDataManager::sharedInstanced()->priUserBean()) {
        audience.partnerId = partner->userId();
        audience.partnerName = partner->userName();
    }
    return audience;
}

bool ChatMainView::canSendPicture() const
{
    // In the private tab a partner is needed as well as the right to chat. The emoji button uses
    // the same test.
    return canSendMessage() && (!m_isPrivate || ChatDataManager::sharedInstanced()->priUserBean());
}

bool ChatMainView::choosePictureFile(const QString &path)
{
    if (!canSendPicture())
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    QFile file(path);
    QByteArray data;
    // The tests run from left to right and a file that fails one is not read. data then stays
    // empty, so a wrong suffix, an empty file, one over the limit and one that cannot be opened
    // all end in the same message below.
    if ((suffix == "jpg" || suffix == "jpeg" || suffix == "png") && file.size() > 0
        && file.size() <= LargestPictureFile && file.open(QIODevice::ReadOnly))
        data = file.read(LargestPictureFile);
    // Only a file that reads whole as a picture goes up.
    if (data.isEmpty() || data.size() != file.size() || QImage::fromData(data).isNull()) {
        Toast::shared()->showText(Localized::string("chat.picture.unreadable"), this);
        return false;
    }
    sendPictureData(data, QFileInfo(path).fileName(), currentAudience());
    return true;
}

void ChatMainView::photoButtonClick()
{
    if (!canSendPicture())
        return;
    // open() returns at once, so the dialog lives on the heap and deletes itself on closing. The
    // choice arrives by signal, and choosePictureFile() tests the rights again because they may
    // have changed meanwhile.
    auto *dialog
        = new QFileDialog(window(), QString(), QString(), QStringLiteral("*.jpg *.png *.jpeg"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QPointer<ChatMainView> panel(this);
    connect(dialog, &QFileDialog::fileSelected, this, [panel](const QString &path) {
        if (panel)
            panel->choosePictureFile(path);
    });
    dialog->open();
    // Over the middle of the room, where the program's own dialogs open.
    WindowPlacement::centre(dialog);
}

void ChatMainView::emojiButtonClick()
{
    if (!canSendPicture())
        return;
    // An earlier picker can be deleted outright here. Inside the callback below deleteLater() is
    // needed, since the picker is still running the code that called it.
    delete m_emojiPopover;
    m_emojiPopover = new CustomPopOver(this);
    m_emojiPopover->setBehavior(CustomPopOver::Transient);
    auto *picker = new EmojiViewController;
    m_emojiPopover->setContentViewController(picker);
    m_emojiPopover->setContentViewColor(PanelColour);
    QPointer<ChatMainView> panel(this);
    picker->setSelectCallBack([panel](const QString &key) {
        if (!panel)
            return;
        // Tested again at the pick, as the user may have been muted while the picker was open.
        if (panel->canSendPicture())
            panel->m_inputTextView->insertEmoji(key);
        // The picker is dropped after each pick.
        if (panel->m_emojiPopover) {
            panel->m_emojiPopover->hide();
            panel->m_emojiPopover->deleteLater();
        }
        // Typing goes on where it stopped: the panel's window and its input take the keyboard
        // back from the picker.
        panel->window()->activateWindow();
        panel->m_inputTextView->setFocus(Qt::PopupFocusReason);
    });
    const QRect button(m_emojiButton->mapTo(this, QPoint(0, 0)), m_emojiButton->size());
    m_emojiPopover->showRelativeToRect(
        QRect(button.center().x(), button.top(), 1, 1), this, Qt::TopEdge);
}

void ChatMainView::sendPictureData(const QByteArray &data,
                                   const QString &name,
                                   const PictureAudience &audience)
{
    const std::shared_ptr<ChatPictureUploader> uploader = ChatPictureUploader::shared();
    // Its size text (specs) describes the picture as taken, also when a compressed copy is uploaded.
    const QString specs = uploader ? uploader->specsFromImageData(data) : QString();
    // A picture of exactly the limit still goes without a question.
    if (data.size() <= LargestUnpromptedBytes) {
        uploadPicture(data, name, specs, audience);
        return;
    }
    // A large picture: the user may agree to send a compressed copy, or send nothing.
    delete m_remindWindow;
    m_remindWindow = new PhotoRemindWindowController(QStringLiteral("PhotoRemindWindowController"));
    // Compressed before the prompt appears, so the callback holds finished bytes and the full-size
    // data need not be kept. Unless the prompt runs that callback, nothing is uploaded.
    const QByteArray compressed = VxImage::compressImgData(data, CompressAimKB);
    QPointer<ChatMainView> panel(this);
    m_remindWindow->setCompressCallBack([panel, compressed, name, specs, audience] {
        if (panel)
            panel->uploadPicture(compressed, name, specs, audience);
    });
    m_remindWindow->showWindow();
}

void ChatMainView::uploadPicture(const QByteArray &data,
                                 const QString &name,
                                 const QString &specs,
                                 const PictureAudience &audience)
{
    const std::shared_ptr<ChatPictureUploader> uploader = ChatPictureUploader::shared();
    if (!uploader)
        return;
    QPointer<ChatMainView> panel(this);
    // The addresses come back through the callback, so the audience is captured with it; the tab
    // may have changed by then.
    uploader->uploadWithImageData(
        data, name, specs, [panel, audience](const QStringList &addresses) {
            if (panel)
                panel->sendImageMethod(addresses, audience);
        });
}

QString ChatMainView::pictureMessage(const QStringList &addresses)
{
    // Two addresses are needed; fewer give an empty span. With more than two, the first and the
    // last are used and those between are ignored.
    if (addresses.size() < 2)
        return QStringLiteral("<SPAN></SPAN>");
    return ChatRichText::pictureMessage(addresses.first(), addresses.last());
}

void ChatMainView::sendImageMethod(const QStringList &addresses)
{
    // For callers without a noted audience: the tab and partner of this moment are used.
    sendImageMethod(addresses, currentAudience());
}

void ChatMainView::sendImageMethod(const QStringList &addresses, const PictureAudience &audience)
{
    // An empty list ends quietly, while a single address is reported to the user as a failed
    // upload.
    if (addresses.isEmpty())
        return;
    if (addresses.size() < 2) {
        // An upload that did not give both pictures: nothing is sent, and the user hears why.
        Toast::shared()->showText(Localized::string("chat.picture.failed"), this);
        return;
    }
    const std::string text = pictureMessage(addresses).toStdString();
    const std::string msgId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    ChatDataManager *store = ChatDataManager::sharedInstanced();
    if (audience.isPrivate && !audience.partnerId)
        return;
    // For a picture the same markup serves as both the plain and the rich text.
    const bool accepted
        = audience.isPrivate
              ? store->sendPrivateMessage(text, text, audience.partnerId, "picture", msgId)
              : store->sendPublicMessage(text, text, "picture", msgId);
    const ChatInfoDataPtr line
        = ChatDataManager::ownChatData(ChatRichText::parserImageText(text), true, msgId);
    line->sendFailed = !accepted;
    if (audience.isPrivate) {
        line->toUserName = audience.partnerName;
        line->toUserId = audience.partnerId;
    }
    // Taken from the audience, not from the open tab: if the user moved to the public tab during
    // the upload, a private picture is still added to the private list.
    const int32_t list
        = audience.isPrivate ? ChatDataManager::PrivateList : ChatDataManager::PublicList;
    store->appendChatData(list, line);
    reloadList(list);
    if (!accepted)
        Toast::shared()->showText(Localized::string("chat.send.failed"), this);
}
