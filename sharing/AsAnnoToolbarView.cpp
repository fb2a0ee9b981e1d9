/*
 * Builds the button widgets of the annotation tool bar and of its pen pop-up, and keeps their
 * looks in step with one shared AsAnnoToolbar. Control runs in a loop: a press calls an action on
 * the model with the button's tag, the model emits changed(), and both views answer by reading
 * images, marks and title colours back from it. The click handlers therefore never alter a button
 * themselves. The stage and stop buttons stand outside that loop, as their presses leave through
 * the view's own signals. Each button remembers the name of its current image, so a refresh only
 * touches the pictures that differ.
 */
#include "sharing/AsAnnoToolbarView.h"

#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "ui/DataConver.h"
#include "ui/PictureButton.h"
#include "whiteboard/AnnoToolTables.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace {

// Key of the dynamic property that holds a button's image name. setButtonImage writes it and
// imageName reads it, so both must use this one constant.
const char kImageName[] = "orvImageName";

// Works on a copy of the button's palette and sets ButtonText for all colour groups, leaving the
// other roles as they were.
void setTitleColor(PictureButton *button, const QColor &color)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
}

// A picture button whose title stands beside its picture: the picture in a square at the left,
// the title to its right, so that neither covers the other.
class TitledPictureButton : public PictureButton
{
public:
    static constexpr int Padding = 6;

    using PictureButton::PictureButton;

    // Wide enough for the picture's square and the whole title.
    int fittingWidth(int height) const
    {
        // The height counts once for the square picture area. At height 40 with a title 56 wide
        // this gives 40 + 56 + 6 = 102: the title starts at x = 40 and the padding stays free at
        // its right end. The text and font must be set before the call, since both are measured
        // here.
        return height + QFontMetrics(font()).horizontalAdvance(text()) + Padding;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF square(0, 0, height(), height());
        if (!image().isNull()) {
            // The logical size is used, so a high-density pixmap is not drawn too large. The
            // picture is scaled up or down to fit 0.67 of the square: at height 40 the box is 26.8
            // wide, and a 60 x 30 picture becomes 26.8 x 13.4.
            QSizeF size = image().deviceIndependentSize();
            size.scale(square.size() * 0.67, Qt::KeepAspectRatio);
            QRectF target(QPointF(), size);
            target.moveCenter(square.center());
            // The target is in widget coordinates but the source rectangle is in the pixmap's own
            // pixels, so image().rect() is right here even when the two sizes differ.
            painter.drawPixmap(target, image(), QRectF(image().rect()));
        }
        painter.setFont(font());
        // Reading the Active group keeps the title's colour the same when the window loses focus
        // or the button is disabled.
        painter.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
        painter.drawText(QRectF(square.right(), 0, width() - square.right(), height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         text());
    }
};

// A colour button: the colour fills the button, its mark (if any) is drawn over it.
class ColorSwatchButton : public PictureButton
{
public:
    ColorSwatchButton(const QColor &color, QWidget *parent)
        : PictureButton(parent)
        , m_color(color)
    {}
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before the base class paints, because Qt allows
            // only one active painter on a widget at a time.
            QPainter painter(this);
            painter.fillRect(rect(), m_color);
        }
        PictureButton::paintEvent(event);
    }

private:
    QColor m_color;
};

// A button whose picture keeps its own size (centred, only ever scaled down), so that pictures of
// different sizes, such as the width dots, stay told apart.
class NaturalSizePictureButton : public PictureButton
{
public:
    using PictureButton::PictureButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Without an image nothing is drawn at all, not even a title.
        if (image().isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QSizeF size = image().deviceIndependentSize();
        // One side being too large is enough to shrink the whole picture in proportion: in a 24 x
        // 24 button a 48 x 12 picture becomes 24 x 6, while a 10 x 10 one stays as it is.
        if (size.width() > width() || size.height() > height())
            size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(QRectF(rect()).center());
        painter.drawPixmap(target, image(), QRectF(image().rect()));
    }
};

// The words each tool bar button is named by (its tool tip, which a screen reader reads too); the
// stop button carries its title instead.
QString toolTipOf(int slot, const QString &image)
{
    switch (slot) {
    case AsAnnoToolbar::PenSlot:
        return QStringLiteral("画笔");
    case AsAnnoToolbar::EraserSlot:
        return QStringLiteral("橡皮擦");
    case AsAnnoToolbar::ClearSlot:
        return QStringLiteral("清屏");
    case AsAnnoToolbar::ChatSlot:
        return QStringLiteral("聊天");
    case AsAnnoToolbar::StageSlot:
        // The picture shows what a press does: fold the stage strip away or bring it back.
        return image.startsWith(QStringLiteral("展开")) ? QStringLiteral("展开视频")
                                                        : QStringLiteral("收起视频");
    default:
        return QString();
    }
}

// The parent owns the new button, and the frame is in the parent's coordinates.
PictureButton *makeButton(QWidget *parent, int tag, const QRect &frame)
{
    auto *button = new PictureButton(parent);
    button->setTag(tag);
    button->setGeometry(frame);
    return button;
}

} // namespace

// Lays the six slot buttons out from left to right, wires their presses and then shows the model's
// present state. A null toolbar is allowed: the buttons exist, but the tool presses do nothing and
// no images are loaded.
AsAnnoToolbarView::AsAnnoToolbarView(AsAnnoToolbar *toolbar, QWidget *parent)
    : QWidget(parent)
    , m_toolbar(toolbar)
{
    setObjectName("operView");
    // The pen, eraser, clear and chat buttons carry the tags of their tool bar actions.
    static constexpr int slotTags[AsAnnoToolbar::SlotCount] = {AsAnnoToolbar::PenTag,
                                                               AsAnnoToolbar::EraserTag,
                                                               AsAnnoToolbar::ClearTag,
                                                               AsAnnoToolbar::ChatTag,
                                                               -1,
                                                               -1};
    // Left edge of the next button, and after the loop the width of the whole bar. With a
    // ButtonSize of 40, the first five buttons start at 0, 40, 80, 120 and 160 and the stop button
    // at 200.
    int x = 0;
    for (int slot = 0; slot < AsAnnoToolbar::SlotCount; ++slot) {
        PictureButton *button = nullptr;
        if (slot == AsAnnoToolbar::StopSlot) {
            // The stop button carries its title beside its picture, all of it within the bar.
            auto *stop = new TitledPictureButton(this);
            stop->setTag(slotTags[slot]);
            // The title has to be set before fittingWidth measures it, or the button would be too
            // narrow for it.
            stop->setText(Localized::string(QStringLiteral("结束共享")));
            stop->setGeometry(x, 0, stop->fittingWidth(ButtonSize), ButtonSize);
            button = stop;
        } else {
            button = makeButton(this, slotTags[slot], QRect(x, 0, ButtonSize, ButtonSize));
        }
        x += button->width();
        m_operButtons[slot] = button;
        if (slot == AsAnnoToolbar::StageSlot) {
            connect(
                button, &QAbstractButton::clicked, this, &AsAnnoToolbarView::stageCollapseClicked);
        } else if (slot == AsAnnoToolbar::StopSlot) {
            connect(button, &QAbstractButton::clicked, this, &AsAnnoToolbarView::stopClicked);
        } else {
            connect(button, &QAbstractButton::clicked, this, [this, tag = slotTags[slot]] {
                if (m_toolbar)
                    m_toolbar->selectAnnoType(tag);
            });
        }
    }
    // These two are placed to the right of the stop button and start hidden. The bar's final width
    // ends before them, so code that shows them must also widen the bar.
    m_pointButton
        = makeButton(this, AsAnnoToolbar::PointerTag, QRect(x, 0, ButtonSize, ButtonSize));
    m_textButton = makeButton(
        this, AsAnnoToolbar::TextTag, QRect(x + ButtonSize, 0, ButtonSize, ButtonSize));
    m_pointButton->setToolTip(QStringLiteral("激光笔"));
    m_textButton->setToolTip(QStringLiteral("文字"));
    for (PictureButton *button : {m_pointButton, m_textButton}) {
        button->hide();
        connect(button, &QAbstractButton::clicked, this, [this, tag = button->tag()] {
            if (m_toolbar)
                m_toolbar->selectAnnoType(tag);
        });
    }
    resize(x, ButtonSize);
    if (m_toolbar)
        connect(m_toolbar, &AsAnnoToolbar::changed, this, &AsAnnoToolbarView::refresh);
    // changed() only reports later changes, so the first look has to be fetched here.
    refresh();
}

PictureButton *AsAnnoToolbarView::operButton(int slot) const
{
    if (slot < 0 || slot >= int(m_operButtons.size()))
        return nullptr;
    return m_operButtons[slot];
}

void AsAnnoToolbarView::setButtonImage(PictureButton *button, const QString &name)
{
    // A name that is already shown is skipped, which saves a catalogue lookup at every refresh. It
    // also means that an image set directly on the button, past this method, would not be noticed
    // or replaced while the name stays the same.
    if (!button || imageName(button) == name)
        return;
    button->setProperty(kImageName, name);
    // An empty name clears the picture; the pop-up uses this to take the mark off a colour button.
    button->setImage(name.isEmpty() ? QPixmap() : ImageCatalogue::imageNamed(name));
}

// Gives an empty string for a null button and for one that never had an image set through
// setButtonImage.
QString AsAnnoToolbarView::imageName(const PictureButton *button)
{
    return button ? button->property(kImageName).toString() : QString();
}

void AsAnnoToolbarView::refresh()
{
    if (!m_toolbar)
        return;
    for (int slot = 0; slot < AsAnnoToolbar::SlotCount; ++slot) {
        setButtonImage(m_operButtons[slot], m_toolbar->operButtonImage(slot));
        // The stage button's tip depends on its image, so tips are renewed together with the
        // images.
        if (slot != AsAnnoToolbar::StopSlot)
            m_operButtons[slot]->setToolTip(toolTipOf(slot, m_toolbar->operButtonImage(slot)));
        setTitleColor(m_operButtons[slot], Qt::white);
    }
    setButtonImage(m_pointButton, m_toolbar->pointButtonImage());
    setButtonImage(m_textButton, m_toolbar->textButtonImage());
}

// Builds four rows of buttons, each in its own container widget. Pen types and text sizes use tags
// from 0, while colours and widths use tags from 1, because the model keeps 0 for "none marked" in
// those two; table indexes there are the tag minus 1.
AsAnnoPenPopup::AsAnnoPenPopup(AsAnnoToolbar *toolbar, QWidget *parent)
    : QWidget(parent)
    , m_toolbar(toolbar)
{
    setObjectName("drawPenView");
    // Needed for the palette's Window colour to be painted behind the buttons, as a plain child
    // widget does not fill its own background.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, DataConver::getColor("2A2D33"));
    setPalette(palette);

    // Buttons of 24 sit at a pitch of 28, which leaves a gap of 4. The rows start at y = 2, 31 and
    // 60 and are 28 high, so they end at 30, 59 and 88, within the pop-up's height of 92.
    constexpr int step = 28;
    constexpr int size = 24;
    // Rows from the top: pen types, colours, widths; the text sizes share the widths' row.
    m_penStyleView = new QWidget(this);
    m_penStyleView->setObjectName("penStyleView");
    m_penStyleView->setGeometry(4, 2, AsAnnoToolbar::PenTypeCount * step, step);
    for (int i = 0; i < AsAnnoToolbar::PenTypeCount; ++i) {
        PictureButton *button = makeButton(m_penStyleView, i, QRect(i * step, 2, size, size));
        button->setToolTip(AnnoToolTables::penTypeNames().value(i));
        m_penStyleButtons[i] = button;
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            if (m_toolbar)
                m_toolbar->selectPenType(i);
        });
    }

    m_colorView = new QWidget(this);
    m_colorView->setObjectName("colorView");
    m_colorView->setGeometry(4, 31, AsAnnoToolbar::ColorCount * step, step);
    for (int k = 1; k <= AsAnnoToolbar::ColorCount; ++k) {
        auto *button = new ColorSwatchButton(AsAnnoToolbar::colorAt(k - 1), m_colorView);
        button->setTag(k);
        // Swatches are 4 smaller than the other buttons and moved in by 2, so they stay centred in
        // their cells: tag 3 sits at x = 58 and is 20 wide.
        button->setGeometry((k - 1) * step + 2, 4, size - 4, size - 4);
        button->setToolTip(AnnoToolTables::colourNames().value(k - 1));
        m_colorButtons[k - 1] = button;
        connect(button, &QAbstractButton::clicked, this, [this, k] {
            if (m_toolbar)
                m_toolbar->selectAnnoPenColor(k);
        });
    }

    m_lineSizeView = new QWidget(this);
    m_lineSizeView->setObjectName("lineSizeView");
    m_lineSizeView->setGeometry(4, 60, AsAnnoToolbar::WidthCount * step, step);
    for (int k = 1; k <= AsAnnoToolbar::WidthCount; ++k) {
        auto *button = new NaturalSizePictureButton(m_lineSizeView);
        button->setTag(k);
        button->setGeometry((k - 1) * step, 2, size, size);
        button->setToolTip(QStringLiteral("粗细%1").arg(k));
        m_widthButtons[k - 1] = button;
        connect(button, &QAbstractButton::clicked, this, [this, k] {
            if (m_toolbar)
                m_toolbar->selectAnnoLineWidth(k);
        });
    }

    m_textSizeView = new QWidget(this);
    m_textSizeView->setObjectName("textSizeView");
    // Text sizes need room for a number, so their pitch is 36 and each button is 32 wide.
    m_textSizeView->setGeometry(4, 60, AsAnnoToolbar::FontCount * (step + 8), step);
    for (int i = 0; i < AsAnnoToolbar::FontCount; ++i) {
        PictureButton *button
            = makeButton(m_textSizeView, i, QRect(i * (step + 8), 2, step + 4, size));
        button->setText(AsAnnoToolbar::fontArray().at(i));
        m_textSizeButtons[i] = button;
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            if (m_toolbar)
                m_toolbar->selectTextSizeFont(i);
        });
    }
    // This row lies over the width row and was created later, so it would cover the width buttons
    // if both were visible. Whoever shows one should hide the other.
    m_textSizeView->hide();

    // The eight colours form the widest row: 8 * 28 + 8 = 232, which leaves a margin of 4 at each
    // side.
    resize(AsAnnoToolbar::ColorCount * step + 8, 92);
    if (m_toolbar)
        connect(m_toolbar, &AsAnnoToolbar::changed, this, &AsAnnoPenPopup::refresh);
    refresh();
}

PictureButton *AsAnnoPenPopup::penStyleButton(int tag) const
{
    return tag >= 0 && tag < AsAnnoToolbar::PenTypeCount ? m_penStyleButtons[tag] : nullptr;
}

QColor AsAnnoPenPopup::swatchColor(int tag) const
{
    // The cast holds because the constructor puts nothing but ColorSwatchButton objects in
    // m_colorButtons. A tag out of range passes through as null and gives an invalid colour.
    const auto *swatch = static_cast<const ColorSwatchButton *>(colorButton(tag));
    return swatch ? swatch->color() : QColor();
}

PictureButton *AsAnnoPenPopup::colorButton(int tag) const
{
    // Tags start at 1 here, so 0, the model's "none", gives null.
    return tag >= 1 && tag <= AsAnnoToolbar::ColorCount ? m_colorButtons[tag - 1] : nullptr;
}

PictureButton *AsAnnoPenPopup::widthButton(int tag) const
{
    return tag >= 1 && tag <= AsAnnoToolbar::WidthCount ? m_widthButtons[tag - 1] : nullptr;
}

PictureButton *AsAnnoPenPopup::textSizeButton(int tag) const
{
    return tag >= 0 && tag < AsAnnoToolbar::FontCount ? m_textSizeButtons[tag] : nullptr;
}

void AsAnnoPenPopup::refresh()
{
    if (!m_toolbar)
        return;
    for (int i = 0; i < AsAnnoToolbar::PenTypeCount; ++i)
        AsAnnoToolbarView::setButtonImage(m_penStyleButtons[i], m_toolbar->penStyleImage(i));
    // Since k starts at 1, a marked tag of 0 matches no button and all marks are cleared.
    for (int k = 1; k <= AsAnnoToolbar::ColorCount; ++k)
        AsAnnoToolbarView::setButtonImage(
            m_colorButtons[k - 1],
            k == m_toolbar->markedColorTag() ? QStringLiteral("颜色选中") : QString());
    // The plain name is the part of the chosen name before the first dash, so "A-B" gives "A". A
    // name without a dash would come back whole, and the marked and unmarked looks would then be
    // the same. The table must hold at least WidthCount names, as at() does not accept an index
    // past the end.
    for (int k = 1; k <= AsAnnoToolbar::WidthCount; ++k) {
        // An unmarked width button shows its plain dot; the marked one the chosen look.
        const QString name = k == m_toolbar->markedWidthTag()
                                 ? AsAnnoToolbar::lineSelectArray().at(k - 1)
                                 : AsAnnoToolbar::lineSelectArray().at(k - 1).section('-', 0, 0);
        AsAnnoToolbarView::setButtonImage(m_widthButtons[k - 1], name);
    }
    // Unlike colours and widths, tag 0 is a real choice here, so the model's start value marks the
    // first text size.
    for (int i = 0; i < AsAnnoToolbar::FontCount; ++i)
        setTitleColor(m_textSizeButtons[i],
                      i == m_toolbar->markedFontTag() ? QColor(Qt::white)
                                                      : DataConver::getColor("787B80"));
}
