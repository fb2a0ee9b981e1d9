#pragma once

#include "participants/UserListRow.h"

#include <QAbstractTableModel>

#include <functional>
#include <optional>
#include <vector>

// The table behind a participant list's view: one column per row position, each row built once
// by the list (rowAt) and kept until the list says that row changed. Texts and tool tips are
// plain text; pictures come from the image catalogue. Main thread only.
class UserListTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using RowFunction = std::function<UserListRow(int row)>;

    UserListTableModel(RowFunction rowAt, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The row as shown now.
    const UserListRow &rowAt(int row) const;

    // What the list reports: the whole list anew, one row in or out, one row changed.
    void reset(int rows);
    void insertRow(int row);
    void removeRow(int row);
    void changeRow(int row);

private:
    RowFunction m_rowAt;
    mutable std::vector<std::optional<UserListRow>> m_rows;
};

// A tool tip that shows the text as it is, markup and all.
QString plainToolTip(const QString &text);
