#pragma once

#include <QDate>
#include <QDateTime>
#include <cstdint>

namespace orve {

// The millisecond tick count, "today" and the time of day; tests install a fixed clock.
class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since boot, wrapping as a 32-bit unsigned value.
    virtual std::uint32_t tickCount() const;
    virtual QDate today() const;
    // The local date and time of day, read at once.
    virtual QDateTime now() const;

    static Clock& instance();
    static Clock* install(Clock* clock);
};

}  // namespace orve
