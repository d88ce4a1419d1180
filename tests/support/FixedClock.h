#pragma once

#include "platform/Clock.h"

namespace orve::test {

// A clock that says what the test sets (noon unless told); installed for the lifetime of the
// object.
class FixedClock : public Clock {
  public:
    explicit FixedClock(QDate today = QDate(2024, 6, 12), std::uint32_t ticks = 1234567)
        : today_(today), ticks_(ticks), previous_(Clock::install(this)) {}
    ~FixedClock() override { Clock::install(previous_); }
    std::uint32_t tickCount() const override { return ticks_; }
    QDate today() const override { return today_; }
    QDateTime now() const override { return QDateTime(today_, hora_); }
    void setToday(QDate d) { today_ = d; }
    void setHora(QTime t) { hora_ = t; }
    void setTicks(std::uint32_t t) { ticks_ = t; }

  private:
    QDate today_;
    QTime hora_{12, 0};
    std::uint32_t ticks_;
    Clock* previous_;
};

}  // namespace orve::test
