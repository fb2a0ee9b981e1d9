/*
 * Shows a QR code for a phone upload and runs its limited life. creatScanCode() stores the picture
 * key, starts the timer and draws the code; the ticks then update the count-down and ask for the
 * key's picture through pollRequested(). The timer stops when pictureArrived() gets the same key,
 * when the close button is used or when the last tick has passed. The refresh button only emits
 * newCodeRequested(), so a listener has to call creatScanCode() with a key. The scan URL and the
 * server address must be set before that call, which builds them into the code.
 */
#include "documents/ScanCodeWindow.h"

#include "ui/DataConver.h"

#include <QDateTime>
#include <QPalette>
#include <QPixmap>
#include <QUrl>
#include <qrencode.h>

#include <cmath>
#include <memory>

namespace {

// Lets the smart pointer release the code with the library's own function on each way out of
// codeImage().
struct QrCodeFree
{
    void operator()(QRcode *code) const { QRcode_free(code); }
};

} // namespace

ScanCodeWindow::ScanCodeWindow(QWidget *parent)
    : WindowController(QStringLiteral("ScanCodeWindow"), parent)
{
    m_uploadTimer.setInterval(1000);
    connect(&m_uploadTimer, &QTimer::timeout, this, &ScanCodeWindow::refleshDownloadSattus);
    loadWindowIfNeeded();
}

void ScanCodeWindow::loadWindow()
{
    setWindowTitle(QStringLiteral("扫码上传图片"));
    setFixedSize(300, 360);
    m_scanView = new QWidget(this);
    m_scanView->setObjectName(QStringLiteral("scanView"));
    m_scanView->setGeometry(30, 30, 240, 240);
    m_scanImage = new QLabel(m_scanView);
    m_scanImage->setGeometry(10, 10, CodeSize, CodeSize);
    // Sibling widgets stack in the order they are made, so the cover lies above the image and dims
    // it once shown.
    m_scanCoverView = new QWidget(m_scanView);
    m_scanCoverView->setGeometry(0, 0, 240, 240);
    m_scanCoverView->hide();
    m_scantipsTF = new QLabel(this);
    m_scantipsTF->setTextFormat(Qt::PlainText);
    m_scantipsTF->setAlignment(Qt::AlignCenter);
    m_scantipsTF->setGeometry(0, 280, 300, 24);
    m_refreshBtn = new QPushButton(QStringLiteral("刷新"), this);
    m_refreshBtn->setGeometry(60, 315, 80, 28);
    connect(m_refreshBtn, &QPushButton::clicked, this, &ScanCodeWindow::refreshScanCodeView);
    m_closeBtn = new QPushButton(QStringLiteral("关闭"), this);
    m_closeBtn->setGeometry(160, 315, 80, 28);
    connect(m_closeBtn, &QPushButton::clicked, this, &ScanCodeWindow::closeScancodeView);
}

void ScanCodeWindow::windowDidLoad()
{
    // A plain child widget paints its palette's window colour only with auto fill on; without it
    // the holder and the cover would stay invisible.
    m_scanView->setAutoFillBackground(true);
    QPalette holder = m_scanView->palette();
    holder.setColor(QPalette::Window, DataConver::getColor(QStringLiteral("383B42")));
    m_scanView->setPalette(holder);
    m_scanCoverView->setAutoFillBackground(true);
    QPalette cover = m_scanCoverView->palette();
    cover.setColor(QPalette::Window, QColor(0, 0, 0, 128));
    m_scanCoverView->setPalette(cover);
}

QString ScanCodeWindow::countDownText(int64_t seconds)
{
    return QStringLiteral("%1秒后，二维码将会过期").arg(seconds);
}

void ScanCodeWindow::stopTimer()
{
    m_uploadTimer.stop();
    m_refreshCount = 0;
}

void ScanCodeWindow::creatScanCode(const QString &key)
{
    m_uploadTimer.stop();
    m_refreshCount = 0;
    m_scantipsTF->setText(countDownText(LifeTicks));
    m_scanCoverView->hide();
    // From here on pictureArrived() ignores a late picture of an earlier key.
    m_imageKey = key;
    m_uploadTimer.start();
    m_codeText = payload(m_scanUrl, key, QDateTime::currentMSecsSinceEpoch(), m_serverAddress);
    m_scanView->show();
    m_scanImage->setPixmap(QPixmap::fromImage(codeImage(m_codeText)));
}

void ScanCodeWindow::refleshDownloadSattus()
{
    // Kept in a local because a slot of pollRequested() may call pictureArrived() at once, and
    // stopTimer() then sets the count back to 0.
    const int64_t tick = ++m_refreshCount;
    m_scantipsTF->setText(countDownText(LifeTicks - tick));
    if (tick % PollEvery == 0)
        emit pollRequested(m_imageKey);
    // Tick 60 is a multiple of 3, so a last poll goes out just before this test. If its picture
    // arrives during that emit, the timer is already stopped and the code is not marked as
    // expired.
    if (tick >= LifeTicks && m_uploadTimer.isActive()) {
        m_scantipsTF->setText(QStringLiteral("图片获取失败，请重新上传"));
        m_scanCoverView->show();
        stopTimer();
    }
}

void ScanCodeWindow::pictureArrived(const QString &key)
{
    // Only the shown code's own picture ends its polling; thumbnails and other pictures do not.
    if (key.isEmpty() || key != m_imageKey || !m_uploadTimer.isActive())
        return;
    stopTimer();
}

void ScanCodeWindow::closeScancodeView()
{
    m_scanCoverView->hide();
    stopTimer();
    close();
}

void ScanCodeWindow::refreshScanCodeView()
{
    m_scantipsTF->setText(countDownText(LifeTicks));
    m_scanCoverView->hide();
    emit newCodeRequested();
}

QString ScanCodeWindow::URLEncodedString(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString ScanCodeWindow::payload(const QString &scanUrl,
                                const QString &key,
                                int64_t createTimeMs,
                                const QString &serverAddress)
{
    // One arg() call with all four values fills the places in a single pass. Chained calls could
    // take the "%2F" of the encoded address for place 2 or the like.
    return QStringLiteral("%1imageKey=%2&createTime=%3&uploadurl=%4")
        .arg(scanUrl,
             key,
             QString::number(createTimeMs),
             URLEncodedString(serverAddress + QStringLiteral("/info/upload/doc")));
}

QImage ScanCodeWindow::codeImage(const QString &text, int size)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest code that holds the text; the result is null
    // when encoding fails.
    std::unique_ptr<QRcode, QrCodeFree> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M));
    if (!code || code->width <= 0 || size <= 0)
        return {};
    // A code 25 modules wide takes 25 + 2 * 4 = 33 with its quiet zone, so at 220 pixels the
    // factor is 6.67 and the modules come out 6 or 7 pixels wide.
    const int modules = code->width + 2 * QuietModules;
    const double factor = double(size) / modules;
    QImage image(size, size, QImage::Format_Grayscale8);
    image.fill(255);
    // Module m covers the pixels from floor(m * factor) up to floor((m + 1) * factor): every
    // pixel belongs to exactly one module, so edges stay sharp without interpolation.
    const auto edge = [factor](int module) { return int(std::floor(module * factor)); };
    for (int row = 0; row < code->width; ++row) {
        const int top = edge(row + QuietModules);
        const int bottom = edge(row + QuietModules + 1);
        for (int column = 0; column < code->width; ++column) {
            // Only the lowest bit of a module's byte tells dark from light; the other bits
            // describe its role in the code.
            if ((code->data[row * code->width + column] & 1) == 0)
                continue;
            const int left = edge(column + QuietModules);
            const int right = edge(column + QuietModules + 1);
            for (int y = top; y < bottom && y < size; ++y) {
                uchar *line = image.scanLine(y);
                for (int x = left; x < right && x < size; ++x)
                    line[x] = 0;
            }
        }
    }
    return image;
}
