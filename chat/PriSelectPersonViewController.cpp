/*
 * Builds a list widget from a copy of the chat store's partners, sizes the chooser to the number
 * of rows, and reports a selected row through the callback. Row numbers double as indexes into the
 * copied list, so both must keep the same order.
 */
#include "chat/PriSelectPersonViewController.h"

#include <QListWidgetItem>

PriSelectPersonViewController::PriSelectPersonViewController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("PriSelectPersonViewController");
    m_tableView = new QListWidget(this);
    m_tableView->setObjectName("tableView");
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setUniformItemSizes(true);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; color: white; }"
                       "QListWidget::item:hover { background: #2F9AFF; }"));
    viewDidLoad();
}

int PriSelectPersonViewController::heightForCount(qsizetype count)
{
    // Few or no candidates still get the height of four rows, as 4 * 20 is 80 too.
    if (count < 4)
        return 80;
    // Ten rows give 200, where the height stops growing, so from 11 candidates on the list has to
    // scroll.
    if (count <= 10)
        return int(count) * RowHeight;
    return 200;
}

void PriSelectPersonViewController::viewDidLoad()
{
    m_userList = ChatDataManager::getPriUserList();
    for (const PriUserInfoBean &user : m_userList) {
        // The name is shown as it is: a text item, never markup.
        auto *item = new QListWidgetItem(user.userName, m_tableView);
        item->setToolTip(user.userName);
        item->setSizeHint(QSize(Width, RowHeight));
    }
    const int height = heightForCount(m_userList.size());
    setFixedSize(Width, height);
    m_tableView->setGeometry(0, 0, Width, height);
    // Only this list's own selection changes choose.
    connect(m_tableView,
            &QListWidget::itemSelectionChanged,
            this,
            &PriSelectPersonViewController::cellDidSelect);
}

void PriSelectPersonViewController::cellDidSelect()
{
    const QList<QListWidgetItem *> selected = m_tableView->selectedItems();
    // Clearing the selection raises the signal too, with no row to report.
    if (selected.isEmpty() || !m_selectCallBack)
        return;
    const int row = m_tableView->row(selected.first());
    if (row >= 0 && row < m_userList.size())
        m_selectCallBack(m_userList.at(row));
}
