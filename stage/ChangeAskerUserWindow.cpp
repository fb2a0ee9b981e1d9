/*
 * Lets the user pick which listed person a given user replaces, and acts on the answer.
 * setChangeUser comes first, because the caption is written only while a refresh fills the rows. A
 * refresh rebuilds m_userListArray and shows it; a radio click only records its row in
 * m_selectTag. The confirm button hands the list and the tag to SeatChanges::confirmReplacement,
 * whose result leads to closing, a warning, a toast or the tips window. The tag is an index into
 * the list, so the two have to be read together.
 */
#include "stage/ChangeAskerUserWindow.h"

#include "bridge/RoomManager.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "roomstate/RoomState.h"
#include "stage/DocUploadTipsWindow.h"
#include "stage/SeatChanges.h"
#include "stage/SeatPerson.h"
#include "ui/DataConver.h"
#include "ui/LotteryEmptyWindowController.h"
#include "ui/PictureButton.h"
#include "ui/TitleBar.h"
#include "ui/Toast.h"

namespace {

constexpr int WindowWidth = 320;
// The caption ends at 40 + 24 = 64, so the rows start 12 pixels below it. Row 2, for example,
// starts at 76 + 2 * 28 = 132.
constexpr int RowTop = 76;
constexpr int RowHeight = 28;
constexpr int RadioSide = 18;

} // namespace

ChangeAskerUserWindow::ChangeAskerUserWindow(const QString &windowNibName,
                                             QWidget *parent,
                                             RoomManager *facade,
                                             const RoomState *state)
    : WindowController(windowNibName, parent)
    , m_room(facade, state)
{}

// The tips window is made only when first needed, so the host is stored for that moment and also
// passed on at once if the window already exists.
void ChangeAskerUserWindow::setOperationHost(TileOperationHost *host)
{
    m_host = host;
    if (m_docUploadTipsWindow)
        m_docUploadTipsWindow->setOperationHost(host);
}

void ChangeAskerUserWindow::loadWindow()
{
    // The extra 70 pixels hold the buttons: they start at height - 50 and are 30 tall, which
    // leaves 20 pixels above and 20 below them.
    resize(WindowWidth, RowTop + RowCount * RowHeight + 70);
    m_changeUserLabel = new QLabel(this);
    m_changeUserLabel->setObjectName("changeUserLabel");
    // The text is a user's name; as plain text, a name such as "<b>A</b>" appears as typed instead
    // of being read as markup.
    m_changeUserLabel->setTextFormat(Qt::PlainText);
    m_changeUserLabel->setGeometry(24, 40, WindowWidth - 48, 24);
    QPalette palette = m_changeUserLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(242, 242, 242));
    m_changeUserLabel->setPalette(palette);
    for (int i = 0; i < RowCount; ++i) {
        const int y = RowTop + i * RowHeight;
        auto *radio = new PictureButton(this);
        radio->setTag(100 + i);
        // Centred in the row: (28 - 18) / 2 = 5, so the first button sits at y 81.
        radio->setGeometry(24, y + (RowHeight - RadioSide) / 2, RadioSide, RadioSide);
        radio->setFocusPolicy(Qt::NoFocus);
        connect(radio, &QAbstractButton::clicked, this, [this, i] { selectAskerUser(i); });
        auto *label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setPalette(palette);
        label->setGeometry(52, y, WindowWidth - 110, RowHeight);
        // Both lists grow in row order, so one index reaches a row's button and its label
        // everywhere else.
        m_radioButtons.append(radio);
        m_rowLabels.append(label);
    }
    m_presentorImage = new QLabel(this);
    m_presentorImage->setObjectName("presentorImage");
    m_presentorImage->setPixmap(ImageCatalogue::imageNamed("演示权1", QSize(18, 18)));
    // Fixed beside the first row. The name labels end at 52 + 210 = 262, so the picture at x 270
    // doesn't cover them.
    m_presentorImage->setGeometry(WindowWidth - 50, RowTop + (RowHeight - 18) / 2, 18, 18);
    m_presentorImage->hide();

    const int buttonY = height() - 50;
    m_sureButton = new CustomButton(this);
    m_sureButton->setObjectName("sureButton");
    // The pair is centred on x 160 with a gap of 24: this button spans 52 to 148 and the cancel
    // button 172 to 268.
    m_sureButton->setGeometry(WindowWidth / 2 - 96 - 12, buttonY, 96, 30);
    m_sureButton->setTextString(Localized::string("确定"));
    connect(m_sureButton, &QAbstractButton::clicked, this, [this] { changeAskerSure(); });
    m_cancelButton = new CustomButton(this);
    m_cancelButton->setObjectName("cancelButton");
    m_cancelButton->setGeometry(WindowWidth / 2 + 12, buttonY, 96, 30);
    m_cancelButton->setTextString(Localized::string("取消"));
    m_cancelButton->setBackgroundColor(DataConver::getColor("4F5466"));
    m_cancelButton->setTextColor(Qt::white, Qt::AlignHCenter);
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { clickCancel(); });
}

// Uses the buttons and lists that loadWindow creates, so it has to run after it.
void ChangeAskerUserWindow::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("提示"));
    m_sureButton->setBorderWidth(0);
    m_sureButton->setBackgroundColor(DataConver::getColor("2F9AFF"));
    m_sureButton->setTextColor(Qt::white, Qt::AlignHCenter);
    m_sureButton->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < RowCount; ++i) {
        setRadioImage(i, "单选1");
        m_radioButtons[i]->hide();
    }
    // Loaded by the first refresh: the dialog comes to the front when it is shown.
    hide();
}

QString ChangeAskerUserWindow::radioImage(int row) const
{
    PictureButton *radio = m_radioButtons.value(row);
    return radio ? radio->property("imageName").toString() : QString();
}

void ChangeAskerUserWindow::setRadioImage(int row, const char *name)
{
    PictureButton *radio = m_radioButtons.value(row);
    if (!radio)
        return;
    // radioImage reads the name back from this property, so the property and the picture must be
    // set together.
    radio->setProperty("imageName", QString::fromUtf8(name));
    radio->setImage(
        ImageCatalogue::imageNamed(QString::fromUtf8(name), QSize(RadioSide, RadioSide)));
}

// Keeps a copy, so the caller's object need not outlive the call; null clears the stored user.
void ChangeAskerUserWindow::setChangeUser(const UserInfo *user)
{
    if (user)
        m_changeUser = *user;
    else
        m_changeUser.reset();
}

void ChangeAskerUserWindow::refreshUserListArray()
{
    // Without a room state both id texts are empty, and only the presenter's id is left to build
    // the rows from.
    const RoomState *room = m_room.state();
    m_userListArray = SeatChanges::replacementRows(room ? room->rostrumIdStr() : QString(),
                                                   room ? room->oneKeyAskIdStr() : QString(),
                                                   m_room.facade().RoomGetPresentor());
    showRows();
}

void ChangeAskerUserWindow::refreshUserListArray(const QStringList &seatedEntries)
{
    // The entries are joined with commas into the single text that replacementRows takes, and the
    // one-key ask text is left empty.
    m_userListArray = SeatChanges::replacementRows(
        seatedEntries.join(','), QString(), m_room.facade().RoomGetPresentor());
    showRows();
}

void ChangeAskerUserWindow::showRows()
{
    // A refresh may come before the window was ever loaded, and the labels and buttons used below
    // exist only after loading.
    loadWindowIfNeeded();
    if (m_changeUser)
        m_changeUserLabel->setText(QString::fromStdString(m_changeUser->m_name));
    m_presentorImage->setVisible(m_room.facade().RoomGetPresentor() != 0);
    // The widgets are fixed at RowCount: spare rows are blanked and hidden, and entries past
    // RowCount stay in the list without a row.
    for (int i = 0; i < RowCount; ++i) {
        if (i < m_userListArray.size()) {
            const QString &entry = m_userListArray[i];
            const UserInfo *user = m_room.facade().getUserFromId(entry.toLongLong());
            // An entry that matches no known user is shown as its raw text, so the row can still
            // be told apart and chosen.
            const QString name = user ? QString::fromStdString(user->m_name) : entry;
            m_rowLabels[i]->setText(name);
            // A picture only: a screen reader reads the choice by whom it replaces.
            m_radioButtons[i]->setAccessibleName(name);
            m_radioButtons[i]->show();
        } else {
            m_rowLabels[i]->clear();
            m_radioButtons[i]->setAccessibleName(QString());
            m_radioButtons[i]->hide();
        }
    }
}

void ChangeAskerUserWindow::selectAskerUser(int row)
{
    if (row < 0 || row >= RowCount)
        return;
    loadWindowIfNeeded();
    // The buttons don't exclude one another by themselves: every filled row goes back to the
    // unselected picture before the chosen one is marked.
    for (int i = 0; i < m_userListArray.size() && i < RowCount; ++i)
        setRadioImage(i, "单选1");
    setRadioImage(row, "单选4");
    m_selectTag = row;
}

void ChangeAskerUserWindow::changeAskerSure()
{
    loadWindowIfNeeded();
    const int64_t presenter = m_room.facade().RoomGetPresentor();
    const RoomState *room = m_room.state();
    // The tag is -1 after a reset, and selectAskerUser checks it only against RowCount, so it is
    // checked here against the list before indexing.
    const bool inList = m_selectTag >= 0 && m_selectTag < m_userListArray.size();
    const UserInfo *selected
        = inList ? m_room.facade().getUserFromId(m_userListArray[int(m_selectTag)].toLongLong())
                 : nullptr;
    const SeatChanges::Confirmation choice
        = SeatChanges::confirmReplacement(m_userListArray,
                                          m_selectTag,
                                          seatPersonOf(selected),
                                          seatPersonOf(m_changeUser ? &*m_changeUser : nullptr),
                                          presenter,
                                          room ? room->rostrumIdStr() : QString());
    // Close and WarnLastTeacher return early and keep the list and the selection; Toast and Ask go
    // on to resetAndClose.
    switch (choice.kind) {
    case SeatChanges::Confirmation::Close:
        hide();
        return;
    case SeatChanges::Confirmation::WarnLastTeacher:
        // Only one warning is kept: an earlier one is closed and left for the event loop to delete
        // before its replacement is made.
        if (m_warnInfoWindow) {
            m_warnInfoWindow->close();
            m_warnInfoWindow->deleteLater();
        }
        m_warnInfoWindow = new LotteryEmptyWindowController(
            "LotteryEmptyWindowController", Localized::string(choice.text), this);
        m_warnInfoWindow->loadWindowIfNeeded();
        return;
    case SeatChanges::Confirmation::Toast:
        showToastWindow(Localized::string(choice.text));
        break;
    case SeatChanges::Confirmation::Ask: {
        // Created on the first question and reused afterwards, which is why its texts and users
        // are set again each time.
        if (!m_docUploadTipsWindow) {
            m_docUploadTipsWindow = new DocUploadTipsWindow(
                "DocUploadTipsWindow", this, m_room.givenFacade(), m_room.givenState());
            m_docUploadTipsWindow->setOperationHost(m_host);
        }
        DocUploadTipsWindow *tips = m_docUploadTipsWindow;
        tips->setViewWithIsUploading(choice.tipsType, choice.text);
        // This type works with ids, the second one taken from the confirmation; the other types
        // get the user objects themselves.
        if (choice.tipsType == "askOffChange") {
            tips->setUserId(m_changeUser->m_userId);
            tips->setSelectUserId(choice.selectUserId);
        } else {
            tips->setUser(m_changeUser ? &*m_changeUser : nullptr);
            tips->setSelectUser(selected);
        }
        tips->showWindow();
        break;
    }
    }
    resetAndClose();
}

void ChangeAskerUserWindow::resetAndClose()
{
    // The loop is bounded by the list's size, so it has to run before the list is cleared, or no
    // row would be reset.
    for (int i = 0; i < m_userListArray.size() && i < RowCount; ++i) {
        setRadioImage(i, "单选1");
        m_rowLabels[i]->clear();
    }
    // -1 marks that no row is chosen; 0 would stand for the first row.
    m_selectTag = -1;
    m_userListArray.clear();
    hide();
}

void ChangeAskerUserWindow::showToastWindow(const QString &text)
{
    Toast::shared()->showText(text, this);
}
