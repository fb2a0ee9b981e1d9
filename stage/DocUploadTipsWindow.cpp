/*
 * Shows one of two overlapping panels according to a stored type and carries out what the teacher
 * confirms. setViewWithIsUploading stores the type and picks the panel, and the button handlers
 * read that type back to choose between the upload signal, a seat replacement or merely hiding.
 * The users or ids of a replacement must therefore be set before a button is pressed. Both
 * replacement paths look up the user to be seated again, let SeatChanges::replaceSeat work out the
 * change, and pass it to apply, which makes the calls and writes the seat lists.
 */
#include "stage/DocUploadTipsWindow.h"

#include "bridge/RoomManager.h"
#include "platform/Localized.h"
#include "roomstate/RoomDataKeys.h"
#include "roomstate/RoomState.h"
#include "stage/SeatPerson.h"
#include "stage/TileOperationHost.h"
#include "ui/DataConver.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"
#include "ui/Toast.h"

namespace {

void styleButton(CustomButton *button, const char *colour)
{
    button->setBorderWidth(0);
    button->setBackgroundColor(DataConver::getColor(colour));
    button->setTextColor(Qt::white, Qt::AlignHCenter);
    // Without a focus policy a button takes no keyboard focus, neither by Tab nor by a click.
    button->setFocusPolicy(Qt::NoFocus);
}

} // namespace

DocUploadTipsWindow::DocUploadTipsWindow(const QString &windowNibName,
                                         QWidget *parent,
                                         RoomManager *facade,
                                         const RoomState *state)
    : WindowController(windowNibName, parent)
    , m_room(facade, state)
{}

// Both panels cover the same rectangle below the top 30 pixels, so at most one may be visible at a
// time.
void DocUploadTipsWindow::loadWindow()
{
    resize(TipWindowStyle::WindowSize);
    const QSize button = TipWindowStyle::ButtonSize;
    const int w = width();
    const int h = height();
    // Measured in window coordinates. The panels start at y 30, so the buttons inside them use
    // buttonY - 30. With a window 180 high and a button 30 high, buttonY is 130 and the button
    // sits at 100 in its 150 high panel, which leaves the same 20 pixels below it.
    const int buttonY = h - 20 - button.height();

    m_upTipsView = new QWidget(this);
    m_upTipsView->setObjectName("upTipsView");
    m_upTipsView->setGeometry(0, 30, w, h - 30);
    m_tipsLabel = TipWindowStyle::makeTextLabel(m_upTipsView);
    m_tipsLabel->setObjectName("tipsLabel");
    m_tipsLabel->setGeometry(24, 10, w - 48, 50);
    m_continueBtn = new CustomButton(m_upTipsView);
    m_continueBtn->setObjectName("continueBtn");
    m_continueBtn->setGeometry(
        w / 2 - button.width() - 20, buttonY - 30, button.width(), button.height());
    m_continueBtn->setTextString(QStringLiteral("继续上传"));
    connect(m_continueBtn, &QAbstractButton::clicked, this, [this] { uploadDocument(); });
    m_stopBtn = new CustomButton(m_upTipsView);
    m_stopBtn->setObjectName("stopBtn");
    m_stopBtn->setGeometry(w / 2 + 20, buttonY - 30, button.width(), button.height());
    m_stopBtn->setTextString(QStringLiteral("取消上传"));
    connect(m_stopBtn, &QAbstractButton::clicked, this, [this] { cancleUploadDocument(); });

    m_limitTipsView = new QWidget(this);
    m_limitTipsView->setObjectName("limitTipsView");
    m_limitTipsView->setGeometry(0, 30, w, h - 30);
    m_limitTF = TipWindowStyle::makeTextLabel(m_limitTipsView);
    m_limitTF->setObjectName("limitTF");
    m_limitTF->setGeometry(24, 10, w - 48, 50);
    m_configureBtn = new CustomButton(m_limitTipsView);
    m_configureBtn->setObjectName("configureBtn");
    m_configureBtn->setGeometry(
        (w - button.width()) / 2, buttonY - 30, button.width(), button.height());
    m_configureBtn->setTextString(Localized::string("确定"));
    connect(m_configureBtn, &QAbstractButton::clicked, this, [this] { clickConfigureBtn(); });

    // Neither panel shows until setViewWithIsUploading has a type to choose by.
    m_upTipsView->hide();
    m_limitTipsView->hide();
}

// Needs the three buttons that loadWindow makes, since styleButton dereferences them.
void DocUploadTipsWindow::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, Localized::string("提示"));
    styleButton(m_continueBtn, "2F9AFF");
    styleButton(m_stopBtn, "4F5466");
    styleButton(m_configureBtn, "2F9AFF");
}

void DocUploadTipsWindow::setViewWithIsUploading(const QString &type, const QString &tips)
{
    // The panel and label pointers are null until the window is loaded, so this has to come before
    // they are used.
    loadWindowIfNeeded();
    m_type = type;
    // Hiding both first removes the panel of the previous type. An unknown type is still stored,
    // but leaves both panels hidden.
    m_upTipsView->hide();
    m_limitTipsView->hide();
    if (type == "docUP" || type == "userAsk") {
        m_upTipsView->show();
        m_tipsLabel->setText(tips);
        if (type == "userAsk") {
            m_continueBtn->setTextString(QStringLiteral("确定"));
            m_stopBtn->setTextString(QStringLiteral("取消"));
        }
    } else if (type == "docSize" || type == "doctype" || type == "askChange"
               || type == "askOffChange") {
        m_limitTipsView->show();
        m_limitTF->setText(tips);
    }
}

// Keeps a person value instead of the pointer, so the caller's record need not outlive this call.
void DocUploadTipsWindow::setUser(const UserInfo *user)
{
    m_user = seatPersonOf(user);
}

void DocUploadTipsWindow::setSelectUser(const UserInfo *user)
{
    m_selectUser = seatPersonOf(user);
}

// One button serves two types, so the stored type decides at the moment of the click.
void DocUploadTipsWindow::uploadDocument()
{
    if (m_type == "docUP")
        emit continueUpload();
    else if (m_type == "userAsk")
        changeUserStage();
    hide();
}

// For "docSize" and "doctype" there is nothing to carry out, and the button only hides the window.
void DocUploadTipsWindow::clickConfigureBtn()
{
    if (m_type == "askChange")
        changeUserStage();
    else if (m_type == "askOffChange")
        changeOfflineUserStage();
    hide();
}

void DocUploadTipsWindow::changeUserStage()
{
    // The user to be seated may have left while the dialog was open, so the copied id is looked up
    // again. The replaced user only has to have been set; their presence is not checked.
    if (!m_user || !m_selectUser || !m_room.facade().getUserFromId(m_user->id)) {
        showToastWindow(Localized::string("替换失败，该用户已离开课堂"));
        return;
    }
    // Without a room state the change is worked out from empty seat lists and no annotation.
    const RoomState *room = m_room.state();
    apply(SeatChanges::replaceSeat(room ? room->rostrumIdStr() : QString(),
                                   room ? room->askerIdStr() : QString(),
                                   m_selectUser->id,
                                   m_selectUser,
                                   *m_user,
                                   m_room.facade().RoomGetPresentor(),
                                   room && room->anno()));
}

// Works from the two ids instead of the copied persons. The replaced user has no record any more,
// so replaceSeat gets their id with an empty person, while the user to be seated is looked up now
// and must be found.
void DocUploadTipsWindow::changeOfflineUserStage()
{
    const std::optional<SeatChanges::Person> seated
        = seatPersonOf(m_room.facade().getUserFromId(m_userId));
    if (!seated) {
        showToastWindow(Localized::string("替换失败，该用户已离开课堂"));
        return;
    }
    const RoomState *room = m_room.state();
    apply(SeatChanges::replaceSeat(room ? room->rostrumIdStr() : QString(),
                                   room ? room->askerIdStr() : QString(),
                                   m_selectUserId,
                                   std::nullopt,
                                   *seated,
                                   m_room.facade().RoomGetPresentor(),
                                   room && room->anno()));
}

// Makes the calls in the order the change lists them, then writes both seat lists as whole
// strings, even when only one differs.
void DocUploadTipsWindow::apply(const SeatChanges::SeatChange &change)
{
    using C = SeatChanges::Call;
    const RoomState *room = m_room.state();
    // Only Report uses this id, to name the local user as the one acting; it is 0 without a room
    // state.
    const int64_t myUserId = room ? room->myUserId() : 0;
    for (const C &call : change.calls) {
        switch (call.kind) {
        case C::SetPresentor:
            m_room.facade().RoomSetPresentor(call.userId);
            break;
        case C::ResetPresentorEnd:
            // The host is optional: without one the presenter-end and get-off calls are skipped,
            // while the facade calls and the list writes still happen.
            if (m_host)
                m_host->resetPresentorEndAsBroswer(call.userId);
            break;
        case C::GetoffRostrum:
            if (m_host)
                m_host->getoffRostrum(call.userId);
            break;
        case C::GetoffAsker:
            if (m_host)
                m_host->getoffAsker(call.userId);
            break;
        case C::CancelAnno:
            m_room.facade().RoomCancelAnnoPri(call.userId);
            break;
        case C::SetAnno:
            m_room.facade().RoomSetAnnoPri(call.userId);
            break;
        case C::Report:
            m_room.facade().uploadPodiumTaskWithUserId(call.userId, myUserId, call.action);
            break;
        }
    }
    m_room.facade().RoomSetDataKey(RoomDataKeys::TeacherVideoSeat,
                                   change.teacherSeats.toStdString());
    m_room.facade().RoomSetDataKey(RoomDataKeys::AttendeVideoSeat, change.askerSeats.toStdString());
}

void DocUploadTipsWindow::showToastWindow(const QString &text)
{
    Toast::shared()->showText(text, this);
}
