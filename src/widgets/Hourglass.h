#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace orve {

// Shows the busy cursor for the guard's lifetime, so every exit path restores it.
class Hourglass {
  public:
    Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

}  // namespace orve
