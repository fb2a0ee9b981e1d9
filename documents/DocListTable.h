#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

// One row of the document list: a screen reader reads it as a list item, named by the row's
// accessible name (its file), with the row's controls inside it.
class DocListRow : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// The rows' column inside the list; a screen reader reads it as the list.
class DocListRows : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// The document management window's list: rows of one height, one under another, scrolled when
// they do not fit. Each row is a widget of its own, so that the accessibility tree reaches every
// row and the buttons in it, which a table's cell widgets are not. Main thread only.
class DocListTable : public QScrollArea
{
    Q_OBJECT
public:
    explicit DocListTable(int rowHeight, QWidget *parent = nullptr);

    int rowCount() const { return int(m_rows.size()); }
    // The row's widget (the list has one column); null outside the list.
    DocListRow *cellWidget(int row, int column = 0) const;
    // Adds a row at the end; the list takes it.
    void appendRow(DocListRow *row);
    // Removes every row.
    void clearContents();
    // The width a row has, whether the list shows yet or not.
    int rowWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutRows();

    const int m_rowHeight;
    QPointer<DocListRows> m_content;
    QList<QPointer<DocListRow>> m_rows;
};
