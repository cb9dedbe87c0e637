// An X server of the test's own (Xvfb, 1280 x 1024) for the few tests that need a real desktop
// box on screen, with key presses sent to it as a person's would arrive.
#pragma once

#include <string>
#include <sys/types.h>

namespace testsupport {

class VirtualDisplay
{
  public:
    // Starts the server on a free display; ready() says whether it runs, and why not in reason().
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ready() const { return !m_name.empty(); }
    const std::string& reason() const { return m_reason; }
    // The DISPLAY value, such as ":93".
    const std::string& name() const { return m_name; }
    // Presses and releases Enter with the pointer at (x, y); false when it could not be sent.
    bool pressEnterAt(int x, int y);

  private:
    pid_t m_server = -1;
    std::string m_name;
    std::string m_reason;
    void* m_connection = nullptr;
};

} // namespace testsupport
