#pragma once

#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>

#include <functional>

class CustomButton;

// The two-button tip that asks whether a picture may be compressed before it is uploaded: the
// confirm button runs the caller's block and closes, the other button only closes.
class PhotoRemindWindowController : public WindowController
{
    Q_OBJECT
public:
    explicit PhotoRemindWindowController(const QString &windowNibName, QWidget *parent = nullptr);

    CustomButton *sureButton() const { return m_sureButton; }
    CustomButton *notButton() const { return m_notButton; }
    QLabel *textLabel() const { return m_textLabel; }

    std::function<void()> compressCallBack() const { return m_compressCallBack; }
    void setCompressCallBack(std::function<void()> callBack)
    {
        m_compressCallBack = std::move(callBack);
    }

    void sureButtonClick();
    void notButtonClick();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    QPointer<CustomButton> m_sureButton;
    QPointer<CustomButton> m_notButton;
    QPointer<QLabel> m_textLabel;
    std::function<void()> m_compressCallBack;
};
