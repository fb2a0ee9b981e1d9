/*
 * Shows the installed version and the outcome of the latest version check, and offers either
 * another check or the upgrade. Everything variable on screen is derived in updateInfos from
 * m_versionJson and m_fetched, once when the window has loaded and again after each finished
 * check. A check started by buttonClick replaces both fields in its callback and then calls
 * updateInfos. While it runs, m_hud is both the progress display and the busy flag.
 */
#include "app/VersionUpdateWindowController.h"

#include "app/HttpRequest.h"
#include "app/HttpRequestVersion.h"
#include "app/UpdateWindowController.h"
#include "platform/AppVersion.h"
#include "platform/Localized.h"
#include "ui/ProgressHUD.h"
#include "ui/TitleBar.h"

namespace {

const QColor Blue = QColor::fromRgbF(0.18359375f, 0.6015625f, 0.99609375f);
const QColor GreyText = QColor::fromRgbF(0.58984375f, 0.58984375f, 0.58984375f);
const QColor GreyBorder = QColor::fromRgbF(0.84375f, 0.84375f, 0.84375f);

} // namespace

VersionUpdateWindowController::VersionUpdateWindowController(const QString &windowNibName,
                                                             const QVariantMap &versionJson,
                                                             bool fetched,
                                                             QWidget *parent)
    : WindowController(windowNibName, parent)
    , m_versionJson(versionJson)
    , m_fetched(fetched)
{}

QString VersionUpdateWindowController::upToDateText(const QString &installed)
{
    return QStringLiteral("当前版本(Orvandale V%1)已是最新版本，无需更新").arg(installed);
}

QString VersionUpdateWindowController::newerText(const QString &offered, const QString &installed)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the offered text is
    // not itself replaced, as it could be with chained calls.
    return QStringLiteral("发现新版本 V%1，建议您升级到最新版本  当前版本：Orvandale V%2")
        .arg(offered, installed);
}

QString VersionUpdateWindowController::checkFailedText()
{
    return QStringLiteral("检查失败，请重试");
}

void VersionUpdateWindowController::loadWindow()
{
    setFixedSize(460, 260);
    m_backImage = new QLabel(this);
    m_backImage->setObjectName("backImage");
    m_backImage->setGeometry(0, 30, 460, 90);
    m_versionTF = new QLabel(this);
    m_versionTF->setObjectName("versionTF");
    m_versionTF->setGeometry(30, 50, 400, 30);
    m_versionTF->setTextFormat(Qt::PlainText);
    m_versionTF->setAlignment(Qt::AlignCenter);
    m_updateTipsTF = new QLabel(this);
    m_updateTipsTF->setObjectName("updateTipsTF");
    // The offered version comes from the download server: shown as plain text.
    m_updateTipsTF->setTextFormat(Qt::PlainText);
    m_updateTipsTF->setWordWrap(true);
    m_updateTipsTF->setAlignment(Qt::AlignCenter);
    m_updateTipsTF->setGeometry(30, 100, 400, 70);
    // This button is centred, (460 − 160) / 2 = 150, and overlaps the two below, which span 50 to
    // 210 and 250 to 410. That works because updateInfos shows either this one or the pair.
    m_button = new CustomButton(QRect(150, 196, 160, 36), this);
    m_button->setObjectName("button");
    m_upgradeButton = new CustomButton(QRect(50, 196, 160, 36), this);
    m_upgradeButton->setObjectName("upgradeButton");
    m_checkButton = new CustomButton(QRect(250, 196, 160, 36), this);
    m_checkButton->setObjectName("checkButton");
    connect(m_button, &QAbstractButton::clicked, this, [this] { buttonClick(); });
    // Both recheck buttons run the same check; they differ only in the layout they belong to.
    connect(m_checkButton, &QAbstractButton::clicked, this, [this] { buttonClick(); });
    connect(m_upgradeButton, &QAbstractButton::clicked, this, [this] { upgradeButtonClick(); });
}

void VersionUpdateWindowController::windowDidLoad()
{
    TitleBar::resetTitleBarWithString(this, QStringLiteral("版本与更新"));
    m_versionTF->setText(QStringLiteral("Orvandale V%1").arg(AppVersion::bundleVersion()));
    m_button->setBorderWidth(0);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setTextString(Localized::string(QStringLiteral("重新检查")));
    m_button->setBackgroundColor(Blue);
    m_button->setTextAlignment(Qt::AlignCenter);
    m_upgradeButton->setBorderWidth(0);
    m_upgradeButton->setTextString(Localized::string(QStringLiteral("升级")));
    m_upgradeButton->setBackgroundColor(Blue);
    m_upgradeButton->setTextAlignment(Qt::AlignCenter);
    m_checkButton->setBorderWidth(1);
    m_checkButton->setTextString(Localized::string(QStringLiteral("重新检查")));
    m_checkButton->setTextColor(GreyText, Qt::AlignCenter);
    m_checkButton->setBorderColor(GreyBorder);
    // Comes last, since it decides which of the buttons styled above are visible and whether the
    // upgrade can be pressed.
    updateInfos();
}

void VersionUpdateWindowController::updateInfos()
{
    loadWindowIfNeeded();
    const QString installed = AppVersion::bundleVersion();
    // The default message, replaced only by a newer version below. A file that offers nothing
    // newer still shows the failure text when m_fetched is false.
    QString message = m_fetched ? upToDateText(installed) : checkFailedText();
    bool newer = false;
    if (!m_versionJson.isEmpty()) {
        const QVariant offered = m_versionJson.value("version");
        // Only a version stored as text is used; one stored as a number is not converted but
        // treated as empty.
        const QString offeredText
            = offered.typeId() == QMetaType::QString ? offered.toString() : QString();
        // Strictly above zero: any other result keeps the default message and the single recheck
        // button.
        if (VersionFile::compare(offeredText, installed) > 0) {
            message = newerText(offeredText, installed);
            newer = true;
        }
    }
    m_button->setVisible(!newer);
    m_upgradeButton->setVisible(newer);
    m_checkButton->setVisible(newer);
    // Without a page to open the upgrade cannot be fetched from here.
    const bool hasPage = DownloadPage::pageUrl(m_versionJson.value("appUrl").toString()).isValid();
    // Set on each update, even while the button is hidden, so an address from an earlier file
    // cannot leave it enabled.
    m_upgradeButton->setEnabled(hasPage);
    m_upgradeButton->setToolTip(hasPage ? QString() : DownloadPage::missingPageTip());
    m_updateTipsTF->setText(message);
}

void VersionUpdateWindowController::buttonClick()
{
    // A check is already running, so further presses are ignored until its callback clears m_hud.
    if (m_hud)
        return;
    // Set before the request goes out: if the callback ran at once, setting it afterwards would
    // leave the window busy for good.
    m_hud = ProgressHUD::HUDWithParentView(this);
    // The window may be destroyed before the answer arrives. This pointer then turns null and the
    // callback stops, where a captured "this" would dangle.
    QPointer<VersionUpdateWindowController> self(this);
    HttpRequest::sharedInstanced()->checkVersionForCompleteResult(
        [self](const QVariantMap &file, bool fetched) {
            if (!self)
                return;
            if (self->m_hud)
                self->m_hud->hideProgressHUD();
            // Cleared whether or not the fetch succeeded; otherwise a failed check could not be
            // repeated.
            self->m_hud = nullptr;
            self->m_versionJson = file;
            self->m_fetched = fetched;
            self->updateInfos();
        });
}

void VersionUpdateWindowController::upgradeButtonClick()
{
    // The address is built afresh from the file now held, so it follows the latest check; open()
    // does nothing with an invalid one.
    DownloadPage::open(DownloadPage::pageUrl(m_versionJson.value("appUrl").toString()));
}

bool VersionUpdateWindowController::isChecking() const
{
    // True from the press that starts a check until its callback has run.
    return m_hud != nullptr;
}
