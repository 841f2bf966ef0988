/*
 * Draws the phases of one transfer as bars on a shared time axis. setTimes stores the phases and
 * the total, then asks for a new layout and a repaint; sizeHint and paintEvent work from that
 * stored state. Painting runs downwards, with one running top position carrying the rows into the
 * axis and its labels.
 */
#include "forms/TransferWaterfall.h"

#include "platform/AnsiQString.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int kRowHeight = 22;
constexpr int kBarHeight = 12;
constexpr int kNameWidth = 100;
constexpr int kFigureWidth = 90;
constexpr int kMargin = 8;
constexpr int kAxisHeight = 24;

// One colour per row, in the order of the phases, as devtools tells its phases apart.
const QColor kBarColours[] = {
    QColor(0x9e, 0x9e, 0x9e), QColor(0x00, 0x96, 0x88), QColor(0xff, 0x98, 0x00), QColor(0x9c, 0x27, 0xb0),
    QColor(0x8b, 0xc3, 0x4a), QColor(0x4c, 0xaf, 0x50), QColor(0x21, 0x96, 0xf3),
};

} // namespace

TransferWaterfall::TransferWaterfall(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pbxWaterfall"));
    setMinimumHeight(kAxisHeight + 2 * kMargin + kRowHeight);
}

void TransferWaterfall::setTimes(const TransferTimes& times)
{
    m_phases = TransferPhasesOf(times);
    m_totalUs = times.totalUs;
    // The number of rows may have changed, and with it sizeHint; update alone would repaint at the
    // old height.
    updateGeometry();
    update();
}

QSize TransferWaterfall::sizeHint() const
{
    // Without phases one row is still reserved, for the message. Seven phases give a height of 16
    // + 154 + 24 = 194.
    const int rows = std::max<int>(1, static_cast<int>(m_phases.size()));
    return QSize(kNameWidth + kFigureWidth + 300, 2 * kMargin + rows * kRowHeight + kAxisHeight);
}

int64_t TransferWaterfall::axisEndUs() const
{
    int64_t end = m_totalUs;
    for (const TransferPhase& phase : m_phases) {
        // The axis reaches the end of the latest phase even when that lies beyond the total, so no
        // bar runs past it.
        end = std::max(end, phase.startUs + phase.durationUs);
    }
    // At least 1, because paintEvent divides by this value.
    return std::max<int64_t>(end, 1);
}

void TransferWaterfall::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().text().color());
    if (m_phases.empty()) {
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("还没有发送过请求"));
        return;
    }
    const int axisLeft = kMargin + kNameWidth;
    // A widget 462 wide leaves 462 - 108 - 90 - 8 = 256 pixels. The lower bound keeps the scale
    // positive when the fixed columns take up the whole width.
    const int axisWidth = std::max(1, width() - axisLeft - kFigureWidth - kMargin);
    const double scale = static_cast<double>(axisWidth) / static_cast<double>(axisEndUs());
    // With 256 pixels for 1024 microseconds the scale is 0.25, so 512 lands at 108 + 128 = 236.
    const auto x = [&](int64_t us) { return axisLeft + static_cast<int>(static_cast<double>(us) * scale); };

    int top = kMargin;
    for (size_t i = 0; i < m_phases.size(); ++i) {
        const TransferPhase& phase = m_phases[i];
        const QRect row(kMargin, top, width() - 2 * kMargin, kRowHeight);
        painter.setPen(palette().text().color());
        painter.drawText(QRect(row.left(), top, kNameWidth - 4, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         AnsiToQString(phase.name));
        const int left = x(phase.startUs);
        // Subtracting two mapped ends, instead of scaling the duration, lets a phase that starts
        // where another stops begin at the same pixel, without a rounding gap. One pixel is the
        // least, so a very short phase still shows.
        const int barWidth = std::max(1, x(phase.startUs + phase.durationUs) - left);
        painter.fillRect(QRect(left, top + (kRowHeight - kBarHeight) / 2, barWidth, kBarHeight),
                         kBarColours[i % std::size(kBarColours)]);
        painter.drawText(QRect(axisLeft + axisWidth + 6, top, kFigureWidth - 6, kRowHeight),
                         Qt::AlignVCenter | Qt::AlignRight, AnsiToQString(FormatDuration(phase.durationUs)));
        top += kRowHeight;
    }

    // The axis: a line under the bars with its two ends named, and faint lines at the quarters.
    painter.setPen(palette().mid().color());
    for (int quarter = 1; quarter < 4; ++quarter) {
        const int at = axisLeft + axisWidth * quarter / 4;
        // By now top is the lower edge of the last row. The lines are drawn after the bars and so
        // cross over them.
        painter.drawLine(at, kMargin, at, top);
    }
    painter.setPen(palette().text().color());
    painter.drawLine(axisLeft, top + 2, axisLeft + axisWidth, top + 2);
    const QRect labels(axisLeft, top + 4, axisWidth, kAxisHeight - 4);
    painter.drawText(labels, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("0"));
    painter.drawText(labels, Qt::AlignRight | Qt::AlignTop, AnsiToQString(FormatDuration(axisEndUs())));
}
