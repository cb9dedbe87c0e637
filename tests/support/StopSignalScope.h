// Ctrl+C, kill and a closed terminal handled as the game handles them, for one test only: the test
// program must still stop at a signal afterwards.
#pragma once

#include "platform/window/StopSignals.h"

#include <csignal>

namespace testsupport {

class StopSignalScope
{
  public:
    StopSignalScope()
    {
        sigaction(SIGINT, nullptr, &m_int);
        sigaction(SIGTERM, nullptr, &m_term);
        sigaction(SIGHUP, nullptr, &m_hangUp);
        platform::catchStopSignals();
    }
    ~StopSignalScope()
    {
        sigaction(SIGINT, &m_int, nullptr);
        sigaction(SIGTERM, &m_term, nullptr);
        sigaction(SIGHUP, &m_hangUp, nullptr);
    }
    StopSignalScope(const StopSignalScope&) = delete;
    StopSignalScope& operator=(const StopSignalScope&) = delete;

  private:
    struct sigaction m_int = {};
    struct sigaction m_term = {};
    struct sigaction m_hangUp = {};
};

} // namespace testsupport
