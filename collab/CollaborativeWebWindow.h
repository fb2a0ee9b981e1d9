#pragma once

#include "collab/CollaborativeWebView.h"

#include <QWidget>

// The window of the teacher's collaborative browser; the application delegate makes it once.
class CollaborativeWebWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CollaborativeWebWindow(QWidget *parent = nullptr);

    CollaborativeWebView *collaborativeWebView() const { return m_collaborativeWebView; }
    // Shows the browser view with a first tab on the start page; the flag is not used.
    void showWebViewAndTitle(bool show);
    // The page every new tab opens and home returns to: the user's setting
    // "collaborativeStartPage", else the class site's start page, else a fixed page.
    static QString collaborativeStartPage();
    // The class site's start page, as the class service names it.
    static void setSiteStartPage(const QString &address);

private:
    CollaborativeWebView *m_collaborativeWebView = nullptr;
};
