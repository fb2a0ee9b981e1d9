#pragma once

#include "ui/PictureButton.h"

// A picture button with a hover picture and a hover title colour: "2F9AFF" while the mouse is
// over it, "787B80" otherwise.
class StateButton : public PictureButton
{
    Q_OBJECT
public:
    explicit StateButton(QWidget *parent = nullptr);

    // The picture shown again when the mouse leaves.
    QPixmap imageTmp() const { return m_imageTmp; }
    void setImageTmp(const QPixmap &image) { m_imageTmp = image; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_imageTmp;
};
