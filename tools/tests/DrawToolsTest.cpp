/*
 * Tests the lottery and the random pick end to end: drawing indexes, turning them into a JSON
 * payload, reading a payload back, and laying out the windows that show candidates and winners.
 * Candidates reach the models through the shared ToolBoxDataManager, so a test that draws from a
 * class installs it before it makes the model or window. Result windows take a model already
 * filled from a payload and need no class. The two tools share their base behaviour, and many
 * cases run both to pin down where they differ in pitch, texts and buttons.
 */
#include "platform/Localized.h"
#include "roomstate/RoomState.h"
#include "tools/LotteryMainWindowController.h"
#include "tools/LotteryResultWindowController.h"
#include "tools/LotteryStuResultWindowController.h"
#include "tools/LotteryStuWindowController.h"
#include "tools/SelectMainWindowController.h"
#include "tools/SelectResultWindowController.h"
#include "tools/SelectStuWindowController.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/CustomButton.h"
#include "ui/LotteryEmptyWindowController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Values written to m_role. The snapshot test relies on 0 being kept as a candidate while 1 and 4
// are left out.
constexpr int32_t TeacherRole = 1;
constexpr int32_t AssistantRole = 4;
constexpr int32_t StudentRole = 0;

// The tools' user list with these users (id, name, role).
void setClass(const std::vector<std::tuple<int64_t, std::string, int32_t>> &users)
{
    ToolBoxDataManager::UserList list;
    for (const auto &[id, name, role] : users) {
        UserInfo info;
        info.m_userId = id;
        info.m_name = name;
        info.m_role = role;
        list.append(RoomUserInfo::userInfoWithData(&info));
    }
    // Replaces the whole list in the shared manager. Call it before constructing the model or
    // window under test, as the tests here do.
    ToolBoxDataManager::sharedInstance()->setUserList(list);
}

// n students named s1 … sn with ids 101 …
void setStudents(int n)
{
    // For n = 3 this gives (101, s1), (102, s2), (103, s3); for n = 0 the loop does not run and
    // the class is empty.
    std::vector<std::tuple<int64_t, std::string, int32_t>> users;
    for (int i = 0; i < n; ++i)
        users.emplace_back(101 + i, "s" + std::to_string(i + 1), StudentRole);
    setClass(users);
}

// Positions come in the order of userViews(), so comparing the list checks the tile order as well
// as the placement. QWidget::pos() is relative to the tile's parent, not to the screen.
QList<QPoint> tilePositions(const DrawWindowBase &window)
{
    QList<QPoint> positions;
    for (LotteryUserView *tile : window.userViews())
        positions.append(tile->pos());
    return positions;
}

// There is no SetUp: each test builds the class it needs.
class DrawToolsTest : public ::testing::Test
{
protected:
    // The manager outlives a single test, so the user list and both started flags are reset here.
    // GoogleTest also runs this after a failed ASSERT, which keeps one failure from leaking state
    // into the next test.
    void TearDown() override
    {
        ToolBoxDataManager::sharedInstance()->setUserList({});
        ToolBoxDataManager::sharedInstance()->setLotteryStarted(false);
        ToolBoxDataManager::sharedInstance()->setSelectSrarted(false);
    }
};

} // namespace

// The draw gives min(k, n) distinct indexes below n, and nothing for k ≤ 0 or no candidates;
// it ends even with a source that always gives the same number.
TEST_F(DrawToolsTest, TheDrawTakesDistinctIndexesAndAlwaysEnds)
{
    // The sizes cover both limits: 3 out of 2 candidates is cut to 2, and a count of -2 gives 0
    // just like a count of 0.
    struct
    {
        int64_t candidates, count, size;
    } cases[] = {{2, 3, 2}, {5, 1, 1}, {5, 5, 5}, {0, 3, 0}, {4, 0, 0}, {4, -2, 0}, {1, 1, 1}};
    for (const auto &c : cases) {
        const QList<int> drawn = DrawDataModel::randomSet(c.candidates, c.count);
        EXPECT_EQ(drawn.size(), c.size) << c.candidates << " " << c.count;
        // A set drops repeats, so equal sizes prove that no index was drawn twice.
        QSet<int> distinct(drawn.begin(), drawn.end());
        EXPECT_EQ(distinct.size(), drawn.size());
        for (int index : drawn)
            EXPECT_TRUE(index >= 0 && index < c.candidates);
    }
    // A draw that simply retried on a repeat would never finish with this source. The test fixes
    // the first index and the full set, but not the order of the other five.
    const QList<int> stuck = DrawDataModel::randomSet(6, 6, [] { return 7u; });
    EXPECT_EQ(QSet<int>(stuck.begin(), stuck.end()), (QSet<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(stuck.first(), 1); // 7 mod 6
}

// The snapshot holds the students only, in list order, ids as signed decimal text; the payload
// made from drawn indexes is an indented JSON array of {"name", "id"} in the drawn order.
TEST_F(DrawToolsTest, TheSnapshotAndThePayload)
{
    // Staff stand between the students, so the expected list shows both the filtering and the kept
    // order. The negative id checks that the sign survives the conversion to text.
    setClass({{1, "王老师", TeacherRole},
              {12, "小明", StudentRole},
              {2, "助教", AssistantRole},
              {-5, "负号", StudentRole},
              {13, "小红", StudentRole}});
    LotteryDataModel model;
    EXPECT_EQ(model.lotteryUserList(),
              (QList<DrawDataModel::Entry>{{"小明", "12"}, {"负号", "-5"}, {"小红", "13"}}));
    EXPECT_EQ(model.lotteryNum(), 1);
    EXPECT_TRUE(model.stuResultList().isEmpty());
    EXPECT_TRUE(model.realResult().isEmpty());

    // With three candidates, index 2 is 小红, index 0 is 小明, and 7 names nobody, so it is skipped
    // rather than read past the end.
    model.getRealResult({2, 0, 7});
    EXPECT_EQ(model.stuResultList(), (QList<DrawDataModel::Entry>{{"小红", "13"}, {"小明", "12"}}));
    // Qt's compact JSON has no line breaks, so a newline shows the indented form. The content is
    // compared after parsing, which keeps the test independent of spacing and key order.
    EXPECT_TRUE(model.realResult().contains('\n'));
    const QJsonArray array = QJsonDocument::fromJson(model.realResult().toUtf8()).array();
    EXPECT_EQ(array,
              (QJsonArray{QJsonObject{{"name", "小红"}, {"id", "13"}},
                          QJsonObject{{"name", "小明"}, {"id", "12"}}}));

    setClass({{1, "王老师", TeacherRole}});
    SelectDataModel teachersOnly;
    EXPECT_TRUE(teachersOnly.selectUserList().isEmpty());
    // A draw from no candidates is an empty index list; it must still go through getRealResult
    // without trouble.
    teachersOnly.getRealResult(DrawDataModel::randomSet(0, 1));
    EXPECT_EQ(QJsonDocument::fromJson(teachersOnly.realResult().toUtf8()).array(), QJsonArray());
}

// A received payload: an array sets the result and the number to draw; anything else leaves
// the model as made; entries beyond the largest draw are not kept; ids that are missing or not
// numbers match nobody; all 64 bits of an id count.
TEST_F(DrawToolsTest, AReceivedPayloadAndWhoWon)
{
    // An empty array is still an array, so it sets the number to 0, while unreadable text or a
    // single object keeps the initial 1. An entry without a name still counts as a result.
    struct
    {
        const char *payload;
        int64_t count;
        int64_t results;
    } cases[] = {
        {R"([{"name":"小明","id":"12"},{"name":"小红","id":"13"}])", 2, 2},
        {"[]", 0, 0},
        {"not json", 1, 0},
        {R"({"name":"小明","id":"12"})", 1, 0},
        {"", 1, 0},
        {R"([{"id":"12"}])", 1, 1},
    };
    for (const auto &c : cases) {
        LotteryDataModel model;
        model.resultDataFromInfo(QString::fromUtf8(c.payload));
        EXPECT_EQ(model.lotteryNum(), c.count) << c.payload;
        EXPECT_EQ(model.resultCount(), c.results) << c.payload;
    }

    // The list must stay longer than LargestResult, or the cap would not be exercised.
    QJsonArray many;
    for (int i = 0; i < 10000; ++i)
        many.append(QJsonObject{{"name", QString::number(i)}, {"id", QString::number(i)}});
    LotteryDataModel large;
    large.resultDataFromInfo(QString::fromUtf8(QJsonDocument(many).toJson()));
    EXPECT_EQ(large.resultCount(), DrawDataModel::LargestResult);

    // This is 4294967308, whose low 32 bits are 12. An id cut to 32 bits would wrongly make user
    // 12 a winner.
    const int64_t high = (int64_t(1) << 32) + 12;
    LotteryDataModel won;
    // One entry has no id, one has text that is not a number, and the last holds 13 as a JSON
    // number instead of text, which must match too. The line break inside the raw string is plain
    // JSON whitespace.
    won.resultDataFromInfo(QStringLiteral(R"([{"name":"a","id":"%1"},{"name":"b"},
        {"name":"c","id":"x"},{"name":"d","id":13}])")
                               .arg(high));
    EXPECT_TRUE(won.isWinner(high));
    EXPECT_FALSE(won.isWinner(12));
    EXPECT_TRUE(won.isWinner(13));
    // Guards against a missing or unreadable id being taken as 0 and matching user 0.
    EXPECT_FALSE(won.isWinner(0));
    LotteryDataModel nobody;
    nobody.resultDataFromInfo("[]");
    EXPECT_FALSE(nobody.isWinner(12));
}

// The draw window's tiles: four columns from the top, the content at least as tall as the
// scroll view; the pick's pitch is 117 × 51 from x = 1.
TEST_F(DrawToolsTest, TilesFillFourColumnsFromTheTop)
{
    // The lottery's pitch is 126 × 60 from x = 10: the fourth tile is at 10 + 3 × 126 = 388, the
    // fifth wraps to (10, 60) and the ninth to (10, 120).
    struct
    {
        bool pick;
        int students;
        QList<QPoint> positions;
    } cases[] = {
        {false, 5, {{10, 0}, {136, 0}, {262, 0}, {388, 0}, {10, 60}}},
        {false,
         9,
         {{10, 0},
          {136, 0},
          {262, 0},
          {388, 0},
          {10, 60},
          {136, 60},
          {262, 60},
          {388, 60},
          {10, 120}}},
        {true, 5, {{1, 0}, {118, 0}, {235, 0}, {352, 0}, {1, 51}}},
    };
    for (const auto &c : cases) {
        setStudents(c.students);
        std::unique_ptr<DrawMainWindowBase> window;
        if (c.pick)
            window = std::make_unique<SelectMainWindowController>();
        else
            window = std::make_unique<LotteryMainWindowController>();
        EXPECT_EQ(tilePositions(*window), c.positions) << c.students;
        EXPECT_GE(window->documentView()->height(), window->scrollView()->height());
        // The width is the last column's right edge plus the left margin again: 388 + 116 + 10 =
        // 514 for the lottery, 352 + 116 + 1 = 469 for the pick.
        EXPECT_EQ(window->scrollView()->width(), c.pick ? 469 : 514);
        for (LotteryUserView *tile : window->userViews()) {
            EXPECT_EQ(tile->size(), QSize(116, 50));
            // The lottery's tiles offer the strike-out button and the pick's do not. isHidden() is
            // used because isVisible() would be false for both while the window has not been
            // shown.
            EXPECT_EQ(tile->button()->isHidden(), c.pick);
        }
        EXPECT_TRUE(window->emptyView()->isHidden());
    }
}

// Plus stops at the candidates, minus at 1; striking out rebuilds the tiles in the new order
// and lowers the number to draw past the candidates; the last one cannot go; with nobody every
// button is off.
TEST_F(DrawToolsTest, CountButtonsAndStrikeOut)
{
    setStudents(3);
    LotteryMainWindowController window;
    EXPECT_FALSE(window.delButton()->isEnabled());
    EXPECT_TRUE(window.addButton()->isEnabled());
    EXPECT_TRUE(window.startButton()->isEnabled());
    // Two clicks raise the number from 1 to 3, the number of candidates.
    window.addButton()->click();
    window.addButton()->click();
    EXPECT_EQ(window.model()->lotteryNum(), 3);
    EXPECT_FALSE(window.addButton()->isEnabled());
    // A disabled button ignores click(), so the handler is called directly to check that it keeps
    // the limit itself.
    window.addButtonClick();
    EXPECT_EQ(window.model()->lotteryNum(), 3);
    EXPECT_EQ(window.numButton()->text(), "3");

    // Strikes out s2. Two candidates remain, so the number to draw falls from 3 to 2.
    window.userViews().at(1)->button()->click();
    EXPECT_EQ(window.model()->lotteryNum(), 2);
    EXPECT_EQ(window.numButton()->text(), "2");
    QStringList names;
    // The tiles are fetched again because striking out rebuilds them; do not keep pointers to
    // tiles across such a click.
    for (LotteryUserView *tile : window.userViews())
        names.append(tile->name());
    EXPECT_EQ(names, (QStringList{"s1", "s3"}));
    // Index 1 is s3 by now. With s1 alone, 1 is both the lowest and the highest number, so plus
    // and minus are both off.
    window.userViews().at(1)->button()->click();
    ASSERT_EQ(window.userViews().size(), 1);
    EXPECT_EQ(window.userViews().at(0)->name(), "s1");
    EXPECT_FALSE(window.addButton()->isEnabled());
    EXPECT_FALSE(window.delButton()->isEnabled());

    // The last candidate stays in the list, and a notice window opens instead.
    window.userViews().at(0)->button()->click();
    EXPECT_EQ(window.model()->lotteryUserList().size(), 1);
    ASSERT_TRUE(window.emptyWindow());
    EXPECT_TRUE(window.emptyWindow()->isVisible());
    EXPECT_EQ(window.emptyWindow()->message(), Localized::string("抽奖人数不能为空"));

    setStudents(0);
    SelectMainWindowController empty;
    EXPECT_FALSE(empty.emptyView()->isHidden());
    EXPECT_FALSE(empty.addButton()->isEnabled() || empty.delButton()->isEnabled()
                 || empty.startButton()->isEnabled());
    // With one candidate the number is fixed at 1, but the draw itself can still start.
    setStudents(1);
    SelectMainWindowController one;
    EXPECT_FALSE(one.addButton()->isEnabled() || one.delButton()->isEnabled());
    EXPECT_TRUE(one.startButton()->isEnabled());
}

// Result windows: one winner is one centred selected tile; three are two columns from the top.
TEST_F(DrawToolsTest, ResultTilesAreCentredOrInTwoColumns)
{
    auto three = std::make_shared<LotteryDataModel>();
    three->resultDataFromInfo(
        R"([{"name":"a","id":"1"},{"name":"b","id":"2"},{"name":"c","id":"3"}])");
    LotteryResultWindowController lottery("LotteryResultWindowController", three);
    // Same pitch as the lottery's draw window, but the third tile already wraps to the second row.
    EXPECT_EQ(tilePositions(lottery), (QList<QPoint>{{10, 0}, {136, 0}, {10, 60}}));
    for (LotteryUserView *tile : lottery.userViews())
        EXPECT_TRUE(tile->selected() && tile->button()->isHidden());

    auto pickThree = std::make_shared<SelectDataModel>();
    pickThree->resultDataFromInfo(
        R"([{"name":"a","id":"1"},{"name":"b","id":"2"},{"name":"c","id":"3"}])");
    SelectResultWindowController pick("SelectResultWindowController", pickThree);
    EXPECT_EQ(tilePositions(pick), (QList<QPoint>{{1, 0}, {118, 0}, {1, 51}}));
    EXPECT_TRUE(pick.allSeatButton() && pick.allSeatButton()->isEnabled());

    auto one = std::make_shared<LotteryDataModel>();
    one->resultDataFromInfo(R"([{"name":"a","id":"1"}])");
    LotteryResultWindowController single("LotteryResultWindowController", one);
    ASSERT_EQ(single.userViews().size(), 1);
    const QWidget *content = single.documentView();
    // QRect::center() rounds down for an even width. In a content 262 wide, a centred 116 wide
    // tile spans 73 to 188, and its centre is 130, which is 262 / 2 - 1.
    EXPECT_EQ(single.userViews().at(0)->geometry().center().x(), content->width() / 2 - 1);
    EXPECT_TRUE(single.userViews().at(0)->selected());
    // Two columns follow the same sum as four: 136 + 116 + 10 = 262 and 118 + 116 + 1 = 235.
    EXPECT_EQ(lottery.scrollView()->width(), 262);
    EXPECT_EQ(pick.scrollView()->width(), 235);
}

// The student's result message: the winner's text in its colour, the other text in white; the
// pick's own texts. Names are plain text, shortened at the tail.
TEST_F(DrawToolsTest, TheStudentsResultMessage)
{
    // The payload below names user 12 as the sole winner, so 13 and 14 get the losing texts. An
    // invalid QColor() marks the cases whose colour is not checked.
    struct
    {
        bool pick;
        int64_t me;
        const char *key;
        QColor colour;
    } cases[] = {
        {false, 12, "恭喜您，中奖啦！", QColor(254, 111, 80)},
        {false, 13, "很遗憾，未中奖", Qt::white},
        {true, 12, "恭喜您，被抽中了", QColor()},
        {true, 14, "您未被抽中", QColor()},
    };
    for (const auto &c : cases) {
        // The same model type serves both looks; the DrawLook passed to the window decides the
        // texts.
        auto model = std::make_shared<SelectDataModel>();
        model->resultDataFromInfo(R"([{"name":"<b>小明</b>同学的名字很长很长","id":"12"}])");
        // The window is not handed this state, although its text depends on the user id set here.
        // Keep the state set before the window is made, and declared ahead of it so that it is
        // destroyed after it.
        RoomState state;
        state.setMyUserId(c.me);
        std::unique_ptr<DrawStuResultWindow> window;
        if (c.pick)
            window = std::make_unique<DrawStuResultWindow>(
                "SelectStuResultWindowController", DrawLook::randomPick(), model, nullptr);
        else
            window = std::make_unique<DrawStuResultWindow>(
                "LotteryStuResultWindowController", DrawLook::lottery(), model, nullptr);
        EXPECT_EQ(window->remindLabel()->text(), Localized::string(c.key));
        if (c.colour.isValid()) {
            EXPECT_EQ(window->remindLabel()->palette().color(QPalette::WindowText), c.colour)
                << c.key;
        }
        ASSERT_EQ(window->userViews().size(), 1);
        QLabel *name = window->userViews().at(0)->label();
        // The name carries markup on purpose: as plain text its tags stay visible characters. It
        // is also too long for the tile, so the label's text ends in the ellipsis character
        // U+2026.
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
        EXPECT_TRUE(name->text().startsWith("<b>小明"));
        EXPECT_TRUE(name->text().endsWith(QChar(0x2026)));
    }
}
