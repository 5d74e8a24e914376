// A named pipe for tests of code that must never wait on one: the pipe is made at
// the path, and a watchdog thread, once the grace time has passed, keeps opening it
// for writing until the test is done.  A reader blocked in its open then goes on
// (and reads an empty file), so a test of code that blocks fails instead of hanging.
#pragma once
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivtest {

class FifoWatchdog {
public:
    explicit FifoWatchdog(const std::string& path, std::chrono::milliseconds grace = std::chrono::milliseconds(1000))
        : m_path(path),
          m_made(mkfifo(path.c_str(), 0600) == 0),
          m_start(std::chrono::steady_clock::now())
    {
        m_thread = std::thread([this, grace] {
            while (!m_done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (std::chrono::steady_clock::now() - m_start < grace)
                    continue;
                const int fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_fed = true;
                    close(fd);
                }
            }
        });
    }
    ~FifoWatchdog()
    {
        m_done = true;
        m_thread.join();
        unlink(m_path.c_str());
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool Made() const { return m_made; }
    // True once the watchdog had to open the pipe for a blocked reader.
    bool Fed() const { return m_fed; }
    double SecondsSinceStart() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::string m_path;
    bool m_made;
    std::chrono::steady_clock::time_point m_start;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_fed{false};
    std::thread m_thread;
};

} // namespace kivtest
