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
    // Shows the browser view; the flag is not used.
    void showWebViewAndTitle(bool show);

private:
    CollaborativeWebView *m_collaborativeWebView = nullptr;
};
