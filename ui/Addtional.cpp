#include "ui/Addtional.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace Addtional {

void scrollToTop(QAbstractScrollArea *scrollView)
{
    if (!scrollView)
        return;
    // Qt's documents always grow downwards from (0, 0), so the top is the scroll bar's minimum.
    QScrollBar *bar = scrollView->verticalScrollBar();
    bar->setValue(bar->minimum());
}

} // namespace Addtional
