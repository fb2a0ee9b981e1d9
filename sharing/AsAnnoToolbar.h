#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class AsAnnoTarget;

// The annotation tool bar's choice, without widgets: the tool kind, the pen type, the colour,
// width and text-size indexes, the names of the images its buttons show, and the marks of the
// pen pop-up. Every action sends the matching tool code, colour, width or size to the target and
// then emits changed(); the views only show what it holds.
//
// Invariants: at most one tool is on (the kind names it); a tool is off for every kind that is
// not one of the "on" names. The tables never change.
class AsAnnoToolbar : public QObject
{
    Q_OBJECT
public:
    // Title-button slots: the images of the tool bar's six buttons, in this order.
    enum Slot {
        PenSlot = 0,
        EraserSlot = 1,
        ClearSlot = 2,
        ChatSlot = 3,
        StageSlot = 4,
        StopSlot = 5,
        SlotCount = 6
    };
    // Tags of the tool bar buttons (selectAnnoType).
    enum ButtonTag {
        PointerTag = 0,
        PenTag = 1,
        TextTag = 2,
        EraserTag = 3,
        ClearTag = 4,
        ChatTag = 5
    };
    static constexpr int PenTypeCount = 7;
    static constexpr int ColorCount = 8;
    static constexpr int WidthCount = 4;
    static constexpr int FontCount = 4;

    // The tables.
    static const QStringList &colorArray();        // decimal 0x00BBGGRR values
    static const QStringList &lineWithArray();     // widths in points
    static const QStringList &fontArray();         // text sizes in points
    static const QStringList &penTypeArray();      // pen-type button, not chosen
    static const QStringList &penSelectArray();    // pen button name per type, on
    static const QStringList &lineSelectArray();   // width button, chosen
    static const QStringList &loadedTitleNames();  // slot names after loading
    static const QStringList &stoppedTitleNames(); // slot names after a stop
    // A 0x00BBGGRR value as an opaque colour (red in the low byte).
    static QColor rgbColor(uint32_t value);
    // The colour at an index of colorArray; the width and size at an index of their tables.
    static QColor colorAt(int64_t index);
    static double widthAt(int64_t index);
    static double fontAt(int64_t index);
    // The image a pen-type button shows while chosen ("笔1-选中", "笔2-选中", …).
    static QString penTypeChosenImage(int64_t tag);
    // The pen button's off name for a pen type ("自由笔-默认", …).
    static QString penOffName(int64_t penType);

    explicit AsAnnoToolbar(QObject *parent = nullptr);

    // The annotation window the codes go to; none sends nothing.
    void setTarget(AsAnnoTarget *target) { m_target = target; }
    AsAnnoTarget *target() const { return m_target; }
    // Whether the stage strip is expanded, for slot 4 ("收起-选中" / "展开-选中").
    void setStageExpanded(bool expanded) { m_stageExpanded = expanded; }
    bool stageExpanded() const { return m_stageExpanded; }

    // Called by the tool window.
    // Indexes and kind back to their start values; the first text-size button marked.
    void initAnnoStatus();
    // Slot names brought in line with the current tool and applied to the buttons.
    void resetSetView();
    // Marks the colour button of tag colorTag and the width button of tag widthTag; 0 marks none.
    void setColorLineWidth(int64_t colorTag, int64_t widthTag);
    // Each tool bar button shows its slot's image (the look without hover).
    void resetAllAnnoButton();
    // The slot names (titleBtnArray), e.g. loadedTitleNames() or stoppedTitleNames().
    void setTitleButtonNames(const QStringList &names);
    void setTitleButtonName(int slot, const QString &name);
    void setPenType(int64_t penType) { m_penType = penType; }
    // The tool bar's part of a stop: code -1, pen type 0, initAnnoStatus, the stop's slot names,
    // resetSetView and no marks in the pop-up.
    void resetForStop();

    // Actions of the controls, by the pressed control's tag.
    void selectAnnoType(int64_t tag);
    void selectPenType(int64_t tag);
    void selectAnnoPenColor(int64_t tag);
    void selectAnnoLineWidth(int64_t tag);
    void selectTextSizeFont(int64_t tag);

    // State.
    QString toolbarKind() const { return m_kind; }
    int64_t penType() const { return m_penType; }
    int64_t penColorIndex() const { return m_penColorIndex; }
    int64_t lineWidthIndex() const { return m_lineWidthIndex; }
    int64_t lightPenColorIndex() const { return m_lightPenColorIndex; }
    int64_t lightLineWidthIndex() const { return m_lightLineWidthIndex; }
    int64_t textColorIndex() const { return m_textColorIndex; }
    int64_t selectFontIndex() const { return m_selectFontIndex; }
    // The six slot names.
    QStringList titleBtnArray() const { return m_titleBtnArray; }

    // What the buttons show.
    QString operButtonImage(int slot) const; // tool bar button of a slot
    QString pointButtonImage() const { return m_pointImage; }
    QString textButtonImage() const { return m_textImage; }
    QString penStyleImage(int64_t tag) const;                   // pen-type button of the pop-up
    int64_t markedColorTag() const { return m_markedColorTag; } // 1…8, 0 for none
    int64_t markedWidthTag() const { return m_markedWidthTag; } // 1…4, 0 for none
    int64_t markedFontTag() const { return m_markedFontTag; }   // 0…3: the white title

signals:
    // Something the views show has changed.
    void changed();
    // The chat button was pressed.
    void chatRequested();

private:
    void clickAnnoPen(int64_t tag, bool cancel);
    void clickAnnoLine(int64_t tag, bool cancel);
    void clickAnnoLightPen(int64_t tag, bool cancel);
    void clickAnnoRectangle(int64_t tag, bool cancel);
    void runPenHandler(int64_t tag, bool cancel);
    void setAnnoColorAndLineWidth();
    void setAnnoTextColorAndFont();
    void sendPenColorAndWidth();
    void sendCode(int64_t code);
    void applySlots();

    AsAnnoTarget *m_target = nullptr;
    bool m_stageExpanded = true;
    QString m_kind;
    int64_t m_penType = 0;
    int64_t m_penColorIndex = 0;
    int64_t m_lineWidthIndex = 0;
    int64_t m_lightPenColorIndex = 2;
    int64_t m_lightLineWidthIndex = 3;
    int64_t m_textColorIndex = 0;
    int64_t m_selectFontIndex = 0;
    QStringList m_titleBtnArray;
    std::array<QString, SlotCount> m_operImages;
    QString m_pointImage;
    QString m_textImage;
    std::array<QString, PenTypeCount> m_penStyleImages;
    int64_t m_markedColorTag = 0;
    int64_t m_markedWidthTag = 0;
    int64_t m_markedFontTag = 0;
};
