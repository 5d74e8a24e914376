// Games saving one file at once, and games killed while they save.  Forked writer
// processes run a save in a loop (writer w saves the values w + 1, w + 1 + kWriters,
// ...: unique and rising) and record every save that reported success in memory
// shared with the test, which reads the file meanwhile (two at once) or after
// killing the writers with SIGKILL at a random moment (kills).  Each read is judged
// by the test's check: a whole, valid file, and no value whose save was confirmed
// before the read began missing from it.  The figures are printed as one
// "[figures]" line, which scripts/save-stress collects from long runs;
// KIV_SAVE_STRESS_SAVES and KIV_SAVE_STRESS_KILLS set the sizes of a run.
#pragma once
#include "foundation/kivmisc.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace savestress {

const int kWriters = 2;
const int32_t kMaxSaves = 1 << 16; // per writer

// The values each writer's confirmed saves wrote, oldest first.
struct Confirmed {
    std::vector<int32_t> values[kWriters];
};

// What a check found in one read of the file.
struct Verdict {
    bool whole = true;           // the file is absent only before any save, else valid
    std::vector<int32_t> lost{}; // confirmed values the file should show and does not
};

// One save of the value in a writer process; true when it reported success.
using SaveFn = std::function<bool(int writer, int32_t value)>;
// Judges the file's bytes (exists false: no file) against the confirmed saves.
using CheckFn = std::function<Verdict(bool exists, const std::string& bytes, const Confirmed& confirmed)>;

struct Figures {
    int runs = 0;
    int saves = 0; // confirmed
    int reads = 0;
    int badFiles = 0;
    std::set<int32_t> lost;

    void Print(const char* what) const
    {
        std::printf("[figures] %s: runs %d, saves %d, reads %d, bad files %d, lost %zu\n", what, runs, saves, reads,
                    badFiles, lost.size());
        std::fflush(stdout);
    }
};

inline int EnvCount(const char* name, int fallback)
{
    const char* s = std::getenv(name);
    const int n = s ? std::atoi(s) : 0;
    return n > 0 ? n : fallback;
}

// The state the writers share with the test.
struct Shared {
    std::atomic<int32_t> saved[kWriters];
    std::atomic<int32_t> next[kWriters]; // the next round, kept across kills
    int32_t values[kWriters][kMaxSaves];
};

class Harness {
public:
    Harness(const std::string& path, SaveFn save, CheckFn check)
        : m_path(path),
          m_save(std::move(save)),
          m_check(std::move(check))
    {
        void* p = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        m_pShared = p == MAP_FAILED ? nullptr : new (p) Shared();
    }
    ~Harness()
    {
        if (m_pShared)
            munmap(m_pShared, sizeof(Shared));
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    bool IsReady() const { return m_pShared != nullptr; }

    // kWriters writers at once, each saving `saves` times, the file read meanwhile.
    Figures TwoAtOnce(int saves)
    {
        Figures f;
        std::vector<pid_t> pids;
        for (int w = 0; w < kWriters; w++)
            pids.push_back(StartWriter(w, saves));
        size_t running = pids.size();
        while (running > 0) {
            Read(f);
            for (pid_t& pid : pids)
                if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid) {
                    pid = 0;
                    running--;
                }
        }
        Read(f);
        f.runs = 1;
        f.saves = Saved();
        return f;
    }

    // runs times: every writer saving in a loop, all of them killed at a moment
    // chosen at random (up to maxDelayMs after the start), then the file read.
    Figures Killed(int runs, int maxDelayMs, uint32_t seed)
    {
        Figures f;
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> delayUs(0, maxDelayMs * 1000);
        for (int run = 0; run < runs; run++) {
            std::vector<pid_t> pids;
            for (int w = 0; w < kWriters; w++)
                pids.push_back(StartWriter(w, kMaxSaves));
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            for (pid_t pid : pids)
                if (pid > 0)
                    kill(pid, SIGKILL);
            for (pid_t pid : pids)
                if (pid > 0)
                    waitpid(pid, nullptr, 0);
            Read(f);
            f.runs++;
        }
        f.saves = Saved();
        return f;
    }

    Confirmed Snapshot() const
    {
        Confirmed c;
        for (int w = 0; w < kWriters; w++) {
            const int32_t n = m_pShared->saved[w].load(std::memory_order_acquire);
            c.values[w].assign(m_pShared->values[w], m_pShared->values[w] + n);
        }
        return c;
    }

private:
    int Saved() const
    {
        int n = 0;
        for (int w = 0; w < kWriters; w++)
            n += m_pShared->saved[w].load();
        return n;
    }

    pid_t StartWriter(int w, int saves)
    {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid != 0)
            return pid;
        // The writer: no report may open a box or reach the test's recorder.
        g_pfnErrorHandler = nullptr;
        Shared& s = *m_pShared;
        for (int i = 0; i < saves; i++) {
            const int32_t round = s.next[w].load();
            if (round >= kMaxSaves)
                break;
            const int32_t value = round * kWriters + w + 1;
            const bool ok = m_save(w, value);
            // Counted only after the save returned: a kill in between loses a
            // confirmation, never invents one.
            if (ok) {
                const int32_t n = s.saved[w].load();
                s.values[w][n] = value;
                s.saved[w].store(n + 1, std::memory_order_release);
            }
            s.next[w].store(round + 1);
        }
        _exit(0);
    }

    // One read, judged against the saves confirmed before it began.
    void Read(Figures& f)
    {
        const Confirmed confirmed = Snapshot();
        std::ifstream in(m_path, std::ios::binary);
        const bool exists = in.good();
        const std::string bytes = exists ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
        const Verdict v = m_check(exists, bytes, confirmed);
        f.reads++;
        if (!v.whole)
            f.badFiles++;
        f.lost.insert(v.lost.begin(), v.lost.end());
    }

    std::string m_path;
    SaveFn m_save;
    CheckFn m_check;
    Shared* m_pShared = nullptr;
};

} // namespace savestress
