/*
 * Gives the process one replaceable clock. instance() returns the active Clock, which is a
 * function-local system instance until install() puts another pointer in its place and returns the
 * previous one so it can be put back.
 */
#include "platform/Clock.h"

#include <ctime>

namespace orve {
namespace {
Clock*& current() {
    static Clock system;
    static Clock* active = &system;
    return active;
}
}  // namespace

std::uint32_t Clock::tickCount() const {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const std::uint64_t ms =
        std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
    // Truncating to 32 bits makes the count wrap every 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(ms);
}

QDate Clock::today() const {
    return QDate::currentDate();
}

QDateTime Clock::now() const {
    return QDateTime::currentDateTime();
}

Clock& Clock::instance() {
    return *current();
}

Clock* Clock::install(Clock* clock) {
    Clock* previous = current();
    current() = clock;
    return previous;
}

}  // namespace orve
