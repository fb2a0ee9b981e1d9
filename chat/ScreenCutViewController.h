#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class CustomButton;
class QLabel;

// The content of the small pop-up the chat panel shows before a screen cut: one button cuts with
// the room windows as they are (0), the other with them minimised first (1). A mark beside each
// button shows which was chosen last; what 0 and 1 do is the chat panel's.
class ScreenCutViewController : public QWidget
{
    Q_OBJECT
public:
    enum Choice {
        CutShowingWindows = 0,
        CutHidingWindows = 1
    };

    explicit ScreenCutViewController(QWidget *parent = nullptr);

    void setSelectCallBack(std::function<void(int)> callBack)
    {
        m_selectCallBack = std::move(callBack);
    }

    void cutShowButtonClick();
    void cutHideButtonClick();

    CustomButton *cutShowButton() const { return m_cutShowButton; }
    CustomButton *cutHideButton() const { return m_cutHideButton; }
    QLabel *showLogo() const { return m_showLogo; }
    QLabel *hideLogo() const { return m_hideLogo; }

private:
    void viewDidLoad();
    void choose(bool showing);

    QPointer<CustomButton> m_cutShowButton;
    QPointer<CustomButton> m_cutHideButton;
    QPointer<QLabel> m_showLogo;
    QPointer<QLabel> m_hideLogo;
    std::function<void(int)> m_selectCallBack;
};
