/*
 * Shows the student's participant list in a table whose model is given rowAt as its source of
 * rows. Three lists run in parallel, row for row: the participants, their medal counts and their
 * like counts, so an insertion or removal has to touch all three before the model is told.
 * getUserListArray rebuilds everything, updateUserListArray handles a single user, and the praise
 * notifications later fill in the counts askCount requested. Stored entries are non-null and carry
 * a user record, which the other methods rely on when they dereference them.
 */
#include "participants/StuUserListWindow.h"

#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PraiseRecords.h"
#include "participants/ParticipantRules.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "roomstate/RoomState.h"
#include "ui/TitleBar.h"
#include "ui/WindowPlacement.h"

#include <QHash>
#include <QHeaderView>
#include <QPalette>
#include <QVBoxLayout>

namespace {

constexpr int StudentRowHeight = 30;
// Indexed by UserListRow::Position; a width of 0 makes buildContent hide the column. A position
// added to the enum without a width here also gets 0 and stays hidden.
constexpr int StudentColumnWidths[UserListRow::PositionCount]
    = {28, 110, 24, 0, 0, 30, 30, 24, 36, 0, 30, 0, 0, 0, 0, 0, 0, 0};

bool teacherSideEntry(const std::shared_ptr<RoomUserInfo> &entry)
{
    // A null entry, or one without a user record, counts as not teacher side.
    return entry && entry->userInfo() && UserInfoBits::isTeacherSide(*entry->userInfo());
}

} // namespace

StuUserListWindow::StuUserListWindow(QWidget *parent, RoomAccess room, UserListHost *host)
    : WindowController("StuUserListWindow", parent)
    , m_actions(room, host)
{
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    // The model is created first because the observers and buildContent below use it.
    m_tableModel = new UserListTableModel([this](int row) { return rowAt(row); }, this);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this,
                       QString::fromLatin1(NotificationNames::GetCurrentMedalNumber),
                       [this](const QVariantMap &userInfo) { getCurrentMedalNumber(userInfo); });
    center.addObserver(this,
                       QString::fromLatin1(NotificationNames::GetThumsLabelNumber),
                       [this](const QVariantMap &userInfo) { GetThumsLabelNumber(userInfo); });
    // Seat changes move the camera pictures.
    center.addObserver(
        this, NotificationNames::TeacherSeatUpdate, [this](const QVariantMap &) { reloadRows(); });
    buildContent();
}

void StuUserListWindow::buildContent()
{
    resize(360, 420);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.21875f, 0.23046875f, 0.2578125f));
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    m_listNumberTF = new QLabel(this);
    m_listNumberTF->setObjectName("listNumberTF");
    m_listNumberTF->setTextFormat(Qt::PlainText);
    m_listNumberTF->setStyleSheet("color: white");
    m_listNumberTF->setText(QStringLiteral("(0)"));
    layout->addWidget(m_listNumberTF);
    m_userTableView = new QTableView(this);
    m_userTableView->setObjectName("userTableView");
    // The widths and hidden flags below apply to the model's columns, so the model is set before
    // them.
    m_userTableView->setModel(m_tableModel);
    m_userTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_userTableView->setFocusPolicy(Qt::NoFocus);
    m_userTableView->setShowGrid(false);
    m_userTableView->setWordWrap(false);
    m_userTableView->horizontalHeader()->hide();
    m_userTableView->verticalHeader()->hide();
    m_userTableView->verticalHeader()->setDefaultSectionSize(StudentRowHeight);
    // Column numbers equal UserListRow::Position values; the click handler below relies on the
    // same rule when it casts a column back to a position.
    for (int column = 0; column < UserListRow::PositionCount; ++column) {
        m_userTableView->setColumnWidth(column, StudentColumnWidths[column]);
        m_userTableView->setColumnHidden(column, StudentColumnWidths[column] == 0);
    }
    m_userTableView->setStyleSheet("QTableView { background: transparent; color: white; }");
    connect(m_userTableView, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        pressRowElement(index.row(), static_cast<UserListRow::Position>(index.column()));
    });
    layout->addWidget(m_userTableView, 1);
}

void StuUserListWindow::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, Localized::string("用户列表"));
}

void StuUserListWindow::showEvent(QShowEvent *event)
{
    // Whether the window has a place yet, read before the title strip comes: making the window
    // frameless for the strip marks it as placed.
    const bool placed = testAttribute(Qt::WA_Moved);
    loadWindowIfNeeded();
    // Opened by the tab bar directly: over the middle of the room window the first time.
    if (!placed)
        WindowPlacement::centre(this);
    WindowController::showEvent(event);
}

void StuUserListWindow::getUserListArray(const UserList &users)
{
    m_userListArray.clear();
    // Two passes put the teacher side first and keep the room's order within each side: student A,
    // teacher T, student B become T, A, B. Null entries and entries without a user record are
    // dropped.
    for (const bool teachers : {true, false}) {
        for (const auto &user : users) {
            if (user && user->userInfo() && teacherSideEntry(user) == teachers)
                m_userListArray.append(user);
        }
    }
    m_medalArray.clear();
    m_favourArray.clear();
    for (const auto &entry : std::as_const(m_userListArray)) {
        // Each row gets a slot in both count lists, though only one is shown, so that row numbers
        // match across all three lists. The "0" is stored before the question goes out, so the
        // answer has a slot to write to.
        m_medalArray.append(QVariantMap{{"id", QStringLiteral("0")}, {"name", QString()}});
        m_favourArray.append(QStringLiteral("0"));
        askCount(entry);
    }
    showCount();
    reloadRows();
}

// Compares the user's old row with the user's place in the new room list. Found in both on the
// same side, the record is replaced; otherwise the old row is taken out and, if the user is still
// listed, a row is inserted. An id found in neither just rewrites the total.
void StuUserListWindow::updateUserListArray(const UserList &users, int64_t userId)
{
    const int old = rowOfUser(userId);
    QVariant medal = QVariantMap{{"id", QStringLiteral("0")}, {"name", QString()}};
    QString favour = QStringLiteral("0");
    std::shared_ptr<RoomUserInfo> entry;
    int place = -1;
    for (int i = 0; i < users.size(); ++i) {
        const auto &user = users.at(i);
        if (user && user->userInfo() && user->userInfo()->m_userId == userId) {
            entry = user;
            place = i;
            break;
        }
    }
    if (old >= 0) {
        if (entry && teacherSideEntry(entry) == teacherSideEntry(m_userListArray.at(old))) {
            // Same side: the row stays where it is, with its count.
            m_userListArray[old] = entry;
            m_tableModel->changeRow(old);
            return;
        }
        m_userListArray.removeAt(old);
        // On a change of side both counts travel with the row to its new place; for a user who
        // left they are dropped.
        medal = m_medalArray.takeAt(old);
        favour = m_favourArray.takeAt(old);
        m_tableModel->removeRow(old);
    }
    if (entry) {
        // The row goes after every row a rebuild puts before it: the teacher side first, each
        // side in the room's order.
        QHash<int64_t, int> order;
        order.reserve(users.size());
        for (int i = 0; i < users.size(); ++i) {
            if (users.at(i) && users.at(i)->userInfo())
                order.insert(users.at(i)->userInfo()->m_userId, i);
        }
        const bool teachers = teacherSideEntry(entry);
        int row = 0;
        // Example: the room's order is T, A, B, C, the list shows T, A, C, and B (place 2) joins.
        // T is skipped as the other side, A has place 1 and is passed, C has place 3 and stops the
        // loop, so B goes in at row 2.
        for (; row < m_userListArray.size(); ++row) {
            const auto &other = m_userListArray.at(row);
            const bool otherTeachers = teacherSideEntry(other);
            if (otherTeachers != teachers) {
                // A teacher-side entry stops at the first student, while a student passes over the
                // teacher-side rows.
                if (teachers)
                    break;
                continue;
            }
            // A shown user missing from the new room list gets -1 and is passed over.
            if (order.value(other->userInfo()->m_userId, -1) > place)
                break;
        }
        m_userListArray.insert(row, entry);
        m_medalArray.insert(row, medal);
        m_favourArray.insert(row, favour);
        m_tableModel->insertRow(row);
        // A moved row brought its counts along, so only a new one asks.
        if (old < 0)
            askCount(entry);
    }
    showCount();
}

int StuUserListWindow::rowOfUser(int64_t userId) const
{
    for (int row = 0; row < m_userListArray.size(); ++row) {
        // No null check is needed: both methods that fill the list skip entries without a user
        // record.
        if (m_userListArray.at(row)->userInfo()->m_userId == userId)
            return row;
    }
    return -1;
}

void StuUserListWindow::askCount(const std::shared_ptr<RoomUserInfo> &entry)
{
    // The side picks the kind of praise. Each answer handler accepts rows of its own side only, so
    // asking for the other kind would leave the shown count at its old value.
    m_actions.room().facade().GetPraiseInfo(teacherSideEntry(entry) ? PraiseType::Favour
                                                                    : PraiseType::Medal,
                                            entry->userInfo()->m_userId);
}

void StuUserListWindow::showCount()
{
    m_listNumberTF->setText(QStringLiteral("(%1)").arg(m_userListArray.size()));
}

void StuUserListWindow::reloadRows()
{
    // Used after a rebuild, and after a seat change, when the lists stay as they are but the seat
    // facts read by rowAt may differ.
    m_tableModel->reset(m_userListArray.size());
}

void StuUserListWindow::getCurrentMedalNumber(const QVariantMap &userInfo)
{
    bool ok = false;
    // A missing or non-numeric result also converts to 0, so ok has to confirm that the 0 was
    // really sent.
    if (userInfo.value("result").toInt(&ok) == 0 && ok) {
        const qlonglong userId = userInfo.value("userId").toLongLong();
        for (int row = 0; row < m_userListArray.size(); ++row) {
            const auto &entry = m_userListArray.at(row);
            // Teacher-side rows show likes, so a medal answer passes them by. The scan goes on
            // after a match, so a user listed twice gets both rows updated.
            if (teacherSideEntry(entry) || entry->userInfo()->m_userId != userId)
                continue;
            m_medalArray[row]
                = QVariantMap{{"id", userInfo.value("number").toString()},
                              {"name", QString::fromStdString(entry->userInfo()->m_name)}};
            m_tableModel->changeRow(row);
        }
    }
}

void StuUserListWindow::GetThumsLabelNumber(const QVariantMap &userInfo)
{
    bool ok = false;
    if (userInfo.value("result").toInt(&ok) == 0 && ok) {
        const qlonglong userId = userInfo.value("userId").toLongLong();
        for (int row = 0; row < m_userListArray.size(); ++row) {
            const auto &entry = m_userListArray.at(row);
            // The mirror of the medal handler: likes are taken for teacher-side rows only.
            if (teacherSideEntry(entry) && entry->userInfo()->m_userId == userId) {
                m_favourArray[row] = userInfo.value("number").toString();
                m_tableModel->changeRow(row);
            }
        }
    }
}

UserListRow StuUserListWindow::rowAt(int row) const
{
    // An index outside the lists yields a default row instead of reading past the end.
    if (row < 0 || row >= m_userListArray.size())
        return UserListRow();
    const auto &entry = m_userListArray.at(row);
    // This list shows no media state: the row is built without asking the class service.
    const UserListRowFacts facts = m_actions.seatFactsOf(*entry);
    const QString count = teacherSideEntry(entry)
                              ? m_favourArray.value(row)
                              : m_medalArray.value(row).toMap().value("id").toString();
    const RoomState *state = m_actions.room().state();
    // Without a room state, private chat counts as not allowed.
    return UserListRow::studentListRow(*entry, facts, count, state && state->attendeePrivate());
}

void StuUserListWindow::pressRowElement(int row, UserListRow::Position position)
{
    if (row < 0 || row >= m_userListArray.size())
        return;
    // The row is built afresh, so a press is judged by what the row shows now; an element that is
    // not shown does nothing.
    const UserListRow shown = rowAt(row);
    const UserListElement &element = shown.at(position);
    if (!element.shown)
        return;
    const auto &entry = m_userListArray.at(row);
    const RoomState *state = m_actions.room().state();
    const UserInfo *me = state ? state->myUser() : nullptr;
    RoomManager &facade = m_actions.room().facade();
    switch (position) {
    case UserListRow::MicrophoneButton:
    case UserListRow::CameraButton: {
        // Only the own row's buttons act, on the own devices.
        if (!me || entry->userInfo()->m_userId != me->m_userId)
            return;
        if (position == UserListRow::MicrophoneButton) {
            // The toggle reads the status bit from my record in the room state, not from the entry
            // stored in this list.
            if (UserInfoBits::hasStatus(*me, UserStatus::MicrophoneOpen))
                facade.RoomCloseUserAudio(me->m_userId);
            else
                facade.RoomOpenUserAudio(me->m_userId);
        } else if (UserInfoBits::hasStatus(*me, UserStatus::CameraOpen)) {
            facade.RoomCloseUserVideo(me->m_userId);
        } else {
            facade.RoomOpenUserVideo(me->m_userId);
        }
        break;
    }
    case UserListRow::PrivateChatButton:
        m_actions.privateChatWithUser(entry->userInfo()->m_userId);
        break;
    default:
        break;
    }
}
