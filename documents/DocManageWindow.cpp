#include "documents/DocManageWindow.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

DocManageWindow::DocManageWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("DocManageWindow");
    setWindowTitle(QStringLiteral("文档"));
    resize(560, 400);
    m_docTableview = new QTableWidget(0, 1, this);
    m_docTableview->horizontalHeader()->setStretchLastSection(true);
    m_docTableview->horizontalHeader()->hide();
    m_docTableview->verticalHeader()->hide();
    m_docTableview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_docTableview);
}

void DocManageWindow::getDocumentListData(const QVariantList &documents)
{
    m_documents = documents;
    m_docTableview->setRowCount(int(m_documents.size()));
    for (int row = 0; row < m_documents.size(); ++row) {
        // Document names are outside text: a table item shows them as plain text.
        m_docTableview->setItem(
            row, 0, new QTableWidgetItem(m_documents.at(row).toMap().value("name").toString()));
    }
}
