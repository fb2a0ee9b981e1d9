#pragma once

#include "ui/CustomButton.h"

#include <QColor>
#include <QPixmap>

class QWidget;

// The look the two hand-raise panes share: the pane's colour, the automatic-seating check button
// (its picture left of its title, the two centred together, no border) and the teacher's
// all-on-stage button (blue, no border, centred title).
namespace HandRaisePaneLook {

// 60/256, 66/256, 77/256.
QColor paneColour();
// The check button's title: 169/256, 173/256, 179/256.
QColor switchTitleColour();
// The all-on-stage button's fill: 47/256, 154/256, 255/256.
QColor seatAllColour();

// Fills the pane with its colour.
void setUpPane(QWidget *pane);

} // namespace HandRaisePaneLook

// The automatic-seating check button: a CustomButton whose state shows the setting with the
// picture "选框5-1" (on) or "选框1-1" (off) left of its title.
class HandupCheckButton : public CustomButton
{
    Q_OBJECT
public:
    explicit HandupCheckButton(QWidget *parent = nullptr);

    // Shows the setting: the state and its picture.
    void showState(bool on);
    QPixmap picture() const { return m_picture; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

// The teacher pane's all-on-stage button.
CustomButton *makeKeySeatsButton(QWidget *parent);
