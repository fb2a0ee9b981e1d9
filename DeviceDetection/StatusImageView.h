#pragma once

#include <QLabel>
#include <QString>

class QVariantAnimation;

// The status picture of one device check: "设备加载" while it runs (turning), then "检测完成" or
// "检测失败" (still). Main thread only.
class StatusImageView : public QLabel
{
    Q_OBJECT
public:
    static inline const QString Loading = QStringLiteral("设备加载");
    static inline const QString Passed = QStringLiteral("检测完成");
    static inline const QString Failed = QStringLiteral("检测失败");

    explicit StatusImageView(QWidget *parent = nullptr);

    const QString &imageName() const { return m_imageName; }
    void setImageName(const QString &name);
    // Turning, half a turn every 0.5 s, until stopped.
    void startTurning();
    void stopTurning();
    bool isTurning() const;
    // Shows a result: the picture still.
    void showResult(bool passed);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
    QVariantAnimation *m_turn = nullptr;
    double m_angle = 0;
};
