/*
 * Holds the state of an annotation tool bar without drawing it: the tool that is on, the chosen
 * colours, widths and font size, and the names of the button images that show them. A choice
 * arrives as a button tag, changes m_kind and the slot names, and goes to the target as a tool
 * code, a colour with a width, or a font size. applySlots copies the slot names to the images. The
 * pen type is kept apart from m_kind, so it is remembered while another tool is on. Without a
 * target the state still changes.
 */
#include "sharing/AsAnnoToolbar.h"

#include "sharing/AsAnnoTarget.h"
#include "whiteboard/AnnoToolTables.h"

const QStringList &AsAnnoToolbar::colorArray()
{
    return AnnoToolTables::colorArray();
}
const QStringList &AsAnnoToolbar::lineWithArray()
{
    return AnnoToolTables::lineWithArray();
}
const QStringList &AsAnnoToolbar::fontArray()
{
    return AnnoToolTables::fontArray();
}
const QStringList &AsAnnoToolbar::penTypeArray()
{
    return AnnoToolTables::penTypeArray();
}
const QStringList &AsAnnoToolbar::penSelectArray()
{
    return AnnoToolTables::penSelectArray();
}
const QStringList &AsAnnoToolbar::lineSelectArray()
{
    return AnnoToolTables::lineSelectArray();
}
const QStringList &AsAnnoToolbar::loadedTitleNames()
{
    // Indexed by slot, so the order must match the slot constants. The table for the stopped state
    // differs only in the fifth name.
    static const QStringList table{
        "自由笔-默认", "橡皮-默认", "清屏-默认", "聊天1-默认", "收起-选中", "退出-默认"};
    return table;
}
const QStringList &AsAnnoToolbar::stoppedTitleNames()
{
    static const QStringList table{
        "自由笔-默认", "橡皮-默认", "清屏-默认", "聊天1-默认", "收起-默认", "退出-默认"};
    return table;
}

// Red sits in the lowest byte and blue in the third, so 255 gives pure red and 65280, which is 255
// times 256, pure green.
QColor AsAnnoToolbar::rgbColor(uint32_t value)
{
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

// Indexes count from 0, while the colour and width tags of the buttons count from 1. An index
// outside the table gives an invalid colour.
QColor AsAnnoToolbar::colorAt(int64_t index)
{
    if (index < 0 || index >= colorArray().size())
        return QColor();
    return rgbColor(colorArray().at(index).toUInt());
}

double AsAnnoToolbar::widthAt(int64_t index)
{
    if (index < 0 || index >= lineWithArray().size())
        return 0;
    return lineWithArray().at(index).toDouble();
}

double AsAnnoToolbar::fontAt(int64_t index)
{
    if (index < 0 || index >= fontArray().size())
        return 0;
    return fontArray().at(index).toDouble();
}

QString AsAnnoToolbar::penTypeChosenImage(int64_t tag)
{
    return QStringLiteral("笔%1-选中").arg(tag + 1);
}

QString AsAnnoToolbar::penOffName(int64_t penType)
{
    if (penType < 0 || penType >= penSelectArray().size())
        return QString();
    return penSelectArray().at(penType).section('-', 0, 0) + QStringLiteral("-默认");
}

namespace {

const QString kPointer = QStringLiteral("pointer");
const QString kText = QStringLiteral("annoText");
const QString kClean = QStringLiteral("annoClean");
const QString kPen = QStringLiteral("annoPen");
const QString kLine = QStringLiteral("annoLine");
const QString kLightPen = QStringLiteral("lightPen");
const QString kRectangle = QStringLiteral("annoRectangle");
const QString kChosen = QStringLiteral("选中");

// The kind that turns the current pen type off when a colour or width choice turns it on again.
QString offKindForPenType(int64_t penType)
{
    // No method here compares m_kind with these names. They only have to differ from the names of
    // tools that are on, so that the pen handlers take their turning-on branch.
    switch (penType) {
    case 0:
        return QStringLiteral("unAnnoPen");
    case 3:
        return QStringLiteral("unLightPen");
    case 5:
    case 6:
        return QStringLiteral("unAnnoRectangle");
    default:
        return QStringLiteral("unAnnoLine");
    }
}

// The highlighter is left out because it keeps a colour and a width of its own.
bool isPenKind(const QString &kind)
{
    return kind == kPen || kind == kLine || kind == kRectangle;
}

} // namespace

AsAnnoToolbar::AsAnnoToolbar(QObject *parent)
    : QObject(parent)
{
    m_titleBtnArray = loadedTitleNames();
    for (int i = 0; i < PenTypeCount; ++i)
        m_penStyleImages[i] = penTypeArray().at(i);
    m_pointImage = QStringLiteral("激光笔-默认");
    m_textImage = QStringLiteral("文字-默认");
    initAnnoStatus();
    resetAllAnnoButton();
}

// The highlighter starts from other table entries than the pens. An empty m_kind means that no
// tool is on; m_penType and the slot names are left to the caller.
void AsAnnoToolbar::initAnnoStatus()
{
    m_penColorIndex = 0;
    m_lineWidthIndex = 0;
    m_lightPenColorIndex = 2;
    m_lightLineWidthIndex = 3;
    m_textColorIndex = 0;
    m_selectFontIndex = 0;
    m_kind.clear();
    m_markedFontTag = 0;
    emit changed();
}

// Runs after m_kind has changed. A tool coming on puts the pen and eraser slots back to their off
// names, except the slot of the tool itself, which keeps what its handler wrote. With no tool on,
// the names stay and are only copied to the images.
void AsAnnoToolbar::resetSetView()
{
    const QString penOff = penOffName(m_penType);
    const QString stage
        = m_stageExpanded ? QStringLiteral("收起-选中") : QStringLiteral("展开-选中");
    const bool toolOn = m_kind == kPointer || m_kind == kText;
    const bool penOn
        = m_kind == kPen || m_kind == kLine || m_kind == kLightPen || m_kind == kRectangle;
    const bool eraserOn = m_kind == kClean;
    if (toolOn || penOn || eraserOn) {
        if (!penOn)
            m_titleBtnArray[PenSlot] = penOff;
        if (!eraserOn)
            m_titleBtnArray[EraserSlot] = QStringLiteral("橡皮-默认");
        m_titleBtnArray[ClearSlot] = QStringLiteral("清屏-默认");
        m_titleBtnArray[ChatSlot] = QStringLiteral("聊天1-默认");
        m_titleBtnArray[StageSlot] = stage;
        m_titleBtnArray[StopSlot] = QStringLiteral("退出-默认");
    }
    applySlots();
}

void AsAnnoToolbar::setColorLineWidth(int64_t colorTag, int64_t widthTag)
{
    m_markedColorTag = colorTag >= 1 && colorTag <= ColorCount ? colorTag : 0;
    m_markedWidthTag = widthTag >= 1 && widthTag <= WidthCount ? widthTag : 0;
    emit changed();
}

void AsAnnoToolbar::resetAllAnnoButton()
{
    applySlots();
}

// Takes only a complete list, because the slots are indexed directly. The button images follow at
// the next applySlots.
void AsAnnoToolbar::setTitleButtonNames(const QStringList &names)
{
    if (names.size() != SlotCount)
        return;
    m_titleBtnArray = names;
    emit changed();
}

void AsAnnoToolbar::setTitleButtonName(int slot, const QString &name)
{
    if (slot < 0 || slot >= SlotCount)
        return;
    m_titleBtnArray[slot] = name;
    emit changed();
}

void AsAnnoToolbar::resetForStop()
{
    sendCode(-1);
    m_stageExpanded = true;
    m_penType = 0;
    initAnnoStatus();
    m_titleBtnArray = stoppedTitleNames();
    m_pointImage = QStringLiteral("激光笔-默认");
    m_textImage = QStringLiteral("文字-默认");
    for (int i = 0; i < PenTypeCount; ++i)
        m_penStyleImages[i] = penTypeArray().at(i);
    // Relies on initAnnoStatus having cleared m_kind: with a tool still on, this call would
    // replace the stage name just taken from stoppedTitleNames.
    resetSetView();
    setColorLineWidth(0, 0);
}

// Pointer, pen, text and eraser are switches: pressing the one that is on turns it off and sends
// -1, the Off code. Clear and chat leave the current tool on.
void AsAnnoToolbar::selectAnnoType(int64_t tag)
{
    resetAllAnnoButton();
    switch (tag) {
    case PointerTag:
        if (m_kind == kPointer) {
            m_kind = QStringLiteral("unpointer");
            m_pointImage = QStringLiteral("激光笔-默认");
            sendCode(-1);
        } else {
            m_kind = kPointer;
            m_pointImage = QStringLiteral("激光笔-选中");
            sendCode(0);
        }
        resetSetView();
        break;
    case PenTag: {
        const QString slot = m_titleBtnArray.value(PenSlot);
        // The pen type the pen button names, tested in table order.
        static const QStringList typeNames{
            "自由笔", "直线", "虚线", "荧光笔", "箭头", "矩形", "圆"};
        int64_t named = -1;
        for (int i = 0; i < typeNames.size(); ++i) {
            if (slot.contains(typeNames.at(i))) {
                named = i;
                break;
            }
        }
        if (named >= 0)
            runPenHandler(named, true);
        // The handler has just switched the slot name, which now tells on from off. With type 1
        // on, this press sends -1; the next one turns the type on again and sends 2.
        sendCode(m_titleBtnArray.value(PenSlot).contains(kChosen) ? m_penType + 1 : -1);
        sendPenColorAndWidth();
        break;
    }
    case TextTag:
        if (m_kind == kText) {
            m_kind = QStringLiteral("untext");
            m_textImage = QStringLiteral("文字-默认");
            sendCode(-1);
        } else {
            m_kind = kText;
            m_textImage = QStringLiteral("文字-选中");
            sendCode(8);
        }
        resetSetView();
        break;
    case EraserTag:
        if (m_kind == kClean) {
            m_kind = QStringLiteral("unAnnoClean");
            m_titleBtnArray[EraserSlot] = QStringLiteral("橡皮-默认");
            sendCode(-1);
        } else {
            m_kind = kClean;
            m_titleBtnArray[EraserSlot] = QStringLiteral("橡皮-选中");
            sendCode(9);
        }
        resetSetView();
        break;
    case ClearTag:
        if (m_target)
            m_target->removeAllAnno();
        break;
    case ChatTag:
        emit chatRequested();
        break;
    default:
        break;
    }
    emit changed();
}

// Unlike the pen button, picking a type that is already on does not turn it off. The tool code is
// the type plus 1, so type 3 sends 4, the highlighter.
void AsAnnoToolbar::selectPenType(int64_t tag)
{
    if (tag < 0 || tag >= PenTypeCount)
        return;
    // Runs before m_penType changes, because the handlers compare it with the tag. Going from type
    // 1 to 2, which share one kind, a value already at 2 would look like no change and the slot
    // would keep the old name.
    runPenHandler(tag, false);
    m_penType = tag;
    // Has to follow the handler, whose applySlots would overwrite the pen slot image set here.
    for (int i = 0; i < PenTypeCount; ++i) {
        if (i == tag)
            m_operImages[PenSlot] = penSelectArray().at(i);
        else
            m_penStyleImages[i] = penTypeArray().at(i);
    }
    sendCode(tag + 1);
    sendPenColorAndWidth();
    emit changed();
}

// With text, a pen or the highlighter on, the colour goes to that tool. With the pointer, the
// eraser or nothing on, it turns the remembered pen type on.
void AsAnnoToolbar::selectAnnoPenColor(int64_t tag)
{
    if (tag < 1 || tag > ColorCount) {
        setColorLineWidth(0, m_markedWidthTag);
        return;
    }
    m_markedColorTag = tag;
    const int64_t index = tag - 1;
    if (m_kind == kText) {
        m_textColorIndex = index;
        setAnnoTextColorAndFont();
    } else if (isPenKind(m_kind)) {
        m_penColorIndex = index;
        setAnnoColorAndLineWidth();
    } else if (m_kind == kLightPen) {
        m_lightPenColorIndex = index;
        setAnnoColorAndLineWidth();
    } else {
        // The index is stored before selectPenType, which marks and sends it. With the eraser on,
        // m_penType 3 and tag 2, the highlighter's index becomes 1, colour 2 is marked and code 4
        // is sent.
        if (m_penType == 3)
            m_lightPenColorIndex = index;
        else
            m_penColorIndex = index;
        m_kind = offKindForPenType(m_penType);
        selectPenType(m_penType);
    }
    emit changed();
}

// Text has no width, so a width chosen while text is on takes the last branch and switches to the
// remembered pen type.
void AsAnnoToolbar::selectAnnoLineWidth(int64_t tag)
{
    if (tag < 1 || tag > WidthCount) {
        m_markedWidthTag = 0;
        emit changed();
        return;
    }
    m_markedWidthTag = tag;
    const int64_t index = tag - 1;
    if (isPenKind(m_kind)) {
        m_lineWidthIndex = index;
        setAnnoColorAndLineWidth();
    } else if (m_kind == kLightPen) {
        m_lightLineWidthIndex = index;
        setAnnoColorAndLineWidth();
    } else {
        if (m_penType == 3)
            m_lightLineWidthIndex = index;
        else
            m_lineWidthIndex = index;
        m_kind = offKindForPenType(m_penType);
        selectPenType(m_penType);
    }
    emit changed();
}

// Unlike the colour and width tags, these count from 0 and serve directly as the index.
void AsAnnoToolbar::selectTextSizeFont(int64_t tag)
{
    if (tag < 0 || tag >= FontCount)
        return;
    m_selectFontIndex = tag;
    if (m_target)
        m_target->changeFontSize(fontAt(tag));
    m_markedFontTag = tag;
    setAnnoTextColorAndFont();
    emit changed();
}

QString AsAnnoToolbar::operButtonImage(int slot) const
{
    if (slot < 0 || slot >= SlotCount)
        return QString();
    return m_operImages[slot];
}

QString AsAnnoToolbar::penStyleImage(int64_t tag) const
{
    if (tag < 0 || tag >= PenTypeCount)
        return QString();
    return m_penStyleImages[tag];
}

// The kind alone tells whether this type is on, since no other type uses it. cancel, which the pen
// button sets, lets a press on the active type turn it off.
void AsAnnoToolbar::clickAnnoPen(int64_t tag, bool cancel)
{
    if (m_kind == kPen) {
        if (cancel) {
            m_kind = QStringLiteral("unAnnoPen");
            m_titleBtnArray[PenSlot] = QStringLiteral("自由笔-默认");
        }
    } else {
        m_kind = kPen;
        m_penStyleImages[tag] = QStringLiteral("笔1-选中");
        m_titleBtnArray[PenSlot] = QStringLiteral("自由笔-选中");
        setColorLineWidth(m_penColorIndex + 1, m_lineWidthIndex + 1);
    }
    resetSetView();
}

// Three types share this kind, so m_penType has to match as well. Changing from one line type to
// another takes the second branch, which renames the slot.
void AsAnnoToolbar::clickAnnoLine(int64_t tag, bool cancel)
{
    const QString name = penSelectArray().at(tag).section('-', 0, 0);
    if (m_penType == tag && m_kind == kLine) {
        if (cancel) {
            m_kind = QStringLiteral("unAnnoLine");
            m_titleBtnArray[PenSlot] = name + QStringLiteral("-默认");
        }
    } else {
        m_kind = kLine;
        setColorLineWidth(m_penColorIndex + 1, m_lineWidthIndex + 1);
        m_titleBtnArray[PenSlot] = name + QStringLiteral("-选中");
        m_penStyleImages[tag] = penTypeChosenImage(tag);
    }
    resetSetView();
}

// Marks the highlighter's own colour and width instead of those the other pen types share.
void AsAnnoToolbar::clickAnnoLightPen(int64_t tag, bool cancel)
{
    if (m_kind == kLightPen) {
        if (cancel) {
            m_kind = QStringLiteral("unlightPen");
            m_titleBtnArray[PenSlot] = QStringLiteral("荧光笔-默认");
        }
    } else {
        m_titleBtnArray[PenSlot] = QStringLiteral("荧光笔-选中");
        setColorLineWidth(m_lightPenColorIndex + 1, m_lightLineWidthIndex + 1);
        m_penStyleImages[tag] = penTypeChosenImage(tag);
        m_kind = kLightPen;
    }
    resetSetView();
}

// Types 5 and 6 share this kind, so the test needs m_penType too, as for the lines.
void AsAnnoToolbar::clickAnnoRectangle(int64_t tag, bool cancel)
{
    const QString name = tag == 5 ? QStringLiteral("矩形") : QStringLiteral("圆");
    if (m_penType == tag && m_kind == kRectangle) {
        if (cancel) {
            m_kind = QStringLiteral("unannoRectangle");
            m_titleBtnArray[PenSlot] = name + QStringLiteral("-默认");
        }
    } else {
        m_kind = kRectangle;
        setColorLineWidth(m_penColorIndex + 1, m_lineWidthIndex + 1);
        m_titleBtnArray[PenSlot] = name + QStringLiteral("-选中");
        m_penStyleImages[tag] = penTypeChosenImage(tag);
    }
    resetSetView();
}

void AsAnnoToolbar::runPenHandler(int64_t tag, bool cancel)
{
    switch (tag) {
    case 0:
        clickAnnoPen(tag, cancel);
        break;
    case 1:
    case 2:
    case 4:
        clickAnnoLine(tag, cancel);
        break;
    case 3:
        clickAnnoLightPen(tag, cancel);
        break;
    case 5:
    case 6:
        clickAnnoRectangle(tag, cancel);
        break;
    default:
        break;
    }
}

// Chooses by m_kind, so it suits a tool that is on. sendPenColorAndWidth chooses by m_penType,
// which still holds after the pen button has turned the pen off.
void AsAnnoToolbar::setAnnoColorAndLineWidth()
{
    if (!m_target)
        return;
    if (m_kind == kLightPen)
        m_target->changeAnnoColor(colorAt(m_lightPenColorIndex), widthAt(m_lightLineWidthIndex));
    else
        m_target->changeAnnoColor(colorAt(m_penColorIndex), widthAt(m_lineWidthIndex));
}

void AsAnnoToolbar::setAnnoTextColorAndFont()
{
    if (!m_target)
        return;
    m_target->changeAnnoColor(colorAt(m_textColorIndex));
    m_target->changeFontSize(fontAt(m_selectFontIndex));
}

void AsAnnoToolbar::sendPenColorAndWidth()
{
    if (!m_target)
        return;
    if (m_penType == 3)
        m_target->changeAnnoColor(colorAt(m_lightPenColorIndex), widthAt(m_lightLineWidthIndex));
    else
        m_target->changeAnnoColor(colorAt(m_penColorIndex), widthAt(m_lineWidthIndex));
}

void AsAnnoToolbar::sendCode(int64_t code)
{
    if (m_target)
        m_target->changeCursorStatus(code);
}

// Replaces every slot image, with an empty name where the list is short. It emits changed each
// time, so one button press can emit it more than once.
void AsAnnoToolbar::applySlots()
{
    for (int i = 0; i < SlotCount; ++i)
        m_operImages[i] = m_titleBtnArray.value(i);
    emit changed();
}
