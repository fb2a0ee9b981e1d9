#include "documents/DocView.h"
#include "frameworks/pensdk/PenDeviceManager.h"

#include <QThreadPool>
#include <QtDebug>

void DocView::penDeviceFound(const PenDevice &device)
{
    if (device.modelCode() != PenDevice::UsbPadModel)
        return;
    // The manager reports the outcome as a device state, on the main thread.
    QThreadPool::globalInstance()->start(
        [device] { PenDeviceManager::sharedManager()->connectDevice(device); });
}

void DocView::penDeviceState(int state)
{
    PenDeviceManager *manager = PenDeviceManager::sharedManager();
    switch (state) {
    case PenDeviceConnected: {
        qInfo().noquote() << QStringLiteral("设备连接成功");
        const std::optional<PenDevice> device = manager->connectedDevice();
        // A report that outruns a disconnection names no pad: nothing is connected then.
        if (!device) {
            m_isConnectPen = false;
            return;
        }
        m_previousPoint = QPointF(0, 0);
        m_currentPoint = QPointF(0, 0);
        m_isConnectPen = true;
        const QSizeF size = device->size(true);
        m_penPadWidth = static_cast<float>(size.width());
        m_penPadHeight = static_cast<float>(size.height());
        if (m_isHorizontal)
            manager->setSceneSize(m_penPadWidth, m_penPadHeight, true);
        else
            manager->setSceneSize(m_penPadHeight, m_penPadWidth, false);
        manager->setStrokeWidth(1.2f);
        break;
    }
    case PenDeviceConnectFailed:
        qInfo().noquote() << QStringLiteral("设备连接失败");
        m_isConnectPen = false;
        break;
    case PenDeviceDisconnected:
        qInfo().noquote() << QStringLiteral("设备断开");
        m_isConnectPen = false;
        break;
    case PenDeviceInfoReceived:
        qInfo().noquote() << QStringLiteral("获取信息成功");
        break;
    case PenDeviceNotFound:
        qInfo().noquote() << QStringLiteral("未找到设备");
        break;
    default:
        break;
    }
}

void DocView::penOptimizedPoint(PenPoint &point)
{
    drawPenPoint(point);
}

void DocView::drawPenPoint(PenPoint & /*point*/) {}
