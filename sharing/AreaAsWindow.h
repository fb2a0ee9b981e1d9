#pragma once

#include <QPointer>
#include <QWidget>

// The frame around a shared screen area, with the small window that shows the area's size.
class AreaAsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AreaAsWindow(QWidget *parent = nullptr);

    QWidget *selectSizeWindow() const { return m_selectSizeWindow; }
    void setSelectSizeWindow(QWidget *window) { m_selectSizeWindow = window; }

private:
    QPointer<QWidget> m_selectSizeWindow;
};
