#pragma once

#include "ui/CustomButton.h"

// A kind button of the answer-card set-up (单选题, 多选题, 判断题): a round mark at its left end
// and its title at the right. The mark is grey, blue under the pointer, and blue with a dot while
// the kind is the chosen one; the chosen kind's title is white, the others' grey. The window sets
// the state: a press does not toggle it.
class CardKindButton : public CustomButton
{
    Q_OBJECT
public:
    static constexpr QSize Size{76, 24};

    CardKindButton(const QString &title, QWidget *parent);

    bool hovered() const { return m_hovered; }
    // The catalogue name of the mark shown now.
    QString markName() const;

protected:
    void nextCheckState() override {}
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refreshLook();

    bool m_hovered = false;
};
