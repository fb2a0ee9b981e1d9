/*
 * Shows the chat lines held by ChatDataManager as rows of an item view. ChatListModel mirrors one
 * of the store's lists, and sync() turns the difference between its rows and that list into
 * removals, insertions or a reset. For painting, the delegate measures the texts, has
 * ChatCellFrames::layout() compute rectangles relative to the row, and draws into them. Thumbnails
 * are fetched when a row is first painted without one; the finished load caches the picture and
 * asks the view to paint again.
 */
#include "chat/ChatCells.h"

#include "chat/ChatDataManager.h"
#include "chat/ChatPictureLoader.h"
#include "platform/Localized.h"
#include "ui/SystemFont.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

const QColor OtherBubble = QColor::fromRgbF(0.30859375f, 0.328125f, 0.3984375f);
const QColor OwnBubble = QColor::fromRgbF(0.17578125f, 0.58984375f, 0.9765625f);
const QColor NoticeText = QColor::fromRgbF(0.66015625f, 0.67578125f, 0.69921875f);
const QColor NameColour(169, 173, 179);
constexpr int BroadMargin = 10;

// Built on first use and then shared by measuring in frames() and drawing in paint(); the widths
// fit only while both use the same font.
const QFont &cellFont()
{
    static const QFont font = SystemFont::systemFontOfSize(12);
    return font;
}

// Where a row is drawn: the list's viewport.
QWidget *viewportOf(const QWidget *widget)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(widget))
        return view->viewport();
    return const_cast<QWidget *>(widget);
}

// Null when the index is invalid or belongs to another kind of model, such as a proxy. sizeHint()
// then falls back to its default height and paint() draws nothing.
const ChatListModel *modelOf(const QModelIndex &index)
{
    return qobject_cast<const ChatListModel *>(index.model());
}

} // namespace

namespace ChatCellFrames {

QString shownName(const QString &name)
{
    return name.size() > NameChars ? name.left(NameChars) + QStringLiteral("...") : name;
}

// Pure geometry: the widths are measured by the caller, and all rectangles are relative to the
// row's top left corner.
Frames layout(const ChatInfoData &data,
              int rowWidth,
              int nameWidth,
              int timeWidth,
              int textWidth,
              bool privateLine)
{
    Frames f;
    const int nameHeight = std::max(1, data.nameHeight);
    const int top = TopMargin;
    const int nameBottom = top + nameHeight;
    const int h = std::max(ChatDataManager::MinTextHeight, data.textHeight);
    const int tw = data.chatContent.isEmpty() ? 0 : textWidth;
    if (data.isSelf) {
        // The header of an own line is built from right to left. With rowWidth 300, nameWidth 50,
        // timeWidth 30 and a private line, sideRight starts at 265, name at 205, sideLeft at 185
        // and time at 149. Without the private marks side is 0, and the empty rectangles tell
        // paint() to skip them.
        const int side = privateLine ? 20 : 0;
        f.sideRight = QRect(rowWidth - 15 - side, top, side, nameHeight);
        f.name = QRect(f.sideRight.x() - nameWidth - 10, top, nameWidth + 10, nameHeight);
        f.sideLeft = QRect(f.name.x() - side, top, side, nameHeight);
        f.time = QRect(f.sideLeft.x() - timeWidth - 6, top, timeWidth, nameHeight);
        if (data.isImageType) {
            // The bubble leaves 6 pixels around the picture on the left, right and top, and 2
            // below.
            f.thumbnail = QRect(219, nameBottom + 12, ThumbnailWidth, ThumbnailHeight);
            f.bubble = QRect(213, nameBottom + 6, ThumbnailWidth + 12, ThumbnailHeight + 8);
        } else {
            // For tw = 100 the text is 104 wide and the bubble 139, with 15 to the left of the
            // text and 20 to the right. Lines of others mirror this: 20 on the left, 15 on the
            // right.
            f.text = QRect(OwnRowWidth - tw - 21 - 5, nameBottom + 12, tw + 4, h);
            f.bubble
                = QRect(OwnRowWidth - tw - 35 - 6, nameBottom + 6, f.text.width() + 35, h + 12);
        }
    } else {
        f.name = QRect(15, top, nameWidth + 12, nameHeight);
        // QRect::right() is the last pixel inside, so 1 is added before the gap of 6. A nameWidth
        // of 50 puts the time at 83.
        f.time = QRect(f.name.right() + 1 + 6, top, timeWidth, nameHeight);
        if (data.isImageType) {
            f.thumbnail = QRect(20, nameBottom + 12, ThumbnailWidth, ThumbnailHeight);
            f.bubble = QRect(14, nameBottom + 6, ThumbnailWidth + 12, ThumbnailHeight + 8);
        } else {
            f.text = QRect(32, nameBottom + 12, tw + 4, h);
            f.bubble = QRect(12, nameBottom + 6, f.text.width() + 35, h + 12);
        }
    }
    return f;
}

} // namespace ChatCellFrames

// --- model -------------------------------------------------------------------------------------

ChatListModel::ChatListModel(int32_t list, QObject *parent)
    : QAbstractListModel(parent)
    , m_list(list)
{
    sync();
}

int ChatListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChatListModel::data(const QModelIndex &index, int role) const
{
    const ChatInfoDataPtr row = line(index.row());
    if (!row)
        return {};
    if (role == Qt::AccessibleTextRole || role == Qt::DisplayRole) {
        QString text;
        for (const ChatContentItem &item : row->chatContent) {
            if (item.kind == ChatContentItem::Text || item.kind == ChatContentItem::LineBreak)
                text += item.value;
        }
        // The delegate paints the text itself, so the display role stays empty; the accessible
        // text gives name and words, leaving out other content items.
        return role == Qt::DisplayRole ? QVariant() : QVariant(row->userName + ": " + text);
    }
    return {};
}

ChatInfoDataPtr ChatListModel::line(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row] : nullptr;
}

// Keeps the view's position where possible by reporting small changes. Rows A B C D against a
// store of C D E give dropped 2 and kept 2: rows 0 to 1 are removed, then row 2 is inserted. Lines
// are compared as pointers, so a line changed in place causes no signal here.
void ChatListModel::sync()
{
    ChatDataManager *store = ChatDataManager::sharedInstanced();
    const QList<ChatInfoDataPtr> &now
        = m_list == ChatDataManager::PrivateList ? store->priChatArray() : store->pubChatArray();
    // Lines dropped at the front: the first line now is further down the rows.
    qsizetype dropped = 0;
    if (!now.isEmpty()) {
        // Gives -1 when the store's first line is not among the rows, which leads to the reset
        // below.
        dropped = m_rows.indexOf(now.first());
    } else {
        dropped = m_rows.size();
    }
    bool appendOnly = dropped >= 0;
    const qsizetype kept = appendOnly ? m_rows.size() - dropped : 0;
    // More rows kept than the store has means lines went from the end. This also keeps now[i] in
    // range in the loop that follows.
    if (appendOnly && kept > now.size())
        appendOnly = false;
    for (qsizetype i = 0; appendOnly && i < kept; ++i)
        appendOnly = m_rows[dropped + i] == now[i];
    if (!appendOnly) {
        beginResetModel();
        m_rows = now;
        endResetModel();
        return;
    }
    if (dropped > 0) {
        // Qt takes the last row inclusively, hence the -1. The removal must finish first, because
        // the insertion below counts from the shortened rows.
        beginRemoveRows(QModelIndex(), 0, int(dropped) - 1);
        m_rows.remove(0, dropped);
        endRemoveRows();
    }
    if (now.size() > m_rows.size()) {
        beginInsertRows(QModelIndex(), int(m_rows.size()), int(now.size()) - 1);
        m_rows.append(now.mid(m_rows.size()));
        endInsertRows();
    }
}

// --- delegate ----------------------------------------------------------------------------------

ChatCellDelegate::ChatCellDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

QSize ChatCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ChatListModel *model = modelOf(index);
    const ChatInfoDataPtr line = model ? model->line(index.row()) : nullptr;
    const int height = line && line->cellHeight > 0 ? line->cellHeight : 100;
    return QSize(option.rect.width(), height);
}

ChatCellFrames::Frames ChatCellDelegate::frames(const ChatInfoData &data, int rowWidth) const
{
    const QFontMetrics metrics(cellFont());
    const bool privateLine = m_privateTab && data.isSelf && !data.toUserName.isEmpty();
    // Must choose the same name as paint() does, or the measured width will not fit the drawn
    // text. On the private tab an own line shows whom it went to.
    const QString name = data.isSelf ? (m_privateTab ? data.toUserName : data.userName)
                                     : ChatCellFrames::shownName(data.userName);
    const int nameWidth = std::min(200, metrics.horizontalAdvance(name));
    const int timeWidth = metrics.horizontalAdvance(data.sendTime);
    int textWidth = 0;
    if (!data.isImageType) {
        QTextDocument *doc = ChatDataManager::textDocument(data);
        textWidth = int(std::ceil(doc->idealWidth()));
    }
    return ChatCellFrames::layout(data, rowWidth, nameWidth, timeWidth, textWidth, privateLine);
}

void ChatCellDelegate::requestThumbnail(const QString &address, QWidget *view) const
{
    // Marked before the load starts, so repeated painting asks once. A picture that fails stays
    // marked and is not asked for again until the marks are cleared.
    if (m_requested.contains(address))
        return;
    // At the limit both tables are emptied together; rows still visible then request their
    // pictures again when painted.
    if (m_requested.size() >= MaxThumbnails) {
        m_requested.clear();
        m_thumbnails.clear();
    }
    m_requested.insert(address, true);
    // Becomes null if the view is destroyed before the picture arrives.
    QPointer<QWidget> target(view);
    auto *self = const_cast<ChatCellDelegate *>(this);
    ChatPictureLoader::loadPicture(address, self, [self, address, target](const QImage &image) {
        if (image.isNull())
            return;
        // Kept small: a thumbnail is drawn 80 x 60.
        self->m_thumbnails.insert(
            address,
            image.scaled(QSize(ChatCellFrames::ThumbnailWidth, ChatCellFrames::ThumbnailHeight) * 2,
                         Qt::KeepAspectRatio,
                         Qt::SmoothTransformation));
        if (target)
            target->update();
    });
}

void ChatCellDelegate::paint(QPainter *painter,
                             const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const ChatListModel *model = modelOf(index);
    const ChatInfoDataPtr line = model ? model->line(index.row()) : nullptr;
    if (!line)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(option.rect.topLeft());
    painter->setFont(cellFont());
    const int width = option.rect.width();

    if (line->kind != ChatInfoData::Message) {
        // An announcement or a notice: its text in a rounded bubble as wide as the text (with
        // 15 on each side), centred on the row.
        QTextDocument *doc = ChatDataManager::textDocument(*line);
        // In a row 300 wide the text gets at most 250, which makes the bubble 280 wide and leaves
        // the margin of 10 on each side.
        const qreal textWidth
            = std::min<qreal>(doc->idealWidth() + 5, width - 2 * BroadMargin - 30);
        const QRectF band(
            (width - textWidth - 30) / 2, 4, textWidth + 30, std::max(0, line->cellHeight - 8));
        QPainterPath path;
        path.addRoundedRect(band, 10.5, 10.5);
        painter->fillPath(path, OtherBubble);
        painter->translate(band.x() + 15, band.y() + (band.height() - doc->size().height()) / 2);
        doc->drawContents(painter);
        painter->restore();
        return;
    }

    const ChatCellFrames::Frames f = frames(*line, width);
    const QString name = line->isSelf ? (m_privateTab ? line->toUserName : line->userName)
                                      : ChatCellFrames::shownName(line->userName);
    // Outside text is drawn as the characters it is.
    painter->setPen(NameColour);
    painter->drawText(f.name, Qt::AlignCenter | Qt::TextSingleLine, name);
    painter->drawText(
        f.time, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line->sendTime);
    if (!f.sideLeft.isEmpty()) {
        painter->drawText(
            f.sideLeft, Qt::AlignLeft | Qt::AlignVCenter, Localized::string("chat.to"));
        painter->drawText(
            f.sideRight, Qt::AlignRight | Qt::AlignVCenter, Localized::string("chat.private"));
    }
    QPainterPath bubble;
    bubble.addRoundedRect(f.bubble, 8, 8);
    // Only own text gets the own colour; a picture line has the other bubble whoever sent it.
    painter->fillPath(bubble, line->isSelf && !line->isImageType ? OwnBubble : OtherBubble);
    if (line->isImageType) {
        const QString small = line->smallPicture();
        const QImage picture = thumbnail(small);
        if (picture.isNull()) {
            painter->fillRect(f.thumbnail, QColor(60, 66, 77));
            if (!small.isEmpty())
                requestThumbnail(small, viewportOf(option.widget));
        } else {
            const QImage scaled
                = picture.scaled(f.thumbnail.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // Centres a picture that does not fill the frame: one scaled to 30 x 60 in a frame of
            // 80 x 60 is moved 25 to the right.
            painter->drawImage(f.thumbnail.x() + (f.thumbnail.width() - scaled.width()) / 2,
                               f.thumbnail.y() + (f.thumbnail.height() - scaled.height()) / 2,
                               scaled);
        }
    } else {
        // Undone after the text, so that the marks below are placed from the row's corner again.
        painter->save();
        painter->translate(f.text.topLeft());
        ChatDataManager::textDocument(*line)->drawContents(
            painter, QRectF(0, 0, f.text.width(), f.text.height()));
        painter->restore();
    }
    if (line->sending) {
        // A line whose answer is late: a grey mark beside its bubble until the class answers.
        const QRect mark(f.bubble.x() - 22, f.bubble.center().y() - 8, 16, 16);
        painter->setBrush(QColor(170, 170, 170));
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(mark);
        painter->setPen(Qt::white);
        painter->drawText(mark, Qt::AlignCenter, QStringLiteral("…"));
    }
    if (line->sendFailed) {
        // A line the service refused: a red mark beside its bubble.
        const QRect mark(f.bubble.x() - 22, f.bubble.center().y() - 8, 16, 16);
        // Placed exactly like the grey mark, so it covers that one if both flags are set.
        painter->setBrush(QColor(240, 75, 75));
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(mark);
        painter->setPen(Qt::white);
        painter->drawText(mark, Qt::AlignCenter, QStringLiteral("!"));
    }
    painter->restore();
}
