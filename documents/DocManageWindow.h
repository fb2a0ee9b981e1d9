#pragma once

#include <QPointer>
#include <QTableWidget>
#include <QVariantList>
#include <QWidget>

// The document management window: the room's documents in a table. Each entry is a map whose
// "name" is shown.
class DocManageWindow : public QWidget
{
    Q_OBJECT
public:
    explicit DocManageWindow(QWidget *parent = nullptr);

    // Copies the list and reloads the table.
    void getDocumentListData(const QVariantList &documents);
    const QVariantList &documentList() const { return m_documents; }
    QTableWidget *docTableview() const { return m_docTableview; }

private:
    QVariantList m_documents;
    QPointer<QTableWidget> m_docTableview;
};
