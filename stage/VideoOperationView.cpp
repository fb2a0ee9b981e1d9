/*
 * Shows the operation menu for one stage tile as one of several button strips, or as a like button
 * with a number. setViewLayout stores the tile's user and lets m_strips choose the strip from a
 * fresh context; a click goes back to m_strips, which returns the actions that m_operations
 * carries out. The like strip works apart from this, drawing its look from m_praise and redrawing
 * on likeChanged. m_panel records the strip in use and decides whether clicks and like changes
 * have an effect, so it must be kept in step with what is shown.
 */
#include "stage/VideoOperationView.h"

#include "bridge/RoomManager.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "roomstate/RoomState.h"
#include "stage/StageHost.h"
#include "stage/TileOperationHost.h"
#include "ui/StateButton.h"

using StageGeometry::MenuPanel;

namespace {

constexpr int MenuHeight = 40;
constexpr int ButtonSide = 26;
constexpr int LikeReadyX = 17;

// The strips in the order of MenuPanel, with their button counts.
struct StripShape
{
    MenuPanel panel;
    int buttons;
};
// strip() uses the panel's value as an index into the views built from this table, so a row out of
// enum order would bring up the wrong strip. The like strip has 0 here because its button is made
// separately.
constexpr StripShape Shapes[] = {
    {MenuPanel::MyTeacher, 5},
    {MenuPanel::OtherStudent, 5},
    {MenuPanel::OtherTeacher, 3},
    {MenuPanel::NoPresenter, 3},
    {MenuPanel::MyStudent, 1},
    {MenuPanel::LikeNumber, 0},
};

const char *stripName(MenuPanel panel)
{
    switch (panel) {
    case MenuPanel::MyTeacher:
        return "myTeaOperaView";
    case MenuPanel::OtherStudent:
        return "otherStuOperaview";
    case MenuPanel::OtherTeacher:
        return "otherTeaOperaView";
    case MenuPanel::NoPresenter:
        return "noPreOperaview";
    case MenuPanel::MyStudent:
        return "myStuOperaView";
    case MenuPanel::LikeNumber:
        return "likeNumberView";
    case MenuPanel::None:
        break;
    }
    return "";
}

} // namespace

// The facade and room state go to the room access, the operations and the praise receiver alike,
// so all three work on the same room.
VideoOperationView::VideoOperationView(QWidget *parent, RoomManager *facade, const RoomState *state)
    : QWidget(parent)
    , m_room(facade, state)
    , m_operations(facade, state)
    , m_praise(facade, state)
{
    setObjectName("videoOperaView");
    setAutoFillBackground(true);
    for (const StripShape &shape : Shapes) {
        const int width = int(StageGeometry::menuWidth(shape.panel, 0));
        auto *strip = new QWidget(this);
        strip->setObjectName(stripName(shape.panel));
        strip->setGeometry(0, 0, width, MenuHeight);
        for (int i = 0; i < shape.buttons; ++i) {
            auto *button = new PictureButton(strip);
            // Each button is centred in an equal share of the strip. In a strip 200 wide with five
            // buttons a slot is 40, the inset is (40 - 26) / 2 = 7, and button 2 starts at x = 87.
            const int slot = width / shape.buttons;
            button->setGeometry(i * slot + (slot - ButtonSide) / 2,
                                (MenuHeight - ButtonSide) / 2,
                                ButtonSide,
                                ButtonSide);
            button->setTag(i);
            // The index is captured by value and serves as the button's tag; it is the number that
            // m_strips.click receives.
            connect(button, &QAbstractButton::clicked, this, [this, i] { clickButton(i); });
        }
        if (shape.panel == MenuPanel::LikeNumber) {
            m_likeBtn = new StateButton(strip);
            m_likeBtn->setObjectName("likeBtn");
            m_likeBtn->setGeometry(
                LikeReadyX, (MenuHeight - ButtonSide) / 2, ButtonSide, ButtonSide);
            connect(m_likeBtn, &QAbstractButton::clicked, this, [this] { giveTheTeacherPraise(); });
            m_numberTextField = new QLabel(strip);
            m_numberTextField->setObjectName("numberTextField");
            m_numberTextField->setGeometry(width - 22, (MenuHeight - 16) / 2, 22, 16);
            QPalette palette = m_numberTextField->palette();
            palette.setColor(QPalette::WindowText, Qt::white);
            m_numberTextField->setPalette(palette);
        }
        m_stripViews.append(strip);
    }
    // A change while another strip is in use needs no drawing, because
    // setStuToTeacherVideoOperation draws the like strip afresh whenever it is opened.
    connect(&m_praise, &PraiseReceiver::likeChanged, this, [this] {
        if (m_panel == MenuPanel::LikeNumber)
            drawLikeStrip();
    });
    m_operations.setConfirmation([this](int64_t type, int64_t userId) { confirm(type, userId); });
    initView();
    hide();
}

// The view keeps ids and looks up the record at each call, so no pointer is held across changes in
// the room. Id 0 gives null without asking the library.
const UserInfo *VideoOperationView::myUser() const
{
    return m_myUserId ? m_room.facade().getUserFromId(m_myUserId) : nullptr;
}

const UserInfo *VideoOperationView::operationUser() const
{
    return m_operationId ? m_room.facade().getUserFromId(m_operationId) : nullptr;
}

void VideoOperationView::setOperationHost(TileOperationHost *host)
{
    m_operations.setHost(host);
}

// Gives null for a value outside the list of strips, so callers that may pass such a panel have to
// check the result.
QWidget *VideoOperationView::strip(MenuPanel panel) const
{
    const int index = int(panel);
    return index >= 0 && index < m_stripViews.size() ? m_stripViews[index].data() : nullptr;
}

// Returns the direct children in creation order, so position i is the button whose click sends tag
// i. The like strip has no such row and gives an empty list.
QList<PictureButton *> VideoOperationView::buttons(MenuPanel panel) const
{
    QWidget *view = strip(panel);
    if (!view || panel == MenuPanel::LikeNumber)
        return {};
    return view->findChildren<PictureButton *>(Qt::FindDirectChildrenOnly);
}

// Gathers what m_strips needs to choose a strip or read a click, taken anew each time. Without a
// host media counts as not playing; without room state the seat and praise fields keep their
// defaults.
OperationStrips::Context VideoOperationView::context() const
{
    OperationStrips::Context c;
    c.myUser = myUser();
    c.tileId = m_operationId;
    c.tileUser = operationUser();
    c.presenter = m_room.facade().RoomGetPresentor();
    c.mediaPlaying = m_operations.host() && m_operations.host()->mediaPlaying();
    if (const RoomState *room = m_room.state()) {
        c.viewerOnRostrum = room->userWhoOnRostrum(c.myUser);
        c.enablePraise = room->enablePraise();
        c.rostrumIdStr = room->rostrumIdStr();
        c.askerIdStr = room->askerIdStr();
    }
    return c;
}

// Hides the strips only. The menu's own visibility and m_panel stay as they are, so the caller has
// to settle both.
void VideoOperationView::initView()
{
    for (const auto &view : m_stripViews) {
        if (view)
            view->hide();
    }
}

void VideoOperationView::setViewLayout(int64_t userId)
{
    // The id must be stored first, since context() reads the tile's user from it.
    m_operationId = userId;
    showStrip(m_strips.layout(context()));
}

void VideoOperationView::showStrip(MenuPanel panel)
{
    initView();
    m_panel = panel;
    if (panel == MenuPanel::None) {
        hide();
        return;
    }
    if (panel == MenuPanel::LikeNumber) {
        setStuToTeacherVideoOperation();
        return;
    }
    // For the remaining strips the menu's own visibility is not touched here; whoever asks for the
    // layout has to show the menu.
    if (panel == MenuPanel::MyStudent)
        show();
    strip(panel)->show();
    fillStrip(panel);
}

// Copies pictures and tips from m_strips onto the buttons, up to the shorter of buttons and
// pictures. A missing tip becomes an empty one, as value(i) tolerates an index past the end where
// at(i) does not.
void VideoOperationView::fillStrip(MenuPanel panel)
{
    const QStringList *images = m_strips.images(panel);
    const QStringList *tips = m_strips.tips(panel);
    if (!images || !tips)
        return;
    const QList<PictureButton *> row = buttons(panel);
    for (int i = 0; i < row.size() && i < images->size(); ++i) {
        PictureButton *button = row[i];
        button->setToolTip(tips->value(i));
        button->setImage(ImageCatalogue::imageNamed(images->at(i), QSize(ButtonSide, ButtonSide)));
        button->setTag(i);
    }
}

void VideoOperationView::clickButton(int tag)
{
    if (m_panel == MenuPanel::None || m_panel == MenuPanel::LikeNumber)
        return;
    // The panel is copied and the actions are worked out before any of them runs, so an operation
    // that changes m_panel cannot alter how this click is read.
    const MenuPanel panel = m_panel;
    const std::vector<OperationStrips::Action> actions = m_strips.click(panel, tag, context());
    // Drawn again after click(), so that the buttons show the pictures m_strips holds once it has
    // handled the click.
    fillStrip(panel);
    bool hideMenu = false;
    for (const OperationStrips::Action &action : actions)
        hideMenu = m_operations.perform(action) || hideMenu;
    if (hideMenu)
        hide();
}

// For callers outside the menu's buttons. The menu hides only when the user was really taken off;
// a missing tile or a refused write leaves it visible.
void VideoOperationView::setUserOffAskView(int64_t userId)
{
    if (m_operations.setUserOffAskView(userId))
        hide();
}

// Sets up the like strip completely, including m_panel and the menu's visibility, so it works when
// called directly as well as through showStrip. Without m_panel set, likeChanged would not redraw
// it.
void VideoOperationView::setStuToTeacherVideoOperation()
{
    initView();
    m_panel = MenuPanel::LikeNumber;
    show();
    strip(MenuPanel::LikeNumber)->show();
    m_likeBtn->show();
    drawLikeStrip();
}

// Places the like button according to the receiver's state. In a strip 100 wide the centre
// position is (100 - 26) / 2 = 37; Ready uses the fixed 17, UsedUp stays at 37, and Cooling moves
// to 27 while seconds remain, leaving room for the number.
void VideoOperationView::drawLikeStrip()
{
    const int stripWidth = strip(MenuPanel::LikeNumber)->width();
    const int centred = (stripWidth - m_likeBtn->width()) / 2;
    int x = centred;
    // Cleared first, because only the Ready state sets a tip and the old one would otherwise stay
    // on a disabled picture.
    m_likeBtn->setToolTip(QString());
    switch (m_praise.likeLook()) {
    case PraiseReceiver::LikeLook::Ready:
        m_likeBtn->setImage(ImageCatalogue::imageNamed("点赞2", QSize(ButtonSide, ButtonSide)));
        m_likeBtn->setToolTip(Localized::string("点赞"));
        x = LikeReadyX;
        break;
    case PraiseReceiver::LikeLook::UsedUp:
        m_likeBtn->setImage(ImageCatalogue::imageNamed("点赞禁用", QSize(ButtonSide, ButtonSide)));
        break;
    case PraiseReceiver::LikeLook::Cooling:
        m_likeBtn->setImage(ImageCatalogue::imageNamed("点赞禁用", QSize(ButtonSide, ButtonSide)));
        if (m_praise.countTime() != 0)
            x = centred - 10;
        break;
    }
    m_numberTextField->setText(m_praise.numberText());
    m_likeBtn->move(x, m_likeBtn->y());
}

// If the receiver declines the like, the strip stays unchanged. Otherwise number and position
// switch to the cooling look at once, ten points left of centre as in drawLikeStrip.
void VideoOperationView::giveTheTeacherPraise()
{
    if (!m_praise.giveTheTeacherPraise(m_operationId))
        return;
    // The picture changes with the library's reply; the number shows the cool-down to come.
    m_numberTextField->setText(QString::number(PraiseReceiver::CoolDownSeconds));
    const int stripWidth = strip(MenuPanel::LikeNumber)->width();
    m_likeBtn->move((stripWidth - m_likeBtn->width()) / 2 - 10, m_likeBtn->y());
}

void VideoOperationView::confirm(int64_t type, int64_t userId)
{
    // The room asks in its confirmation window, which changes the presenter on confirmation; what
    // the presenter ran ends here once it did.
    QPointer<VideoOperationView> self(this);
    // The answer may come after this view is gone, so the callback checks a QPointer instead of
    // relying on this. The host is looked up when the answer arrives, so one set or cleared in the
    // meantime is respected.
    StageHost::current().confirmPresenterChange(type, userId, this, [self, userId](bool confirmed) {
        if (!confirmed || !self)
            return;
        if (TileOperationHost *host = self->m_operations.host())
            host->resetPresentorEndAsBroswer(userId);
    });
}

// --- praise events ----------------------------------------------------------------------------------

void VideoOperationView::OnSetPraiseInfo(int32_t result,
                                         const std::string &strPraiseType,
                                         const CPraiseUserInfo &userinfo)
{
    // The praise events are passed to m_praise unchanged; this view keeps no praise state of its
    // own and hears of a new like state through likeChanged.
    m_praise.OnSetPraiseInfo(result, strPraiseType, userinfo);
}

void VideoOperationView::OnGetPraiseInfo(int32_t result,
                                         const std::string &strPraiseType,
                                         const CPraiseUserInfo &userinfo)
{
    m_praise.OnGetPraiseInfo(result, strPraiseType, userinfo);
}

void VideoOperationView::OnSendPraise(int32_t result,
                                      const std::string &strPraiseType,
                                      const CPraiseUserInfo &userinfo)
{
    m_praise.OnSendPraise(result, strPraiseType, userinfo);
}

void VideoOperationView::OnGetPraiseRecvList(int32_t result,
                                             const std::string &strPraiseType,
                                             const std::list<CPraiseInfo> &praises)
{
    m_praise.OnGetPraiseRecvList(result, strPraiseType, praises);
}

void VideoOperationView::OnSendPraiseNotify(const std::string &strPraiseType,
                                            int64_t userID,
                                            int64_t toUserID,
                                            uint32_t time,
                                            const CPraiseUserInfo &srcPraiseInfo,
                                            const CPraiseUserInfo &dstPraiseInfo,
                                            const std::string &strComment,
                                            int32_t nAction)
{
    m_praise.OnSendPraiseNotify(
        strPraiseType, userID, toUserID, time, srcPraiseInfo, dstPraiseInfo, strComment, nAction);
}

void VideoOperationView::OnSendPraiseBatch(int32_t result,
                                           const std::string &strPraiseType,
                                           const CPraiseUserInfo &userinfo)
{
    m_praise.OnSendPraiseBatch(result, strPraiseType, userinfo);
}
