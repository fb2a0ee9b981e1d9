#include "tools/MedalView.h"

#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The clock set for tests, if any.
std::function<int64_t()> &replacedClock()
{
    static std::function<int64_t()> nowMs;
    return nowMs;
}

int64_t nowMs()
{
    if (replacedClock())
        return replacedClock()();
    static QElapsedTimer monotonic = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return monotonic.elapsed();
}

} // namespace

void MedalView::setClock(std::function<int64_t()> nowMs)
{
    replacedClock() = std::move(nowMs);
}

MedalView::MedalView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("medalView");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(450, 450);
    for (QLabel **label : {&m_nameLabel, &m_textField}) {
        *label = new QLabel(this);
        // Names come from outside: plain text only.
        (*label)->setTextFormat(Qt::PlainText);
        (*label)->setAlignment(Qt::AlignCenter);
        (*label)->hide();
    }
    // The name and the message stand on one line over the medal, on a dark band that keeps them
    // legible over the rays.
    m_nameLabel->setStyleSheet(QStringLiteral(
        "color: white; font-size: 16px; background: rgba(30, 32, 38, 200); padding: 0 4px;"));
    m_textField->setStyleSheet(
        QStringLiteral("color: rgb(251, 230, 160); font-size: 16px; "
                       "background: rgba(30, 32, 38, 200); padding: 0 4px;"));
    m_nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_textField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_frameTimer = new QTimer(this);
    m_frameTimer->setInterval(FrameMilliseconds);
    // The frame follows the time shown, so a late or skipped tick on a busy machine does not
    // slow the medal down.
    connect(m_frameTimer, &QTimer::timeout, this, [this] {
        m_frame
            = int(std::min<int64_t>(FrameCount - 1, (nowMs() - m_shownAtMs) / FrameMilliseconds));
        showStep();
        if (m_frame >= FrameCount - 1)
            m_frameTimer->stop();
        update();
    });
    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(ShowMilliseconds);
    connect(m_hideTimer, &QTimer::timeout, this, &MedalView::finish);
    hide();
}

QString MedalView::VxSubstringToIndex(double limit, const QString &text)
{
    double width = 0;
    qsizetype cut = 0;      // 16-bit units of the characters walked
    qsizetype previous = 0; // units before the last of them
    while (cut < text.size() && width < limit) {
        char32_t character = text.at(cut).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(character) && cut + 1 < text.size()
            && text.at(cut + 1).isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text.at(cut), text.at(cut + 1));
            units = 2;
        }
        const bool narrow = character < 128 || QChar::isSpace(character);
        width += narrow ? 0.5 : 1.0;
        previous = cut;
        cut += units;
    }
    if (width < limit)
        return text;
    // A full-width character that went half a unit past the limit is left out.
    const bool odd = int(std::lround(width * 2)) % 2 == 1;
    return text.left(odd ? previous : cut);
}

void MedalView::showStep()
{
    m_count = (nowMs() - m_shownAtMs) / FrameMilliseconds;
    const bool shown = m_count >= 10 && m_count <= 21;
    m_nameLabel->setVisible(shown);
    m_textField->setVisible(shown);
    if (shown) {
        // Side by side, centred together; their bottom edge 317 (the 10th step) or 336 points
        // above the view's bottom, so they pop in slightly low and settle 19 points higher.
        const int origin = (m_count == 10 ? 317 : 336) * height() / 450;
        const int top = std::max(0, height() - origin - LineHeight);
        const int nameWidth = m_nameLabel->sizeHint().width();
        const int textWidth = m_textField->sizeHint().width();
        const int left = std::max(0, (width() - nameWidth - textWidth) / 2);
        m_nameLabel->setGeometry(left, top, nameWidth, LineHeight);
        m_textField->setGeometry(left + nameWidth, top, textWidth, LineHeight);
    }
}

void MedalView::setMedalViewProcess(const QString &name)
{
    const QString shortened = VxSubstringToIndex(4, name);
    m_nameLabel->setText(shortened == name ? name : shortened + QStringLiteral("..."));
    m_textField->setText(Localized::string(QStringLiteral("user.receive.medal")));
    m_name = name;
    loadFrames();
    m_frame = 0;
    m_count = 0;
    m_shownAtMs = nowMs();
    show();
    raise();
    m_frameTimer->start();
    m_hideTimer->start();
}

void MedalView::finish()
{
    m_frameTimer->stop();
    m_imageArray.clear();
    m_nameLabel->hide();
    m_textField->hide();
    hide();
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::GetCurrentThumsView,
                                                             {});
}

void MedalView::loadFrames()
{
    m_imageArray.clear();
    for (int number = 1; number <= FrameCount; ++number) {
        const QString name = QStringLiteral("合成 1_%1").arg(number, 5, 10, QLatin1Char('0'));
        if (ImageCatalogue::hasImage(name))
            m_imageArray.append(ImageCatalogue::imageNamed(name, size()));
    }
}

void MedalView::paintEvent(QPaintEvent * /*event*/)
{
    // The frame of the time shown, over the frames found (all of them in 2.7 s).
    if (m_imageArray.isEmpty())
        return;
    const auto index
        = std::min<qsizetype>(m_imageArray.size() - 1, m_frame * m_imageArray.size() / FrameCount);
    QPainter painter(this);
    painter.drawPixmap(rect(), m_imageArray.at(index));
}
