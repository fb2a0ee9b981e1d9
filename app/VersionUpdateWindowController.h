#pragma once

#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>
#include <QVariantMap>

class ProgressHUD;

// The window "版本与更新": whether the running version is the newest, a check again and, when
// the version file offers a newer version, the way to its download page.
class VersionUpdateWindowController : public WindowController
{
    Q_OBJECT
public:
    // versionJson: the raw version file; fetched: whether the check could read it at all.
    VersionUpdateWindowController(const QString &windowNibName,
                                  const QVariantMap &versionJson,
                                  bool fetched = true,
                                  QWidget *parent = nullptr);

    const QVariantMap &versionJson() const { return m_versionJson; }
    // Fills the message and shows the buttons that fit it.
    void updateInfos();
    // Checks again: the progress overlay stays until the answer comes.
    void buttonClick();
    // Opens the download page the version file names.
    void upgradeButtonClick();

    QLabel *updateTipsTF() const { return m_updateTipsTF; }
    CustomButton *button() const { return m_button; }
    CustomButton *upgradeButton() const { return m_upgradeButton; }
    CustomButton *checkButton() const { return m_checkButton; }
    bool isChecking() const;

    static QString upToDateText(const QString &installed);
    static QString newerText(const QString &offered, const QString &installed);
    static QString checkFailedText();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    QVariantMap m_versionJson;
    bool m_fetched;
    QPointer<QLabel> m_versionTF;
    QPointer<QLabel> m_backImage;
    QPointer<QLabel> m_updateTipsTF;
    QPointer<CustomButton> m_button;
    QPointer<CustomButton> m_upgradeButton;
    QPointer<CustomButton> m_checkButton;
    QPointer<ProgressHUD> m_hud;
};
