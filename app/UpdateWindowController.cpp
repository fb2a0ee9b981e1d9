#include "app/UpdateWindowController.h"

#include "ui/DataConver.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QWindow>

namespace {

DownloadPage::Opener &opener()
{
    static DownloadPage::Opener open
        = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return open;
}

} // namespace

QUrl DownloadPage::pageUrl(const QString &appUrl)
{
    if (appUrl.isEmpty())
        return {};
    // A bare host gets "http://" in front; a text naming its own scheme keeps it, so that only
    // http and https pages pass below.
    const bool bare
        = !appUrl.startsWith(QLatin1String("http")) && !appUrl.contains(QLatin1String("://"));
    const QString text = bare ? "http://" + appUrl : appUrl;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return {};
    return url;
}

void DownloadPage::setOpener(Opener open)
{
    opener() = std::move(open);
}

bool DownloadPage::open(const QUrl &url)
{
    return url.isValid() && opener() && opener()(url);
}

QString DownloadPage::missingPageTip()
{
    return QStringLiteral("版本信息中没有可用的下载地址");
}

UpdateWindowController::UpdateWindowController(const QString &windowNibName,
                                               const QVariantMap &versionInfo,
                                               QWidget *parent)
    : WindowController(windowNibName, parent)
    , m_versionInfo(versionInfo)
    , m_urlStr(versionInfo.value("appUrl").toString())
    , m_isForce(versionInfo.value("isForce").toBool())
    , m_lastVer(versionInfo.value("version").toString())
{}

void UpdateWindowController::loadWindow()
{
    setFixedSize(WindowSize);
    m_whiteBgView = new QWidget(this);
    m_whiteBgView->setObjectName("whiteBgView");
    m_whiteBgView->setGeometry(rect());
    m_imageView = new QLabel(this);
    m_imageView->setObjectName("imageView");
    m_imageView->setGeometry(30, 40, 360, 40);
    m_versionLabel = new QLabel(this);
    m_versionLabel->setObjectName("versionLabel");
    // The version text comes from the download server: shown as plain text.
    m_versionLabel->setTextFormat(Qt::PlainText);
    m_versionLabel->setWordWrap(true);
    m_versionLabel->setAlignment(Qt::AlignCenter);
    m_versionLabel->setGeometry(30, 90, 360, 60);
    m_updateButton = new CustomButton(UpdateButtonFrame, this);
    m_updateButton->setObjectName("updateButton");
    m_updateButton->setTextString(QStringLiteral("立即更新"));
    m_skipButton = new CustomButton(SkipButtonFrame, this);
    m_skipButton->setObjectName("skipButton");
    m_skipButton->setTextString(QStringLiteral("跳过"));
    connect(m_updateButton, &QAbstractButton::clicked, this, [this] { updateButtonClick(); });
    connect(m_skipButton, &QAbstractButton::clicked, this, [this] { skipButtonClick(); });
}

void UpdateWindowController::windowDidLoad()
{
    // A white card on a clear window, without a title strip (a dark strip would lie under the
    // card); the words a task bar shows name it all the same.
    setWindowTitle(QStringLiteral("版本更新"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    setAttribute(Qt::WA_TranslucentBackground);
    m_whiteBgView->setAttribute(Qt::WA_StyledBackground);
    m_whiteBgView->setStyleSheet("#whiteBgView { background: #FFFFFF; border-radius: 4px; }");

    m_updateButton->setBorderWidth(0);
    m_updateButton->setBackgroundColor(DataConver::getColor("2F9AFF"));
    m_updateButton->setTextAlignment(Qt::AlignCenter);
    m_skipButton->setBorderWidth(1);
    m_skipButton->setBorderColor(DataConver::getColor("D8D8D8"));
    m_skipButton->setTextColor(DataConver::getColor("878787"), Qt::AlignCenter);

    m_versionLabel->setText(QStringLiteral("发现版本V%1，建议您升级到最新版本").arg(m_lastVer));

    QRect update = m_updateButton->geometry();
    if (m_isForce) {
        m_skipButton->hide();
        update.moveLeft((m_updateButton->parentWidget()->width() - update.width()) / 2);
    } else {
        m_skipButton->show();
        update.moveLeft(30);
    }
    m_updateButton->setGeometry(update);

    // Without a page to open the update cannot be fetched from here.
    const bool hasPage = DownloadPage::pageUrl(m_urlStr).isValid();
    m_updateButton->setEnabled(hasPage);
    m_updateButton->setToolTip(hasPage ? QString() : DownloadPage::missingPageTip());
}

void UpdateWindowController::mousePressEvent(QMouseEvent *event)
{
    // Moved by dragging its background, as it has no title bar to drag.
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    WindowController::mousePressEvent(event);
}

void UpdateWindowController::updateButtonClick()
{
    DownloadPage::open(DownloadPage::pageUrl(m_urlStr));
}

void UpdateWindowController::skipButtonClick()
{
    if (m_isForce || !m_skipCallBack || m_answered)
        return;
    m_answered = true;
    m_skipCallBack();
}

void UpdateWindowController::closeEvent(QCloseEvent *event)
{
    WindowController::closeEvent(event);
    // The skip block closes the window itself.
    if (m_answered)
        return;
    if (!m_isForce) {
        skipButtonClick();
        return;
    }
    m_answered = true;
    if (m_quitCallBack)
        m_quitCallBack();
}
