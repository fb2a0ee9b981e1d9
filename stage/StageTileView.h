#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

// What the teacher-seat and interactive-seat tiles share: the user they show, as the decimal text
// of the user id, and the "offline" label that is hidden while the user is present.
class StageTileView : public QWidget
{
    Q_OBJECT
public:
    explicit StageTileView(const QString &identifier, QWidget *parent = nullptr);

    QString identifier() const { return m_identifier; }
    QLabel *offlineLabel() const { return m_offlineLabel; }

private:
    QString m_identifier;
    QPointer<QLabel> m_offlineLabel;
};

// A teacher (rostrum) seat tile.
class RostrumView : public StageTileView
{
    Q_OBJECT
public:
    using StageTileView::StageTileView;
};

// An interactive (student) seat tile.
class CustomAskerView : public StageTileView
{
    Q_OBJECT
public:
    using StageTileView::StageTileView;
};
