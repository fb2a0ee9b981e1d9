#include "documents/DocListTable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

// The list and its rows as a screen reader knows them: a list of list items. A plain widget would
// be read as a nameless filler.
QAccessibleInterface *listInterface(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("DocListRow"))
        return new QAccessibleWidget(widget, QAccessible::ListItem);
    if (className == QLatin1String("DocListRows"))
        return new QAccessibleWidget(widget, QAccessible::List);
    return nullptr;
}

void installListInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(listInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

DocListTable::DocListTable(int rowHeight, QWidget *parent)
    : QScrollArea(parent)
    , m_rowHeight(rowHeight)
{
    installListInterfaces();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    // The rows lie on the window's own colour.
    viewport()->setAutoFillBackground(false);
    m_content = new DocListRows;
    m_content->setObjectName("docRows");
    m_content->setAccessibleName(QStringLiteral("文档列表"));
    setWidget(m_content);
    // Taken by the scroll area, the column would fill itself with the light window colour.
    m_content->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(m_rowHeight);
    layoutRows();
}

DocListRow *DocListTable::cellWidget(int row, int column) const
{
    if (column != 0 || row < 0 || row >= m_rows.size())
        return nullptr;
    return m_rows.at(row);
}

void DocListTable::appendRow(DocListRow *row)
{
    row->setParent(m_content);
    m_rows.append(row);
    layoutRows();
    row->show();
}

void DocListTable::clearContents()
{
    for (const QPointer<DocListRow> &row : std::as_const(m_rows))
        delete row.data();
    m_rows.clear();
    layoutRows();
}

int DocListTable::rowWidth() const
{
    // Before the list is first laid out its viewport has no size yet: the list's own width
    // stands for it.
    if (testAttribute(Qt::WA_PendingResizeEvent) || viewport()->width() <= 0)
        return width() - 2 * frameWidth();
    return viewport()->width();
}

void DocListTable::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layoutRows();
}

void DocListTable::layoutRows()
{
    const int w = rowWidth();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i))
            m_rows.at(i)->setGeometry(0, i * m_rowHeight, w, m_rowHeight);
    }
    m_content->resize(w, int(m_rows.size()) * m_rowHeight);
}
