/*
 * Checks the drop-down list that offers page numbers or zoom steps: its height, which callback a
 * choice reaches, and how the row under the pointer is lit. A small host widget holds the list and
 * records the reported choices. The list takes its mode and items first and shows them on
 * reloadTableViewData(); after that, tests select table rows or pass in pointer positions
 * directly.
 */
#include "documents/PageSettingView.h"
#include "platform/Localized.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <vector>

#include <gtest/gtest.h>

namespace {

// A view that presents the list as a drop-down and keeps what it reports.
class ListHost : public QWidget
{
public:
    ListHost()
    {
        resize(300, 400);
        list = new PageSettingView(this);
        list->setGeometry(10, 10, 160, 300);
        // Only the page callback is set here. A test that wants zoom choices sets the other one
        // itself, which lets the case without it be tested as well.
        list->setSelectPageNumCallBack([this](int64_t row) { pages.push_back(row); });
    }

    void present(int count, bool zoom)
    {
        QStringList items;
        for (int i = 1; i <= count; ++i)
            items << QString::number(i);
        // Mode and items are set before the reload, which builds the rows from them.
        list->setScaleSelect(zoom);
        list->setArray(items);
        list->reloadTableViewData();
    }

    PageSettingView *list = nullptr;
    std::vector<int64_t> pages;
    std::vector<std::pair<QString, int64_t>> zooms;
};

// The point is in the coordinates of the table's viewport, halfway down the row.
QPoint rowCentre(PageSettingView *list, int row)
{
    QTableWidget *table = list->selectTable();
    return QPoint(20, table->rowViewportPosition(row) + table->rowHeight(row) / 2);
}

} // namespace

TEST(PageSettingViewTest, TheListIsTwelvePointsARowPlusTwentyUpToElevenRows)
{
    // Up to eleven rows the height is 12 a row plus 20, so 11 rows give 152 and an empty list 20.
    // From twelve rows on it stays at 264. Only the table changes size; the list keeps its
    // geometry.
    const struct
    {
        int count;
        int height;
    } cases[] = {{11, 152}, {12, 264}, {0, 20}, {1, 32}, {40, 264}};
    for (const auto &c : cases) {
        ListHost host;
        host.present(c.count, false);
        EXPECT_EQ(host.list->selectTable()->height(), c.height) << c.count;
        EXPECT_EQ(host.list->selectTable()->rowCount(), c.count);
        EXPECT_EQ(host.list->geometry(), QRect(10, 10, 160, 300));
    }
}

TEST(PageSettingViewTest, AChoiceReachesTheCallbackOfItsKindOnly)
{
    ListHost host;
    host.present(5, false);
    host.list->selectTable()->selectRow(3);
    EXPECT_EQ(host.pages, std::vector<int64_t>{3});

    // A zoom choice with only the page callback set calls nothing.
    host.present(5, true);
    host.list->selectTable()->selectRow(1);
    EXPECT_EQ(host.pages, std::vector<int64_t>{3});

    host.list->setSelectPageScaleItemCallBack(
        [&](const QString &title, int64_t row) { host.zooms.emplace_back(title, row); });
    host.list->selectTable()->selectRow(2);
    ASSERT_EQ(host.zooms.size(), 1u);
    // The title comes from the localized zoom names, counted from 1, and not from the items passed
    // in: row 2 reports size3.
    EXPECT_EQ(host.zooms[0].first, Localized::string("doc.scale.size3"));
    EXPECT_EQ(host.zooms[0].second, 2);
    EXPECT_EQ(host.pages.size(), 1u);
}

TEST(PageSettingViewTest, TheRowUnderThePointerLightsUpAndTheGapBelowChangesNothing)
{
    ListHost host;
    host.present(4, false);
    host.list->setSelectNum(2);
    host.list->reloadTableViewData();
    // Counted after the reload above, so that the difference is due to the pointer alone.
    const int reloads = host.list->reloads();

    // The current choice and the hovered row are the same row: the mark and the light.
    host.list->mouseMoved(rowCentre(host.list, 2));
    EXPECT_EQ(host.list->selectIndex(), 2);
    EXPECT_EQ(host.list->reloads(), reloads + 1);
    QWidget *cell = host.list->selectTable()->cellWidget(2, 0);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->findChild<QLabel *>("image")->pixmap().isNull());
    EXPECT_TRUE(cell->styleSheet().contains("224"));
    EXPECT_EQ(cell->findChild<QLabel *>("text")->text(), QStringLiteral("      3"));
    QWidget *other = host.list->selectTable()->cellWidget(1, 0);
    EXPECT_TRUE(other->findChild<QLabel *>("image")->pixmap().isNull());
    EXPECT_TRUE(other->styleSheet().isEmpty());

    // Below the last row: no row, no reload, the light stays where it was.
    host.list->mouseMoved(QPoint(20, host.list->selectTable()->height() - 2));
    EXPECT_LT(host.list->selectIndex(), 0);
    EXPECT_EQ(host.list->reloads(), reloads + 1);
    EXPECT_TRUE(host.list->selectTable()->cellWidget(2, 0)->styleSheet().contains("224"));
}
