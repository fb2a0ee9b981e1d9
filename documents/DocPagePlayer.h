#pragma once

#include "frameworks/libPramoxOSX/include/DocRecords.h"

#include <QRectF>

#include <cstdint>
#include <functional>

class QWidget;

// The page view under the annotations, as the document view drives it: open a page at an
// animation step, change the step, and tell the open page's next step. The page view answers it in
// the room; without one a page shows no content and has no further step.
class DocPagePlayer
{
public:
    virtual ~DocPagePlayer() = default;

    virtual void openSwfFile(RtPage * /*page*/, int32_t /*step*/) {}
    virtual void changeDocAnimation(int32_t /*step*/) {}
    // The next animation step of the open page; negative when there is none.
    virtual int32_t nextAnimation() const { return -1; }
    // The widget that shows the page, placed by the document view; none without one.
    virtual QWidget *pageView() { return nullptr; }
    // The page's rectangle in the page area changed.
    virtual void changeDocScale(const QRectF & /*rect*/) {}
    // Called with the page id of each finished open.
    virtual void setDocOpenFinishCallBack(std::function<void(int32_t)> /*callback*/) {}
};
