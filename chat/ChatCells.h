#pragma once

#include "chat/ChatInfoData.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>

#include <cstdint>

// The chat list's rows: one model over one of the store's lists, one delegate that draws the
// three kinds of row (another user's line, the local user's line, an announcement) from the
// record and the text the store laid out once, and the frame arithmetic of a row as a pure rule.
namespace ChatCellFrames {

// Names longer than this are cut and followed by "...".
constexpr int NameChars = 15;
// The right edge own lines are laid out for, whatever the row's width.
constexpr int OwnRowWidth = 305;
constexpr int ThumbnailWidth = 80;
constexpr int ThumbnailHeight = 60;
constexpr int TopMargin = 8;

struct Frames
{
    QRect name;      // the sender's (or on an own private line, the partner's) name
    QRect time;      // the time label
    QRect text;      // the message text (empty on picture lines)
    QRect bubble;    // the coloured bubble under the text or the thumbnail
    QRect thumbnail; // the picture (empty on text lines)
    QRect sideLeft;  // the words either side of the partner's name on an own private line
    QRect sideRight;
};

// The name as another user's row shows it.
QString shownName(const QString &name);
// A row's parts in the row's coordinates (top-left origin, the name row on top). nameWidth and
// timeWidth are the measured widths of the name and time texts, textWidth the laid-out width of
// the message text; a row of another user is left-aligned, an own row right-aligned.
Frames layout(const ChatInfoData &data,
              int rowWidth,
              int nameWidth,
              int timeWidth,
              int textWidth,
              bool privateLine);

} // namespace ChatCellFrames

class ChatListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int LineRole = Qt::UserRole + 1;

    explicit ChatListModel(int32_t list, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    ChatInfoDataPtr line(int row) const;

    // Brings the rows in line with the store's list: lines appended at the end and dropped at
    // the front are inserted and removed as such (the other rows keep their layout); any other
    // change resets the rows.
    void sync();

private:
    int32_t m_list;
    QList<ChatInfoDataPtr> m_rows;
};

class ChatCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ChatCellDelegate(QObject *parent = nullptr);

    // Whether own lines show their partner (the panel's private tab).
    void setPrivateTab(bool privateTab) { m_privateTab = privateTab; }

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The frames of the row at that width, as the delegate draws it.
    ChatCellFrames::Frames frames(const ChatInfoData &data, int rowWidth) const;
    // The thumbnail of a picture address once loaded; null before (the row then shows a plain
    // box and asks for it once).
    QImage thumbnail(const QString &address) const { return m_thumbnails.value(address); }

private:
    void requestThumbnail(const QString &address, QWidget *viewport) const;

    // Thumbnails kept: the newest few hundred.
    static constexpr int MaxThumbnails = 300;
    bool m_privateTab = false;
    mutable QHash<QString, QImage> m_thumbnails;
    mutable QHash<QString, bool> m_requested;
};
