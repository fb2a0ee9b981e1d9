#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>

class AsAnnoWindow;

// What the start-sharing dialog tells about the choice made in it: the side tab bar keeps it.
class AsSelectDelegate
{
public:
    virtual ~AsSelectDelegate() = default;
    virtual void selectWindowAs(uint32_t windowId) = 0;
    virtual void setAsRect(const QRectF &rect,
                           bool asWindow,
                           const QString &selectStatus,
                           AsAnnoWindow *asAnnoWindow)
        = 0;
};
