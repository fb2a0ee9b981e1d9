/*
 * Puts the teacher's participant list on screen as a tool window, with a control strip above a
 * table, and turns presses into room actions. The list model holds the participants and reports
 * changes by signals; the table model answers those signals and caches the rows that UserListRow
 * decides. Sort buttons and filter boxes act on the list model, while presses in a row pass
 * through pressRowElement to m_actions or the ejection window. Seat changes arrive as a
 * notification and refresh the rows and the two all-seat buttons.
 */
#include "participants/UserListWindow.h"

#include "participants/EjectUserWindow.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "ui/DataConver.h"
#include "ui/TitleBar.h"
#include "ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int RowHeight = 30;

// Column widths by row position; the unused position takes no room.
constexpr int ColumnWidths[UserListRow::PositionCount]
    = {28, 110, 24, 30, 30, 30, 30, 24, 36, 70, 30, 30, 30, 30, 0, 30, 30, 8};

// Colours for both the enabled and the disabled state are loaded here once;
// updateAskersOnOffStatus later switches between the states without naming colours.
void styleAllSeatButton(CustomButton *button, const QString &title)
{
    button->setBorderWidth(0);
    button->setCornerRadius(12);
    button->loadEnableBgColor(DataConver::getColor("2F9AFF"), DataConver::getColor("4F5466"));
    button->loadEnableTextColor(Qt::white, QColor(120, 123, 128));
    button->setTextColor(Qt::white, Qt::AlignHCenter);
    button->setTextString(title);
    button->setFixedSize(72, 24);
}

// The parent owns the button. The caller still has to connect it and place it in a layout.
StateButton *sortButton(QWidget *parent, const QString &name, const QString &title)
{
    auto *button = new StateButton(parent);
    button->setObjectName(name);
    button->setText(title);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(120, 123, 128));
    button->setPalette(palette);
    button->setFixedSize(60, 24);
    return button;
}

// The words of a filter box: light grey on the control strip; a press works the box.
class FilterLabel : public QLabel
{
public:
    FilterLabel(const QString &text, QAbstractButton *box, QWidget *parent)
        : QLabel(text, parent)
        , m_box(box)
    {
        // The box must exist and have its object name by now, since the label's name is built from
        // it: displayMicUserBtn gives displayMicUserBtnLabel.
        setObjectName(box->objectName() + QStringLiteral("Label"));
        setTextFormat(Qt::PlainText);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, DataConver::getColor("A9ADB3"));
        setPalette(palette);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // A release outside the label does nothing, so a press can be called off by dragging away.
        // click() raises the box's own clicked signal, so words and box share one handler.
        if (m_box && rect().contains(event->position().toPoint()))
            m_box->click();
    }

private:
    // Does not own the box and turns null when the box is destroyed, which the release handler
    // checks.
    QPointer<QAbstractButton> m_box;
};

} // namespace

UserListWindow::UserListWindow(QWidget *parent, RoomAccess room, UserListHost *host)
    : WindowController("UserListWindow", parent)
    , m_actions(room, host)
{
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    // Both models have to exist before buildContent, which gives the table model to the view and
    // reads the filters and the count from the list model.
    m_model = new UserListModel(room, this);
    m_tableModel = new UserListTableModel(
        [this](int row) {
            // Runs when the table model needs a row it has not cached. The facts are read at that
            // moment and cached with the row, so a later change of seat shows once the row is
            // reported as changed. Without an entry, a default row of blank elements is returned.
            const auto entry = m_model->shownEntry(row);
            return entry ? UserListRow::teacherListRow(*entry, m_actions.factsOf(*entry))
                         : UserListRow();
        },
        this);
    // The row count comes from the shown list, so participants the filters leave out have no table
    // row.
    connect(m_model, &UserListModel::listReset, this, [this] {
        m_tableModel->reset(m_model->shownList().size());
    });
    // Both models live on the main thread, so these connections are direct and the table applies a
    // row number during the emit. Delivered later, the number could refer to a list that has
    // changed again.
    connect(m_model, &UserListModel::rowInserted, m_tableModel, &UserListTableModel::insertRow);
    connect(m_model, &UserListModel::rowRemoved, m_tableModel, &UserListTableModel::removeRow);
    connect(m_model, &UserListModel::rowChanged, m_tableModel, &UserListTableModel::changeRow);
    connect(m_model, &UserListModel::countChanged, this, [this] {
        refreshCount();
        updateAskersOnOffStatus();
    });
    // Seat changes: the seat, camera and annotation states of the rows, and the two buttons.
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::TeacherSeatUpdate, [this](const QVariantMap &) {
            // Each shown row is reported as changed, which empties its slot in the table model, so
            // the next read builds it with fresh seat facts. The buttons need their own call
            // because a seat change alters no count.
            m_model->seatsChanged();
            updateAskersOnOffStatus();
        });
    buildContent();
}

// Centring applies to a window that has no place yet; one that has already been moved comes back
// where it was.
void UserListWindow::showEvent(QShowEvent *event)
{
    // Whether the window has a place yet, read before the title strip comes: making the window
    // frameless for the strip marks it as placed.
    const bool placed = testAttribute(Qt::WA_Moved);
    // The tab bar shows the window directly: the title strip comes with the first showing.
    loadWindowIfNeeded();
    // Opened by the tab bar directly: over the middle of the room window the first time, with
    // the strip's height.
    if (!placed)
        WindowPlacement::centre(this);
    WindowController::showEvent(event);
}

// Called once, from the constructor. The widgets are children of the window or of the strip, so Qt
// deletes them with it.
void UserListWindow::buildContent()
{
    resize(640, 480);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.21875f, 0.23046875f, 0.2578125f));
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *controlView = new QWidget(this);
    controlView->setObjectName("controlView");
    // A child widget lets its parent's background through unless it fills its own, so without this
    // the strip colour would not be seen.
    controlView->setAutoFillBackground(true);
    QPalette strip = controlView->palette();
    strip.setColor(QPalette::Window, DataConver::getColor("383B42"));
    controlView->setPalette(strip);
    auto *controls = new QHBoxLayout(controlView);
    controls->setContentsMargins(10, 6, 10, 6);
    m_listNumberTF = new QLabel(controlView);
    m_listNumberTF->setObjectName("listNumberTF");
    m_listNumberTF->setTextFormat(Qt::PlainText);
    m_listNumberTF->setStyleSheet("color: white");
    controls->addWidget(m_listNumberTF);
    m_sortOfDurationBtn
        = sortButton(controlView, "sortOfDurationBtn", Localized::string("在线时长"));
    m_sortOfRewardBtn = sortButton(controlView, "sortOfRewardBtn", Localized::string("勋章"));
    m_sortOfStageBtn = sortButton(controlView, "sortOfStageBtn", Localized::string("上台次数"));
    // The sort buttons go straight to the model, which toggles the key; the new order comes back
    // as listReset and rebuilds the table.
    connect(m_sortOfDurationBtn,
            &QAbstractButton::clicked,
            m_model,
            &UserListModel::sortByOnlineDuration);
    connect(m_sortOfRewardBtn, &QAbstractButton::clicked, m_model, &UserListModel::sortByReward);
    connect(
        m_sortOfStageBtn, &QAbstractButton::clicked, m_model, &UserListModel::sortByNumberOfStage);
    for (StateButton *button :
         {m_sortOfDurationBtn.data(), m_sortOfRewardBtn.data(), m_sortOfStageBtn.data()})
        controls->addWidget(button);
    // Takes up the spare width, which keeps the sort buttons at the left and moves the filters and
    // all-seat buttons to the right.
    controls->addStretch();
    m_displayMicUserBtn = new CustomButton(controlView);
    m_displayMicUserBtn->setObjectName("displayMicUserBtn");
    m_displayCamUserBtn = new CustomButton(controlView);
    m_displayCamUserBtn->setObjectName("displayCamUserBtn");
    // Each box with its words beside it; a press on the words works the box.
    const struct
    {
        CustomButton *box;
        const char *key;
    } filters[] = {{m_displayMicUserBtn, "userlist.filter.microphone"},
                   {m_displayCamUserBtn, "userlist.filter.camera"}};
    for (const auto &filter : filters) {
        filter.box->setFixedSize(18, 18);
        filter.box->setBorderWidth(0);
        // The box has no text of its own, so assistive tools get its words from here.
        filter.box->setAccessibleName(Localized::string(filter.key));
        controls->addWidget(filter.box);
        auto *label = new FilterLabel(Localized::string(filter.key), filter.box, controlView);
        controls->addWidget(label);
    }
    // The model flips its flag first and the pictures are then read back from it, so a box cannot
    // disagree with its filter. The camera box below works the same way.
    connect(m_displayMicUserBtn, &QAbstractButton::clicked, this, [this] {
        m_model->isDisplayWithoutMicUsr();
        showFilterImages();
    });
    connect(m_displayCamUserBtn, &QAbstractButton::clicked, this, [this] {
        m_model->isDisplayWithoutCameraUsr();
        showFilterImages();
    });
    m_alltakeonBtn = new CustomButton(controlView);
    m_alltakeonBtn->setObjectName("alltakeonBtn");
    styleAllSeatButton(m_alltakeonBtn, Localized::string("全部上台"));
    m_alltakeoffBtn = new CustomButton(controlView);
    m_alltakeoffBtn->setObjectName("alltakeoffBtn");
    styleAllSeatButton(m_alltakeoffBtn, Localized::string("全部下台"));
    connect(m_alltakeonBtn, &QAbstractButton::clicked, this, [this] { takeAllUserOnAskView(); });
    connect(m_alltakeoffBtn, &QAbstractButton::clicked, this, [this] { takeAllUserOffAskView(); });
    controls->addWidget(m_alltakeonBtn);
    controls->addWidget(m_alltakeoffBtn);
    layout->addWidget(controlView);

    m_userTableView = new QTableView(this);
    m_userTableView->setObjectName("userTableView");
    // Set before the column loop below: the header has no sections without a model, and widths set
    // then would be lost.
    m_userTableView->setModel(m_tableModel);
    // Cells act as buttons here, so neither a selection nor a focus mark is left behind by a
    // press.
    m_userTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_userTableView->setFocusPolicy(Qt::NoFocus);
    m_userTableView->setShowGrid(false);
    m_userTableView->setWordWrap(false);
    m_userTableView->setTextElideMode(Qt::ElideRight);
    m_userTableView->horizontalHeader()->hide();
    m_userTableView->verticalHeader()->hide();
    // Fixed sections keep the rows at RowHeight whatever their contents, and the user cannot drag
    // them.
    m_userTableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_userTableView->verticalHeader()->setDefaultSectionSize(RowHeight);
    m_userTableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The widths are indexed by row position, so their order has to follow the Position enum. A
    // width of 0 hides the column, which applies to position 14 alone. The others add up to 600
    // pixels, within the window's initial 640.
    for (int column = 0; column < UserListRow::PositionCount; ++column) {
        m_userTableView->setColumnWidth(column, ColumnWidths[column]);
        m_userTableView->setColumnHidden(column, ColumnWidths[column] == 0);
    }
    m_userTableView->setStyleSheet("QTableView { background: transparent; color: white; }");
    // Row and column are used directly as shown-list row and element position. A sorting or
    // filtering proxy between view and model would break both.
    connect(m_userTableView, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        pressRowElement(index.row(), static_cast<UserListRow::Position>(index.column()));
    });
    layout->addWidget(m_userTableView, 1);
    // These come last because they need the boxes, the label and the buttons. They set the first
    // state from the model without waiting for one of its signals.
    showFilterImages();
    refreshCount();
    updateAskersOnOffStatus();
}

void UserListWindow::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, Localized::string("用户列表"));
}

void UserListWindow::showFilterImages()
{
    // A true flag takes 选框1 and a false one 选框4. Both flags start as true, so both boxes begin
    // with 选框1.
    const auto show = [](CustomButton *box, bool showAll) {
        const QString image = showAll ? QStringLiteral("选框1") : QStringLiteral("选框4");
        box->loadEnableImage(image, image);
        // The stored picture shows once the box takes its enabled state.
        box->setImageEnable(true);
    };
    show(m_displayMicUserBtn, m_model->isShowNoMic());
    show(m_displayCamUserBtn, m_model->isShowNoCamera());
}

void UserListWindow::refreshCount()
{
    // A call before buildContent has made the label does nothing.
    if (m_listNumberTF)
        m_listNumberTF->setText(m_model->listNumberText());
}

// This and the two methods below hand the record to the model and leave the table alone; rows,
// count and buttons follow through the model's signals.
void UserListWindow::getUserListArray(const UserList &users)
{
    m_model->getUserListArray(users);
}

void UserListWindow::updateUserListArray(const std::shared_ptr<RoomUserInfo> &user)
{
    m_model->updateUserListArray(user);
}

void UserListWindow::removeUserFromArray(const std::shared_ptr<RoomUserInfo> &user)
{
    m_model->removeUserFromArray(user);
}

void UserListWindow::updateAskersOnOffStatus()
{
    // Both buttons are needed, so a call that comes before they are built, or after one is gone,
    // is dropped.
    if (!m_alltakeonBtn || !m_alltakeoffBtn)
        return;
    const ParticipantActions::AllSeatButtons buttons
        = m_actions.allSeatButtons(m_model->shownList());
    for (const auto &[button, on] : {std::pair{m_alltakeonBtn.data(), buttons.allOn},
                                     std::pair{m_alltakeoffBtn.data(), buttons.allOff}}) {
        button->setTextEnable(on);
        // The title takes the colour of the new state.
        button->setTextString(button->text());
        button->updateLayer();
    }
}

// The answer is read twice: here its figures are stored under the user id, then the model parses
// the same text for its own entry. For "1001" and {"code": 200, "data": {"duration": 90, "podium":
// 2}}, m_statistics holds duration 90 and podium 2 under "1001", replacing an earlier answer. Text
// that is not a JSON object, or has no "data" object, leaves the stored figures as they were but
// still goes to the model.
void UserListWindow::OnRequestResultString(const std::string &strUserId, const std::string &strJson)
{
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray::fromStdString(strJson)).object();
    const QJsonObject data = reply.value("data").toObject();
    if (!data.isEmpty())
        m_statistics.insert(QString::fromStdString(strUserId),
                            QVariantMap{{"duration", data.value("duration").toVariant()},
                                        {"podium", data.value("podium").toVariant()}});
    m_model->OnRequestResultString(strUserId, strJson);
}

void UserListWindow::takeAllUserOnAskView()
{
    // Works on the shown list, so participants the filters leave out are not handed on for a seat.
    m_actions.takeAllUserOnAskView(m_model->shownList());
}

void UserListWindow::takeAllUserOffAskView()
{
    // Every seated student takes its own steps, whatever the filters show.
    m_actions.takeAllUserOffAskView(m_model->userListArray());
}

void UserListWindow::kickOutUser(int row)
{
    const auto entry = m_model->shownEntry(row);
    if (!entry || !entry->userInfo())
        return;
    // The ejection window is made at the first use and serves later ejections too, so the tip type
    // and the user are set again at each call.
    if (!m_ejectUserWindow) {
        m_ejectUserWindow
            = new EjectUserWindow("EjectUserWindow", this, m_actions.room().givenFacade());
        m_ejectUserWindow->setParticipantActions(m_actions);
    }
    m_ejectUserWindow->getTipTypeAbouTips(0);
    m_ejectUserWindow->showWindow();
    // It is given the user id instead of the row, because rows can shift while the window is open.
    m_ejectUserWindow->getEjectUser(entry->userInfo()->m_userId);
}

void UserListWindow::pressRowElement(int row, UserListRow::Position position)
{
    // The copied pointer keeps the entry alive during the action, even if the action takes the row
    // out of the list.
    const auto entry = m_model->shownEntry(row);
    // The row is checked against both models: shownEntry gives null outside the shown list, and
    // rowAt would throw past the end of the table's cache.
    if (!entry || !entry->userInfo() || row >= m_tableModel->rowCount())
        return;
    // The press is judged by the cached row, that is by what the table shows. A disabled
    // take-medal button therefore stops here and no request is sent.
    const UserListElement &element = m_tableModel->rowAt(row).at(position);
    if (!element.shown || !element.enabled)
        return;
    const int64_t userId = entry->userInfo()->m_userId;
    switch (position) {
    case UserListRow::SeatButton:
        m_actions.userGoOrOffStage(userId);
        break;
    case UserListRow::MicrophoneButton:
        m_actions.openOrCloseUserMic(userId);
        break;
    case UserListRow::CameraButton:
        m_actions.openOrCloseUserCamera(userId);
        break;
    case UserListRow::GiveMedalButton:
        m_actions.sendMedalOrPraise(userId);
        break;
    case UserListRow::TakeMedalButton:
        m_actions.delStudentMedal(userId, entry->likeNumber());
        break;
    case UserListRow::AnnotationButton:
        m_actions.setUserAnno(userId);
        break;
    case UserListRow::PrivateChatButton:
        m_actions.privateChatWithUser(userId);
        break;
    case UserListRow::ChatButton:
        m_actions.setUserChatEnable(userId);
        break;
    case UserListRow::EjectButton:
        // Takes the row, not the id, since kickOutUser looks the entry up itself.
        kickOutUser(row);
        break;
    // Positions such as the name, the praise count and the online time are shown and enabled as
    // well, so presses on them get this far and end without an action.
    default:
        break;
    }
}
