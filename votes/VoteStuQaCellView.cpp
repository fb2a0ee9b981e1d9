/*
 * Draws one question of a paper as a row, with its stem, pictures, options and result line, and
 * also supplies the row that holds the submit button. updateFramesWithModel drives the layout: it
 * places the stem, then the text or picture options, then the result line when the question asks
 * for it. The cell does not change the choices itself; a click passes the option's position to the
 * callback, and the owner changes the model and calls updateFramesWithModel again. Pictures are
 * fetched by address and kept in the cell, so later layouts can use them at once.
 */
#include "votes/VoteStuQaCellView.h"

#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "ui/Geometry.h"
#include "ui/SystemFont.h"
#include "votes/VotePhotoWindow.h"
#include "votes/VotePictureLoader.h"

#include <QFontMetrics>
#include <QPushButton>

namespace {

// The right answer's letters are green; the student's are green when they match it and red
// otherwise.
const QColor RightGreen = QColor::fromRgbF(36 / 256.0f, 203 / 256.0f, 124 / 256.0f);
const QColor WrongRed = QColor::fromRgbF(234 / 256.0f, 73 / 256.0f, 75 / 256.0f);

QLabel *plainLabel(QWidget *parent, const QString &name, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // The stem and the options are the teacher's text: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    return label;
}

// The size of a text in the font, wrapped at width.
QSize measured(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    const QRect bounds = metrics.boundingRect(
        QRect(0, 0, width, 100000), Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop, text);
    return QSize(bounds.width(), std::max(bounds.height(), metrics.height()));
}

// The flag is passed as a pointer to member, so the key and the student's choices share one loop.
// Letters come from the position in the list: flags at 0 and 2 give letterAt(0) and letterAt(2),
// in that order however they were clicked. With no flag set the result is empty.
QString lettersOf(const VoteQaModel &question, bool VoteAnsInfoBean::*flag)
{
    QStringList letters;
    const auto &options = question.answers();
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options[i].*flag)
            letters << VoteQaModel::letterAt(i);
    }
    return letters.join(QStringLiteral("、"));
}

QString coloured(const QString &text, const QColor &colour)
{
    // Both values go in with one arg call, so a percent sign in the text is not taken for a
    // placeholder. Escaping keeps the text from being read as markup.
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(colour.name(), text.toHtmlEscaped());
}

} // namespace

VoteStuQaCellView::VoteStuQaCellView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("stuQaCell"));
    const QFont font = SystemFont::systemFontOfSize(12);
    m_typeLabel = plainLabel(this, QStringLiteral("typeLabel"), font);
    m_questLabel = plainLabel(this, QStringLiteral("questLabel"), font);
    m_questLabel->setWordWrap(true);
    m_quesImageView = new QLabel(this);
    m_quesImageView->setObjectName(QStringLiteral("quesImageView"));
    m_quesImageView->setAlignment(Qt::AlignCenter);
    m_quesImageView->hide();
    m_ansView = new QWidget(this);
    m_ansView->setObjectName(QStringLiteral("ansView"));
}

// selected is the paper's mark for a right option, while stuSelected, used by chosenLetters, is
// the student's choice.
QString VoteStuQaCellView::rightLetters(const VoteQaModel &question)
{
    return lettersOf(question, &VoteAnsInfoBean::selected);
}

QString VoteStuQaCellView::chosenLetters(const VoteQaModel &question)
{
    return lettersOf(question, &VoteAnsInfoBean::stuSelected);
}

void VoteStuQaCellView::updateFramesWithModel(const std::shared_ptr<VoteQaModel> &model,
                                              int64_t row)
{
    // A null model leaves the previous layout on screen, but clicks on its pictures then find no
    // model and do nothing.
    m_model = model;
    if (!m_model)
        return;
    const VoteQaModel &question = *m_model;
    // The height comes ready from the model and is not worked out here. The width is the one the
    // owner set before the call.
    const int H = int(question.cellHeight);
    resize(width(), H);
    const QFont font = SystemFont::systemFontOfSize(12);

    // Choice kind, then the numbered stem with its score.
    m_typeLabel->setText(Localized::string(question.isMultiSelect ? QStringLiteral("【多选】")
                                                                  : QStringLiteral("【单选】")));
    const QSize typeSize = measured(m_typeLabel->text(), font, 60).boundedTo(QSize(60, 20));
    // Frames in this class are counted from the bottom-left corner with y growing upwards, and
    // fromBottomLeftRect turns them into Qt's top-left coordinates. The height passed to it must
    // be that of the widget the frame lies in.
    const QRectF typeFrame(15, H - 15 - typeSize.height(), typeSize.width() + 4, 20);
    m_typeLabel->setGeometry(Geometry::fromBottomLeftRect(typeFrame, H));

    m_questLabel->setText(QStringLiteral("%1、%2（%3%4）")
                              .arg(row + 1)
                              .arg(question.qInfoBean.quesText)
                              .arg(question.score)
                              .arg(Localized::string(QStringLiteral("分"))));
    const int stemHeight = measured(m_questLabel->text(), font, 510).height();
    // The stem starts where the kind label ends, at 79 at the most (15 + 60 + 4), and its upper
    // edge stays 15 below the top of the cell.
    const QRectF stemFrame(typeFrame.right(), H - 15 - stemHeight, 510, stemHeight);
    m_questLabel->setGeometry(Geometry::fromBottomLeftRect(stemFrame, H));

    // The stem's picture shows only with both of its addresses; a stem with any picture keeps
    // the picture's room all the same.
    const QStringList &stemUrls = question.qInfoBean.quesImgUrlList;
    delete m_quesPhotoButton;
    if (stemUrls.size() >= 2) {
        // top() is the lower edge here because y grows upwards, so the picture hangs 12 below the
        // stem.
        const QRectF pictureFrame(stemFrame.left(),
                                  stemFrame.top() - StemPictureSize.height() - 12,
                                  StemPictureSize.width(),
                                  StemPictureSize.height());
        m_quesImageView->setGeometry(Geometry::fromBottomLeftRect(pictureFrame, H));
        m_quesImageView->show();
        // Called after setGeometry because the picture is scaled to the label's size. The first
        // address is the one shown in the row; the last is opened by a click.
        showPicture(m_quesImageView, stemUrls.first());
        // A QLabel has no clicked signal, so a transparent button of the same size lies over the
        // picture.
        auto *cover = new QPushButton(this);
        cover->setObjectName(QStringLiteral("quesPhotoButton"));
        cover->setFlat(true);
        cover->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; }"));
        cover->setGeometry(m_quesImageView->geometry());
        connect(cover, &QAbstractButton::clicked, this, &VoteStuQaCellView::showQuesBigPhoto);
        cover->show();
        m_quesPhotoButton = cover;
    } else {
        m_quesImageView->hide();
        m_quesImageView->clear();
    }

    // The option area, rebuilt whole. The old options go once the current event is done: the
    // click that caused this update may come from one of their buttons.
    const bool hasPicture = question.qInfoBean.hasPicture();
    // What is left under the stem. With H 200 and a stem of 34, no picture gives 200 - (34 + 15 +
    // 12) = 139, which is 12 below the stem. A picture takes its own height and 10 more.
    const int areaHeight = hasPicture ? H - (stemHeight + StemPictureSize.height() + 15 + 12 + 10)
                                      : H - (stemHeight + 15 + 12);
    const QRectF areaFrame(
        typeFrame.left(), 0, AreaRight - typeFrame.left(), std::max(areaHeight, 0));
    m_ansView->setGeometry(Geometry::fromBottomLeftRect(areaFrame, H));
    for (QObject *child : m_ansView->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
    }
    // These lists only point at widgets that the option area owns. They are filled in option
    // order, so entry i belongs to option i.
    m_choiceButtons.clear();
    m_rightMarks.clear();
    m_pictureContainers.clear();
    m_rightAnswerLabel = nullptr;
    m_myAnswerLabel = nullptr;

    if (question.type == VoteQaModel::TextOptions)
        layOutTextOptions(question.textAnsList, int(areaFrame.height()));
    else
        layOutPictureOptions(question.imageAnsList, int(areaFrame.height()));
    // Comes after the options and uses the lowest 20 pixels of the area.
    if (question.showResult)
        layOutResultLine(int(areaFrame.height()));
}

PictureButton *VoteStuQaCellView::makeChoiceButton(const VoteAnsInfoBean &option,
                                                   qsizetype position)
{
    auto *button = new PictureButton(m_ansView);
    button->setObjectName(QStringLiteral("selectButton"));
    // The position travels in the tag, and selectButtonClick takes the 1000 off again: option 2
    // has tag 1002.
    button->setTag(1000 + position);
    // A screen reader names the choice by its option's letter, read beside the option's text.
    button->setAccessibleName(option.ansNum);
    button->setCheckable(true);
    button->setChecked(option.stuSelected);
    const bool multi = m_model->isMultiSelect;
    // The picture is picked from the model when the button is made, so a changed choice shows
    // after the next layout. Multiple and single choice have their own pairs.
    const QString image = option.stuSelected
                              ? (multi ? QStringLiteral("选框5-1") : QStringLiteral("单选4"))
                              : (multi ? QStringLiteral("选框1-1") : QStringLiteral("单选1"));
    button->setImage(ImageCatalogue::imageNamed(image));
    // Once the result is shown the choices can no longer be clicked.
    button->setEnabled(!m_model->showResult);
    connect(button, &QAbstractButton::clicked, this, [this, button] { selectButtonClick(button); });
    m_choiceButtons.append(button);
    return button;
}

QLabel *VoteStuQaCellView::makeRightMark(const VoteAnsInfoBean &option)
{
    auto *mark = new QLabel(m_ansView);
    mark->setObjectName(QStringLiteral("rightMark"));
    mark->setPixmap(ImageCatalogue::imageNamed(QStringLiteral("正确"), QSize(36, 16)));
    // The mark needs a right option, a shown result and a paper that carries its key. It is
    // created even when hidden, so the list keeps one entry per option.
    mark->setVisible(option.selected && m_model->showResult && m_showsKey);
    m_rightMarks.append(mark);
    return mark;
}

void VoteStuQaCellView::layOutTextOptions(const QList<VoteAnsInfoBean> &options, int areaHeight)
{
    const QFont font = SystemFont::fontNamed(QStringLiteral("PingFang SC"), 12);
    int above = 0;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const VoteAnsInfoBean &option = options[i];
        auto *field = plainLabel(m_ansView, QStringLiteral("ansLabel"), font);
        field->setWordWrap(true);
        field->setText(QStringLiteral("%1.%2").arg(option.ansNum, option.ansText));
        const QSize size = measured(field->text(), font, TextOptionWidth);
        // above is the height of the texts so far, this one included, and 20 * i adds the gaps. In
        // an area of 139 with texts of 17 and 34, the lower edges are at 122 and 139 - (20 + 51) =
        // 68; the second text ends at 102, 20 below the first.
        above += size.height();
        const QRectF fieldFrame(
            84, areaHeight - (20 * i + above), size.width() + 10, size.height());
        field->setGeometry(Geometry::fromBottomLeftRect(fieldFrame, areaHeight));

        PictureButton *button = makeChoiceButton(option, i);
        // With y growing upwards, bottom() is the upper edge of the text. Button and mark
        // therefore line up with the first line of a wrapped option, not with its middle.
        const QRectF buttonFrame(fieldFrame.left() - 31, fieldFrame.bottom() - 21, 21, 21);
        button->setGeometry(Geometry::fromBottomLeftRect(buttonFrame, areaHeight));
        QLabel *mark = makeRightMark(option);
        mark->setGeometry(Geometry::fromBottomLeftRect(
            QRectF(buttonFrame.left() - 36, fieldFrame.bottom() - 17, 36, 16), areaHeight));
        // A child added to a parent that is already visible stays hidden until it is shown. The
        // mark is left out because makeRightMark has settled whether it shows.
        field->show();
        button->show();
    }
}

void VoteStuQaCellView::layOutPictureOptions(const QList<VoteAnsInfoBean> &options, int areaHeight)
{
    const bool twoRows = options.size() > VoteQaModel::PicturesPerRow;
    // Leaves the lowest 20 pixels free for the result line.
    const int lift = m_model->showResult ? 20 : 0;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const VoteAnsInfoBean &option = options[i];
        // The first options belong in the upper row, which means a larger y here: they are raised
        // by the 135 of one container. A single row stays at the bottom.
        const int upper = twoRows && i < VoteQaModel::PicturesPerRow ? 135 : 0;
        // Columns are 152 apart, 100 for the container and 52 for a gap that holds the right mark:
        // the first starts at 52, the second at 204.
        const QRectF containerFrame(
            (i % VoteQaModel::PicturesPerRow) * 152 + 52, upper + lift, 100, 135);
        auto *container = new QWidget(m_ansView);
        container->setObjectName(QStringLiteral("pictureOption"));
        container->setGeometry(Geometry::fromBottomLeftRect(containerFrame, areaHeight));
        m_pictureContainers.append(container);

        auto *image = new QLabel(container);
        image->setObjectName(QStringLiteral("ansImageView"));
        image->setAlignment(Qt::AlignCenter);
        image->setGeometry(Geometry::fromBottomLeftRect(QRectF(0, 35, 100, 100), 135));
        // As with the stem, the picture is shown only when there are at least two addresses.
        if (option.ansImgUrlList.size() > 1)
            showPicture(image, option.ansImgUrlList.first());
        auto *cover = new QPushButton(container);
        cover->setObjectName(QStringLiteral("ansPhotoButton"));
        cover->setFlat(true);
        cover->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; }"));
        cover->setGeometry(image->geometry());
        connect(cover, &QAbstractButton::clicked, this, [this, i] { showBigPhoto(i); });

        PictureButton *button = makeChoiceButton(option, i);
        // makeChoiceButton puts the button into the option area. It is moved into the container
        // before its frame is set, since that frame is counted from the container's corner.
        button->setParent(container);
        button->setGeometry(Geometry::fromBottomLeftRect(QRectF(20, 0, 30, 30), 135));
        // Only displays the option's letter; no click is connected to it.
        auto *letter = new CustomButton(container);
        letter->setObjectName(QStringLiteral("letterButton"));
        letter->setBorderWidth(0);
        letter->setTitle(option.ansNum, Qt::white, 12, Qt::AlignHCenter);
        letter->setGeometry(Geometry::fromBottomLeftRect(QRectF(50, 0, 30, 30), 135));

        // The mark lies to the left of the container and would be clipped as its child, so it
        // stays in the option area. Its lower edge is halfway up the picture, 35 + 50 above the
        // container's.
        QLabel *mark = makeRightMark(option);
        mark->setGeometry(Geometry::fromBottomLeftRect(
            QRectF(containerFrame.left() - 36, containerFrame.top() + 35 + 50, 36, 16),
            areaHeight));
        // Showing the container also shows the children inside it that were not hidden explicitly.
        container->show();
    }
}

void VoteStuQaCellView::layOutResultLine(int areaHeight)
{
    // 53 is also the left edge of the text options' buttons (84 - 31).
    const ResultLine line = addResultLine(m_ansView, *m_model, m_showsKey, 53, areaHeight);
    m_rightAnswerLabel = line.rightAnswer;
    m_myAnswerLabel = line.myAnswer;
}

VoteStuQaCellView::ResultLine VoteStuQaCellView::addResultLine(
    QWidget *parent, const VoteQaModel &question, bool showsKey, qreal x, int parentHeight)
{
    const QString right = rightLetters(question);
    const QString chosen = chosenLetters(question);
    const QFont measureFont = SystemFont::fontNamed(QStringLiteral("PingFang SC"), 13);
    const QFont font = SystemFont::fontNamed(QStringLiteral("PingFang SC"), 12);
    auto makeField = [&](const QString &name,
                         const QString &key,
                         const QString &letters,
                         const QColor &colour,
                         qreal left) {
        auto *field = new QLabel(parent);
        field->setObjectName(name);
        // Our own words and letters only; the letters are coloured.
        field->setTextFormat(Qt::RichText);
        field->setFont(font);
        field->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
        const QString words = Localized::string(key);
        field->setText(words.toHtmlEscaped() + coloured(letters, colour));
        // Measures the bare words, because the tags of the HTML would count as text. The measure
        // is capped at 100 and 50 is added: words of 60 give 110, and no field is wider than 150.
        const int width
            = measured(words + letters, measureFont, 100).boundedTo(QSize(100, 20)).width() + 50;
        field->setGeometry(Geometry::fromBottomLeftRect(QRectF(left, 0, width, 20), parentHeight));
        field->show();
        return field;
    };
    ResultLine line;
    // Without the key the student's letters stay white, since either colour would pass a judgement
    // on them.
    if (!showsKey) {
        line.myAnswer = makeField(
            QStringLiteral("myAnswerLabel"), QStringLiteral("您的答案"), chosen, Qt::white, x);
        return line;
    }
    line.rightAnswer = makeField(
        QStringLiteral("rightAnswerLabel"), QStringLiteral("正确答案"), right, RightGreen, x);
    // The two strings are compared whole, so a partly right multiple choice is red: one letter of
    // two does not match. right() of a QRect is one less than left plus width, hence the + 1
    // before the gap of 40; a first field at 53 with width 130 puts this one at 223.
    line.myAnswer = makeField(QStringLiteral("myAnswerLabel"),
                              QStringLiteral("您的答案"),
                              chosen,
                              chosen == right ? RightGreen : WrongRed,
                              line.rightAnswer->geometry().right() + 1 + 40);
    return line;
}

void VoteStuQaCellView::showPicture(QLabel *view, const QString &address)
{
    const auto found = m_pictures.constFind(address);
    if (found != m_pictures.constEnd()) {
        // The stored picture keeps its full size and is scaled for each view: 400 by 200 in a view
        // of 100 by 100 becomes 100 by 50.
        view->setPixmap(found->scaled(view->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    // Noted before the test for a running fetch, so that a second view with the same address is
    // also served when the picture arrives.
    view->setProperty("pictureAddress", address);
    if (m_fetching.contains(address))
        return;
    m_fetching.insert(address);
    QPointer<VoteStuQaCellView> self(this);
    VotePictureLoader::loadPicture(address, this, [self, address](const QImage &image) {
        if (!self)
            return;
        // Removed on failure too, so a later layout can try the address again.
        self->m_fetching.remove(address);
        if (image.isNull())
            return;
        // Stored before the views are visited: showPicture then finds it and sets the pixmap
        // without starting another load.
        self->m_pictures.insert(address, QPixmap::fromImage(image));
        // Whichever views of the current layout wait for this address get it now.
        for (QLabel *view : self->findChildren<QLabel *>()) {
            if (view->property("pictureAddress").toString() == address)
                self->showPicture(view, address);
        }
    });
}

void VoteStuQaCellView::selectButtonClick(PictureButton *button)
{
    if (!button || !m_selectCallBack)
        return;
    // The tag is read before the callback runs, because the owner may lay this cell out again
    // during the call.
    m_selectCallBack(button->tag() - 1000);
}

void VoteStuQaCellView::openPhoto(const QString &address)
{
    // One enlarged picture at a time for each cell: the earlier window is closed before the next
    // opens.
    if (m_photoWindow) {
        m_photoWindow->close();
        m_photoWindow->deleteLater();
    }
    m_photoWindow = VotePhotoWindow::withAddress(address, window());
    m_photoWindow->show();
    m_photoWindow->raise();
}

void VoteStuQaCellView::showBigPhoto(int64_t position)
{
    // The position was captured when the options were laid out, so it is checked against the
    // options the model has now.
    if (!m_model || position < 0 || position >= m_model->answers().size())
        return;
    const QStringList &urls = m_model->answers()[position].ansImgUrlList;
    if (urls.size() > 1)
        openPhoto(urls.last());
}

void VoteStuQaCellView::showQuesBigPhoto()
{
    if (m_model && m_model->qInfoBean.quesImgUrlList.size() > 1)
        openPhoto(m_model->qInfoBean.quesImgUrlList.last());
}

VoteStuSubmitCellView::VoteStuSubmitCellView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("submitCell"));
    resize(660, Height);
    m_submitButton = new CustomButton(this);
    m_submitButton->setObjectName(QStringLiteral("submitButton"));
    // Centred in the initial width: (660 - 100) / 2 = 280.
    m_submitButton->setGeometry(280, 17, 100, 30);
    m_submitButton->setTextString(Localized::string(QStringLiteral("提交")));
    m_submitButton->setBorderWidth(0);
    m_submitButton->setTextAlignment(Qt::AlignHCenter);
    m_submitButton->loadEnableTextColor(Qt::white,
                                        QColor::fromRgbF(0.375f, 0.38671875f, 0.3984375f));
    m_submitButton->loadEnableBgColor(QColor::fromRgbF(0.18359375f, 0.6015625f, 0.99609375f),
                                      QColor::fromRgbF(0.27734375f, 0.29296875f, 0.34765625f));
    m_submitButton->setTextEnable(true);
    connect(
        m_submitButton, &QAbstractButton::clicked, this, &VoteStuSubmitCellView::submitButtonClick);
}

void VoteStuSubmitCellView::submitButtonClick()
{
    // The owner may drop this row during the call, so nothing here should touch the row
    // afterwards.
    if (m_submitCallBack)
        m_submitCallBack();
}
