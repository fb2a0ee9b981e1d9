#pragma once

#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>

// The emoji picker: the 18 emoji of the table in the picker's order, six to a row; a click hands
// the emoji's key to the callback.
class EmojiViewController : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Columns = 6;
    static constexpr int StepX = 29;
    static constexpr int StepY = 30;
    static constexpr int ButtonSide = 24;
    static constexpr int Margin = 5;

    explicit EmojiViewController(QWidget *parent = nullptr);

    void setSelectCallBack(std::function<void(const QString &key)> callBack)
    {
        m_selectCallBack = std::move(callBack);
    }
    // The buttons in the picker's order; each carries its key as its object name.
    const QList<QToolButton *> &buttons() const { return m_buttons; }

private:
    QList<QToolButton *> m_buttons;
    std::function<void(const QString &)> m_selectCallBack;
};
