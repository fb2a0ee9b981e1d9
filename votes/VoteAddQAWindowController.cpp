/*
 * Lets the user add or edit one quiz question: a stem with an optional picture, a score, a single
 * or multiple choice mode, and text or picture options. loadWindow makes the widgets,
 * windowDidLoad fills them from the question model, and updateFramesWithTopicImage places them, so
 * they must run in that order. Handlers write straight into the model returned by qaModel(), then
 * rebuild the option views from it. Continue and Save check the options, upload pictures if an
 * uploader exists, hand the model to the callback and close the window. File dialogs and uploads
 * answer later, so their callbacks hold a guarded pointer to the editor.
 */
#include "votes/VoteAddQAWindowController.h"

#include "platform/Localized.h"
#include "ui/PhotoRemindWindowController.h"
#include "ui/ProgressHUD.h"
#include "ui/TitleBar.h"
#include "ui/Toast.h"
#include "votes/VoteEditRules.h"
#include "votes/VotePhotoWindow.h"
#include "votes/VotePictureLoader.h"
#include "votes/VotePictureUploader.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QScrollBar>
#include <QTimer>

namespace {

// Colours are given as components of 256.
QColor editorColour(int r, int g, int b)
{
    // The divisor is 256 and not 255, so a component of 255 becomes about 0.996, just short of
    // full intensity, and 128 becomes exactly 0.5.
    return QColor::fromRgbF(float(r / 256.0), float(g / 256.0), float(b / 256.0));
}

const QColor EditorBlue = editorColour(47, 154, 255);
const QColor EditorGrey = editorColour(71, 75, 89);
const QColor EditorTile = editorColour(79, 84, 102);
const QColor EditorMutedText = editorColour(120, 123, 128);
const QColor OptionFill = editorColour(43, 46, 51);
const QColor OptionBorder = editorColour(65, 68, 77);

// The window's layout (Qt coordinates of the content below the title strip).
constexpr int EditorWidth = 660;
constexpr int EditorHeight = 610;
constexpr int FieldX = 85;
constexpr int FieldWidth = 540;
// QRect::right() and bottom() name the last pixel inside, so this frame ends at x 624 and y 105.
// Code that places something after it adds 1 first, as in the picture's top: 105 + 1 + 10 = 116.
constexpr QRect StemFrame{FieldX, 16, FieldWidth, 90};
constexpr int StemPictureGap = 10;
constexpr int PictureSide = 100;
constexpr int KindLabelGapWithPicture = 19;
constexpr int KindLabelGapWithoutPicture = 24;
constexpr int KindLabelHeight = 20;
constexpr int KindButtonHeight = 26;
constexpr QRect AddOptionFrame{FieldX, 520, 100, 28};
constexpr int ContinueTop = 562;

// One image serves both the enabled and the disabled state, so these buttons look the same in
// either.
void styleImageButton(CustomButton *button, const QString &image)
{
    button->setBorderWidth(0);
    button->loadEnableImage(image, image);
    button->setImageEnable(true);
}

// Only the enabled fill differs between callers. The disabled look is the same muted text on grey,
// and setTextEnable chooses between the two sets of colours.
void styleCommitButton(CustomButton *button, const QColor &enabledFill)
{
    button->setBorderWidth(0);
    button->setTextAlignment(Qt::AlignHCenter);
    button->loadEnableTextColor(Qt::white, EditorMutedText);
    button->loadEnableBgColor(enabledFill, EditorGrey);
}

// Sets the checked state outright instead of flipping it. A checkable button has already toggled
// itself when clicked is emitted, so a click on a mark that is already on would otherwise leave it
// off.
void setMark(CustomButton *button, bool on)
{
    button->setCheckable(true);
    button->setChecked(on);
    const QString image = on ? QStringLiteral("单选4") : QStringLiteral("单选1");
    button->loadEnableImage(image, image);
    button->setImageEnable(button->isEnabled());
    button->update();
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps QLabel from guessing the format, so a string that happens to contain markup
    // characters is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

} // namespace

// --- VoteTextAnsCellView --------------------------------------------------------------------------

VoteTextAnsCellView::VoteTextAnsCellView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("textAnsCell");
    setFixedHeight(RowHeight);
    // The rightmost child, the delete button, spans x 490 to 514, so a minimum of 540 - 20 = 520
    // keeps it inside the row.
    setMinimumWidth(FieldWidth - 20);

    m_selectButton = new CustomButton(QRect(0, 8, 24, 24), this);
    m_selectButton->setObjectName("selectButton");
    m_selectButton->setBorderWidth(0);
    setMark(m_selectButton, false);
    connect(
        m_selectButton, &QAbstractButton::clicked, this, &VoteTextAnsCellView::selectButtonClick);

    m_textView = new QWidget(this);
    m_textView->setObjectName("textView");
    m_textView->setGeometry(32, 2, 450, 36);
    m_textView->setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the object name, so the border and fill stay on this box and do not
    // cascade to the number button and line edit inside it.
    m_textView->setStyleSheet(QStringLiteral("#textView { background: %1; border: 1px solid %2; }")
                                  .arg(OptionFill.name(), OptionBorder.name()));

    m_ansNumButton = new CustomButton(QRect(0, 0, 36, 36), m_textView);
    m_ansNumButton->setObjectName("ansNumButton");
    m_ansNumButton->setBorderWidth(1);
    m_ansNumButton->setBorderColor(OptionBorder);
    m_ansNumButton->setBackgroundColor(OptionFill);
    m_ansNumButton->setTextAlignment(Qt::AlignHCenter);

    m_ansTextField = new QLineEdit(m_textView);
    m_ansTextField->setObjectName("ansTextField");
    m_ansTextField->setGeometry(42, 4, 400, 28);
    m_ansTextField->setFrame(false);
    m_ansTextField->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // textEdited reports only the user's typing. Filling the field with setText, as the editor
    // does when it builds the row, does not reach controlTextDidChange.
    connect(
        m_ansTextField, &QLineEdit::textEdited, this, &VoteTextAnsCellView::controlTextDidChange);

    m_deleteButton = new CustomButton(QRect(490, 8, 24, 24), this);
    m_deleteButton->setObjectName("deleteButton");
    styleImageButton(m_deleteButton, QStringLiteral("删除选项1"));
    connect(
        m_deleteButton, &QAbstractButton::clicked, this, &VoteTextAnsCellView::deleteButtonClick);
}

// The row does not change its own mark in the model. It reports the click, and the editor updates
// the model and rebuilds the list, which sets the mark through updateSelectButtonState.
void VoteTextAnsCellView::selectButtonClick()
{
    if (m_selectCallBack)
        m_selectCallBack();
}

void VoteTextAnsCellView::deleteButtonClick()
{
    if (m_deleteCallBack)
        m_deleteCallBack();
}

void VoteTextAnsCellView::updateSelectButtonState(bool selected)
{
    setMark(m_selectButton, selected);
}

// Cuts the text to the length VoteEditRules allows and passes on what the field holds afterwards,
// so the model gets the cut text and not the raw input. The setText here does not emit textEdited,
// so the method does not call itself. Writing back only when something was cut matters because
// setText moves the cursor to the end.
void VoteTextAnsCellView::controlTextDidChange()
{
    const QString text = m_ansTextField->text();
    const QString cut = VoteEditRules::cutToUnits(text);
    if (cut != text)
        m_ansTextField->setText(cut);
    if (m_textChangeCallBack)
        m_textChangeCallBack(m_ansTextField->text());
}

// --- VoteAddQAWindowController --------------------------------------------------------------------

VoteAddQAWindowController::VoteAddQAWindowController(const QString &windowNibName,
                                                     std::shared_ptr<VoteQaModel> model,
                                                     QWidget *parent)
    : WindowController(windowNibName, parent)
    , m_qaModel(std::move(model))
    , m_isEdit(m_qaModel != nullptr)
{
    // A model passed in means editing, and it is shared with the caller, so changes land in the
    // caller's object as they are made. Empty option lists are filled for both kinds, so switching
    // the kind finds rows to show. m_isEdit is computed from m_qaModel, not from the moved-from
    // parameter, which requires m_qaModel to be declared before it in the class.
    if (m_qaModel) {
        if (m_qaModel->textAnsList.isEmpty())
            m_qaModel->textAnsList = VoteQaModel::getDefaultTextAnsList();
        if (m_qaModel->imageAnsList.isEmpty())
            m_qaModel->imageAnsList = VoteQaModel::getDefaultImageAnsList();
    }
}

VoteAddQAWindowController::~VoteAddQAWindowController()
{
    // The photo window is opened against window(), which need not be this editor, so it is deleted
    // here instead of being left to the parent's clean-up. Deleting a null pointer does nothing,
    // so a window that was not opened needs no check.
    delete m_remindWindow;
    delete m_photoWindow;
}

// Creates the model on first use when none was passed in, so handlers can dereference the result
// without a check. m_isEdit was settled in the constructor, so a model created here does not turn
// an add window into an edit window.
const std::shared_ptr<VoteQaModel> &VoteAddQAWindowController::qaModel()
{
    if (!m_qaModel)
        m_qaModel = std::make_shared<VoteQaModel>();
    return m_qaModel;
}

// Gives nullptr before loadWindow has made the list and for a row outside it. The cells are
// replaced at each reloadTextAnsList, so a returned pointer should not be kept across a change to
// the options.
VoteTextAnsCellView *VoteAddQAWindowController::textAnsCell(int row) const
{
    if (!m_textAnsTableView || row < 0 || row >= m_textAnsTableView->count())
        return nullptr;
    return qobject_cast<VoteTextAnsCellView *>(
        m_textAnsTableView->itemWidget(m_textAnsTableView->item(row)));
}

// Finds the cell by the name addImageCells gave it, such as imageCell2 for the third option. This
// works during a rebuild because reloadImageScrollView clears the names of the outgoing cells,
// which still exist until the event loop deletes them.
QWidget *VoteAddQAWindowController::imageCell(int index) const
{
    if (!m_imageDocumentView)
        return nullptr;
    return m_imageDocumentView->findChild<QWidget *>(QStringLiteral("imageCell%1").arg(index),
                                                     Qt::FindDirectChildrenOnly);
}

// Creates the widgets and connects them, without reading the model. Many frames set here are
// provisional or absent: updateFramesWithTopicImage later moves the content below the title strip
// and gives the labels, marks and lists their places.
void VoteAddQAWindowController::loadWindow()
{
    resize(EditorWidth, EditorHeight);
    // A QWidget subclass without its own painting draws a style sheet background only when this
    // attribute is set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("VoteAddQAWindowController { background: #2b2e33; }"));

    plainLabel(Localized::string(QStringLiteral("题干")), this)
        ->setGeometry(20, TitleBar::StripHeight + 16, 60, 24);
    m_questionTextView = new QPlainTextEdit(this);
    m_questionTextView->setObjectName("questionTextView");
    m_questionTextView->setGeometry(StemFrame);
    m_questionTextView->setPlaceholderText(Localized::string(QStringLiteral("请输入题干")));
    m_questionTextView->setStyleSheet(
        QStringLiteral("QPlainTextEdit { color: white; background: %1; border: 1px solid %2; }")
            .arg(OptionFill.name(), OptionBorder.name()));

    m_topicImageButton
        = new CustomButton(QRect(StemFrame.right() + 8, StemFrame.bottom() - 24, 24, 24), this);
    m_topicImageButton->setObjectName("topicImageButton");
    m_topicImageButton->setToolTip(Localized::string(QStringLiteral("上传图片")));

    m_topicImageBgView = new QWidget(this);
    m_topicImageBgView->setObjectName("topicImageBgView");
    m_topicImageBgView->setGeometry(
        FieldX, StemFrame.bottom() + 1 + StemPictureGap, PictureSide, PictureSide);
    m_topicImageView = new QLabel(m_topicImageBgView);
    m_topicImageView->setObjectName("topicImageView");
    m_topicImageView->setGeometry(0, 0, PictureSide, PictureSide);
    m_topicImageView->setAlignment(Qt::AlignCenter);
    m_topicImageView->setStyleSheet(
        QStringLiteral("background: %1;").arg(editorColour(79, 84, 102).name()));
    m_topicDeleteButton = new CustomButton(QRect(PictureSide - 14, 2, 12, 12), m_topicImageBgView);
    m_topicDeleteButton->setObjectName("topicDeleteButton");

    m_ansTypeRmdLabel = plainLabel(Localized::string(QStringLiteral("选项类型")), this);
    m_ansTypeRmdLabel->setObjectName("ansTypeRmdLabel");
    m_ansTypeButton = new CustomButton(this);
    m_ansTypeButton->setObjectName("ansTypeButton");
    m_imageAnsLabel = plainLabel(Localized::string(QStringLiteral("图片大小不超过2M")), this);
    m_imageAnsLabel->setObjectName("imageAnsLabel");

    m_singleButton = new CustomButton(this);
    m_singleButton->setObjectName("singleButton");
    m_multiButton = new CustomButton(this);
    m_multiButton->setObjectName("multiButton");
    m_singleLabel = plainLabel(Localized::string(QStringLiteral("单选题")), this);
    m_multiLabel = plainLabel(Localized::string(QStringLiteral("多选题")), this);
    m_scoreLabel = plainLabel(Localized::string(QStringLiteral("分值")), this);
    m_scoreTextField = new QLineEdit(this);
    m_scoreTextField->setObjectName("scoreTextField");
    m_scoreTextField->setStyleSheet(
        QStringLiteral("color: white; background: %1; border: 1px solid %2;")
            .arg(OptionFill.name(), OptionBorder.name()));

    m_textAnsTableView = new QListWidget(this);
    m_textAnsTableView->setObjectName("textAnsTableView");
    m_textAnsTableView->setFrameShape(QFrame::NoFrame);
    m_textAnsTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_textAnsTableView->setStyleSheet(
        QStringLiteral("#textAnsTableView { background: transparent; }"));

    m_addAnsButton = new CustomButton(AddOptionFrame, this);
    m_addAnsButton->setObjectName("addAnsButton");
    m_remindButton
        = new CustomButton(QRect(AddOptionFrame.right() + 20, AddOptionFrame.top(), 320, 28), this);
    m_remindButton->setObjectName("remindButton");

    m_continueButton = new CustomButton(QRect(EditorWidth / 2 - 170, ContinueTop, 150, 32), this);
    m_continueButton->setObjectName("continueButton");
    m_saveButton = new CustomButton(QRect(EditorWidth / 2 + 20, ContinueTop, 150, 32), this);
    m_saveButton->setObjectName("saveButton");

    // The drop-down of option kinds lies above everything else.
    m_ansTypeSelectView = new QWidget(this);
    m_ansTypeSelectView->setObjectName("ansTypeSelectView");
    m_ansTypeSelectView->setAttribute(Qt::WA_StyledBackground);
    m_textTypeButton = new CustomButton(QRect(0, 0, 90, 26), m_ansTypeSelectView);
    m_textTypeButton->setObjectName("textTypeButton");
    m_imageTypeButton = new CustomButton(QRect(0, 26, 90, 26), m_ansTypeSelectView);
    m_imageTypeButton->setObjectName("imageTypeButton");

    // QPlainTextEdit emits textChanged for changes made by code as well as by typing, unlike the
    // textEdited signal used for the score. Code that sets the stem therefore blocks signals
    // around it.
    connect(m_questionTextView,
            &QPlainTextEdit::textChanged,
            this,
            &VoteAddQAWindowController::textDidChange);
    connect(m_scoreTextField,
            &QLineEdit::textEdited,
            this,
            &VoteAddQAWindowController::controlTextDidChange);
    const std::pair<CustomButton *, void (VoteAddQAWindowController::*)()> actions[] = {
        {m_continueButton, &VoteAddQAWindowController::continueButtonClick},
        {m_saveButton, &VoteAddQAWindowController::saveButtonClick},
        {m_singleButton, &VoteAddQAWindowController::singleButtonClick},
        {m_multiButton, &VoteAddQAWindowController::multiButtonClick},
        {m_addAnsButton, &VoteAddQAWindowController::addAnsButtonClick},
        {m_ansTypeButton, &VoteAddQAWindowController::ansTypeButtonClick},
        {m_textTypeButton, &VoteAddQAWindowController::textTypeButtonClick},
        {m_imageTypeButton, &VoteAddQAWindowController::imageTypeButtonClick},
        {m_topicImageButton, &VoteAddQAWindowController::topicImageButtonClick},
        {m_topicDeleteButton, &VoteAddQAWindowController::topicDeleteButtonClick},
    };
    for (const auto &[button, action] : actions)
        connect(button, &QAbstractButton::clicked, this, action);
}

// Styles the widgets from loadWindow, adds the picture grid and loads the model into both. The
// order matters near the end: the frames are set once it is known whether a stem picture shows,
// and showOptionKind comes last to decide which option view is visible.
void VoteAddQAWindowController::windowDidLoad()
{
    VoteQaModel &model = *qaModel();
    TitleBar::resetTitleBarWithTitle(this, Localized::string(QStringLiteral("添加试题")));

    m_ansTypeSelectView->setStyleSheet(
        QStringLiteral("#ansTypeSelectView { background: %1; }").arg(EditorGrey.name()));
    m_singleButton->setBorderWidth(0);
    m_multiButton->setBorderWidth(0);
    // The marks' words stand beside them in labels: a screen reader reads them as their names.
    m_singleButton->setAccessibleName(m_singleLabel->text());
    m_multiButton->setAccessibleName(m_multiLabel->text());
    styleCommitButton(m_continueButton, EditorBlue);
    styleCommitButton(m_saveButton, EditorBlue);
    m_continueButton->setTextString(Localized::string(QStringLiteral("继续添加")));
    m_saveButton->setTextString(Localized::string(QStringLiteral("保存")));
    // Both buttons start disabled; updateContinueAndSaveButtonStatus further down sets their real
    // state once the stem has been loaded.
    m_continueButton->setTextEnable(false);
    m_saveButton->setTextEnable(false);
    styleCommitButton(m_addAnsButton, EditorTile);
    m_addAnsButton->setTextString(Localized::string(QStringLiteral("添加选项")));
    m_addAnsButton->setTextEnable(true);
    m_remindButton->setBorderWidth(0);
    m_remindButton->setTitle(
        Localized::string(QStringLiteral("每题最多8个选项")), EditorBlue, 12, Qt::AlignRight);
    m_ansTypeButton->setBorderWidth(1);
    m_ansTypeButton->setBorderColor(OptionBorder);
    m_topicImageButton->setBorderWidth(0);
    m_topicImageButton->loadEnableImage(QStringLiteral("上传图片2"), QStringLiteral("上传图片1"));
    m_topicImageButton->setImageEnable(true);
    m_topicDeleteButton->setBorderWidth(0);
    m_topicDeleteButton->setCornerRadius(0);
    m_topicDeleteButton->loadEnableImage(QStringLiteral("删除图片2"), QStringLiteral("删除图片2"));
    m_topicDeleteButton->setImageEnable(true);
    for (CustomButton *entry : {m_textTypeButton.data(), m_imageTypeButton.data()}) {
        entry->setBorderWidth(0);
        entry->setBackgroundColor(EditorGrey);
    }
    m_textTypeButton->setTitle(
        Localized::string(QStringLiteral("文本")), Qt::white, 13, Qt::AlignHCenter);
    m_imageTypeButton->setTitle(
        Localized::string(QStringLiteral("图片")), Qt::white, 13, Qt::AlignHCenter);
    setMark(m_singleButton, true);
    setMark(m_multiButton, false);

    // The picture grid sits where the text option list is and shows in its place.
    m_imageScrollView = new QScrollArea(this);
    m_imageScrollView->setObjectName("imageScrollView");
    m_imageScrollView->setFrameShape(QFrame::NoFrame);
    m_imageScrollView->setStyleSheet(
        QStringLiteral("#imageScrollView, #imageDocumentView { background: transparent; }"));
    // The document view keeps the size addImageCells gives it. With a resizable widget the scroll
    // area would impose its own size and the computed grid height would be lost.
    m_imageScrollView->setWidgetResizable(false);
    m_imageScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A newly created child goes on top of its siblings. Moving the grid under the text list also
    // puts it below the kind drop-down, which was created after that list and would otherwise be
    // covered by the grid.
    m_imageScrollView->stackUnder(m_textAnsTableView);
    // Made without a parent because setWidget hands it to the scroll area, which then owns and
    // deletes it.
    m_imageDocumentView = new QWidget;
    m_imageDocumentView->setObjectName("imageDocumentView");
    m_imageScrollView->setWidget(m_imageDocumentView);
    m_textAnsTableView->show();
    m_imageScrollView->hide();
    m_imageAnsLabel->hide();
    m_ansTypeSelectView->hide();

    m_scoreTextField->setText(QString::number(model.score));

    {
        // Without the blocker, loading the stem would run textDidChange, which cuts the text and
        // writes it back to the model before the user has typed anything.
        const QSignalBlocker blocker(m_questionTextView);
        if (m_isEdit && !model.qInfoBean.quesText.isEmpty())
            m_questionTextView->setPlainText(model.qInfoBean.quesText);
    }
    m_continueButton->setVisible(!m_isEdit);
    bool pictureShown = false;
    // A locally chosen file wins over uploaded addresses. Uploaded pictures count only when the
    // list has at least two entries; the first is the one shown here. Fewer than two means no
    // picture, and the layout closes the gap.
    if (m_isEdit && !model.qInfoBean.quesImagePath.isEmpty()) {
        showTopicPicture(VotePictureLoader::readLocalFile(model.qInfoBean.quesImagePath));
        pictureShown = true;
    } else if (m_isEdit && model.qInfoBean.quesImgUrlList.size() >= 2) {
        // Guards against a callback that arrives after the window has gone. The label is a
        // descendant of the editor and dies with it, so checking the label also covers the
        // captured this.
        QPointer<QLabel> view = m_topicImageView;
        VotePictureLoader::loadPicture(model.qInfoBean.quesImgUrlList.first(),
                                       m_topicImageView,
                                       [this, view](const QImage &image) {
                                           if (view)
                                               showTopicPicture(image);
                                       });
        // Space is reserved right away, without waiting for the download, so the controls below do
        // not jump when the picture arrives.
        pictureShown = true;
    }
    // Also builds the picture grid for the first time, since it reloads the grid whenever the
    // scroll view exists. That is why only the text list is reloaded explicitly below.
    updateFramesWithTopicImage(pictureShown);
    updateContinueAndSaveButtonStatus();
    if (model.isMultiSelect) {
        setMark(m_multiButton, true);
        setMark(m_singleButton, false);
    }
    reloadTextAnsList();
    showOptionKind();
}

// Only switches what is visible. The text and picture options are separate lists in the model, and
// neither is cleared here, so switching to the other kind and back keeps what was entered.
void VoteAddQAWindowController::showOptionKind()
{
    const bool text = qaModel()->type == VoteQaModel::TextOptions;
    m_ansTypeButton->setTitle(
        Localized::string(text ? QStringLiteral("文本") : QStringLiteral("图片")),
        Qt::white,
        13,
        Qt::AlignHCenter);
    m_textAnsTableView->setVisible(text);
    m_imageScrollView->setVisible(!text);
    m_imageAnsLabel->setVisible(!text);
}

// Lays out everything below the stem from one decision, whether a stem picture shows. Measured
// from the strip's lower edge, the kind row starts at 106 + 24 = 130 without a picture and at 216
// + 19 = 235 with one. The option area starts at 166 or 271 and ends at 520 - 12 = 508, so it is
// 342 or 237 high.
void VoteAddQAWindowController::updateFramesWithTopicImage(bool hasImage)
{
    // The title strip moved the content down; frames here are below it.
    const int top = TitleBar::StripHeight;
    m_questionTextView->move(StemFrame.left(), top + StemFrame.top());
    m_topicImageBgView->setVisible(hasImage);
    m_topicImageButton->setImageEnable(!hasImage);
    m_topicImageButton->move(StemFrame.right() + 8, top + StemFrame.bottom() - 24);
    m_topicImageBgView->move(FieldX, top + StemFrame.bottom() + 1 + StemPictureGap);
    const int labelTop
        = hasImage ? m_topicImageBgView->geometry().bottom() + 1 + KindLabelGapWithPicture
                   : m_questionTextView->geometry().bottom() + 1 + KindLabelGapWithoutPicture;
    m_ansTypeRmdLabel->setGeometry(20, labelTop, 64, KindLabelHeight);
    // The 6 added to the label height of 20 equals the button height of 26, so the button's top
    // lands exactly on labelTop. Changing one of these heights alone would shift the row out of
    // line.
    const int buttonBottom = labelTop + KindLabelHeight + 6;
    const QRect kind(FieldX, buttonBottom - KindButtonHeight, 90, KindButtonHeight);
    m_ansTypeButton->setGeometry(kind);
    m_ansTypeSelectView->setGeometry(kind.left(), kind.bottom() + 1, 90, 52);
    m_imageAnsLabel->setGeometry(
        kind.right() + 12, buttonBottom - 4 - KindLabelHeight, 140, KindLabelHeight);
    m_singleButton->setGeometry(kind.right() + 160, kind.top() + 1, 24, 24);
    m_singleLabel->setGeometry(kind.right() + 186, kind.top(), 56, KindButtonHeight);
    m_multiButton->setGeometry(kind.right() + 245, kind.top() + 1, 24, 24);
    m_multiLabel->setGeometry(kind.right() + 271, kind.top(), 56, KindButtonHeight);
    m_scoreLabel->setGeometry(kind.right() + 340, kind.top(), 36, KindButtonHeight);
    m_scoreTextField->setGeometry(kind.right() + 378, kind.top(), 56, KindButtonHeight);

    const int addTop = top + AddOptionFrame.top();
    m_addAnsButton->move(AddOptionFrame.left(), addTop);
    m_remindButton->move(AddOptionFrame.right() + 20, addTop);
    m_continueButton->move(m_continueButton->x(), top + ContinueTop);
    m_saveButton->move(m_saveButton->x(), top + ContinueTop);
    const int listTop = buttonBottom + 10;
    const int listBottom = addTop - 12;
    // The list starts 32 to the left of the stem because each row puts its mark in the first 32
    // pixels. The option's text box then begins at 53 + 32 = 85, in line with the stem.
    const QRect list(FieldX - 32, listTop, FieldWidth + 32, std::max(0, listBottom - listTop));
    m_textAnsTableView->setGeometry(list);
    // The scroll view exists only from windowDidLoad on. The grid is rebuilt after a resize
    // because its height decides whether a scroller takes some of the width.
    if (m_imageScrollView) {
        m_imageScrollView->setGeometry(FieldX, listTop, FieldWidth, list.height());
        m_imageScrollView->verticalScrollBar()->setValue(0);
        reloadImageScrollView();
    }
}

// A null image clears the label, which is how the delete button empties it. Other images are
// scaled to fit inside the square with their proportions kept, so a 200 by 100 picture becomes 100
// by 50.
void VoteAddQAWindowController::showTopicPicture(const QImage &image)
{
    m_topicImageView->setPixmap(image.isNull()
                                    ? QPixmap()
                                    : QPixmap::fromImage(image.scaled(m_topicImageView->size(),
                                                                      Qt::KeepAspectRatio,
                                                                      Qt::SmoothTransformation)));
}

// Cuts an overlong stem, then copies the widget's text to the model. setPlainText sends the cursor
// to the start, hence the move to the end. Signals are blocked during the replacement so that this
// method does not run again inside itself.
void VoteAddQAWindowController::textDidChange()
{
    const QString text = m_questionTextView->toPlainText();
    const QString cut = VoteEditRules::cutToUnits(text);
    if (cut != text) {
        const QSignalBlocker blocker(m_questionTextView);
        m_questionTextView->setPlainText(cut);
        m_questionTextView->moveCursor(QTextCursor::End);
    }
    qaModel()->qInfoBean.quesText = m_questionTextView->toPlainText();
    updateContinueAndSaveButtonStatus();
}

// Writes the parsed score back to the field so that it shows exactly the number the model holds,
// whatever was typed. setText does not emit textEdited, so this does not recurse.
void VoteAddQAWindowController::controlTextDidChange()
{
    const int32_t score = VoteEditRules::scoreFromText(m_scoreTextField->text());
    m_scoreTextField->setText(QString::number(score));
    qaModel()->score = score;
}

// Puts the whole decision in canCommit, so handlers that change something it may depend on call
// this afterwards. Empty option texts are reported separately, by checkAns when the user commits.
void VoteAddQAWindowController::updateContinueAndSaveButtonStatus()
{
    const bool enabled = VoteEditRules::canCommit(*qaModel());
    m_continueButton->setTextEnable(enabled);
    m_saveButton->setTextEnable(enabled);
    m_continueButton->updateLayer();
    m_saveButton->updateLayer();
}

void VoteAddQAWindowController::ansTypeButtonClick()
{
    // isHidden reads the widget's own flag, while isVisible would also be false when a parent is
    // not shown. The toggle therefore depends only on the drop-down itself.
    m_ansTypeSelectView->setVisible(m_ansTypeSelectView->isHidden());
    m_ansTypeSelectView->raise();
}

void VoteAddQAWindowController::textTypeButtonClick()
{
    qaModel()->type = VoteQaModel::TextOptions;
    m_ansTypeSelectView->hide();
    showOptionKind();
    updateContinueAndSaveButtonStatus();
}

void VoteAddQAWindowController::imageTypeButtonClick()
{
    qaModel()->type = VoteQaModel::PictureOptions;
    m_ansTypeSelectView->hide();
    showOptionKind();
    updateContinueAndSaveButtonStatus();
}

// Sets both marks, since the click has already toggled one of them. The selections are cleared
// because several marked answers would not fit single choice; this happens even when the chosen
// mode was already active. Both option views are then rebuilt, including the hidden one, so
// neither shows stale marks.
void VoteAddQAWindowController::setChoiceMode(bool multi)
{
    setMark(m_singleButton, !multi);
    setMark(m_multiButton, multi);
    qaModel()->isMultiSelect = multi;
    qaModel()->clearAllSelectInfo();
    reloadImageScrollView();
    reloadTextAnsList();
    updateContinueAndSaveButtonStatus();
}

void VoteAddQAWindowController::singleButtonClick()
{
    setChoiceMode(false);
}

void VoteAddQAWindowController::multiButtonClick()
{
    setChoiceMode(true);
}

// Throws the rows away and makes new ones from the model. Each row's callbacks capture its index
// by value, so the rows must be rebuilt when options are added or removed, or the indexes would
// point at other options.
void VoteAddQAWindowController::reloadTextAnsList()
{
    m_textAnsTableView->clear();
    const QList<VoteAnsInfoBean> &options = qaModel()->textAnsList;
    QPointer<VoteAddQAWindowController> editor(this);
    for (int row = 0; row < options.size(); ++row) {
        const VoteAnsInfoBean &option = options.at(row);
        auto *item = new QListWidgetItem(m_textAnsTableView);
        // The list does not take the row height from the embedded widget, so the item has to state
        // it.
        item->setSizeHint(QSize(FieldWidth, VoteTextAnsCellView::RowHeight));
        auto *cell = new VoteTextAnsCellView;
        cell->ansNumButton()->setTextString(option.ansNum);
        cell->ansTextField()->setText(option.ansText);
        cell->updateSelectButtonState(option.selected);
        cell->setSelectCallBack([editor, row] {
            if (!editor)
                return;
            VoteQaModel &model = *editor->qaModel();
            VoteEditRules::markOption(model.textAnsList, row, model.isMultiSelect);
            // The list is rebuilt after the click has been delivered to the cell.
            QTimer::singleShot(0, editor, [editor] {
                if (editor)
                    editor->reloadTextAnsList();
            });
            editor->updateContinueAndSaveButtonStatus();
        });
        cell->setDeleteCallBack([editor, row] {
            if (!editor)
                return;
            editor->qaModel()->deleteTextAns(row);
            // Deferred for the same reason as after a mark: the click comes from a button inside
            // the cell that the rebuild discards.
            QTimer::singleShot(0, editor, [editor] {
                if (editor)
                    editor->reloadTextAnsList();
            });
            editor->updateContinueAndSaveButtonStatus();
        });
        // The range check covers the moment between a deletion and the deferred rebuild. If four
        // options became three, the old row 3 may still exist, and its text must not be written
        // past the end of the list. The list is not rebuilt here, as that would take the field
        // away while the user types.
        cell->setTextChangeCallBack([editor, row](const QString &text) {
            if (editor && row < editor->qaModel()->textAnsList.size())
                editor->qaModel()->textAnsList[row].ansText = text;
        });
        // The cell was made without a parent; the list takes ownership here and deletes it when
        // its item goes.
        m_textAnsTableView->setItemWidget(item, cell);
    }
}

// Rebuilds at once, without a timer, because the add button is not part of the list being rebuilt.
// The view follows the model, so if the call adds no option the same rows come back.
void VoteAddQAWindowController::addAnsButtonClick()
{
    if (qaModel()->type == VoteQaModel::TextOptions) {
        qaModel()->addTextAns();
        reloadTextAnsList();
    } else {
        qaModel()->addImageAns();
        reloadImageScrollView();
    }
}

// open() returns immediately and the choice arrives later through fileSelected, so the callback
// must check again whatever it relies on. Cancelling emits no fileSelected, and the callback is
// then not run. The dialog deletes itself on closing.
void VoteAddQAWindowController::openFilePanel(std::function<void(const QString &)> chosen)
{
    auto *dialog
        = new QFileDialog(this, QString(), QString(), QStringLiteral("*.jpg *.png *.jpeg"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, std::move(chosen));
    dialog->open();
}

// While a stem picture shows, a click does nothing; the picture has to be removed first. Replacing
// it this way means the old path and addresses are already cleared when a new file is stored.
void VoteAddQAWindowController::topicImageButtonClick()
{
    if (!m_topicImageBgView->isHidden())
        return;
    QPointer<VoteAddQAWindowController> editor(this);
    openFilePanel([editor](const QString &path) {
        if (editor)
            editor->chooseTopicImageFile(path);
    });
}

// Keeps at most one prompt. Opening another deletes the earlier one together with its waiting
// action, so that earlier choice is dropped. The action runs only if the prompt calls it.
void VoteAddQAWindowController::askToCompress(std::function<void()> take)
{
    delete m_remindWindow;
    m_remindWindow
        = new PhotoRemindWindowController(QStringLiteral("PhotoRemindWindowController"), this);
    m_remindWindow->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    m_remindWindow->setCompressCallBack(std::move(take));
    m_remindWindow->showWindow();
}

// Ignores a file that cannot be read as an image. A file up to and including
// LargestPlainPictureBytes is taken at once, and a larger one only after the prompt. The model
// stores the path of the chosen file in both cases; nothing is compressed here.
void VoteAddQAWindowController::chooseTopicImageFile(const QString &path)
{
    const QImage image = VotePictureLoader::readLocalFile(path);
    if (image.isNull())
        return;
    QPointer<VoteAddQAWindowController> editor(this);
    auto take = [editor, path, image] {
        if (!editor)
            return;
        editor->qaModel()->qInfoBean.quesImagePath = path;
        editor->showTopicPicture(image);
        editor->updateFramesWithTopicImage(true);
        editor->updateContinueAndSaveButtonStatus();
    };
    if (QFileInfo(path).size() <= VoteEditRules::LargestPlainPictureBytes)
        take();
    else
        askToCompress(take);
}

// Clears the local path and the uploaded addresses together. windowDidLoad accepts either as a
// picture, so one left behind would bring the picture back the next time this question is edited.
void VoteAddQAWindowController::topicDeleteButtonClick()
{
    qaModel()->qInfoBean.quesImagePath.clear();
    qaModel()->qInfoBean.quesImgUrlList.clear();
    showTopicPicture(QImage());
    updateFramesWithTopicImage(false);
    updateContinueAndSaveButtonStatus();
}

// --- the picture grid -----------------------------------------------------------------------------

void VoteAddQAWindowController::addImageCells()
{
    if (!m_imageDocumentView)
        return;
    const QList<VoteAnsInfoBean> &options = qaModel()->imageAnsList;
    // The grid spans the scroll view, less the vertical scroller when the rows overflow it.
    const int scrollHeight = m_imageScrollView->height();
    // This first pass needs only the content height, so it passes 0 for the width and the view
    // height. If the rows overflow, the second pass gets a width less the scroller: 540 with a 15
    // pixel scroller gives 525. Without this the scroller would cover the right edge, and
    // horizontal scrolling is turned off.
    const bool overflows
        = VoteEditRules::PictureGridLayout::layoutFor(options.size(), 0, 0).contentHeight
          > scrollHeight;
    const int width
        = m_imageScrollView->width()
          - (overflows ? m_imageScrollView->verticalScrollBar()->sizeHint().width() : 0);
    const auto layout
        = VoteEditRules::PictureGridLayout::layoutFor(options.size(), width, scrollHeight);
    m_imageDocumentView->resize(width, layout.contentHeight);
    QPointer<VoteAddQAWindowController> editor(this);
    for (int i = 0; i < options.size(); ++i) {
        const VoteAnsInfoBean &option = options.at(i);
        auto *cell = new QWidget(m_imageDocumentView);
        cell->setObjectName(QStringLiteral("imageCell%1").arg(i));
        cell->setGeometry(layout.cells.at(i));
        const bool picture = VoteEditRules::hasPicture(option.ansImagePath, option.ansImgUrlList);

        auto *addTile = new CustomButton(VoteEditRules::PictureCell::addTile(), cell);
        addTile->setObjectName("addTile");
        styleImageButton(addTile, QStringLiteral("加图1"));
        // A screen reader reads each of the cell's picture buttons with its option's letter.
        addTile->setAccessibleName(QStringLiteral("添加图片 %1").arg(option.ansNum));
        addTile->setBackgroundColor(EditorTile);
        // Each button's tag is a base for its action plus the option's index, and the handler
        // subtracts the same base. For the third option the tile sends AddTileTag + 2 and
        // addImageButtonClick gets index 2 back.
        addTile->setProperty("tag", AddTileTag + i);
        connect(addTile, &QAbstractButton::clicked, this, [this, i] {
            addImageButtonClick(AddTileTag + i);
        });

        auto *pictureView = new QLabel(cell);
        pictureView->setObjectName("pictureView");
        pictureView->setGeometry(VoteEditRules::PictureCell::addTile());
        pictureView->setAlignment(Qt::AlignCenter);
        pictureView->setStyleSheet(QStringLiteral("background: %1;").arg(EditorTile.name()));

        // An invisible button over the picture makes the whole picture clickable. Siblings stack
        // in order of creation, so it must come after the picture label and before the delete
        // button, which would otherwise not receive clicks where they overlap.
        auto *fullSize = new QPushButton(cell);
        fullSize->setObjectName("fullSizeButton");
        fullSize->setGeometry(VoteEditRules::PictureCell::addTile());
        fullSize->setFlat(true);
        fullSize->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        fullSize->setAccessibleName(QStringLiteral("查看大图 %1").arg(option.ansNum));
        connect(fullSize, &QAbstractButton::clicked, this, [this, i] {
            showBigPhoto(FullSizeTag + i);
        });

        auto *deletePicture = new CustomButton(VoteEditRules::PictureCell::deletePicture(), cell);
        deletePicture->setObjectName("deletePictureButton");
        styleImageButton(deletePicture, QStringLiteral("删除图片2"));
        deletePicture->setAccessibleName(QStringLiteral("删除图片 %1").arg(option.ansNum));
        connect(deletePicture, &QAbstractButton::clicked, this, [this, i] {
            deleteImageButtonClick(DeletePictureTag + i);
        });

        auto *mark = new CustomButton(VoteEditRules::PictureCell::correctMark(), cell);
        mark->setObjectName("correctMark");
        mark->setBorderWidth(0);
        setMark(mark, option.selected);
        mark->setAccessibleName(QStringLiteral("正确答案 %1").arg(option.ansNum));
        connect(mark, &QAbstractButton::clicked, this, [this, i] {
            selectButtonClick(CorrectMarkTag + i);
        });

        auto *letter = new CustomButton(VoteEditRules::PictureCell::letter(), cell);
        letter->setObjectName("letter");
        letter->setBorderWidth(0);
        letter->setTitle(option.ansNum, Qt::white, 14, Qt::AlignHCenter);
        // The letter is only a caption, so mouse events pass through it to whatever lies beneath.
        letter->setAttribute(Qt::WA_TransparentForMouseEvents);

        auto *deleteOption = new CustomButton(VoteEditRules::PictureCell::deleteOption(), cell);
        deleteOption->setObjectName("deleteOptionButton");
        styleImageButton(deleteOption, QStringLiteral("删除选项1"));
        deleteOption->setAccessibleName(QStringLiteral("删除选项 %1").arg(option.ansNum));
        connect(deleteOption, &QAbstractButton::clicked, this, [this, i] {
            deleteButtonClick(DeleteOptionTag + i);
        });

        // The add tile and the picture share one rectangle, so exactly one of them shows, with the
        // picture's buttons following the picture.
        addTile->setVisible(!picture);
        pictureView->setVisible(picture);
        fullSize->setVisible(picture);
        deletePicture->setVisible(picture);
        // A null image leaves the plain tile background in place, so a picture that cannot be read
        // still has a cell from which it can be deleted.
        auto show = [pictureView](const QImage &image) {
            if (!image.isNull())
                pictureView->setPixmap(QPixmap::fromImage(image.scaled(
                    pictureView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        };
        if (!option.ansImagePath.isEmpty())
            show(VotePictureLoader::readLocalFile(option.ansImagePath));
        else if (option.ansImgUrlList.size() >= 2)
            VotePictureLoader::loadPicture(option.ansImgUrlList.first(), pictureView, show);
        // Children added to a parent that is already visible stay hidden until shown explicitly,
        // which is the case at each rebuild after the window has opened.
        cell->show();
    }
}

// Retires the current cells and builds new ones. Many calls come from a click on a button inside a
// cell, so deleting the cells directly would destroy the sender during its own signal; deleteLater
// waits for the event loop. Until then they are hidden, and they are nameless so that imageCell
// finds the new ones.
void VoteAddQAWindowController::reloadImageScrollView()
{
    if (!m_imageDocumentView)
        return;
    const QList<QWidget *> cells
        = m_imageDocumentView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *cell : cells) {
        cell->hide();
        cell->deleteLater();
        cell->setObjectName(QString());
    }
    addImageCells();
}

void VoteAddQAWindowController::addImageButtonClick(int tag)
{
    const int index = tag - AddTileTag;
    if (index < 0 || index >= qaModel()->imageAnsList.size())
        return;
    QPointer<VoteAddQAWindowController> editor(this);
    openFilePanel([editor, index](const QString &path) {
        if (editor)
            editor->chooseAnsImageFile(index, path);
    });
}

// Checks the index again because the options may have changed while the file dialog was open. The
// image is read here only to reject unreadable files; the rebuilt cell reads it again from the
// stored path.
void VoteAddQAWindowController::chooseAnsImageFile(int index, const QString &path)
{
    if (index < 0 || index >= qaModel()->imageAnsList.size())
        return;
    if (VotePictureLoader::readLocalFile(path).isNull())
        return;
    QPointer<VoteAddQAWindowController> editor(this);
    auto take = [editor, index, path] {
        // The option may have gone while the prompt was open.
        if (!editor || index >= editor->qaModel()->imageAnsList.size())
            return;
        editor->qaModel()->imageAnsList[index].ansImagePath = path;
        editor->reloadImageScrollView();
    };
    if (QFileInfo(path).size() <= VoteEditRules::LargestPlainPictureBytes)
        take();
    else
        askToCompress(take);
}

// Removes the picture but keeps the option, so its cell returns to the add tile. Both sources are
// cleared because either can count as a picture.
void VoteAddQAWindowController::deleteImageButtonClick(int tag)
{
    const int index = tag - DeletePictureTag;
    if (index < 0 || index >= qaModel()->imageAnsList.size())
        return;
    VoteAnsInfoBean &option = qaModel()->imageAnsList[index];
    option.ansImagePath.clear();
    option.ansImgUrlList.clear();
    reloadImageScrollView();
}

// The index is passed to markOption without a check here, and a false result ends the click with
// the grid left as it is. The model's choice mode is passed along so that markOption can tell
// single from multiple choice.
void VoteAddQAWindowController::selectButtonClick(int tag)
{
    VoteQaModel &model = *qaModel();
    if (!VoteEditRules::markOption(model.imageAnsList, tag - CorrectMarkTag, model.isMultiSelect))
        return;
    reloadImageScrollView();
    updateContinueAndSaveButtonStatus();
}

// Keeps at least two picture options: with three the deletion goes ahead and leaves two, with two
// the click is ignored.
void VoteAddQAWindowController::deleteButtonClick(int tag)
{
    const int index = tag - DeleteOptionTag;
    VoteQaModel &model = *qaModel();
    if (index < 0 || index >= model.imageAnsList.size() || model.imageAnsList.size() <= 2)
        return;
    model.deleteImageAns(index);
    reloadImageScrollView();
    updateContinueAndSaveButtonStatus();
}

// Prefers the uploaded picture and uses the last address, while the grid cell shows the first.
// Without at least two addresses it falls back to the local file, and with neither it does
// nothing. An earlier photo window is deleted first, so one editor has at most one open.
void VoteAddQAWindowController::showBigPhoto(int tag)
{
    const int index = tag - FullSizeTag;
    if (index < 0 || index >= qaModel()->imageAnsList.size())
        return;
    const VoteAnsInfoBean &option = qaModel()->imageAnsList.at(index);
    const bool uploaded = option.ansImgUrlList.size() >= 2;
    const QString address = uploaded ? option.ansImgUrlList.last() : option.ansImagePath;
    if (address.isEmpty())
        return;
    delete m_photoWindow;
    // A window of the editor's, so that it opens in front of the room and the editor and takes
    // the keys.
    m_photoWindow = uploaded ? VotePhotoWindow::withAddress(address, window())
                             : VotePhotoWindow::withLocalFile(address, window());
    m_photoWindow->show();
    m_photoWindow->raise();
    m_photoWindow->activateWindow();
}

// --- commit ---------------------------------------------------------------------------------------

bool VoteAddQAWindowController::checkAns()
{
    if (VoteEditRules::firstEmptyOption(*qaModel())) {
        showToastWindow(Localized::string(QStringLiteral("选项内容不能为空")));
        return false;
    }
    return true;
}

void VoteAddQAWindowController::showToastWindow(const QString &text)
{
    Toast::shared()->showText(text, this);
}

void VoteAddQAWindowController::continueButtonClick()
{
    addQaModel(true);
}

void VoteAddQAWindowController::saveButtonClick()
{
    addQaModel(false);
}

// Runs the commit for both buttons; again is true for Continue and only travels through to the
// callback. The outcome always arrives through finish, whether or not there is an uploader, so
// hiding the progress display, reporting failure and closing are handled in one place.
void VoteAddQAWindowController::addQaModel(bool again)
{
    if (!checkAns())
        return;
    m_hud = ProgressHUD::HUDWithParentView(this);
    QPointer<VoteAddQAWindowController> editor(this);
    auto finish = [editor, again](bool uploaded) {
        if (!editor)
            return;
        if (editor->m_hud)
            editor->m_hud->hideProgressHUD();
        // On failure the window stays open with the model untouched by this step, so the user can
        // try again.
        if (!uploaded) {
            editor->showToastWindow(Localized::string(QStringLiteral("上传失败")));
            return;
        }
        // The callback may open the next editor; this one closes after it.
        const AddQaCallBack callBack = editor->m_addQaCallBack;
        // The callback and the model are held in locals because the callback may destroy the
        // editor, and its members with it. The guarded pointer is checked again before closing for
        // the same reason.
        const std::shared_ptr<VoteQaModel> model = editor->qaModel();
        if (callBack)
            callBack(again, model);
        if (editor)
            editor->close();
    };
    const std::shared_ptr<VotePictureUploader> uploader = VotePictureUploader::shared();
    if (uploader) {
        uploader->uploadImagesWithModel(qaModel(), finish);
        return;
    }
    // Without a picture server only a question with nothing to send goes through.
    const bool nothingToSend = !VotePictureUploader::needsUpload(*qaModel());
    // Deferred to the next turn of the event loop, so finish runs after this method has returned.
    // If pictures need sending it gets false and reports a failed upload. With this as the
    // context, the timer is dropped if the editor goes first.
    QTimer::singleShot(0, this, [finish, nothingToSend] { finish(nothingToSend); });
}
