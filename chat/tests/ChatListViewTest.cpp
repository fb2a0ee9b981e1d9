#include "chat/ChatCells.h"
#include "chat/ChatDataManager.h"
#include "chat/ChatListView.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextDocument>

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// A delegate that notes which rows it was asked to draw.
class NotingDelegate : public ChatCellDelegate
{
public:
    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        drawn.append(index.row());
        ChatCellDelegate::paint(painter, option, index);
    }
    mutable QList<int> drawn;
};

// A public list of lines with given cell heights, shown in a list 320 wide.
class ChatListViewTest : public ::testing::Test
{
protected:
    void SetUp() override { store()->clearChatArray(ChatDataManager::PublicList); }
    void TearDown() override { store()->clearChatArray(ChatDataManager::PublicList); }

    static ChatDataManager *store() { return ChatDataManager::sharedInstanced(); }
    static ChatInfoDataPtr add(int cellHeight)
    {
        ChatInfoDataPtr line = ChatDataManager::chatInfoDataByMsg(QStringLiteral("通知"));
        line->cellHeight = cellHeight;
        store()->appendChatData(ChatDataManager::PublicList, line);
        return line;
    }
    QList<int> tops() const
    {
        QList<int> out;
        for (int row = 0; row < model.rowCount(); ++row)
            out.append(list.visualRect(model.index(row)).top() + list.verticalScrollBar()->value());
        return out;
    }

    ChatListModel model{ChatDataManager::PublicList};
    ChatListView list;
};

} // namespace

TEST_F(ChatListViewTest, RowsFollowOneAnotherAsLinesArriveAndLeave)
{
    list.setModel(&model);
    const ChatInfoDataPtr first = add(40);
    const ChatInfoDataPtr second = add(0); // not measured yet: shown 100 high
    add(60);
    model.sync();
    EXPECT_EQ(tops(), QList<int>({0, 40, 140}));
    EXPECT_EQ(list.contentHeight(), 200);

    // New lines at the end, then the oldest two dropped at the front: inserted and removed rows,
    // no reset, and the rows that stay keep their order and heights.
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    add(30);
    add(50);
    model.sync();
    EXPECT_EQ(tops(), QList<int>({0, 40, 140, 200, 230}));
    store()->removeChatData(ChatDataManager::PublicList, first);
    store()->removeChatData(ChatDataManager::PublicList, second);
    model.sync();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(tops(), QList<int>({0, 60, 90}));
    EXPECT_EQ(list.contentHeight(), 140);

    // Any other change lays the rows out from the start.
    store()->clearChatArray(ChatDataManager::PublicList);
    add(70);
    model.sync();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(tops(), QList<int>({0}));
    EXPECT_EQ(list.contentHeight(), 70);
}

TEST_F(ChatListViewTest, OnlyTheRowsInViewAreDrawnAndPointsFindTheirRow)
{
    auto *delegate = new NotingDelegate;
    list.setItemDelegate(delegate);
    list.setModel(&model);
    list.resize(320, 300);
    for (int i = 0; i < 500; ++i)
        add(72);
    model.sync();
    list.show();
    list.scrollToBottom();
    EXPECT_EQ(list.verticalScrollBar()->value(), 500 * 72 - list.viewport()->height());

    delegate->drawn.clear();
    const QImage shot = list.viewport()->grab().toImage();
    ASSERT_FALSE(delegate->drawn.isEmpty());
    // The rows that meet the viewport, the last one included, and no other.
    const int shown = list.viewport()->height();
    const int firstShown = (500 * 72 - shown) / 72;
    EXPECT_EQ(delegate->drawn.first(), firstShown);
    EXPECT_EQ(delegate->drawn.last(), 499);
    // The last row's band reaches the viewport's bottom; the panel's colour shows beside it.
    EXPECT_NE(shot.pixelColor(160, shown - 8), shot.pixelColor(2, shown - 8));

    struct Case
    {
        int y;
        int row;
    };
    const int offset = list.verticalScrollBar()->value();
    const Case cases[] = {
        {shown - 1, 499},
        {499 * 72 - offset, 499},
        {499 * 72 - offset - 1, 498},
        {shown + 500, -1}, // below the last row
    };
    for (const Case &c : cases)
        EXPECT_EQ(list.indexAt(QPoint(10, c.y)).row(), c.row) << c.y;
    EXPECT_EQ(list.visualRect(model.index(499)),
              QRect(0, 499 * 72 - offset, list.viewport()->width(), 72));
}

// An announcement's bubble is as wide as its text and centred on the row, not a band across it.
TEST_F(ChatListViewTest, AnAnnouncementIsACentredBubbleAsWideAsItsText)
{
    list.setItemDelegate(new ChatCellDelegate);
    list.setModel(&model);
    list.resize(320, 200);
    const ChatInfoDataPtr line = add(40);
    model.sync();
    list.show();
    list.scrollToBottom();
    QCoreApplication::processEvents();
    const QImage shot = list.viewport()->grab().toImage();
    ASSERT_GT(shot.height(), 20);
    const QColor panel = shot.pixelColor(1, 20);
    int left = -1;
    int right = -1;
    for (int x = 0; x < shot.width(); ++x) {
        if (shot.pixelColor(x, 20) != panel) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    ASSERT_GE(left, 0);
    const int textWidth = int(std::ceil(ChatDataManager::textDocument(*line)->idealWidth())) + 5;
    EXPECT_LE(right - left + 1, textWidth + 32);
    EXPECT_GE(right - left + 1, textWidth + 26);
    EXPECT_LE(std::abs((left + right + 1) - list.viewport()->width()), 3);
}
