#pragma once

#include "util/TransferPhases.h"

#include <QWidget>
#include <vector>

// The phases of one exchange drawn as browsers' developer tools draw a request: one row per phase, its bar placed
// on a time axis common to all rows, the name at the left and the duration at the right.
class TransferWaterfall : public QWidget
{
    Q_OBJECT

public:
    explicit TransferWaterfall(QWidget* parent = nullptr);

    void setTimes(const TransferTimes& times);
    // The phases drawn, in row order.
    const std::vector<TransferPhase>& phases() const { return m_phases; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int64_t axisEndUs() const;

    std::vector<TransferPhase> m_phases;
    int64_t m_totalUs = 0;
};
