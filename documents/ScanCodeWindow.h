#pragma once

#include "ui/WindowController.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <cstdint>

// The phone source of a picture: a QR code that a phone scans to upload a photo under the code's
// picture key. While the code is valid the window ticks once a second, counting down 60 seconds
// and asking for the key's picture every third tick; the first picture that arrives for its own
// key ends the polling, and after the 60th tick the code is shown expired.
class ScanCodeWindow : public WindowController
{
    Q_OBJECT
public:
    static constexpr int64_t LifeTicks = 60;
    static constexpr int64_t PollEvery = 3;
    static constexpr int CodeSize = 220;
    // Light modules around the code, so that a scanner finds its edges on the dark holder.
    static constexpr int QuietModules = 4;

    explicit ScanCodeWindow(QWidget *parent = nullptr);

    // The phone upload page (ending in "?") and the picture server the phone posts to.
    void setScanUrl(const QString &url) { m_scanUrl = url; }
    void setServerAddress(const QString &address) { m_serverAddress = address; }

    // Makes and shows the code of key k and starts its count-down.
    void creatScanCode(const QString &key);
    // The timer's action: one tick of the count-down.
    void refleshDownloadSattus();
    // The picture of a key arrived: the polling of that key ends.
    void pictureArrived(const QString &key);
    void closeScancodeView();
    void refreshScanCodeView();

    // The text the code carries: the upload page, the key, the creation time in milliseconds
    // since 1970 and the percent-encoded upload address.
    static QString payload(const QString &scanUrl,
                           const QString &key,
                           int64_t createTimeMs,
                           const QString &serverAddress);
    // Every character but ASCII letters, digits, "-", ".", "_" and "~" as %XX of its UTF-8 bytes.
    static QString URLEncodedString(const QString &text);
    // The QR code of the text, drawn module by module into a grey picture of size x size pixels
    // (quiet zone included); a null picture when the text does not fit a code.
    static QImage codeImage(const QString &text, int size = CodeSize);

    QWidget *scanView() const { return m_scanView; }
    QLabel *scanImage() const { return m_scanImage; }
    QLabel *scantipsTF() const { return m_scantipsTF; }
    QPushButton *refreshBtn() const { return m_refreshBtn; }
    QPushButton *closeBtn() const { return m_closeBtn; }
    QWidget *scanCoverView() const { return m_scanCoverView; }
    const QTimer &uploadTimer() const { return m_uploadTimer; }
    QString imageKey() const { return m_imageKey; }
    int64_t refreshCount() const { return m_refreshCount; }
    // The text the shown code carries.
    QString codeText() const { return m_codeText; }

signals:
    // Every third tick: fetch the picture of key.
    void pollRequested(const QString &key);
    // The refresh button: a new code is wanted.
    void newCodeRequested();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    void stopTimer();
    static QString countDownText(int64_t seconds);

    QPointer<QWidget> m_scanView;
    QPointer<QLabel> m_scanImage;
    QPointer<QLabel> m_scantipsTF;
    QPointer<QPushButton> m_refreshBtn;
    QPointer<QPushButton> m_closeBtn;
    QPointer<QWidget> m_scanCoverView;
    QTimer m_uploadTimer;
    QString m_imageKey;
    int64_t m_refreshCount = 0;
    QString m_scanUrl;
    QString m_serverAddress;
    QString m_codeText;
};
