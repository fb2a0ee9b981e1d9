/*
 * Shows a one-column table of choices and turns a selected row into a callback. The owner sets the
 * items, the mode and the callbacks, then calls reloadTableViewData(), which resizes the table and
 * rebuilds the rows' widgets. Mouse moves arrive through an event filter on the table's viewport
 * and cause the same rebuild with another row lit, while a selection change goes to the scale or
 * the page callback.
 */
#include "documents/PageSettingView.h"

#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>

PageSettingView::PageSettingView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("PageSettingView");
    m_selectTable = new QTableWidget(0, 1, this);
    m_selectTable->setObjectName("selectTable");
    m_selectTable->horizontalHeader()->hide();
    m_selectTable->horizontalHeader()->setStretchLastSection(true);
    m_selectTable->verticalHeader()->hide();
    m_selectTable->verticalHeader()->setMinimumSectionSize(RowHeight);
    m_selectTable->verticalHeader()->setDefaultSectionSize(RowHeight);
    m_selectTable->setShowGrid(false);
    m_selectTable->setFrameShape(QFrame::NoFrame);
    m_selectTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_selectTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_selectTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list is clear and shows no selection highlight: the mark and the hover show the rows.
    m_selectTable->setStyleSheet(QStringLiteral(
        "QTableWidget { background: transparent; selection-background-color: transparent; }"));
    m_selectTable->setMouseTracking(true);
    // Without tracking, Qt sends move events only while a button is held, so plain hovering would
    // light no row.
    m_selectTable->viewport()->setMouseTracking(true);
    m_selectTable->viewport()->installEventFilter(this);
    setMouseTracking(true);
    connect(m_selectTable,
            &QTableWidget::itemSelectionChanged,
            this,
            &PageSettingView::tableViewSelectionDidChange);
}

int PageSettingView::tableHeight(int count)
{
    // Eleven items give 12 * 11 + 20 = 152; from twelve on the height is the fixed 264 and a
    // longer list scrolls.
    return count <= MaxRowsShown ? RowHeight * count + TableMargin : MaxTableHeight;
}

void PageSettingView::reloadTableViewData()
{
    m_selectTable->setGeometry(0, 0, width(), tableHeight(int(m_array.size())));
    reloadData();
}

void PageSettingView::reloadData()
{
    ++m_reloads;
    // Clearing the table and changing its row count can alter the selection; with signals blocked
    // this is not reported as a choice.
    const QSignalBlocker quiet(m_selectTable);
    m_selectTable->clearContents();
    m_selectTable->setRowCount(int(m_array.size()));
    for (int row = 0; row < m_array.size(); ++row)
        m_selectTable->setCellWidget(row, 0, makeCell(row));
}

QWidget *PageSettingView::makeCell(int row) const
{
    auto *cell = new QWidget;
    cell->setObjectName("SelectCell");
    cell->setAttribute(Qt::WA_StyledBackground);
    // The light follows m_selectIndex, the row under the pointer, and the picture below follows
    // m_selectNum, the current choice; one row may carry both.
    if (row == m_selectIndex)
        cell->setStyleSheet(
            QStringLiteral("#SelectCell { background-color: rgba(224, 224, 224, 153); }"));
    auto *image = new QLabel(cell);
    image->setObjectName("image");
    image->setGeometry(4, 2, 8, 8);
    if (row == m_selectNum)
        image->setPixmap(
            ImageCatalogue::imageNamed(QStringLiteral("i.doc.page.dropbox.selected"), QSize(8, 8)));
    auto *text = new QLabel(cell);
    text->setObjectName("text");
    text->setText(QStringLiteral("      %1").arg(m_array.value(row)));
    QFont font = text->font();
    font.setPixelSize(10);
    text->setFont(font);
    text->setGeometry(0, 0, 200, RowHeight);
    return cell;
}

void PageSettingView::mouseMoved(const QPoint &inTable)
{
    m_selectIndex = m_selectTable->rowAt(inTable.y());
    if (!m_array.isEmpty() && m_selectIndex >= 0)
        reloadData();
}

bool PageSettingView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_selectTable->viewport() && event->type() == QEvent::MouseMove)
        mouseMoved(static_cast<QMouseEvent *>(event)->position().toPoint());
    // The move is only watched: the base filter does not consume it, so the table still handles
    // it.
    return QWidget::eventFilter(watched, event);
}

void PageSettingView::tableViewSelectionDidChange()
{
    const int row = m_selectTable->currentRow();
    if (row < 0)
        return;
    if (m_scaleSelect) {
        // Rows count from 0 and title keys from 1: row 2 looks up "doc.scale.size3", while the
        // callback still gets 2.
        const QString title = Localized::string(QStringLiteral("doc.scale.size%1").arg(row + 1));
        if (m_scaleCallBack)
            m_scaleCallBack(title, row);
        return;
    }
    if (m_pageCallBack)
        m_pageCallBack(row);
}
