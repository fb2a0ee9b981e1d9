#include "participants/HandRaiseViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "ui/CustomButton.h"
#include "ui/DataConver.h"

#include <QPalette>
#include <QVBoxLayout>

HandRaiseViewController::HandRaiseViewController(HandupSeats *seats, QWidget *parent)
    : QWidget(parent)
    , m_seats(seats)
{
    setObjectName("HandRaiseViewController");
    resize(200, 240);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, DataConver::getColor("363B45"));
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // Names are outside text; list items never interpret markup.
    m_tableView = new QListWidget(this);
    layout->addWidget(m_tableView, 1);
    m_autoButton = new CustomButton(this);
    m_autoButton->setObjectName("autoButton");
    m_autoButton->setTextString(QStringLiteral("举手自动上台"));
    connect(m_autoButton, &QAbstractButton::clicked, this, [this] {
        model()->setAutoHandup(!model()->autoHandup());
        updateHandupButton();
    });
    layout->addWidget(m_autoButton);
    m_keySeatsButton = new CustomButton(this);
    m_keySeatsButton->setObjectName("keySeatsButton");
    m_keySeatsButton->setTextString(QStringLiteral("一键上台"));
    connect(m_keySeatsButton, &QAbstractButton::clicked, this, [this] { model()->allGoRostrum(); });
    layout->addWidget(m_keySeatsButton);
    updateHandupButton();
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::TeacherSeatUpdate, [this](const QVariantMap &) {
            updateSeatInfos();
        });
}

HandupModel *HandRaiseViewController::model()
{
    if (!m_model)
        m_model = std::make_unique<HandupModel>(m_seats);
    return m_model.get();
}

void HandRaiseViewController::updateHandupButton()
{
    m_autoButton->loadEnableImage(model()->autoHandup() ? "选框5-1" : "选框1-1",
                                  model()->autoHandup() ? "选框5-1" : "选框1-1");
}

void HandRaiseViewController::updateSeatInfos()
{
    model()->loadUserInfoList();
    m_tableView->clear();
    for (const HandupModel::Row &row : model()->userInfoList())
        m_tableView->addItem(row.userName);
}
