#include "participants/HandRaiseStuViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "ui/CustomButton.h"
#include "ui/DataConver.h"

#include <QPalette>
#include <QVBoxLayout>

HandRaiseStuViewController::HandRaiseStuViewController(HandupSeats *seats, QWidget *parent)
    : QWidget(parent)
    , m_seats(seats)
{
    setObjectName("HandRaiseStuViewController");
    resize(200, 60);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, DataConver::getColor("363B45"));
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_autoButton = new CustomButton(this);
    m_autoButton->setObjectName("autoButton");
    m_autoButton->setTextString(QStringLiteral("举手自动上台"));
    connect(m_autoButton, &QAbstractButton::clicked, this, [this] {
        model()->setAutoHandup(!model()->autoHandup());
        updateHandupButton();
    });
    layout->addWidget(m_autoButton);
    updateHandupButton();
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::TeacherSeatUpdate, [this](const QVariantMap &) {
            updateHandupButton();
        });
}

HandupModel *HandRaiseStuViewController::model()
{
    if (!m_model)
        m_model = std::make_unique<HandupModel>(m_seats);
    return m_model.get();
}

void HandRaiseStuViewController::updateHandupButton()
{
    const QString image = model()->autoHandup() ? "选框5-1" : "选框1-1";
    m_autoButton->loadEnableImage(image, image);
    // The switch is the teacher side's: a student sees the class's setting, unchangeable.
    m_autoButton->setEnabled(HandupModel::mayChangeAutoHandup());
}
