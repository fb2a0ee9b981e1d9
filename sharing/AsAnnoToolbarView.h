#pragma once

#include "sharing/AsAnnoToolbar.h"

#include <QPointer>
#include <QWidget>

#include <array>

class PictureButton;

// The annotation tool bar inside the sharer's tool window's title bar: six picture buttons in a
// row (pen, eraser, clear, chat, stage collapse, stop), plus the laser pointer and text buttons,
// hidden unless the host shows them. The pen, eraser, clear, chat, pointer and text buttons run
// the tool bar's selectAnnoType with their tag; the stage and stop buttons only signal, the tool
// window handles them. The buttons show the images the tool bar holds after every change.
class AsAnnoToolbarView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ButtonSize = 36;

    explicit AsAnnoToolbarView(AsAnnoToolbar *toolbar, QWidget *parent = nullptr);

    AsAnnoToolbar *toolbar() const { return m_toolbar; }
    // The button of a title-button slot (AsAnnoToolbar::Slot); null outside 0 to 5.
    PictureButton *operButton(int slot) const;
    PictureButton *penButton() const { return operButton(0); }
    PictureButton *stopButton() const { return operButton(5); }
    PictureButton *pointButton() const { return m_pointButton; }
    PictureButton *textButton() const { return m_textButton; }

    // Shows a named catalogue image on a button (hover looks); imageName() reads it back.
    static void setButtonImage(PictureButton *button, const QString &name);
    static QString imageName(const PictureButton *button);
    // Each button back to the tool bar's images, titles white.
    void refresh();

signals:
    void stageCollapseClicked();
    void stopClicked();

private:
    QPointer<AsAnnoToolbar> m_toolbar;
    std::array<PictureButton *, 6> m_operButtons{};
    PictureButton *m_pointButton = nullptr;
    PictureButton *m_textButton = nullptr;
};

// The pen pop-up under the pen button: a row of seven pen types (penStyleView), eight colours
// (colorView), four widths (lineSizeView) and four text sizes (textSizeView). Its buttons run the
// tool bar's actions with their tags and show the tool bar's marks. Where it sits and which
// groups show is the tool window's matter.
class AsAnnoPenPopup : public QWidget
{
    Q_OBJECT
public:
    explicit AsAnnoPenPopup(AsAnnoToolbar *toolbar, QWidget *parent = nullptr);

    AsAnnoToolbar *toolbar() const { return m_toolbar; }
    QWidget *penStyleView() const { return m_penStyleView; }
    QWidget *colorView() const { return m_colorView; }
    QWidget *lineSizeView() const { return m_lineSizeView; }
    QWidget *textSizeView() const { return m_textSizeView; }
    // The buttons by tag: pen types 0…6, colours 1…8, widths 1…4, text sizes 0…3; null outside.
    PictureButton *penStyleButton(int tag) const;
    PictureButton *colorButton(int tag) const;
    PictureButton *widthButton(int tag) const;
    PictureButton *textSizeButton(int tag) const;
    // The colour a colour button shows; invalid outside 1…8.
    QColor swatchColor(int tag) const;

    void refresh();

private:
    QPointer<AsAnnoToolbar> m_toolbar;
    QWidget *m_penStyleView = nullptr;
    QWidget *m_colorView = nullptr;
    QWidget *m_lineSizeView = nullptr;
    QWidget *m_textSizeView = nullptr;
    std::array<PictureButton *, 7> m_penStyleButtons{};
    std::array<PictureButton *, 8> m_colorButtons{};
    std::array<PictureButton *, 4> m_widthButtons{};
    std::array<PictureButton *, 4> m_textSizeButtons{};
};
