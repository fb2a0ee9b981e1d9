#pragma once

#include "ui/ServerPictures.h"
#include "ui/StraightToScreen.h"

#include <QImage>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class LoopAlignedTicker;

// The first-use guide over the child room window: an image view that plays an 18-picture
// sequence over and over (2.7 s a round) while the view is shown. Showing it starts the sequence
// from its first picture; hiding it stops the sequence. The pictures are drawn for the frame the
// view is given (again after a resize), and the view steps once a picture, every 150 ms (on the
// loop's own wake-ups where it has them: LoopAlignedTicker): it repaints only when the picture
// changes.
//
// On xcb a step skips the toolkit's repaint round (a round trip to the X server and a repaint of
// every widget under the guide, several times what the picture itself costs): the picture is laid
// over what lies under the guide, taken once from the window, and written straight into the
// window's backing store (StraightToScreen); once one is there, the X server keeps a copy of each
// picture and a step is one copy request (ServerPictures). What lies under is taken again after
// any repaint of the guide's rectangle; the label takes the picture on show when it next repaints.
// A widget above the guide, or pixels over it that changed without a repaint of the guide (another
// writer's flushed straight, from a view beneath that writes straight as well, or a repaint of the
// window that left the guide out, under an opaque widget shown above it), send the steps through
// the repaint round until the guide is shown again.
class GuideView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FrameCount = 18;
    static constexpr int RoundMilliseconds = 2700;
    static constexpr int FrameMilliseconds = RoundMilliseconds / FrameCount;
    // How late a step may come when it waits for a wake-up of the loop.
    static constexpr int StepSlackMilliseconds = 15;
    // The guide's size before the room places it.
    static constexpr QSize GuideSize = QSize(240, 180);

    explicit GuideView(QWidget *parent = nullptr);

    QLabel *imageView() const { return m_imageView; }
    // The 18 pictures "合成 4_00000" to "合成 4_00017" at the view's size, drawn on first use.
    const QList<QPixmap> &imageArray();
    // The picture names in order.
    static QStringList imageNames();

    void setVisible(bool visible) override;
    void addAnimation();
    void removeAllAnimation();

    bool isPlaying() const;
    // Whether steps may go straight to the screen (on by default), and how many did.
    void setStepsStraightToScreen(bool straight) { m_stepsStraight = straight; }
    int64_t straightSteps() const { return m_straightSteps; }
    // The index of the picture shown, -1 before the sequence first played.
    int currentFrameIndex() const { return m_currentFrame; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showFrame(int index);
    // A step the X server shows from its copy, the guide's place unchanged since the last step.
    bool stepAsBefore(int index);
    bool stepStraight(int index, const QPixmap &frame);
    // What lies under the guide is to be taken again before the next straight step.
    void groundChanged();
    // Hears the window's repaints, which may paint over the guide's pixels without it.
    void watchWindowRepaints();
    // The label takes the picture on show when it repaints after straight steps.
    void catchUpLabel();

    QPointer<QLabel> m_imageView;
    QList<QPixmap> m_imageArray;
    LoopAlignedTicker *m_stepTicker = nullptr;
    int m_currentFrame = -1;
    int m_labelFrame = -1; // the picture the label holds

    bool m_stepsStraight = true;
    bool m_straightBlocked = false; // until the guide is shown again
    bool m_groundStale = true;
    bool m_takingGround = false;
    std::optional<StraightToScreen::Target> m_target; // until the ground changes
    QImage m_ground;                // what the window shows under the guide, without it
    std::vector<QImage> m_composed; // each picture over the ground, made on first use
    int m_written = -1; // the picture last written into the backing store, -1 after a repaint
    ServerPictures m_serverPictures; // each picture over the ground, kept by the X server
    uint64_t m_flushesSeen = 0;      // the straight flushes looked at, this guide's own among them
    QPointer<QWidget> m_watchedWindow;
    bool m_windowRepainted = false; // since the last step
    int64_t m_straightSteps = 0;
};
