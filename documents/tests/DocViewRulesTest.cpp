/*
 * These tests pin the rules in DocViewRules that decide what the document view shows, by calling
 * them directly with no view, room or server. Most tests walk a table of inputs and expected
 * results and print the row's input or label when a check fails. They cover the bar chosen for a
 * role, zoom factors, lenient Base64 text, the flag in the extra info, and the flags and keys that
 * are accepted. The last two meet in thumbnailKey, which gives nothing for a flag that isSafeFlag
 * refuses.
 */
#include "documents/DocViewRules.h"

#include <gtest/gtest.h>

using namespace DocViewRules;

// Neighbouring rows often differ in one flag, so a changed rule shows up against its neighbour.
// Pausing sync, for example, keeps the presenting teacher's full bar but halves its width from 460
// to 230, and showing a whiteboard instead of a document takes away just the page buttons. The
// seven values of the role are positional, in the order given below, so a new field in Role must
// be added to every row.
TEST(DocViewRulesTest, EachRoleSeesItsBarAndPageControls)
{
    // teacherSide, presenter, rostrum, annotationRight, preview, document, sync
    const struct
    {
        const char *who;
        Role role;
        Bar bar;
        int width;
        bool atTop, syncButton, thumbnail, pages, resetTool;
    } cases[] = {
        {"presenting teacher, document",
         {true, true, false, false, false, true, true},
         Bar::Full,
         460,
         false,
         true,
         true,
         true,
         false},
        {"presenting teacher, whiteboard",
         {true, true, false, false, false, false, true},
         Bar::Full,
         460,
         false,
         true,
         true,
         false,
         false},
        {"presenting teacher, sync paused",
         {true, true, false, false, false, true, false},
         Bar::Full,
         230,
         false,
         true,
         true,
         true,
         false},
        {"seated teacher",
         {true, false, true, false, false, true, true},
         Bar::Full,
         420,
         false,
         false,
         true,
         true,
         false},
        {"teacher neither presenting nor seated",
         {true, false, false, false, false, true, true},
         Bar::Viewer,
         190,
         false,
         false,
         true,
         true,
         false},
        {"presenting student, document",
         {false, true, false, false, false, true, true},
         Bar::Student,
         0,
         false,
         false,
         true,
         true,
         false},
        {"presenting student, whiteboard",
         {false, true, false, false, false, false, true},
         Bar::Student,
         0,
         false,
         false,
         true,
         false,
         false},
        {"student without right or preview",
         {false, false, false, false, false, true, true},
         Bar::Viewer,
         180,
         true,
         false,
         false,
         false,
         true},
        {"student with preview only",
         {false, false, false, false, true, true, true},
         Bar::Viewer,
         190,
         false,
         false,
         true,
         true,
         true},
        {"student with the right only",
         {false, false, false, true, false, true, true},
         Bar::Student,
         0,
         false,
         false,
         false,
         false,
         false},
        {"student with right and preview",
         {false, false, false, true, true, true, true},
         Bar::Student,
         0,
         false,
         false,
         true,
         true,
         false},
        {"student with right and preview, whiteboard",
         {false, false, false, true, true, false, true},
         Bar::Student,
         0,
         false,
         false,
         true,
         false,
         false},
    };
    // The checks are EXPECT, not ASSERT, so one wrong field does not hide the other fields or the
    // later rows.
    for (const auto &c : cases) {
        const BarChoice choice = barFor(c.role);
        EXPECT_EQ(choice.bar, c.bar) << c.who;
        EXPECT_EQ(choice.width, c.width) << c.who;
        EXPECT_EQ(choice.atTop, c.atTop) << c.who;
        EXPECT_EQ(choice.syncButton, c.syncButton) << c.who;
        EXPECT_EQ(choice.thumbnailButton, c.thumbnail) << c.who;
        EXPECT_EQ(choice.pageButtons, c.pages) << c.who;
        EXPECT_EQ(choice.resetTool, c.resetTool) << c.who;
    }
    // The zoom controls move left only for the presenter who paused synchronisation.
    EXPECT_TRUE(barFor({true, true, false, false, false, true, true}).scaleAtRight);
    // Differs from the check above in the sync value alone. The next check also has sync off, but
    // its teacher is not presenting, so the controls stay at the right.
    EXPECT_FALSE(barFor({true, true, false, false, false, true, false}).scaleAtRight);
    EXPECT_TRUE(barFor({true, false, true, false, false, true, false}).scaleAtRight);
}

// With a 400 × 400 area and an 800 × 600 page, item 109 gives the width ratio 400 / 800 = 0.5 and
// item 110 the height ratio 400 / 600. Item 108 gives 0.5, the smaller of the two, at which the
// whole page fits. Items 100, 103 and 107 give fixed factors that owe nothing to either size.
TEST(DocViewRulesTest, ZoomFactorsFollowTheItemAndThePageSize)
{
    const struct
    {
        int index;
        double w, h, W, H;
        float factor;
    } cases[] = {
        {108, 400, 400, 800, 600, 0.5f},
        {109, 400, 400, 800, 600, 0.5f},
        {110, 400, 400, 800, 600, float(400.0 / 600.0)},
        {100, 400, 400, 800, 600, 0.25f},
        {103, 400, 400, 800, 600, 1.0f},
        {107, 400, 400, 800, 600, 4.0f},
        // A page side that is not above 0, or an item out of range, shows at 1.
        {108, 400, 400, 0, 600, 1.0f},
        {110, 400, 400, 800, 0, 1.0f},
        {109, 400, 400, -5, 600, 1.0f},
        {99, 400, 400, 800, 600, 1.0f},
        {111, 400, 400, 800, 600, 1.0f},
    };
    // EXPECT_FLOAT_EQ allows just a few units in the last place, which is why the table writes the
    // height ratio as a division and not as a rounded decimal.
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(imageScale(c.index, c.w, c.h, c.W, c.H), c.factor) << c.index;
    // The rounded 0.6667 is about 0.00003 away from 400 / 600, so this check needs the wider
    // tolerance.
    EXPECT_NEAR(imageScale(110, 400, 400, 800, 600), 0.6667f, 1e-4);
}

TEST(DocViewRulesTest, Base64TextDecodesLeniently)
{
    // isNull is stricter than isEmpty: an empty but non-null string would fail here.
    EXPECT_TRUE(base64Dencode(QString()).isNull());
    // Eight Base64 characters carry six bytes, which are two UTF-8 characters of three bytes each.
    EXPECT_EQ(base64Dencode(QStringLiteral("5paH5qGj")), QStringLiteral("文档"));
    // Characters outside the alphabet are skipped.
    EXPECT_EQ(base64Dencode(QStringLiteral("5pa\nH5*q Gj")), QStringLiteral("文档"));
    // Bytes that are not UTF-8 give nothing.
    EXPECT_TRUE(base64Dencode(QStringLiteral("/w==")).isNull());
}

// Text that has no flag to give, such as a bare "ab", a null string or a flag that is a number and
// not quoted, yields empty text and no error. Comparing with an empty literal accepts a null
// QString as well, so callers should test isEmpty rather than isNull.
TEST(DocViewRulesTest, TheFlagIsTheLastValueOfTheExtraInfo)
{
    EXPECT_EQ(extInfoFlag(QStringLiteral("{\"a\":\"x\",\"flag\":\"abc\"}")), QStringLiteral("abc"));
    EXPECT_EQ(extInfoFlag(QStringLiteral("{\"flag\":1}")), QStringLiteral(""));
    EXPECT_EQ(extInfoFlag(QStringLiteral("ab")), QStringLiteral(""));
    EXPECT_EQ(extInfoFlag(QString()), QStringLiteral(""));
}

// Flags and picture keys have separate rules. A flag may hold single dots but never two in a row,
// and at most 64 characters; a picture key may hold no dot but runs to 128 characters. Both refuse
// empty text and slashes.
TEST(DocViewRulesTest, OnlySafeFlagsNameThumbnailFiles)
{
    const struct
    {
        const char *flag;
        bool safe;
    } cases[] = {
        {"abc", true},
        {"a.b_c-1", true},
        {"", false},
        {"..", false},
        {"a..b", false},
        {"../etc", false},
        {"a/b", false},
        {"a b", false},
        {"名", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isSafeFlag(QString::fromUtf8(c.flag)), c.safe) << c.flag;
    // QString keys, unlike the flags above, let the table build the 128 and 129 character rows
    // that sit on either side of the length limit.
    const struct
    {
        QString key;
        bool safe;
    } keys[] = {
        {QStringLiteral("ABC-12_x"), true},
        {QString(128, QLatin1Char('k')), true},
        {QString(129, QLatin1Char('k')), false},
        {QString(), false},
        {QStringLiteral("a.jpg"), false},
        {QStringLiteral("../k"), false},
        {QStringLiteral("k&x=1"), false},
    };
    for (const auto &k : keys)
        EXPECT_EQ(isSafePictureKey(k.key), k.safe) << k.key.toStdString();
    // The same limit check for flags: 64 characters pass and 65 do not.
    EXPECT_TRUE(isSafeFlag(QString(64, QLatin1Char('a'))));
    EXPECT_FALSE(isSafeFlag(QString(65, QLatin1Char('a'))));
    // The three parts are joined with underscores. A refused flag empties the whole key instead of
    // being dropped from it, so a caller can tell that there is no name to use.
    EXPECT_EQ(thumbnailKey(7, 2, QStringLiteral("abc")), QStringLiteral("7_2_abc"));
    EXPECT_TRUE(thumbnailKey(7, 2, QStringLiteral("../x")).isEmpty());
}
