/*
 * Builds a small dialog in which one of several entries is chosen by clicking its cell.
 * setUserSeatList stores the entries, clears the choice and has reloadData build one cell per
 * entry; a press on a cell runs its callback, which stores the index, redraws the marks and
 * refreshes the confirm button. m_selectedIndex is the state they share, with -1 meaning no
 * choice. loadWindow has to run before the table or the button is touched, because it creates
 * them.
 */
#include "participants/SingleRemindWindowController.h"

#include "platform/Localized.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QVBoxLayout>

SingleRemindCellView::SingleRemindCellView(QWidget *parent)
    : QWidget(parent)
{
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(6, 0, 6, 0);
    m_selectButton = new CustomButton(this);
    m_selectButton->setObjectName("selectButton");
    m_selectButton->setFixedSize(16, 16);
    // The button serves as a picture only: it lets mouse events through, so a click on the mark
    // reaches the cell's own mousePressEvent.
    m_selectButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_selectButton->setBorderWidth(0);
    line->addWidget(m_selectButton);
    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName("nameLabel");
    // Plain text shows markup characters in a name as they are instead of rendering them.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setStyleSheet("color: white");
    line->addWidget(m_nameLabel, 1);
    setSelectState(false);
}

void SingleRemindCellView::setName(const QString &name)
{
    m_nameLabel->setText(name);
}

void SingleRemindCellView::setSelectState(bool selected)
{
    m_selected = selected;
    const QString image = selected ? QStringLiteral("单选4") : QStringLiteral("单选3");
    m_selectButton->loadEnableImage(image, image);
    // The stored pictures show once the button takes its enabled state.
    m_selectButton->setImageEnable(true);
}

void SingleRemindCellView::mousePressEvent(QMouseEvent *event)
{
    // Accepting the event ends it here, so it does not travel on to the table behind the cell.
    event->accept();
    if (m_selectCallBack)
        m_selectCallBack();
}

SingleRemindWindowController::SingleRemindWindowController(const QString &windowNibName,
                                                           QWidget *parent)
    : WindowController(windowNibName, parent)
{}

void SingleRemindWindowController::loadWindow()
{
    resize(TipWindowStyle::WindowSize.width(), 240);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 16);
    m_remindLabel = TipWindowStyle::makeTextLabel(this);
    m_remindLabel->setObjectName("remindLabel");
    layout->addWidget(m_remindLabel);
    m_userTableView = new QTableWidget(0, 2, this);
    m_userTableView->setObjectName("userTableView");
    m_userTableView->horizontalHeader()->hide();
    m_userTableView->verticalHeader()->hide();
    m_userTableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_userTableView->setShowGrid(false);
    m_userTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_userTableView->setStyleSheet("QTableWidget { background: transparent; }");
    layout->addWidget(m_userTableView, 1);
    m_sureButton = TipWindowStyle::addCentredButton(
        this, layout, QStringLiteral("sureButton"), Localized::string("确定"));
    connect(m_sureButton, &QAbstractButton::clicked, this, [this] { sureButtonClick(); });
}

void SingleRemindWindowController::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, Localized::string("提示"));
    TipWindowStyle::styleConfirmButton(m_sureButton);
    // Going through the setter also leaves the confirm button disabled from the start, since it
    // clears the choice.
    setUserSeatList({QStringLiteral("席位1"),
                     QStringLiteral("席位2"),
                     QStringLiteral("席位3"),
                     QStringLiteral("席位4")});
}

void SingleRemindWindowController::setUserSeatList(const QStringList &entries)
{
    // The table and the button come from loadWindow, so they must exist before the reload below.
    loadWindowIfNeeded();
    m_userSeatList = entries;
    // An old index could point at another entry or past the end of the new list. It is reset
    // before reloadData, which draws the marks from it.
    m_selectedIndex = -1;
    reloadData();
    updateSureButtonState();
}

void SingleRemindWindowController::updateSureButtonState()
{
    m_sureButton->setTextEnable(m_selectedIndex >= 0);
    m_sureButton->updateLayer();
}

SingleRemindCellView *SingleRemindWindowController::cellOf(int index) const
{
    if (index < 0 || index >= m_userSeatList.size())
        return nullptr;
    // The same mapping as in reloadData: index 3 is row 1, column 1.
    return qobject_cast<SingleRemindCellView *>(m_userTableView->cellWidget(index / 2, index % 2));
}

void SingleRemindWindowController::reloadData()
{
    const int entries = static_cast<int>(m_userSeatList.size());
    // Two entries per row: entry 2r in the first column, 2r + 1 in the second.
    m_userTableView->clearContents();
    // An odd count needs a half-filled last row: 5 entries give 2 + 1 = 3 rows, 4 entries give 2 +
    // 0 = 2.
    m_userTableView->setRowCount(entries / 2 + entries % 2);
    for (int index = 0; index < entries; ++index) {
        auto *cell = new SingleRemindCellView;
        cell->setName(m_userSeatList.at(index));
        cell->setSelectState(index == m_selectedIndex);
        QPointer<SingleRemindWindowController> self(this);
        cell->setSelectCallBack([self, index] {
            if (!self)
                return;
            // Only the marks change and the cells are kept, so the cell whose press is being
            // handled is not replaced while its handler runs.
            self->m_selectedIndex = index;
            for (int other = 0; other < self->m_userSeatList.size(); ++other) {
                if (SingleRemindCellView *shown = self->cellOf(other))
                    shown->setSelectState(other == index);
            }
            self->updateSureButtonState();
        });
        m_userTableView->setCellWidget(index / 2, index % 2, cell);
    }
}
