#pragma once

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
class QTimer;

// The students' buzzer panel in the child room view: the ready count, then who answered first.
class StuResponderView : public QWidget
{
    Q_OBJECT
public:
    explicit StuResponderView(QWidget *parent = nullptr);

    // Display names: the name followed by the "left the class" mark in parentheses.
    QStringList &nameArray() { return m_nameArray; }
    // Hides the panel and its labels, forgets the first responder, stops its timer.
    void closeView();
    // The publishing teacher, sent back with the answer.
    void setPublishId(int64_t id) { m_publishId = id; }
    int64_t publishId() const { return m_publishId; }
    // Shows the panel, makes the ready view once and starts its 1 s ready count.
    void showStudentOrPanlistResView();
    void setSuccessId(int64_t id) { m_successId = id; }
    int64_t successId() const { return m_successId; }
    // The first responder's name, or that nobody answered.
    void showFirstResponderUser();

    QLabel *resultLabel() const { return m_resultLabel; }
    int readyCount() const { return m_readyCount; }

private:
    QStringList m_nameArray;
    int64_t m_publishId = 0;
    int64_t m_successId = -1;
    QPointer<QLabel> m_readyLabel;
    QPointer<QLabel> m_resultLabel;
    QTimer *m_timer = nullptr;
    int m_readyCount = 0;
};
