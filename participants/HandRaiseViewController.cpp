#include "participants/HandRaiseViewController.h"

#include "participants/HandRaisePaneLook.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "ui/CustomButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

HandRaiseViewController::HandRaiseViewController(HandupSeats *seats, QWidget *parent)
    : QWidget(parent)
    , m_seats(seats)
{
    setObjectName("HandRaiseViewController");
    resize(200, 240);
    HandRaisePaneLook::setUpPane(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // Names are outside text; list items never interpret markup.
    m_tableView = new QListWidget(this);
    // The rows lie on the pane's own colour: a light list would swallow the light names.
    m_tableView->setFrameShape(QFrame::NoFrame);
    QPalette list = m_tableView->palette();
    list.setColor(QPalette::Base, HandRaisePaneLook::paneColour());
    m_tableView->setPalette(list);
    layout->addWidget(m_tableView, 1);
    m_autoButton = new HandupCheckButton(this);
    // The click has turned the state: it is the setting asked for.
    connect(m_autoButton, &QAbstractButton::clicked, this, [this](bool on) {
        model()->setAutoHandup(on);
        updateHandupButton();
    });
    layout->addWidget(m_autoButton);
    m_keySeatsButton = makeKeySeatsButton(this);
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
    m_autoButton->showState(model()->autoHandup());
    // The switch is the teacher side's: a student sees the class's setting, unchangeable.
    m_autoButton->setEnabled(HandupModel::mayChangeAutoHandup());
}

void HandRaiseViewController::updateSeatInfos()
{
    model()->loadUserInfoList();
    reloadTable();
}

void HandRaiseViewController::reloadTable()
{
    m_tableView->clear();
    for (const HandupModel::Row &row : model()->userInfoList()) {
        // The item names the student too (what the list reads); the cell drawn over it shows the
        // name and the seat button.
        auto *item = new QListWidgetItem(row.userName, m_tableView);
        auto *cell = new QWidget;
        cell->setAutoFillBackground(true);
        cell->setPalette(palette());
        // The list's rows would take the list's light base colour: the row has the pane's.
        cell->setBackgroundRole(QPalette::Window);
        auto *line = new QHBoxLayout(cell);
        line->setContentsMargins(4, 0, 4, 0);
        // Names are outside text: shown as written.
        auto *name = new QLabel(row.userName, cell);
        name->setObjectName("nameLabel");
        name->setTextFormat(Qt::PlainText);
        QPalette text = name->palette();
        text.setColor(QPalette::WindowText, Qt::white);
        name->setPalette(text);
        line->addWidget(name, 1);
        auto *seat = new CustomButton(cell);
        seat->setObjectName("seatButton");
        seat->setAccessibleName(row.isOn ? QStringLiteral("下台") : QStringLiteral("上台"));
        seat->setFixedSize(22, 22);
        const QString picture = row.isOn ? "上下席-举手" : "上下席-举手备份";
        seat->setBorderWidth(0);
        seat->loadEnableImage(picture, picture);
        // The stored pictures show once the button takes its enabled state.
        seat->setImageEnable(true);
        // The button acts on the seat state its row showed when it was filled.
        const bool wasOn = row.isOn;
        const int64_t userId = row.userId;
        connect(seat, &QAbstractButton::clicked, this, [this, wasOn, userId] {
            if (wasOn)
                model()->getoffRostrum(userId);
            else
                model()->goRostrum(userId);
            // The table is filled again once the button's click has ended (it goes with it).
            QMetaObject::invokeMethod(
                this, &HandRaiseViewController::reloadTable, Qt::QueuedConnection);
        });
        line->addWidget(seat);
        item->setSizeHint(QSize(0, 28));
        m_tableView->setItemWidget(item, cell);
    }
}
