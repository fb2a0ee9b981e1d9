#pragma once

#include <QLabel>

// A one-line plain-text label that cuts its text at the end with an ellipsis when it does not
// fit. What it shows is never read as markup.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The text as drawn at the current width.
    QString displayedText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
