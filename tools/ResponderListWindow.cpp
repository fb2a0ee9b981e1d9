/*
 * Lists the students who answered, in order, lets the teacher seat or unseat each one and exports
 * the list as a workbook. setArray stores three lists matched by position (user ids, times,
 * recorded names) and reloadData builds the rows from them, asking RoomManager for each user
 * again. A user it no longer finds is shown under the recorded name with a drop mark and without a
 * seat button. Hovering only recolours rows, while a seat click rebuilds the table. The export
 * reads the stored lists, not the table, so shortened names don't reach the file.
 */
#include "tools/ResponderListWindow.h"

#include "bridge/RoomManager.h"
#include "platform/Localized.h"
#include "roomstate/RoomState.h"
#include "tools/MedalView.h"
#include "tools/ToolBoxView.h"
#include "ui/CustomButton.h"
#include "ui/DataConver.h"
#include "ui/TitleBar.h"
#include "ui/Toast.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <xlsxwriter.h>

namespace {

// In order: the place badge, the name, the time and the seat button. The index numbers 0 to 3 are
// written out in the methods below, so a change of order must be made there too.
constexpr int ColumnCount = 4;
// Together 332, which fits the 336 that a width of 360 leaves after the two side margins of 12.
constexpr int ColumnWidths[ColumnCount] = {44, 150, 90, 48};
constexpr int RowHeight = 36;
constexpr int BadgeSide = 16;
constexpr int SeatSide = 24;
// The window's colour, and a hovered row's: (48, 50, 56) at 0.6 over it.
const QColor WindowColour(56, 59, 66);
const QColor HoverColour(51, 53, 60);

// The same text is added to a name for display and taken out of the names for export, so both
// sides must build it here.
QString dropMark()
{
    return QStringLiteral("(%1)").arg(Localized::string(QStringLiteral("duvrelum.user.drop")));
}

} // namespace

ResponderListWindow::ResponderListWindow(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, QSize(360, 420), parent)
{
    setWindowTitle(Localized::string("toolbar.responder.responderR")
                   + Localized::string("toolbar.responder.list"));
    QPalette dark = palette();
    dark.setColor(QPalette::Window, WindowColour);
    dark.setColor(QPalette::Base, WindowColour);
    dark.setColor(QPalette::WindowText, DataConver::getColor("A9ADB3"));
    setPalette(dark);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 12);
    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName("summaryLabel");
    layout->addWidget(m_summaryLabel);
    m_tableview = new QTableWidget(0, ColumnCount, this);
    m_tableview->setObjectName("tableview");
    m_tableview->horizontalHeader()->hide();
    m_tableview->verticalHeader()->hide();
    m_tableview->verticalHeader()->setDefaultSectionSize(RowHeight);
    m_tableview->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int column = 0; column < ColumnCount; ++column)
        m_tableview->setColumnWidth(column, ColumnWidths[column]);
    m_tableview->setShowGrid(false);
    m_tableview->setFrameShape(QFrame::NoFrame);
    m_tableview->setFocusPolicy(Qt::NoFocus);
    m_tableview->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableview->setMouseTracking(true);
    // Mouse events go to the table's viewport and not to the table itself, so the filter that
    // follows the hovered row has to sit there.
    m_tableview->viewport()->installEventFilter(this);
    layout->addWidget(m_tableview, 1);
    m_exportBtn = new QPushButton(Localized::string("toolbar.responder.export"), this);
    m_exportBtn->setObjectName("exportBtn");
    m_exportBtn->setFocusPolicy(Qt::NoFocus);
    m_exportBtn->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #2F9AFF; "
                                              "border: none; border-radius: 2px; padding: 5px; }"));
    layout->addWidget(m_exportBtn);
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("抢答名单"));
}

void ResponderListWindow::exportButtonClick(const QString &defaultName)
{
    auto *dialog = new QFileDialog(this, Localized::string("file.save"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(QStringLiteral("*.xlsx"));
    dialog->setLabelText(QFileDialog::FileName, Localized::string("file.save.as"));
    dialog->setLabelText(QFileDialog::Accept, Localized::string("file.save"));
    dialog->selectFile(defaultName);
    // The signal comes only when a file has been accepted; cancelling the dialog writes nothing.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        exportUserList(path);
    });
    // Opening returns at once, so the export runs later from the signal. The dialog deletes itself
    // after closing and must not be kept.
    dialog->open();
}

// Entry n of each list belongs to the same answer. The id list alone sets the number of rows and
// the total in the summary; a shorter time or name list reads as empty text for the rows it lacks.
void ResponderListWindow::setArray(const QStringList &listArray,
                                   const QStringList &timeArray,
                                   const QStringList &nameArray)
{
    m_listArray = listArray;
    m_timeArray = timeArray;
    m_nameArray = nameArray;
    m_summaryLabel->setText(
        QStringLiteral("%1%2%3").arg(Localized::string("toolbar.responder.tips1"),
                                     QString::number(listArray.size()),
                                     Localized::string("toolbar.responder.tips2")));
    reloadData();
}

void ResponderListWindow::reloadData()
{
    const int rows = int(m_listArray.size());
    m_tableview->clearContents();
    m_tableview->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        // The lookup is repeated on each fill, so a student who has left or come back since the
        // last one is shown correctly. A null result means the user isn't in the room now.
        const UserInfo *user
            = RoomManager::shareRoomManager()->getUserFromId(m_listArray[row].toLongLong());
        QString name;
        if (user) {
            const QString full = QString::fromStdString(user->m_name);
            // The limit is 10 full-width characters. Twelve Chinese characters become ten and the
            // dots, while twenty Latin letters count 20 times 0.5, exactly 10, and stay whole.
            const QString cut = MedalView::VxSubstringToIndex(10, full);
            name = cut == full ? full : cut + QStringLiteral("...");
        } else {
            // Everything from the first bracket on is dropped before the mark is added, so a
            // recorded name that already carries the mark doesn't show it twice: "Ann(x)" gives
            // "Ann" and one mark.
            const QString recorded = m_nameArray.value(row).section('(', 0, 0);
            const QString cut = MedalView::VxSubstringToIndex(10, recorded);
            name = (cut == recorded ? recorded : cut + QStringLiteral("...")) + dropMark();
        }
        const QString texts[] = {QString::number(row + 1),
                                 name,
                                 m_timeArray.value(row) + Localized::string("sec.title")};
        // The items hold the row's words (what the table reads out); the cells drawn over them
        // show them.
        for (int column = 0; column < 3; ++column)
            m_tableview->setItem(row, column, new QTableWidgetItem(texts[column]));

        auto *badgeCell = rowCell();
        auto *badge = new QLabel(texts[0], badgeCell);
        badge->setObjectName("orderBadge");
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(BadgeSide, BadgeSide);
        // The first answer on orange with white, the others on white with black.
        badge->setStyleSheet(row == 0 ? QStringLiteral("color: white; background: #F56D00; "
                                                       "border-radius: 8px; font-size: 11px;")
                                      : QStringLiteral("color: black; background: white; "
                                                       "border-radius: 8px; font-size: 11px;"));
        badgeCell->layout()->addWidget(badge);
        // The table takes ownership of the cell and deletes the widget it replaces, so cells from
        // an earlier fill need no clean-up here.
        m_tableview->setCellWidget(row, 0, badgeCell);
        for (int column = 1; column < 3; ++column) {
            auto *cell = rowCell();
            // Names are outside text: shown as written.
            auto *text = new QLabel(texts[column], cell);
            text->setObjectName(column == 1 ? "nameLabel" : "timeLabel");
            text->setTextFormat(Qt::PlainText);
            QPalette light = text->palette();
            light.setColor(QPalette::WindowText, Qt::white);
            text->setPalette(light);
            cell->layout()->addWidget(text);
            m_tableview->setCellWidget(row, column, cell);
        }
        // The cell is made even when it stays without a button, so that the row's colour reaches
        // across all four columns.
        auto *seatCell = rowCell();
        if (user) {
            const RoomState *state = RoomState::shareRoomState();
            const bool seated = state && state->userWhoOnAsker(user);
            auto *seat = new CustomButton(seatCell);
            seat->setObjectName("seatButton");
            seat->setFixedSize(SeatSide, SeatSide);
            seat->setBorderWidth(0);
            // Without a microphone the button seats all the same; it shows the seating picture.
            const bool microphone = user->m_status & UserStatus::HasMicrophone;
            const QString picture
                = microphone && seated ? QStringLiteral("下席-抢答") : QStringLiteral("上席-抢答");
            seat->loadEnableImage(picture, picture);
            seat->setImageEnable(true);
            const QString action = Localized::string(seated ? QStringLiteral("user.leave.bench")
                                                            : QStringLiteral("user.on.bench"));
            seat->setToolTip(action);
            seat->setAccessibleName(action);
            // Only the row number is captured, never the user pointer: the user and the seat are
            // looked up afresh when the queued call runs, as either may have changed by then.
            connect(seat, &QAbstractButton::clicked, this, [this, row] {
                // The table is filled again once the click has ended (the button goes with it).
                QMetaObject::invokeMethod(
                    this, [this, row] { setUserToAskView(row); }, Qt::QueuedConnection);
            });
            seatCell->layout()->addWidget(seat);
        }
        m_tableview->setCellWidget(row, 3, seatCell);
        // Colouring works on the cell widgets, so it must come after all four have been set. It
        // also restores the hover colour of a row that stays under the mouse through a refill.
        showRowLook(row);
    }
}

// The cell has no parent yet; the caller must hand it to the table, which then owns it.
QWidget *ResponderListWindow::rowCell()
{
    auto *cell = new QWidget;
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(6, 0, 6, 0);
    line->setAlignment(Qt::AlignCenter);
    return cell;
}

// Colours one row from two facts, whether its user is still in the room and whether it is the
// hovered row. It changes no selection itself, so it can be called again at any time.
void ResponderListWindow::showRowLook(int row)
{
    const bool present
        = RoomManager::shareRoomManager()->getUserFromId(m_listArray.value(row).toLongLong());
    for (int column = 0; column < ColumnCount; ++column) {
        QWidget *cell = m_tableview->cellWidget(row, column);
        if (!cell)
            continue;
        // A responder who has left keeps the window's own colour.
        cell->setAutoFillBackground(true);
        QPalette look = cell->palette();
        look.setColor(QPalette::Window, present && row == m_selectRow ? HoverColour : WindowColour);
        cell->setPalette(look);
    }
}

// Moves the hover colour by redrawing two rows at most: going from row 2 to row 5 redraws just
// those. A value of -1 stands for no row.
void ResponderListWindow::setSelectRow(int row)
{
    if (row == m_selectRow)
        return;
    const int before = m_selectRow;
    // The new row is stored before the loop because showRowLook compares against it; otherwise the
    // old row would keep its colour.
    m_selectRow = row;
    for (int changed : {before, row}) {
        // Besides -1, this skips a former row that no longer exists because the list has become
        // shorter.
        if (changed >= 0 && changed < m_tableview->rowCount())
            showRowLook(changed);
    }
}

bool ResponderListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableview->viewport()) {
        // Below the last row rowAt gives -1, so moving into the empty space clears the hover just
        // as leaving the table does.
        if (event->type() == QEvent::MouseMove)
            setSelectRow(
                m_tableview->rowAt(static_cast<QMouseEvent *>(event)->position().toPoint().y()));
        else if (event->type() == QEvent::Leave)
            setSelectRow(-1);
    }
    // The event is only observed here; passing it on keeps the table's own handling working.
    return ToolWindow::eventFilter(watched, event);
}

// Gives null for a row outside the table and for a responder who has left, whose seat cell holds
// no button. Callers must check.
QAbstractButton *ResponderListWindow::seatButton(int row) const
{
    QWidget *cell = m_tableview->cellWidget(row, 3);
    return cell ? cell->findChild<QAbstractButton *>("seatButton") : nullptr;
}

QLabel *ResponderListWindow::orderBadge(int row) const
{
    QWidget *cell = m_tableview->cellWidget(row, 0);
    return cell ? cell->findChild<QLabel *>("orderBadge") : nullptr;
}

// Switches the responder between seated and not seated, going by the state at the time of the call
// rather than by the picture on the button.
void ResponderListWindow::setUserToAskView(int row)
{
    const UserInfo *user
        = RoomManager::shareRoomManager()->getUserFromId(m_listArray.value(row).toLongLong());
    const RoomState *state = RoomState::shareRoomState();
    ToolBoxHost *host = ToolBoxView::toolBoxHost();
    // If the user has left or no tool box host is set, nothing is switched and only the table is
    // refreshed.
    if (user && host) {
        if (state && state->userWhoOnAsker(user)) {
            QStringList entries = state->askerIdStr().split(',');
            // Whole entries are compared, so with "1,11,12" removing user 1 leaves 11 and 12. The
            // host receives the ids that remain.
            entries.removeAll(QString::number(user->m_userId));
            host->getoffAsker(user->m_userId);
            host->userOffAskView(entries);
        } else {
            host->userGoRostrumOrAskView(user);
        }
    }
    // The refill runs in every case, so a responder who left before the click loses the button
    // now.
    reloadData();
}

// The first row holds the headings. The rows follow the recorded names, not the ids, with their
// full length, without the drop mark and with the time lacking its unit.
QList<ResponderListWindow::Row> ResponderListWindow::workbookRows() const
{
    QList<Row> rows{{Localized::string("toolbar.responder.account"),
                     Localized::string("toolbar.responder.time")}};
    const QString mark = dropMark();
    for (int i = 0; i < m_nameArray.size(); ++i)
        rows.append({QString(m_nameArray[i]).remove(mark), m_timeArray.value(i)});
    return rows;
}

QString
ResponderListWindow::defaultFileName(const QString &className, int64_t turn, const QDate &date)
{
    QString name = QStringLiteral("%1%2%3_%4.xlsx")
                       .arg(className,
                            Localized::string("toolbar.responder.suresult"),
                            QString::number(turn),
                            date.toString("yyyyMMdd"));
    // The class name may hold a path separator, which would make the suggestion point into another
    // folder: "A/B" becomes "A_B". The check runs over the finished name, so the localized word is
    // covered as well.
    for (QChar &c : name)
        if (c == '/' || c == '\\' || c.category() == QChar::Other_Control)
            c = '_';
    return name;
}

bool ResponderListWindow::writeWorkbook(const QString &path, const QList<Row> &rows)
{
    // The bytes need a variable of their own, because the pointer passed on is valid only while
    // they live.
    const QByteArray file = path.toUtf8();
    lxw_workbook *workbook = workbook_new(file.constData());
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    // Row 0 of the sheet takes the headings, so the first answer lands in row 1. Each value is
    // written as a string, so a time stays text in the sheet.
    for (int k = 0; k < rows.size(); ++k) {
        worksheet_write_string(sheet, k, 0, rows[k].first.toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, k, 1, rows[k].second.toUtf8().constData(), nullptr);
    }
    worksheet_set_column(sheet, 0, 0, 17.0, nullptr);
    // Closing is what writes the file and frees the workbook, so an unwritable path shows up here,
    // and neither workbook nor sheet may be used afterwards.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// A failure is both shown in this window and returned; success is only returned.
bool ResponderListWindow::exportUserList(const QString &path)
{
    const bool written = writeWorkbook(path, workbookRows());
    if (!written)
        Toast::shared()->showText(Localized::string("toolbar.responder.exportfailed"), this);
    return written;
}
