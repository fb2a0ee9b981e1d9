/*
 * Lets the user pick one line from a list and hands the choice to RoomManager. The constructor
 * copies the list and the current id into members before any widget exists; loadWindow then builds
 * the table and windowDidLoad fills it. A press goes through selectIdc, which changes only the
 * members and the radio marks. RoomManager learns of the choice in confirmButtonClick alone.
 */
#include "app/NetSelectWindowController.h"

#include "bridge/RoomManager.h"
#include "platform/ImageCatalogue.h"
#include "ui/TitleBar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <vector>

namespace {

const QColor DialogBackground = QColor::fromRgbF(0.21875f, 0.23046875f, 0.2578125f, 1.0f);
const QColor ConfirmBlue = QColor::fromRgbF(0.18359375f, 0.6015625f, 0.99609375f, 1.0f);

} // namespace

NetSelectWindowController::NetSelectWindowController(const QString &windowNibName, QWidget *parent)
    : WindowController(windowNibName, parent)
{
    // Closing the dialog drops it; whoever opened it holds it weakly.
    setAttribute(Qt::WA_DeleteOnClose);
    // The table does not exist yet, so the reloadData at the end of this call returns at once;
    // windowDidLoad calls it again when there are rows to fill.
    getIDCList();
}

// Loads the window on demand, so a caller may ask for the table before the dialog has been shown;
// confirmButton does the same.
QTableWidget *NetSelectWindowController::tableView()
{
    loadWindowIfNeeded();
    return m_tableView;
}

CustomButton *NetSelectWindowController::confirmButton()
{
    loadWindowIfNeeded();
    return m_confirmButton;
}

void NetSelectWindowController::getIDCList()
{
    RoomManager *facade = RoomManager::shareRoomManager();
    std::vector<IDCInfo> list;
    facade->RoomIDCGetList(list);
    // Emptied first, so a repeated call replaces the lines instead of adding them a second time.
    m_idcArray.clear();
    for (const IDCInfo &info : list)
        m_idcArray.append(IDCData::idacDataWithInfo(info));
    std::string current;
    facade->RoomIDCGetCurrent(current);
    // Both ids start at the line in use, so confirming without a press hands the same id back.
    m_currectIdcId = current;
    m_idcId = current;
    reloadData();
}

void NetSelectWindowController::loadWindow()
{
    resize(360, 260);
    auto *layout = new QVBoxLayout(this);
    // The top margin keeps the table out from under the title strip.
    layout->setContentsMargins(0, TitleBar::StripHeight, 0, 16);
    layout->setSpacing(12);
    m_tableView = new QTableWidget(this);
    m_tableView->setObjectName("tableView");
    m_tableView->setColumnCount(1);
    m_tableView->horizontalHeader()->hide();
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->verticalHeader()->hide();
    m_tableView->setShowGrid(false);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_tableView, 1);
    // A press on a row's name, or a screen reader's on its cell, marks its line as its radio
    // mark does.
    connect(
        m_tableView, &QTableWidget::cellClicked, this, [this](int row, int) { selectIdc(row); });

    m_confirmButton = new CustomButton(this);
    m_confirmButton->setObjectName("confirmButton");
    m_confirmButton->setFixedSize(96, 30);
    connect(m_confirmButton,
            &QAbstractButton::clicked,
            this,
            &NetSelectWindowController::confirmButtonClick);
    // Equal stretches on both sides keep the fixed-width button centred.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirmButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void NetSelectWindowController::windowDidLoad()
{
    m_index = 0;
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("优选网络"));
    // Without this the widget would not paint the palette's Window colour set below.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, DialogBackground);
    setPalette(palette);
    m_confirmButton->setTitle(QStringLiteral("确定"), Qt::white, 13, Qt::AlignCenter);
    m_confirmButton->setBackgroundColor(ConfirmBlue);
    m_confirmButton->setBorderWidth(0);
    m_confirmButton->updateLayer();
    // No selection highlight: the radio mark shows the choice.
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    // A style sheet takes the colour as text; name() writes it as #rrggbb and drops the alpha,
    // which loses nothing as the colour is opaque.
    m_tableView->setStyleSheet(
        QStringLiteral("QTableWidget { background: %1; }").arg(DialogBackground.name()));
    reloadData();
}

void NetSelectWindowController::reloadData()
{
    if (!m_tableView)
        return;
    // The rows are made once; a reload moves the mark. A row's own button may be the one that
    // asks for the reload, so it is never deleted under it.
    if (m_tableView->rowCount() != m_idcArray.size()) {
        m_tableView->clearContents();
        m_tableView->setRowCount(int(m_idcArray.size()));
        for (int row = 0; row < m_idcArray.size(); ++row) {
            auto *cell = new QWidget;
            cell->setObjectName("NetSelectCellViewId");
            auto *cellLayout = new QHBoxLayout(cell);
            cellLayout->setContentsMargins(16, 0, 16, 0);
            auto *radio = new QPushButton(cell);
            radio->setObjectName("radio");
            radio->setFlat(true);
            radio->setStyleSheet("QPushButton { border: none; }");
            // The row number is captured by value and stays right because rows are only ever
            // replaced all together, never inserted or moved.
            connect(radio, &QPushButton::clicked, this, [this, row] { selectIdc(row); });
            cellLayout->addWidget(radio);
            // Names come from the class service: plain text.
            auto *name = new QLabel(QString::fromUtf8(m_idcArray.at(row).name), cell);
            name->setTextFormat(Qt::PlainText);
            name->setStyleSheet("color: white");
            cellLayout->addWidget(name, 1);
            // The row's item carries the line's name for a screen reader, which reads a table by
            // its cells (not the widgets drawn over them); the widgets draw it, not the item.
            auto *item = new QTableWidgetItem(QString::fromUtf8(m_idcArray.at(row).name));
            // Enabled and nothing more: leaving out the editable flag keeps a double click from
            // opening an editor over the row.
            item->setFlags(Qt::ItemIsEnabled);
            item->setForeground(Qt::transparent);
            m_tableView->setItem(row, 0, item);
            m_tableView->setCellWidget(row, 0, cell);
            m_tableView->setRowHeight(row, 36);
        }
    }
    // The mark is found by id, not by row number. If no line has this id, all rows show the
    // unmarked picture.
    const std::string &marked = m_idcId.empty() ? m_currectIdcId : m_idcId;
    for (int row = 0; row < m_idcArray.size(); ++row) {
        // Used without a null check: this relies on each row having been given a cell with a child
        // named "radio" above.
        QPushButton *radio = radioButtonAt(row);
        const QString picture = m_idcArray.at(row).idcId == marked ? QStringLiteral("单选4")
                                                                   : QStringLiteral("圆-默认");
        // An icon cannot tell which picture it was made from, so the name is kept beside it for
        // radioImageAt to read.
        radio->setProperty("imageName", picture);
        radio->setIcon(ImageCatalogue::iconNamed(picture));
    }
}

// Finds the button by its object name inside the row's cell widget. The result is null before the
// table is loaded and for a row that has no cell.
QPushButton *NetSelectWindowController::radioButtonAt(int row) const
{
    if (!m_tableView)
        return nullptr;
    QWidget *cell = m_tableView->cellWidget(row, 0);
    return cell ? cell->findChild<QPushButton *>("radio") : nullptr;
}

QString NetSelectWindowController::radioImageAt(int row) const
{
    QPushButton *radio = radioButtonAt(row);
    return radio ? radio->property("imageName").toString() : QString();
}

void NetSelectWindowController::selectIdc(int row)
{
    // Rows outside the list are ignored, so the earlier choice and its mark stay as they were.
    if (row < 0 || row >= m_idcArray.size())
        return;
    m_idcId = m_idcArray.at(row).idcId;
    // Both ids move together: reloadData marks by the first, and confirmButtonClick sends the
    // second.
    m_currectIdcId = m_idcId;
    reloadData();
}

void NetSelectWindowController::confirmButtonClick()
{
    // The id is handed over before close(), which also sets off the deletion of this dialog.
    RoomManager::shareRoomManager()->RoomIDCSetCurrent(m_currectIdcId);
    close();
}
