#pragma once

#include "ui/CustomButton.h"
#include "votes/VoteModels.h"
#include "votes/VotePhotoWindow.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTextLayout;

// One question of a paper as a table row: its kind, "1、stem（5分）", an optional question picture
// and its options (texts, or pictures four to a row) with the right ones marked "正确". The
// published layout adds to each option its count and share, "%lld人(%.1f%%)", with a bar. The
// row is laid out again from nothing on every use.
//
// A paper may hold a hundred such rows in one scrolling table, so the row is a single widget: it
// lays its texts out once per use, paints texts, pictures, bars and marks itself and finds the
// picture under a click itself; only its edit and delete buttons are controls of their own. The
// texts are painted as plain text; pictures from the service load only from http(s) addresses,
// and each picture is scaled to its drawn size once for all rows.
class VoteQaCellView : public QWidget
{
    Q_OBJECT
public:
    // The cell's width in the tables; the answer area is 660 wide in the unpublished layout.
    static constexpr int CellWidth = 690;
    static constexpr int AnswerAreaWidth = 660;
    static constexpr int QuestionPictureHeight = 150;
    static constexpr int QuestionPictureWidth = 200;

    explicit VoteQaCellView(QWidget *parent = nullptr);
    ~VoteQaCellView() override;

    CustomButton *editButton() const { return m_editButton; }
    CustomButton *deleteButton() const { return m_deleteButton; }
    VotePhotoWindow *photoWindow() const { return m_photoWindow; }

    void setEditCallBack(std::function<void()> callBack) { m_editCallBack = std::move(callBack); }
    void setDeleteCallBack(std::function<void()> callBack)
    {
        m_deleteCallBack = std::move(callBack);
    }

    // Lays the whole cell out for the question in row (from 0); the cell takes the question's
    // row height.
    void
    updateFramesWithModel(const std::shared_ptr<VoteQaModel> &model, int64_t row, bool isPublish);

    void editButtonClick();
    void deleteButtonClick();
    // The full-size view of option picture index or of the question's picture: only an uploaded
    // picture opens (its last address).
    void showBigPhoto(int index);
    void showQuesBigPhoto();

    // The share of the answers an option got: 0 when the question has none.
    static double answerShare(int64_t optionCount, int64_t questionCount);
    // "%lld人(%.1f%%)".
    static QString countText(int64_t optionCount, int64_t questionCount);

    // What the last layout shows. Frames of the kind, the title, the question picture and the
    // answer area are in the cell's coordinates; an option's frames are in the answer area's
    // (Qt's top-left origin, as for child widgets).
    struct Option
    {
        // The option's text ("A.text") or, for a picture, its caption (the letter, or the letter
        // with the count when published); textFrame is where it is painted.
        QString text;
        QRect textFrame;
        // A text option: its text's frame. A picture option: its 100 × 135 container, whose
        // picture (and the click that opens it full size) is pictureFrame.
        QRect frame;
        QRect pictureFrame;
        bool marked = false;
        QRect markFrame;
        // Published text options: the share's bar and the count beside it.
        double share = 0;
        QRect barFrame;
        QString count;
        QRect countFrame;
    };
    QString typeText() const { return m_typeText; }
    QRect typeFrame() const { return m_typeFrame; }
    QString questText() const { return m_questText; }
    QRect questFrame() const { return m_questFrame; }
    bool quesImageShown() const { return m_quesImageShown; }
    QRect quesImageFrame() const { return m_quesImageFrame; }
    QRect ansViewFrame() const { return m_ansViewFrame; }
    const QList<Option> &options() const { return m_options; }
    // Every text the row paints, in the order painted.
    QStringList shownTexts() const;
    // Whether the picture of option index (the question's picture for -1) has arrived.
    bool hasPicture(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // A text laid out once per use of the row, painted at its frame.
    struct LaidText
    {
        std::shared_ptr<QTextLayout> layout;
        QRect frame;
    };
    // A picture of the row: the question's (index -1) or an option's, drawn at its frame.
    struct Picture
    {
        int index = -1;
        QRect frame;
        Qt::Alignment alignment = Qt::AlignCenter;
        QImage image;
    };

    void addTextOptions(const VoteQaModel &model, bool isPublish);
    void addPictureOptions(const VoteQaModel &model, bool isPublish);
    void addPicture(int index,
                    const QRect &frame,
                    Qt::Alignment alignment,
                    const QString &localPath,
                    const QStringList &addresses);
    void pictureArrived(int index, quint64 generation, const QString &key, const QImage &image);
    // The picture under a point of the cell: an option's index, -1 for the question's picture,
    // or nothing.
    std::optional<int> pictureAt(const QPoint &point) const;
    void openPhoto(const QStringList &addresses);

    QPointer<CustomButton> m_editButton;
    QPointer<CustomButton> m_deleteButton;
    QPointer<VotePhotoWindow> m_photoWindow;
    std::function<void()> m_editCallBack;
    std::function<void()> m_deleteCallBack;
    std::shared_ptr<VoteQaModel> m_model;

    QString m_typeText;
    QRect m_typeFrame;
    QString m_questText;
    QRect m_questFrame;
    bool m_quesImageShown = false;
    QRect m_quesImageFrame;
    QRect m_ansViewFrame;
    QList<Option> m_options;
    QList<LaidText> m_texts;
    QList<LaidText> m_answerTexts;
    QList<Picture> m_pictures;
    // Counts the layouts, so that a picture arriving for an earlier use of the row is dropped.
    quint64 m_generation = 0;
    std::optional<int> m_pressedPicture;
};
