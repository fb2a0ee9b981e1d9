/*
 * Checks the state of the tool bar and the calls it makes on its target, with a recording target
 * in place of an annotation window. The target turns a call into a short string, and comparing
 * whole lists of these checks the arguments, the number of calls and their order at once. A test
 * usually presses something, drains the list with takeCalls and then reads the getters. Calls made
 * during set-up are drained first, so that an expected list holds just the calls of the press
 * under test.
 */
#include "sharing/AsAnnoTarget.h"
#include "sharing/AsAnnoToolbar.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Writes down every call the tool bar makes on the annotation window.
class RecordingTarget : public AsAnnoTarget
{
public:
    // The code is kept twice: in the list, and in lastCode, which takeCalls leaves alone. A test
    // can so ask for the last code sent without knowing what was sent around it.
    void changeCursorStatus(int64_t code) override
    {
        calls << QStringLiteral("code %1").arg(code);
        lastCode = code;
    }
    // The two overloads write different first words, "pen" and "colour", so a test sees which one
    // the tool bar chose.
    void changeAnnoColor(const QColor &color, double lineWidth) override
    {
        // QString::arg writes a double in its shortest form, so a width of 8.0 reads "8" in the
        // expected strings.
        calls << QStringLiteral("pen %1 %2").arg(rgb(color)).arg(lineWidth);
    }
    void changeAnnoColor(const QColor &color) override
    {
        calls << QStringLiteral("colour %1").arg(rgb(color));
    }
    void changeFontSize(double size) override { calls << QStringLiteral("font %1").arg(size); }
    void removeAllAnno() override { calls << QStringLiteral("clear"); }

    static QString rgb(const QColor &c)
    {
        return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
    }
    // Hands out the list and leaves an empty one behind, so the next call returns just what came
    // in between.
    QStringList takeCalls() { return std::exchange(calls, {}); }

    QStringList calls;
    // Starts at a value that no test expects as a code, so reading -1 later proves that the off
    // code was really sent.
    int64_t lastCode = -100;
};

class AsAnnoToolbarTest : public ::testing::Test
{
protected:
    // The target is declared before the tool bar, so it is built first and destroyed last; the
    // pointer given here stays valid for the tool bar's whole life.
    AsAnnoToolbarTest() { toolbar.setTarget(&target); }

    RecordingTarget target;
    AsAnnoToolbar toolbar;
};

} // namespace

TEST(AsAnnoToolbarTables, ColoursAreRedInTheLowByte)
{
    const QList<QColor> expected{{252, 56, 56},
                                 {255, 110, 2},
                                 {255, 255, 2},
                                 {0, 255, 0},
                                 {56, 148, 228},
                                 {243, 26, 243},
                                 {255, 255, 255},
                                 {0, 0, 0}};
    // A wrong size ends the test here, before the loop compares entry by entry along the expected
    // list.
    ASSERT_EQ(AsAnnoToolbar::colorArray().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(AsAnnoToolbar::colorAt(i), expected.at(i)) << "index " << i;
    // The low byte is red: 0x00332211 gives red 0x11, green 0x22 and blue 0x33.
    EXPECT_EQ(AsAnnoToolbar::rgbColor(0x00332211u), QColor(0x11, 0x22, 0x33));
    // The eight colours have indexes 0 to 7, so 8 is the first one past the end and gives an
    // invalid QColor.
    EXPECT_FALSE(AsAnnoToolbar::colorAt(8).isValid());
    EXPECT_EQ(AsAnnoToolbar::widthAt(3), 8.0);
    EXPECT_EQ(AsAnnoToolbar::fontAt(3), 36.0);
}

TEST_F(AsAnnoToolbarTest, StartsWithNoToolAndTheStartIndexes)
{
    EXPECT_EQ(toolbar.toolbarKind(), QString());
    EXPECT_EQ(toolbar.penType(), 0);
    EXPECT_EQ(toolbar.penColorIndex(), 0);
    EXPECT_EQ(toolbar.lineWidthIndex(), 0);
    // The highlighter has indexes of its own. Colour 2 is 255,255,2 and width 3 is 8, which is why
    // its first pen call reads "pen 255,255,2 8".
    EXPECT_EQ(toolbar.lightPenColorIndex(), 2);
    EXPECT_EQ(toolbar.lightLineWidthIndex(), 3);
    EXPECT_EQ(toolbar.titleBtnArray(), AsAnnoToolbar::loadedTitleNames());
    EXPECT_EQ(toolbar.operButtonImage(AsAnnoToolbar::PenSlot), QString("自由笔-默认"));
    // Neither building the tool bar nor setting its target sends a call.
    EXPECT_TRUE(target.calls.isEmpty());
}

TEST_F(AsAnnoToolbarTest, PenButtonTurnsTheFreePenOnThenOff)
{
    toolbar.selectAnnoType(AsAnnoToolbar::PenTag);
    // The code goes out before the pen. Colour index 0 is 252,56,56 and width index 0 is 1.
    EXPECT_EQ(target.takeCalls(), QStringList({"code 1", "pen 252,56,56 1"}));
    EXPECT_EQ(toolbar.toolbarKind(), QString("annoPen"));
    EXPECT_EQ(toolbar.operButtonImage(AsAnnoToolbar::PenSlot), QString("自由笔-选中"));
    // Marked tags count from 1 while the indexes count from 0, so index 0 is marked as tag 1; a
    // marked tag of 0 means no mark.
    EXPECT_EQ(toolbar.markedColorTag(), 1);
    EXPECT_EQ(toolbar.markedWidthTag(), 1);

    toolbar.selectAnnoType(AsAnnoToolbar::PenTag);
    // Turning off sends -1 and then the pen once more, so both calls belong in the list.
    EXPECT_EQ(target.takeCalls(), QStringList({"code -1", "pen 252,56,56 1"}));
    // After turning off, the kind is a value of its own and not the empty string of a new tool
    // bar.
    EXPECT_EQ(toolbar.toolbarKind(), QString("unAnnoPen"));
    EXPECT_EQ(toolbar.operButtonImage(AsAnnoToolbar::PenSlot), QString("自由笔-默认"));
}

// Each pen type chosen from the pop-up with nothing on before.
TEST_F(AsAnnoToolbarTest, PenTypeChoiceSendsItsCodeColourAndWidth)
{
    struct Case
    {
        int tag;
        // The expected calls in order, joined with '|' so that a row holds them as one string.
        const char *calls;
        const char *kind;
        const char *penButton;
        const char *typeButton;
    };
    // The code is the tag plus 1. Several types share a kind, for instance tags 1, 2 and 4 with
    // "annoLine", so the kind alone does not tell which type is chosen; penType does.
    const Case cases[] = {
        {0, "code 1|pen 252,56,56 1", "annoPen", "自由笔-选中", "笔1-选中"},
        {1, "code 2|pen 252,56,56 1", "annoLine", "直线-选中", "笔2-选中"},
        {2, "code 3|pen 252,56,56 1", "annoLine", "虚线-选中", "笔3-选中"},
        {3, "code 4|pen 255,255,2 8", "lightPen", "荧光笔-选中", "笔4-选中"},
        {4, "code 5|pen 252,56,56 1", "annoLine", "箭头-选中", "笔5-选中"},
        {5, "code 6|pen 252,56,56 1", "annoRectangle", "矩形-选中", "笔6-选中"},
        {6, "code 7|pen 252,56,56 1", "annoRectangle", "圆-选中", "笔7-选中"},
    };
    for (const Case &c : cases) {
        // A new target and tool bar for each row, so that no tool is on and the highlighter still
        // has its start indexes.
        RecordingTarget fresh;
        AsAnnoToolbar bar;
        bar.setTarget(&fresh);
        bar.selectPenType(c.tag);
        EXPECT_EQ(fresh.calls.join('|'), QString(c.calls)) << "tag " << c.tag;
        EXPECT_EQ(bar.toolbarKind(), QString(c.kind)) << "tag " << c.tag;
        EXPECT_EQ(bar.penType(), c.tag);
        EXPECT_EQ(bar.operButtonImage(AsAnnoToolbar::PenSlot), QString(c.penButton));
        EXPECT_EQ(bar.titleBtnArray().at(AsAnnoToolbar::PenSlot), QString(c.penButton));
        EXPECT_EQ(bar.penStyleImage(c.tag), QString(c.typeButton)) << "tag " << c.tag;
    }
}

TEST_F(AsAnnoToolbarTest, ChoosingAnotherLineTypeSwitchesWithoutTurningOff)
{
    toolbar.selectPenType(1);
    target.takeCalls();
    toolbar.selectPenType(2);
    // No "code -1" comes between the two types: the new code replaces the old one directly, even
    // though both types have the kind "annoLine".
    EXPECT_EQ(target.takeCalls(), QStringList({"code 3", "pen 252,56,56 1"}));
    EXPECT_EQ(toolbar.toolbarKind(), QString("annoLine"));
    EXPECT_EQ(toolbar.penStyleImage(1), QString("笔2")) << "the old type loses its mark";
    EXPECT_EQ(toolbar.penStyleImage(2), QString("笔3-选中"));

    // The pen button now turns the dashed line off.
    toolbar.selectAnnoType(AsAnnoToolbar::PenTag);
    // Just the first call matters here; a pen call may follow the off code.
    EXPECT_EQ(target.takeCalls().first(), QString("code -1"));
    // The button goes to its default picture but stays with the dashed line, as turning off does
    // not reset the type.
    EXPECT_EQ(toolbar.operButtonImage(AsAnnoToolbar::PenSlot), QString("虚线-默认"));
}

TEST_F(AsAnnoToolbarTest, ColourWithNoToolOnTurnsTheCurrentTypeOnWithIt)
{
    toolbar.selectAnnoPenColor(4); // index 3, green
    // The one pen call already carries the new colour, so the index has to change before the type
    // is turned on.
    EXPECT_EQ(target.takeCalls(), QStringList({"code 1", "pen 0,255,0 1"}));
    EXPECT_EQ(toolbar.toolbarKind(), QString("annoPen"));
    EXPECT_EQ(toolbar.penColorIndex(), 3);
    EXPECT_EQ(toolbar.markedColorTag(), 4);
}

TEST_F(AsAnnoToolbarTest, HighlighterKeepsItsOwnColourAndWidth)
{
    toolbar.selectPenType(3);
    target.takeCalls();
    toolbar.selectAnnoPenColor(6);
    // With the tool already on, a new colour sends just the pen and no code. Tag 6 is index 5,
    // 243,26,243, and the width stays 8.
    EXPECT_EQ(target.takeCalls(), QStringList({"pen 243,26,243 8"}));
    toolbar.selectAnnoLineWidth(2);
    // Width tag 2 is index 1, which is 3; the colour chosen just before is kept.
    EXPECT_EQ(target.takeCalls(), QStringList({"pen 243,26,243 3"}));
    EXPECT_EQ(toolbar.lightPenColorIndex(), 5);
    EXPECT_EQ(toolbar.lightLineWidthIndex(), 1);

    toolbar.selectPenType(0);
    EXPECT_EQ(target.takeCalls(), QStringList({"code 1", "pen 252,56,56 1"}))
        << "the free pen keeps its own colour and width";
}

TEST_F(AsAnnoToolbarTest, WidthWithNoToolOnTurnsTheCurrentTypeOn)
{
    // The eraser is on at this point, but it is not a pen type. Choosing a width therefore
    // replaces it with the current pen type, here the free pen.
    toolbar.selectAnnoType(AsAnnoToolbar::EraserTag);
    target.takeCalls();
    toolbar.selectAnnoLineWidth(3);
    // Width tag 3 is index 2, which is 5.
    EXPECT_EQ(target.takeCalls(), QStringList({"code 1", "pen 252,56,56 5"}));
    EXPECT_EQ(toolbar.toolbarKind(), QString("annoPen"));
    EXPECT_EQ(toolbar.lineWidthIndex(), 2);
}

// Pointer, text and eraser: first press on, second off; each replaces what was on.
TEST_F(AsAnnoToolbarTest, ToggleButtonsSendTheirCodeAndImages)
{
    struct Case
    {
        int tag;
        int64_t onCode;
        const char *onKind;
        const char *offKind;
    };
    const Case cases[] = {
        {AsAnnoToolbar::PointerTag, 0, "pointer", "unpointer"},
        {AsAnnoToolbar::TextTag, 8, "annoText", "untext"},
        {AsAnnoToolbar::EraserTag, 9, "annoClean", "unAnnoClean"},
    };
    for (const Case &c : cases) {
        RecordingTarget fresh;
        AsAnnoToolbar bar;
        bar.setTarget(&fresh);
        // Starting from the highlighter checks two things at once: the new tool replaces it, and
        // the pen button falls back to the highlighter's own default picture.
        bar.selectPenType(3); // the highlighter is on before
        fresh.takeCalls();
        bar.selectAnnoType(c.tag);
        // One call in all: the tool left behind gets no off code first.
        EXPECT_EQ(fresh.takeCalls(), QStringList({QStringLiteral("code %1").arg(c.onCode)}));
        EXPECT_EQ(bar.toolbarKind(), QString(c.onKind));
        EXPECT_EQ(bar.titleBtnArray().at(AsAnnoToolbar::PenSlot), QString("荧光笔-默认"))
            << "the pen button shows the current type off, tag " << c.tag;
        bar.selectAnnoType(c.tag);
        EXPECT_EQ(fresh.takeCalls(), QStringList({"code -1"}));
        EXPECT_EQ(bar.toolbarKind(), QString(c.offKind));
    }
}

TEST_F(AsAnnoToolbarTest, EraserImagesInTheEraserSlot)
{
    toolbar.selectAnnoType(AsAnnoToolbar::EraserTag);
    EXPECT_EQ(toolbar.operButtonImage(AsAnnoToolbar::EraserSlot), QString("橡皮-选中"));
    EXPECT_EQ(toolbar.operButtonImage(AsAnnoToolbar::PenSlot), QString("自由笔-默认"));
    toolbar.selectAnnoType(AsAnnoToolbar::EraserTag);
    EXPECT_EQ(toolbar.operButtonImage(AsAnnoToolbar::EraserSlot), QString("橡皮-默认"));
}

TEST_F(AsAnnoToolbarTest, ClearKeepsTheToolAndChatOnlySignals)
{
    QSignalSpy chat(&toolbar, &AsAnnoToolbar::chatRequested);
    toolbar.selectPenType(5);
    target.takeCalls();
    toolbar.selectAnnoType(AsAnnoToolbar::ClearTag);
    EXPECT_EQ(target.takeCalls(), QStringList({"clear"}));
    EXPECT_EQ(toolbar.toolbarKind(), QString("annoRectangle"));
    toolbar.selectAnnoType(AsAnnoToolbar::ChatTag);
    // Tag 6 reaches neither the target nor the chat signal, whose count stays at 1 from the press
    // before.
    toolbar.selectAnnoType(6);
    EXPECT_TRUE(target.calls.isEmpty());
    EXPECT_EQ(chat.count(), 1);
}

TEST_F(AsAnnoToolbarTest, TextSizeAndColourGoToTheWindow)
{
    toolbar.selectAnnoType(AsAnnoToolbar::TextTag);
    target.takeCalls();
    toolbar.selectTextSizeFont(2);
    // A size choice with the text tool on sends the size, then the text colour and the size again.
    // Size tags count from 0, unlike those of colours and widths.
    EXPECT_EQ(target.takeCalls(), QStringList({"font 20", "colour 252,56,56", "font 20"}));
    EXPECT_EQ(toolbar.markedFontTag(), 2);
    toolbar.selectAnnoPenColor(8);
    // With the text tool on, a colour goes out through the overload without a width, followed by
    // the size. Tag 8 is index 7, black.
    EXPECT_EQ(target.takeCalls(), QStringList({"colour 0,0,0", "font 20"}));
    EXPECT_EQ(toolbar.textColorIndex(), 7);
    EXPECT_EQ(toolbar.penColorIndex(), 0) << "the pens keep their colour";
}

TEST_F(AsAnnoToolbarTest, StopPutsEverythingBack)
{
    toolbar.selectPenType(3);
    toolbar.selectAnnoPenColor(5);
    // The changes so far touch the type, the highlighter's colour and the strip, so the reset has
    // something to undo in each.
    toolbar.setStageExpanded(false);
    target.takeCalls();
    toolbar.resetForStop();
    // Reads lastCode and not the list, so the test leaves open which other calls the stop makes.
    EXPECT_EQ(target.lastCode, -1);
    EXPECT_EQ(toolbar.penType(), 0);
    EXPECT_EQ(toolbar.toolbarKind(), QString());
    EXPECT_EQ(toolbar.lightPenColorIndex(), 2);
    EXPECT_EQ(toolbar.markedColorTag(), 0);
    EXPECT_EQ(toolbar.markedWidthTag(), 0);
    EXPECT_EQ(toolbar.titleBtnArray(), AsAnnoToolbar::stoppedTitleNames());
    EXPECT_EQ(toolbar.operButtonImage(AsAnnoToolbar::PenSlot), QString("自由笔-默认"));
    EXPECT_EQ(toolbar.penStyleImage(3), QString("笔4"));

    // The first press after the stop turns the free pen on again.
    target.takeCalls();
    toolbar.selectAnnoType(AsAnnoToolbar::PenTag);
    // Type 0 with colour and width index 0, the same calls as for the first press on a new tool
    // bar.
    EXPECT_EQ(target.takeCalls(), QStringList({"code 1", "pen 252,56,56 1"}));
}

TEST_F(AsAnnoToolbarTest, StageSlotFollowsTheStripWhenAToolTurnsOn)
{
    // Set before a tool is on, so the press below has to build the stage slot's picture from the
    // stored state.
    toolbar.setStageExpanded(false);
    toolbar.selectAnnoType(AsAnnoToolbar::PointerTag);
    EXPECT_EQ(toolbar.operButtonImage(AsAnnoToolbar::StageSlot), QString("展开-选中"));
}

TEST_F(AsAnnoToolbarTest, TagsOutsideTheTablesChangeNothing)
{
    // Pen types run from 0 to 6 and text sizes from 0 to 3, so 7 and 4 are the first tags past the
    // end.
    toolbar.selectPenType(7);
    toolbar.selectPenType(-1);
    toolbar.selectTextSizeFont(4);
    EXPECT_TRUE(target.calls.isEmpty());
    EXPECT_EQ(toolbar.toolbarKind(), QString());
    // Puts marks in place first, so that the 0 expected below comes from the unknown colour and
    // not from the start state.
    toolbar.setColorLineWidth(2, 2);
    toolbar.selectAnnoPenColor(9);
    EXPECT_EQ(toolbar.markedColorTag(), 0) << "an unknown colour only clears the marks";
    EXPECT_TRUE(target.calls.isEmpty());
}
