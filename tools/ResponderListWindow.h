#pragma once

#include "ui/ToolWindow.h"

#include <QAbstractButton>
#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include <utility>

// The buzzer turn's responder list: every answer in arrival order with its order number (the
// first on an orange badge), name, answer time and a seat button that puts the responder on an
// interactive seat or takes the responder off; the row under the pointer is highlighted. It
// exports the list as an .xlsx workbook (one sheet: a header row, then one row per answer with the
// name as recorded and the time; column 0 is 17 characters wide). A dark window with its own
// title strip.
class ResponderListWindow : public ToolWindow
{
    Q_OBJECT
public:
    using Row = std::pair<QString, QString>;

    explicit ResponderListWindow(const QString &nibName = "ResponderListWindow",
                                 QWidget *parent = nullptr);

    // The panel's lists: "RId" texts, "%.2f" times and "name(drop text)" entries.
    void setArray(const QStringList &listArray,
                  const QStringList &timeArray,
                  const QStringList &nameArray);

    // The workbook's rows: the header, then each recorded name without the drop mark and its time.
    QList<Row> workbookRows() const;
    // "<class><suresult><turn>_<yyyyMMdd>.xlsx" with path separators and control characters
    // replaced, so that the name stays one file name.
    static QString defaultFileName(const QString &className, int64_t turn, const QDate &date);
    // Writes the rows; false (and nothing claimed) when the workbook cannot be written.
    static bool writeWorkbook(const QString &path, const QList<Row> &rows);
    // Writes the list to the path; a failed write is reported to the teacher.
    bool exportUserList(const QString &path);

    // The export button: a save dialog (opened without a nested loop) with the default name.
    void exportButtonClick(const QString &defaultName);

    // The seat button of a row: seats the responder, or takes the responder off the seat.
    void setUserToAskView(int row);
    // The row under the pointer, -1 for none.
    int selectRow() const { return m_selectRow; }
    // The seat button of a row; null for a responder who has left.
    QAbstractButton *seatButton(int row) const;
    QLabel *orderBadge(int row) const;

    QTableWidget *tableview() const { return m_tableview; }
    QPushButton *exportBtn() const { return m_exportBtn; }
    QLabel *summaryLabel() const { return m_summaryLabel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reloadData();
    static QWidget *rowCell();
    void showRowLook(int row);
    void setSelectRow(int row);

    int m_selectRow = -1;
    QStringList m_listArray;
    QStringList m_timeArray;
    QStringList m_nameArray;
    QPointer<QTableWidget> m_tableview;
    QPointer<QLabel> m_summaryLabel;
    QPointer<QPushButton> m_exportBtn;
};
