#pragma once

#include <QDate>
#include <cstdint>

namespace orve {

// The millisecond tick count and "today"; tests install a fixed clock.
class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since boot, wrapping as a 32-bit unsigned value.
    virtual std::uint32_t tickCount() const;
    virtual QDate today() const;

    static Clock& instance();
    static Clock* install(Clock* clock);
};

}  // namespace orve
