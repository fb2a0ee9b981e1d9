/*
 * Shows two rows in a small list and turns a click on one of them into a true/false callback. The
 * titles live in a string list whose first entry stays empty until the owner supplies it, and each
 * change rebuilds the rows from that list. Clicks are judged by row number alone, so the order of
 * the titles and the click handling must agree.
 */
#include "room/RecordPauseEndViewController.h"

#include <QVBoxLayout>

#include <utility>

RecordPauseEndViewController::RecordPauseEndViewController(const QString &nibName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(nibName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_tableView = new QListWidget(this);
    m_tableView->setObjectName("tableView");
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setStyleSheet("QListWidget { background: transparent; color: #D8D9DC; }"
                               "QListWidget::item { height: 28px; padding-left: 12px; }"
                               "QListWidget::item:hover { background: #4F5466; }");
    // Two rows of 28 plus 2 spare give 58; with both scroll bars off, a change to the style
    // sheet's item height needs the same change here.
    m_tableView->setFixedSize(110, 2 * 28 + 2);
    layout->addWidget(m_tableView);
    connect(m_tableView, &QListWidget::clicked, this, &RecordPauseEndViewController::didSelectCell);
    m_buttonArray = {QString(), QStringLiteral("停止录制")};
    reloadData();
}

void RecordPauseEndViewController::setButtonArrayData(const QString &title)
{
    m_buttonArray[0] = title;
    reloadData();
}

void RecordPauseEndViewController::reloadData()
{
    m_tableView->clear();
    for (const QString &title : std::as_const(m_buttonArray)) {
        // Giving the table as parent appends the item and hands over its ownership, so the next
        // clear() deletes it.
        auto *cell = new QListWidgetItem(title, m_tableView);
        cell->setData(Qt::UserRole, QStringLiteral("pauseStopCellId"));
    }
}

void RecordPauseEndViewController::didSelectCell(const QModelIndex &index)
{
    if (!m_result || !index.isValid() || index.model() != m_tableView->model())
        return;
    if (index.row() == 0)
        m_result(false);
    else if (index.row() == 1)
        m_result(true);
}
