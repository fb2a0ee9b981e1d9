/*
 * Feeds a Qt table view from rows that are built at first use and then kept. Each slot of m_rows
 * is either empty or a built row, so the vector's size is the row count even before anything is
 * built. data and flags fill slots through rowAt; reset, insertRow, removeRow and changeRow empty
 * or shift them and tell the view. Those four have to follow the source list step by step, because
 * rows are requested by number.
 */
#include "participants/UserListTableModel.h"

#include "platform/ImageCatalogue.h"
#include "ui/DataConver.h"

#include <QBrush>
#include <QHash>
#include <QIcon>

namespace {

// One cache serves all tables and is not emptied, so a name goes to the catalogue once. It has no
// lock, which is why this must stay on the main thread.
QIcon cachedIcon(const QString &name)
{
    static QHash<QString, QIcon> icons;
    auto it = icons.find(name);
    if (it == icons.end())
        it = icons.insert(name, ImageCatalogue::iconNamed(name));
    return *it;
}

} // namespace

QString plainToolTip(const QString &text)
{
    // An empty text must stay empty: wrapped in the frame it would count as a tool tip.
    if (text.isEmpty())
        return text;
    // A tool tip that might be rich text is drawn as such: escaped inside a rich-text frame, the
    // markup shows as written.
    return QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped());
}

UserListTableModel::UserListTableModel(RowFunction rowAt, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rowAt(std::move(rowAt))
{}

int UserListTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int UserListTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : UserListRow::PositionCount;
}

const UserListRow &UserListTableModel::rowAt(int row) const
{
    // at() throws for a row outside the cache. The function must not insert or remove rows while
    // it builds, since slot points into the vector; for the same reason callers should not keep
    // the returned reference across a change.
    std::optional<UserListRow> &slot = m_rows.at(static_cast<size_t>(row));
    if (!slot)
        slot = m_rowAt(row);
    return *slot;
}

QVariant UserListTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const UserListRow &row = rowAt(index.row());
    // The background belongs to the whole row, so it is answered before the shown test and colours
    // hidden cells too.
    if (role == Qt::BackgroundRole)
        return row.background.isEmpty() ? QVariant() : QBrush(DataConver::getColor(row.background));
    const UserListElement &element = row.elements[static_cast<size_t>(index.column())];
    if (!element.shown)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return element.text.isEmpty() ? QVariant() : element.text;
    case Qt::DecorationRole:
        return element.image.isEmpty() ? QVariant() : cachedIcon(element.image);
    case Qt::ToolTipRole:
        return element.toolTip.isEmpty() ? QVariant() : plainToolTip(element.toolTip);
    case Qt::TextAlignmentRole:
        return index.column() == UserListRow::Name ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                   : QVariant(Qt::AlignCenter);
    default:
        return {};
    }
}

Qt::ItemFlags UserListTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    const UserListElement &element
        = rowAt(index.row()).elements[static_cast<size_t>(index.column())];
    return element.shown && element.enabled ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void UserListTableModel::reset(int rows)
{
    beginResetModel();
    // Built rows are dropped even when the count stays the same, and nothing is rebuilt until it
    // is asked for.
    m_rows.assign(static_cast<size_t>(rows), std::nullopt);
    endResetModel();
}

void UserListTableModel::insertRow(int row)
{
    beginInsertRows(QModelIndex(), row, row);
    // Built rows below move along without a rebuild: after an insertion at 2, the old row 2 is
    // served as row 3. A row equal to the present count appends.
    m_rows.insert(m_rows.begin() + row, std::nullopt);
    endInsertRows();
}

void UserListTableModel::removeRow(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void UserListTableModel::changeRow(int row)
{
    // Emptied before the signal, because a view that reads the row while handling it would
    // otherwise get the old contents.
    m_rows.at(static_cast<size_t>(row)).reset();
    emit dataChanged(index(row, 0), index(row, UserListRow::PositionCount - 1));
}
