#pragma once

#include "tools/DrawDataModel.h"
#include "ui/ToolWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>
#include <memory>

// The windows of the lottery and the random pick, which differ only in their model, titles and
// the library calls they make.

// What a draw asks of the class: begin with the number of users to draw, end with the service's
// own result.
struct DrawCalls
{
    std::function<bool(int)> begin;
    std::function<bool()> end;
};

// The teacher's main window: how many to draw, start and stop; a draw begun in the class shows
// its names rolling. The result block receives the model once the draw has its result.
template<typename Model>
class DrawMainWindow : public ToolWindow
{
public:
    using ResultCallBack = std::function<void(std::shared_ptr<Model>)>;

    DrawMainWindow(const QString &nibName, const QString &title, DrawCalls calls, QWidget *parent)
        : ToolWindow(nibName, QSize(300, 220), parent)
        , m_calls(std::move(calls))
    {
        setWindowTitle(title);
        auto *layout = new QVBoxLayout(this);
        m_namesLabel = new QLabel(this);
        m_namesLabel->setObjectName("namesLabel");
        m_namesLabel->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_namesLabel, 1);
        m_countBox = new QSpinBox(this);
        m_countBox->setRange(1, 100);
        m_countBox->setSuffix(QStringLiteral(" 人"));
        layout->addWidget(m_countBox);
        auto *row = new QHBoxLayout;
        m_startButton = new QPushButton(QStringLiteral("开始"), this);
        m_stopButton = new QPushButton(QStringLiteral("停止"), this);
        row->addWidget(m_startButton);
        row->addWidget(m_stopButton);
        layout->addLayout(row);
        QObject::connect(m_startButton, &QPushButton::clicked, this, [this] {
            if (m_calls.begin)
                m_calls.begin(m_countBox->value());
        });
        QObject::connect(m_stopButton, &QPushButton::clicked, this, [this] {
            if (m_calls.end)
                m_calls.end();
        });
    }

    void setResultCallBack(ResultCallBack block) { m_resultBlock = std::move(block); }
    void startWithModel(std::shared_ptr<Model> model)
    {
        m_model = std::move(model);
        m_namesLabel->setText(m_model ? m_model->namesText() : QString());
    }
    // The draw has its result: the block takes the model.
    void deliverResult(std::shared_ptr<Model> model)
    {
        if (m_resultBlock)
            m_resultBlock(std::move(model));
    }
    std::shared_ptr<Model> model() const { return m_model; }
    QPushButton *startButton() const { return m_startButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    QSpinBox *countBox() const { return m_countBox; }

private:
    DrawCalls m_calls;
    ResultCallBack m_resultBlock;
    std::shared_ptr<Model> m_model;
    QPointer<QLabel> m_namesLabel;
    QPointer<QSpinBox> m_countBox;
    QPointer<QPushButton> m_startButton;
    QPointer<QPushButton> m_stopButton;
};

// The teacher's result window: the drawn names; "again" hands YES to the close block, closing NO.
template<typename Model>
class DrawResultWindow : public ToolWindow
{
public:
    DrawResultWindow(const QString &nibName,
                     const QString &title,
                     std::shared_ptr<Model> model,
                     QWidget *parent)
        : ToolWindow(nibName, QSize(300, 220), parent)
        , m_model(std::move(model))
    {
        setWindowTitle(title);
        auto *layout = new QVBoxLayout(this);
        auto *names = new QLabel(m_model ? m_model->namesText() : QString(), this);
        names->setObjectName("namesLabel");
        names->setAlignment(Qt::AlignCenter);
        layout->addWidget(names, 1);
        auto *row = new QHBoxLayout;
        m_againButton = new QPushButton(QStringLiteral("再来一次"), this);
        m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
        row->addWidget(m_againButton);
        row->addWidget(m_closeButton);
        layout->addLayout(row);
        QObject::connect(m_againButton, &QPushButton::clicked, this, [this] { finish(true); });
        QObject::connect(m_closeButton, &QPushButton::clicked, this, [this] { finish(false); });
    }

    void setWindowCloseCallBack(std::function<void(bool)> block)
    {
        m_closeBlock = std::move(block);
    }
    void finish(bool again)
    {
        close();
        if (m_closeBlock)
            m_closeBlock(again);
    }
    std::shared_ptr<Model> model() const { return m_model; }
    QPushButton *againButton() const { return m_againButton; }
    QPushButton *closeButton() const { return m_closeButton; }

private:
    std::shared_ptr<Model> m_model;
    std::function<void(bool)> m_closeBlock;
    QPointer<QPushButton> m_againButton;
    QPointer<QPushButton> m_closeButton;
};

// A student's window: a line of text above the drawn names; shown when made.
class DrawStudentWindow : public ToolWindow
{
public:
    DrawStudentWindow(const QString &nibName,
                      const QString &title,
                      const QString &text,
                      std::shared_ptr<DrawDataModel> model,
                      QWidget *parent)
        : ToolWindow(nibName, QSize(260, 180), parent)
        , m_model(std::move(model))
    {
        setWindowTitle(title);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(text, this));
        auto *names = new QLabel(m_model ? m_model->namesText() : QString(), this);
        names->setObjectName("namesLabel");
        layout->addWidget(names, 1);
        showWindow();
    }
    std::shared_ptr<DrawDataModel> model() const { return m_model; }

private:
    std::shared_ptr<DrawDataModel> m_model;
};
