#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

// A table cell that lights its text field while the pointer is over it: the field's background
// becomes 67/256, 71/256, 87/256 on entering and clear on leaving. The cell follows the pointer
// from its creation on (enter and leave events need no button held).
class MouseObserveCellView : public QWidget
{
    Q_OBJECT
public:
    explicit MouseObserveCellView(QWidget *parent = nullptr);

    QLabel *textField() const { return m_textField; }
    // The text field's background as it is now (clear: transparent).
    QColor textFieldBackground() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setTextFieldBackground(const QColor &color);

    QPointer<QLabel> m_textField;
};
