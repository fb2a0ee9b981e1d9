#include "votes/VotePopupWindow.h"

#include <QCloseEvent>

VotePopupWindow::VotePopupWindow(QWidget *view, const QPoint &point, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::CustomizeWindowHint)
    , m_view(view)
{
    setObjectName(QStringLiteral("VotePopupWindow"));
    // The window itself is not opaque: what shows is the view it carries.
    setAttribute(Qt::WA_TranslucentBackground);
    const QSize size = view ? view->size() : QSize();
    if (view) {
        view->setParent(this);
        view->move(0, 0);
        view->show();
    }
    setGeometry(QRect(point, size));
}

void VotePopupWindow::close()
{
    if (m_closeDelegate)
        m_closeDelegate->closePopVoteWindow();
}

void VotePopupWindow::closeEvent(QCloseEvent *event)
{
    // The title bar's close button asks as close() does; the window stays until its delegate
    // hides or releases it.
    event->ignore();
    close();
}
