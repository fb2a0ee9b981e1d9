/*
 * Wraps one browser view in a frameless window and settles which page its tabs start on.
 */
#include "collab/CollaborativeWebWindow.h"

#include "collab/WebAddressRules.h"
#include "platform/UserDefaults.h"

#include <QVBoxLayout>

CollaborativeWebWindow::CollaborativeWebWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName("CollaborativeWebWindow");
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_collaborativeWebView = new CollaborativeWebView(this);
    layout->addWidget(m_collaborativeWebView);
}

namespace {

QString &siteStartPage()
{
    static QString page;
    return page;
}

} // namespace

QString CollaborativeWebWindow::collaborativeStartPage()
{
    const QString page = UserDefaults::standardUserDefaults().stringForKey(
        QStringLiteral("collaborativeStartPage"));
    // The user's setting is checked at each use; the site's page was checked when it was set, so
    // below it only has to be non-empty.
    if (WebAddressRules::isWebAddress(page))
        return page;
    if (!siteStartPage().isEmpty())
        return siteStartPage();
    return QStringLiteral("https://example.org/");
}

void CollaborativeWebWindow::setSiteStartPage(const QString &address)
{
    // An address that fails the rules clears a site page set earlier.
    siteStartPage() = WebAddressRules::isWebAddress(address) ? address : QString();
}

// Each call adds one more tab, also when the view is already showing.
void CollaborativeWebWindow::showWebViewAndTitle(bool /*show*/)
{
    m_collaborativeWebView->show();
    m_collaborativeWebView->addWKWebView(collaborativeStartPage());
}
