#pragma once

#include <QLineEdit>

// A text field with its own light frame and its own focus ring while the user types in it.
class CustomFormatTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit CustomFormatTextField(QWidget *parent = nullptr);

    // The frame's colour: device grey 232/255.
    static QColor frameColor();

protected:
    void paintEvent(QPaintEvent *event) override;
};
