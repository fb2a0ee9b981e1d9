#pragma once

#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>

// The download page a version file names, and how it is opened.
namespace DownloadPage {

// The page of an "appUrl": the text unchanged when it begins with "http", else "http://" in
// front; an empty URL unless the result is an http or https address with a host.
QUrl pageUrl(const QString &appUrl);
// Opens a page in the user's web browser (QDesktopServices by default); tests replace it.
using Opener = std::function<bool(const QUrl &)>;
void setOpener(Opener opener);
bool open(const QUrl &url);
// The tool tip of an update button that has no page to open.
QString missingPageTip();

} // namespace DownloadPage

// The new-version prompt shown before the class starts. It tells the offered version and opens
// the download page; a prompt that is not forced can be skipped.
class UpdateWindowController : public WindowController
{
    Q_OBJECT
public:
    static constexpr QSize WindowSize{420, 240};
    static constexpr QRect UpdateButtonFrame{30, 176, 160, 36};
    static constexpr QRect SkipButtonFrame{230, 176, 160, 36};

    UpdateWindowController(const QString &windowNibName,
                           const QVariantMap &versionInfo,
                           QWidget *parent = nullptr);

    const QVariantMap &versionInfo() const { return m_versionInfo; }
    QString urlStr() const { return m_urlStr; }
    bool isForce() const { return m_isForce; }
    QString lastVer() const { return m_lastVer; }
    void setSkipCallBack(std::function<void()> callback) { m_skipCallBack = std::move(callback); }
    // What the owner wants done when a forced prompt is closed: the program cannot go on.
    void setQuitCallBack(std::function<void()> callback) { m_quitCallBack = std::move(callback); }
    // Opens the download page; the window stays.
    void updateButtonClick();
    // Runs the skip block, once; a forced update cannot be skipped.
    void skipButtonClick();

    QLabel *versionLabel() const { return m_versionLabel; }
    CustomButton *updateButton() const { return m_updateButton; }
    CustomButton *skipButton() const { return m_skipButton; }

protected:
    void loadWindow() override;
    void windowDidLoad() override;
    // Closing the window from its title bar skips a prompt that can be skipped and quits on a
    // forced one: no start is left waiting behind a prompt nobody sees.
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QVariantMap m_versionInfo;
    QString m_urlStr;
    bool m_isForce = false;
    QString m_lastVer;
    std::function<void()> m_skipCallBack;
    std::function<void()> m_quitCallBack;
    // The user has answered the prompt: skipped it, or closed a forced one.
    bool m_answered = false;
    QPointer<QWidget> m_whiteBgView;
    QPointer<QLabel> m_imageView;
    QPointer<QLabel> m_versionLabel;
    QPointer<CustomButton> m_updateButton;
    QPointer<CustomButton> m_skipButton;
};
