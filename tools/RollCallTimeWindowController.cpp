/*
 * Runs the teacher's side of a roll call in one window with two bodies in the same place: first a
 * ring with a clock, then the list of students who have not signed in. A one-second timer drives
 * the first, and showResultView() switches to the second. Sign-ins arrive as notifications, go
 * into the model and refresh the two figures at the top, during the count-down and after it.
 * Closing stops the timer and reports once, through m_closeBlock, whether a new roll call was
 * asked for.
 */
#include "tools/RollCallTimeWindowController.h"

#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "tools/RollCallResultHeaderCell.h"
#include "ui/CommonTitleBarViewController.h"
#include "ui/CustomButton.h"
#include "ui/TitleBar.h"
#include "ui/VxCircleProgressView.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QColor ProgressBlue(47, 154, 255);
const QColor TitleGrey(169, 173, 179);
const QColor RowFill(56, 59, 66);

constexpr int ProgressTop = TitleBar::StripHeight;
// A chat button carries its row plus this base as its tag: row 2 has the tag 1002, and
// chatButtonClick() subtracts the base again.
constexpr int ChatTagBase = 1000;

// Makes a centred label that belongs to the parent, with the frame given in the parent's
// coordinates. Plain text is set so that nothing shown here is read as markup.
QLabel *label(QWidget *parent, const char *name, const QRect &frame, int pixelSize, QColor colour)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(frame);
    label->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px;").arg(colour.name()).arg(pixelSize));
    return label;
}

// Pads both parts to two digits, so 90 seconds give 01:30; from an hour on the minutes simply run
// past 59.
QString clockText(int32_t seconds)
{
    return QString::asprintf("%.2d:%.2d", seconds / 60, seconds % 60);
}

} // namespace

// Builds both bodies at once and shows only the count-down. Without a model it makes its own,
// whose duration is 0, so the first tick already brings up the result.
RollCallTimeWindowController::RollCallTimeWindowController(const QString &nibName,
                                                           std::shared_ptr<RollCallDataModel> model,
                                                           QWidget *parent)
    : ToolWindow(nibName, ContentSize, parent)
    , m_dataModel(model ? std::move(model) : std::make_shared<RollCallDataModel>())
{
    // The figures stand above both the count-down and the result.
    const int half = ContentSize.width() / 2;
    m_signInTitleLabel
        = label(this, "signInTitleLabel", {0, 12 + ProgressTop, half, 20}, 13, TitleGrey);
    m_signInTitleLabel->setText(Localized::string(QStringLiteral("签到人数")));
    m_signInNumLabel
        = label(this, "signInNumLabel", {0, 34 + ProgressTop, half, 30}, 22, Qt::white);
    m_inClassTitleLabel
        = label(this, "inClassTitleLabel", {half, 12 + ProgressTop, half, 20}, 13, TitleGrey);
    m_inClassTitleLabel->setText(Localized::string(QStringLiteral("到课率")));
    m_inClassRateLabel
        = label(this, "inClassRateLabel", {half, 34 + ProgressTop, half, 30}, 22, Qt::white);

    // Both bodies use this rectangle, so that switching is only a matter of showing one and hiding
    // the other. It starts 76 points below the title strip, clear of the figures, which end at 34
    // + 30 = 64.
    const QRect body(0, 76 + ProgressTop, ContentSize.width(), ContentSize.height() - 76);
    m_countDownView = new QWidget(this);
    m_countDownView->setObjectName("countDownView");
    m_countDownView->setGeometry(body);
    m_progressView = new QWidget(m_countDownView);
    m_progressView->setObjectName("progressView");
    m_progressView->setGeometry((body.width() - 200) / 2, 10, 200, 200);
    m_timerLabel = label(m_progressView, "timerLabel", {0, 0, 200, 200}, 40, Qt::white);
    m_countDownLabel
        = label(m_countDownView, "countDownLabel", {10, 240, body.width() - 20, 24}, 13, TitleGrey);
    m_countDownLabel->setText(Localized::string(QStringLiteral("倒计时结束后显示未签到用户列表")));

    m_resultView = new QWidget(this);
    m_resultView->setObjectName("resultView");
    m_resultView->setGeometry(body);
    m_resTitleLabel
        = label(m_resultView, "resTitleLabel", {20, 0, body.width() - 40, 22}, 13, TitleGrey);
    m_resTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_resTitleLabel->setText(Localized::string(QStringLiteral("未签到用户列表")));
    m_resTableView = new QTableWidget(0, 2, m_resultView);
    m_resTableView->setObjectName("resTableView");
    m_resTableView->setGeometry(20, 26, body.width() - 40, 214);
    auto *header = new RollCallResultHeaderCell(m_resTableView);
    // The header has to be in place before the column widths are set: a table view keeps them in
    // its header, and a new header would start with default widths.
    m_resTableView->setHorizontalHeader(header);
    auto *userColumn = new QTableWidgetItem(Localized::string(QStringLiteral("用户昵称")));
    userColumn->setData(Qt::UserRole, QStringLiteral("UserNameColId"));
    auto *chatColumn = new QTableWidgetItem(Localized::string(QStringLiteral("私聊")));
    chatColumn->setData(Qt::UserRole, QStringLiteral("ChatColId"));
    m_resTableView->setHorizontalHeaderItem(0, userColumn);
    m_resTableView->setHorizontalHeaderItem(1, chatColumn);
    // The name column takes the table's width less 110 points, and the stretched last section
    // fills what remains with the chat column.
    m_resTableView->setColumnWidth(0, body.width() - 40 - 110);
    header->setStretchLastSection(true);
    header->setFixedHeight(28);
    m_resTableView->verticalHeader()->hide();
    m_resTableView->verticalHeader()->setDefaultSectionSize(36);
    m_resTableView->setShowGrid(false);
    m_resTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_resTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_resTableView->setFocusPolicy(Qt::NoFocus);
    m_resTableView->setTextElideMode(Qt::ElideRight);
    m_resTableView->setStyleSheet(QStringLiteral("QTableWidget { background: %1; color: white; "
                                                 "border: none; }")
                                      .arg(RowFill.name()));
    m_reCallButton = new CustomButton(m_resultView);
    m_reCallButton->setObjectName("reCallButton");
    m_reCallButton->setGeometry((body.width() - 140) / 2, 256, 140, 36);
    m_reCallButton->setBorderWidth(0);
    m_reCallButton->setTextAlignment(Qt::AlignCenter);
    m_reCallButton->setBackgroundColor(ProgressBlue);
    m_reCallButton->setTextString(Localized::string(QStringLiteral("重新开始点名")));
    connect(m_reCallButton, &QAbstractButton::clicked, this, [this] { reCallButtonClick(); });

    m_resultView->hide();
    m_countDownView->show();

    m_currentSec = m_dataModel->duration();
    m_timerLabel->setText(clockText(m_currentSec));

    // The ring fills from empty to full over the whole roll call.
    m_proView = new VxCircleProgressView(QRect(4, 4, 192, 192), m_progressView);
    m_proView->setProgressStrokeColor(ProgressBlue);
    // A negative duration counts as 0 for the ring.
    m_proView->setDuration(std::max(m_dataModel->duration(), 0));
    m_proView->setProgressLineWidth(10);
    // The ring is only a picture of the time: its end does not switch to the result, the timer
    // does.
    m_proView->setAnimationStop([] {});
    // The ring is a later sibling of the clock label and would cover it without this.
    m_timerLabel->raise();

    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { timerUpdateProgress(); });

    // The callback holds a bare pointer to this window, so the destructor has to remove the
    // observer. Closing the window does not remove it: sign-ins are still recorded for as long as
    // the window exists.
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::receiveRollCallNotification, [this](const QVariantMap &info) {
            receiveRollCall(info);
        });
    updateLabelInfo();

    TitleBar::resetTitleBarWithTitle(this, Localized::string(QStringLiteral("点名")));
    // The roll call cannot be closed while it counts down.
    setWindowButtonsShown(false);
    m_proView->setProgress(1.0, true);
    m_timer.start();
}

RollCallTimeWindowController::~RollCallTimeWindowController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Searches the window's children for the title bar controller; the result is null while there is
// none, so callers have to check it.
QAbstractButton *RollCallTimeWindowController::windowCloseButton() const
{
    auto *accessory = findChild<CommonTitleBarViewController *>();
    return accessory ? accessory->closeButton() : nullptr;
}

// Applies closeShown to the close button only; the minimize button is hidden in either case.
// Without a title bar controller among the children it does nothing, so the title bar has to be
// set up before the call.
void RollCallTimeWindowController::setWindowButtonsShown(bool closeShown)
{
    auto *accessory = findChild<CommonTitleBarViewController *>();
    if (!accessory)
        return;
    if (accessory->closeButton())
        accessory->closeButton()->setVisible(closeShown);
    if (accessory->minimizeButton())
        accessory->minimizeButton()->hide();
}

void RollCallTimeWindowController::updateProgress()
{
    m_timerLabel->setText(clockText(m_currentSec));
}

void RollCallTimeWindowController::timerUpdateProgress()
{
    // The last second shown is 00:01: with a duration of 3 the first two ticks show 00:02 and
    // 00:01, and the third opens the result. A duration of 0 or less gets there on the first tick.
    if (m_currentSec <= 1) {
        showResultView();
        return;
    }
    --m_currentSec;
    updateProgress();
}

void RollCallTimeWindowController::receiveRollCall(const QVariantMap &info)
{
    // A missing or unreadable "userId" becomes 0 and is looked up like any other id. The model is
    // updated first because the labels are computed from its lists.
    m_dataModel->receiveRollCallAsk(info.value(QStringLiteral("userId")).toLongLong());
    updateLabelInfo();
}

// Shows signed and total students and the rate: 3 of 8 give "3/8" and 300 / 8 = "37%", cut rather
// than rounded, as in askRateString(). An empty class shows "0/0" and "0%" and is never divided
// by.
void RollCallTimeWindowController::updateLabelInfo()
{
    const qsizetype students = m_dataModel->currentUserList().size();
    const qsizetype signedIn = m_dataModel->askUserList().size();
    m_signInNumLabel->setText(
        QStringLiteral("%1/%2").arg(signedIn).arg(std::max(signedIn, students)));
    m_inClassRateLabel->setText(
        QStringLiteral("%1%").arg(students > 0 ? signedIn * 100 / students : 0));
}

void RollCallTimeWindowController::showResultView()
{
    setWindowButtonsShown(true);
    // A timer left running would call this method again every second and take the rows anew,
    // dropping students who had signed in meanwhile.
    m_timer.stop();
    m_resultView->show();
    m_countDownView->hide();
    // The students not signed in now: the rows stay as taken, also when a later sign-in arrives.
    m_notSignArray = m_dataModel->unAskUserListForTableView();
    reloadTable();
    m_signInNumLabel->setText(QStringLiteral("%1/%2")
                                  .arg(m_dataModel->askUserList().size())
                                  .arg(m_dataModel->currentUserList().size()));
    m_inClassRateLabel->setText(m_dataModel->askRateString());
}

// Rebuilds the rows from m_notSignArray. The table owns the items and cell widgets given to it and
// deletes the ones they replace, so the method can run again without clearing first.
void RollCallTimeWindowController::reloadTable()
{
    // The rows must exist before they are filled, as the table does not create them for an item or
    // a cell widget.
    m_resTableView->setRowCount(int(m_notSignArray.size()));
    for (int row = 0; row < m_notSignArray.size(); ++row) {
        // The name is outside text: an item shows it as plain text, cut at its end to the column.
        auto *name = new QTableWidgetItem(m_notSignArray.at(row));
        name->setData(Qt::UserRole, QStringLiteral("UserNameCellId"));
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_resTableView->setItem(row, 0, name);

        // The button sits in a wrapper because a cell widget is sized to its cell. The layout
        // keeps the button at 60 by 24, 24 points in from the left, and the 36-point row less the
        // two 4-point margins leaves 28 for it.
        auto *cell = new QWidget;
        cell->setObjectName("ChatCellId");
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(24, 4, 0, 4);
        auto *button = new QPushButton(Localized::string(QStringLiteral("私聊")), cell);
        button->setObjectName("chatButton");
        button->setProperty("tag", row + ChatTagBase);
        button->setFixedSize(60, 24);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; "
                                             "border: none; border-radius: 3px; }")
                                  .arg(ProgressBlue.name()));
        // The captured button is also the sender, so the connection ends with it and the pointer
        // is valid whenever this runs.
        connect(button, &QPushButton::clicked, this, [this, button] {
            chatButtonClick(button->property("tag").toInt());
        });
        layout->addWidget(button);
        layout->addStretch();
        m_resTableView->setCellWidget(row, 1, cell);
    }
}

// Finds the button inside the row's wrapper by its object name, so the name given in reloadTable()
// has to stay the same. A row without a cell widget gives null.
QAbstractButton *RollCallTimeWindowController::chatButton(int row) const
{
    QWidget *cell = m_resTableView->cellWidget(row, 1);
    return cell ? cell->findChild<QPushButton *>("chatButton") : nullptr;
}

void RollCallTimeWindowController::chatButtonClick(int tag)
{
    // A tag below the base gives a negative row, which the model ignores.
    const int row = tag - ChatTagBase;
    m_dataModel->priChatWithIndex(row);
    qInfo().noquote() << "chat Button super View:" << row;
}

void RollCallTimeWindowController::reCallButtonClick()
{
    // Set before close(), because closeEvent() passes the flag on during that call.
    m_reCallFlag = true;
    close();
}

void RollCallTimeWindowController::closeEvent(QCloseEvent *event)
{
    // Unlike the student's window, this one stops counting when it is closed, so no later tick can
    // switch a closed window to its result.
    m_timer.stop();
    // A closed window draws nothing: its ring stops filling.
    if (m_proView && m_proView->isAnimating())
        m_proView->animationDidStop(false);
    // A window can receive more than one close event, but the block runs for the first only. The
    // flag is set before the call, so a close from within the block does not start it again. The
    // window is still used after the block returns, so the block must not delete it directly.
    if (!m_closed) {
        m_closed = true;
        if (m_closeBlock)
            m_closeBlock(m_reCallFlag);
    }
    ToolWindow::closeEvent(event);
}
