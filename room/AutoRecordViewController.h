#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

// The notice under the recording button that the class is being recorded by itself.
class AutoRecordViewController : public QWidget
{
    Q_OBJECT
public:
    explicit AutoRecordViewController(const QString &nibName = "AutoRecordViewController",
                                      QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_textLabel; }

private:
    QPointer<QLabel> m_textLabel;
};
