#pragma once

#include "bridge/IAudioEngineSinkDelegate.h"
#include "bridge/IMultimediaManagerDelegate.h"
#include "bridge/IRendererDelegate.h"
#include "bridge/IVideoPreviewSinkDelegate.h"
#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QPointer>
#include <QSlider>

class RoomManager;

// The device check before class. The room controller shows it while the class is being entered
// and makes it the receiver of the multimedia manager's and the audio engine's events. Ending the
// check, by completing or skipping it, says so with checkEnded(), on which the room joins.
//
// It offers only the two ways out: it runs no camera, microphone or speaker test.
class DeviceTestWindowController
    : public WindowController
    , public IMultimediaManagerDelegate
    , public IAudioEngineSinkDelegate
    , public IRendererDelegate
    , public IVideoPreviewSinkDelegate
{
    Q_OBJECT
public:
    explicit DeviceTestWindowController(const QString &windowNibName = "DeviceTestWindowController",
                                        QWidget *parent = nullptr);

    // Both end the check the same way: the window closes, the tests stop, and checkEnded() is
    // emitted, once.
    void completeButtonClick();
    void skipButtonClick();

    QSlider *microVoiceSlider() const { return m_microVoiceSlider; }
    QSlider *speakerVoiceSlider() const { return m_speakerVoiceSlider; }
    CustomButton *completeButton() const { return m_completeButton; }
    CustomButton *skipButton() const { return m_skipButton; }

    // The facade the check works through: the process's own unless another is given (tests).
    RoomManager *facade() const;
    void setFacade(RoomManager *facade) { m_facade = facade; }

signals:
    // The check has ended, by either way out.
    void checkEnded();

protected:
    void loadWindow() override;
    void windowDidLoad() override;
    // Closing the window any other way skips the check: the room still joins.
    void closeEvent(QCloseEvent *event) override;

private:
    void endCheck();

    bool m_ended = false;

    RoomManager *m_facade = nullptr;

    QPointer<QSlider> m_microVoiceSlider;
    QPointer<QSlider> m_speakerVoiceSlider;
    QPointer<CustomButton> m_completeButton;
    QPointer<CustomButton> m_skipButton;
};
