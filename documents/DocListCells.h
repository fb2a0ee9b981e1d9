#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

// The row cells of the document area's four lists. Each cell is made by its identifier (its
// object name) and keeps its subviews in a fixed order, by which the document view addresses
// them: children() lists them in that order. Main thread only.

// A row of the picture-operation list ("imageCell": background, icon, text, button) or of the
// zoom list ("ScaleListCell": background, text, button).
class DocOperationCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *ImageCell = "imageCell";
    static constexpr const char *ScaleCell = "ScaleListCell";

    // An unknown identifier makes the zoom cell.
    explicit DocOperationCell(const QString &identifier, QWidget *parent = nullptr);

    QWidget *background() const { return m_background; }
    // None in the zoom cell.
    QLabel *icon() const { return m_icon; }
    QLabel *text() const { return m_text; }
    QPushButton *button() const { return m_button; }

    // The chosen row's look (blue background, white text) or the others' (grey text).
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }

private:
    QPointer<QWidget> m_background;
    QPointer<QLabel> m_icon;
    QPointer<QLabel> m_text;
    QPointer<QPushButton> m_button;
    bool m_chosen = false;
};

// A row of the whiteboard list ("blackListCell", 160 × 110) or of the page list
// ("transListCell" 160 × 110 for a landscape page, "portraitListCell" 160 × 143 otherwise):
// thumbnail container, name or number label, selection button, delete button, page image view.
class DocThumbnailCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *BlackListCell = "blackListCell";
    static constexpr const char *TransListCell = "transListCell";
    static constexpr const char *PortraitListCell = "portraitListCell";

    explicit DocThumbnailCell(const QString &identifier, QWidget *parent = nullptr);

    QWidget *container() const { return m_container; }
    QLabel *label() const { return m_label; }
    QPushButton *button() const { return m_button; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QLabel *imageView() const { return m_imageView; }

    // The selection button's border: blue and 3 wide for the selected row, else grey and 1 wide.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    int borderWidth() const { return m_selected ? 3 : 1; }
    QColor borderColor() const;

private:
    QPointer<QWidget> m_container;
    QPointer<QLabel> m_label;
    QPointer<QPushButton> m_button;
    QPointer<QPushButton> m_deleteButton;
    QPointer<QLabel> m_imageView;
    bool m_selected = false;
};

// The add-page control under the whiteboard list: title, click area, hover area, icon. It tells
// when the pointer enters or leaves its hover area; clicking anywhere on it asks for a page.
class DocAddBoardView : public QWidget
{
    Q_OBJECT
public:
    explicit DocAddBoardView(QWidget *parent = nullptr);

    QLabel *title() const { return m_title; }
    QPushButton *clickArea() const { return m_clickArea; }
    QWidget *hoverArea() const { return m_hoverArea; }
    QLabel *icon() const { return m_icon; }
    // The picture name the icon shows.
    QString iconName() const { return m_iconName; }
    QColor titleColor() const;
    void setLook(const QColor &titleColor, const QString &iconName);

signals:
    void clicked();
    void hovered(bool inside);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setInside(bool inside);

    QPointer<QLabel> m_title;
    QPointer<QPushButton> m_clickArea;
    QPointer<QWidget> m_hoverArea;
    QPointer<QLabel> m_icon;
    QString m_iconName;
    bool m_inside = false;
};
