#pragma once
// Busy loops beside a measured run, so that a bench shows its figures on a
// machine whose processors other work wants too. Each loop is a child
// process that spins until the BusyLoops object goes (or the bench dies):
// its processor time is not the bench's own, and its memory is not counted
// in the bench's peak. Start them before the bench starts threads of its own.
//
//   --busy N   N busy loops (0: none)
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

class BusyLoops {
public:
    explicit BusyLoops(int n)
    {
        const pid_t parent = getpid();
        for (int i = 0; i < n; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent)
                    _exit(0);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
    }
    ~BusyLoops() { Stop(); }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

    int Count() const { return static_cast<int>(pids_.size()); }

    // Ends the loops and reaps them.
    void Stop()
    {
        for (const pid_t pid : pids_)
            kill(pid, SIGKILL);
        for (const pid_t pid : pids_)
            waitpid(pid, nullptr, 0);
        pids_.clear();
    }

private:
    std::vector<pid_t> pids_;
};

// The N of "--busy N" at argv[i] (i then at N); false when argv[i] is not it.
inline bool BusyArgument(int argc, char** argv, int& i, int& n)
{
    if (std::strcmp(argv[i], "--busy") != 0 || i + 1 >= argc)
        return false;
    n = std::max(0, std::atoi(argv[++i]));
    return true;
}

} // namespace bench
