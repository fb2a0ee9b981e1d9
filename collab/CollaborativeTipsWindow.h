#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

// A window with one message about the collaborative browser, and a button that closes it.
class CollaborativeTipsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CollaborativeTipsWindow(QWidget *parent = nullptr);

    void setTipsLabelString(const QString &text);
    QLabel *tipsLabel() const { return m_tipsLabel; }
    void showWindow();

private:
    QPointer<QLabel> m_tipsLabel;
};
