#pragma once

#include "tools/DrawDataModel.h"
#include "ui/LotteryEmptyWindowController.h"
#include "ui/ToolWindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <functional>
#include <memory>

class CustomButton;

// The windows of the lottery and the random pick. The twins differ in their titles, the frame
// of their tile area, the tile pitch, strike-out and the result window's buttons; one table of
// those differences (DrawLook) drives both.

struct DrawLook
{
    bool pick = false;
    QString mainTitleKey, resultTitleKey, stuTitleKey, stuResultTitleKey;
    QString startKey, stopKey, winKey, loseKey;
    // Tile area inside its frame: width, distance from the frame's lower edge, and how much
    // shorter than the frame it is; per window.
    int mainAreaWidth, mainAreaBottom, mainAreaInset;
    int stuAreaWidth, stuAreaBottom, stuAreaInset;
    int resultAreaWidth, resultAreaBottom, resultAreaInset;
    int stuResultAreaWidth, stuResultAreaBottom, stuResultAreaInset;
    // Four-column tiles: x = (i mod 4) × pitch + first; rows rowPitch apart.
    int columnPitch, firstColumn, rowPitch;
    // Two-column tiles of the result windows.
    int leftColumn, rightColumn;
    bool strikeOut;

    static const DrawLook &lottery();
    static const DrawLook &randomPick();
};

// One person's tile, 116 × 50: the frame picture, the name and the strike-out button.
class LotteryUserView : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize TileSize{116, 50};

    explicit LotteryUserView(QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    QPushButton *button() const { return m_button; }
    QLabel *bgImageView() const { return m_bgImageView; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    // The name as plain text, shortened at the tail by whole characters to the tile's width.
    void setName(const QString &name);
    QString name() const { return m_name; }
    void setDeleteUserBlock(std::function<void()> block) { m_deleteUserBlock = std::move(block); }
    void deleteUserClick();

private:
    QPointer<QLabel> m_label;
    QPointer<QPushButton> m_button;
    QPointer<QLabel> m_bgImageView;
    bool m_selected = false;
    QString m_name;
    std::function<void()> m_deleteUserBlock;
};

// What the four windows share: a titled floating window holding a frame with a scrolling tile
// area. orderOut() is how the room hides a window for good: its later closing does nothing.
class DrawWindowBase : public ToolWindow
{
    Q_OBJECT
public:
    DrawWindowBase(const QString &nibName, const QSize &size, QWidget *parent);

    void orderOut();
    bool orderedOut() const { return m_orderedOut; }
    QWidget *frameView() const { return m_frameView; }
    QScrollArea *scrollView() const { return m_scrollView; }
    QWidget *documentView() const { return m_documentView; }
    QList<LotteryUserView *> userViews() const;

protected:
    // The frame of the tile area at frame (in the window's content), the scroll view inside it.
    void makeTileArea(const QRect &frame, int areaWidth, int areaBottom, int areaInset, bool pick);
    // Four columns of tiles for the entries; the content at least as tall as the scroll view.
    void layFourColumns(const QList<DrawDataModel::Entry> &entries, const DrawLook &look);
    // The result layout: one centred tile, or two columns; every tile selected.
    void layResult(const QList<DrawDataModel::Entry> &entries, const DrawLook &look);
    void clearTiles();
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // What closing the window does, unless the room ordered it out.
    virtual void willCloseWindow() {}
    // Stops whatever timer the window runs.
    virtual void stopTimer() {}

private:
    bool m_orderedOut = false;
    bool m_closing = false;
    QPointer<QWidget> m_frameView;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QWidget> m_documentView;
};

// The teacher's draw window: the number to draw, strike-out (lottery), start and stop; rolling
// highlights at 0.07 s while it runs.
class DrawMainWindowBase : public DrawWindowBase
{
    Q_OBJECT
public:
    static constexpr int RollingStep = 70; // milliseconds

    DrawMainWindowBase(const QString &nibName, const DrawLook &look, QWidget *parent);
    ~DrawMainWindowBase() override;

    void addUserViews();
    void updateUserViews();
    void deleteUserWithTag(int index);
    void updateButtonState();
    void startTimer();
    void stopTimer() override;
    QList<int> getRandomSet() const;
    void addButtonClick();
    void delButtonClick();
    void startButtonClick();
    void stopButtonClick();

    bool isDrawing() const { return m_isDrawing; }
    bool drawContinue() const { return m_drawContinue; }
    QTimer *timer() { return &m_timer; }
    CustomButton *addButton() const { return m_addButton; }
    CustomButton *numButton() const { return m_numButton; }
    CustomButton *delButton() const { return m_delButton; }
    CustomButton *startButton() const { return m_startButton; }
    CustomButton *stopButton() const { return m_stopButton; }
    QWidget *numView() const { return m_numView; }
    QLabel *remindLabel() const { return m_remindLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QWidget *emptyView() const { return m_emptyView; }
    LotteryEmptyWindowController *emptyWindow() const { return m_emptyWindow; }

protected:
    // Shows the window with the given model rolling (a draw begun by another teacher).
    void startWithBaseModel(std::shared_ptr<DrawDataModel> model);
    virtual std::shared_ptr<DrawDataModel> baseModel() = 0;
    virtual void deliverResult() = 0;
    void willCloseWindow() override;
    void setStarted(bool started) const;

    const DrawLook &m_look;

private:
    bool m_drawContinue = false;
    bool m_isDrawing = false;
    QTimer m_timer;
    QPointer<QLabel> m_remindLabel;
    QPointer<QLabel> m_titleLabel;
    QPointer<QWidget> m_numView;
    QPointer<CustomButton> m_addButton;
    QPointer<CustomButton> m_numButton;
    QPointer<CustomButton> m_delButton;
    QPointer<CustomButton> m_startButton;
    QPointer<CustomButton> m_stopButton;
    QPointer<QWidget> m_emptyView;
    QPointer<LotteryEmptyWindowController> m_emptyWindow;
};

template<typename Model>
class DrawMainWindow : public DrawMainWindowBase
{
public:
    using ResultCallBack = std::function<void(std::shared_ptr<Model>)>;

    DrawMainWindow(const QString &nibName, const DrawLook &look, QWidget *parent)
        : DrawMainWindowBase(nibName, look, parent)
    {
        addUserViews();
        updateButtonState();
    }

    void setResultCallBack(ResultCallBack block) { m_resultCallBack = std::move(block); }
    void startWithModel(std::shared_ptr<Model> model)
    {
        m_model = model ? std::move(model) : std::make_shared<Model>();
        startWithBaseModel(m_model);
    }
    // Made on first use: its candidates are the class's students at that moment.
    std::shared_ptr<Model> model()
    {
        if (!m_model)
            m_model = std::make_shared<Model>();
        return m_model;
    }

protected:
    std::shared_ptr<DrawDataModel> baseModel() override { return model(); }
    void deliverResult() override
    {
        if (m_resultCallBack)
            m_resultCallBack(model());
    }

private:
    ResultCallBack m_resultCallBack;
    std::shared_ptr<Model> m_model;
};

// The teacher's result window: the drawn tiles; closing it in any way cancels the draw in the
// class and hands the close block whether the teacher asked to draw again.
class DrawResultWindowBase : public DrawWindowBase
{
    Q_OBJECT
public:
    DrawResultWindowBase(const QString &nibName,
                         const DrawLook &look,
                         std::shared_ptr<DrawDataModel> model,
                         QWidget *parent);

    void setWindowCloseCallBack(std::function<void(bool)> block)
    {
        m_windowCloseCallBack = std::move(block);
    }
    void addUserViews();
    void againButtonClick();
    // The pick's all-to-seats button: seats every picked student not seated yet.
    void allSeatButtonClick();
    bool againFlag() const { return m_againFlag; }
    CustomButton *againButton() const { return m_againButton; }
    CustomButton *allSeatButton() const { return m_allSeatButton; }

protected:
    void willCloseWindow() override;

    const DrawLook &m_look;
    std::shared_ptr<DrawDataModel> m_baseModel;

private:
    bool m_againFlag = false;
    std::function<void(bool)> m_windowCloseCallBack;
    QPointer<CustomButton> m_againButton;
    QPointer<CustomButton> m_allSeatButton;
};

template<typename Model>
class DrawResultWindow : public DrawResultWindowBase
{
public:
    DrawResultWindow(const QString &nibName,
                     const DrawLook &look,
                     std::shared_ptr<Model> model,
                     QWidget *parent)
        : DrawResultWindowBase(nibName,
                               look,
                               model ? std::shared_ptr<DrawDataModel>(model)
                                     : std::make_shared<Model>(),
                               parent)
    {}
    std::shared_ptr<Model> model() const { return std::static_pointer_cast<Model>(m_baseModel); }
};

// A student's rolling window: every tile highlighted at random each 0.07 s; it never shows who
// was drawn. The rolling stops when the window is hidden or closed.
class DrawStuWindow : public DrawWindowBase
{
    Q_OBJECT
public:
    DrawStuWindow(const QString &nibName,
                  const DrawLook &look,
                  std::shared_ptr<DrawDataModel> model,
                  QWidget *parent);

    void addUserViews();
    void updateUserViews();
    void startTimer();
    void stopTimer() override;
    QTimer *timer() { return &m_timer; }
    std::shared_ptr<DrawDataModel> model() const { return m_model; }

private:
    const DrawLook &m_look;
    std::shared_ptr<DrawDataModel> m_model;
    QTimer m_timer;
};

// A student's result window: the drawn tiles and whether this student is among them.
class DrawStuResultWindow : public DrawWindowBase
{
    Q_OBJECT
public:
    DrawStuResultWindow(const QString &nibName,
                        const DrawLook &look,
                        std::shared_ptr<DrawDataModel> model,
                        QWidget *parent);

    void addUserViews();
    QLabel *remindLabel() const { return m_remindLabel; }
    std::shared_ptr<DrawDataModel> model() const { return m_model; }

private:
    const DrawLook &m_look;
    std::shared_ptr<DrawDataModel> m_model;
    QPointer<QLabel> m_remindLabel;
};

namespace DrawWindows {

// Hides a draw window for good without its close actions and drops it (deleted once control
// returns to the loop).
template<typename Window>
void orderOutAndDrop(Window *&window)
{
    if (!window)
        return;
    DrawWindowBase *w = window;
    window = nullptr;
    w->orderOut();
    w->close();
    w->deleteLater();
}

} // namespace DrawWindows
