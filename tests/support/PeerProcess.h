#pragma once
// A program a test runs as its peer (socat, and lrzsz's sx and rx under it).
// It starts from an argument list (no shell) in a process group of its own, so
// ending it ends what it started too; the destructor ends it and reaps it, in
// every path out of a test, a failed assertion included.
#include "support/Wait.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testpeer {

class PeerProcess {
public:
    // Starts args[0] (found on PATH) with args[1...] in folder `dir` ("" for
    // ours), its standard error on `errFd` (-1 for ours).
    explicit PeerProcess(const std::vector<std::string>& args, const std::string& dir = {}, int errFd = -1)
    {
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attr;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
        if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, 2);
        if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (argv.size() < 2 || posix_spawnp(&pid_, argv[0], &actions, &attr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~PeerProcess() { End(); }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool Started() const { return pid_ > 0 || status_ >= 0; }
    // The peer's process id while it runs (-1 once it has ended).
    pid_t Pid() const { return pid_; }
    bool Running() { return pid_ > 0 && !Ended(false); }

    // Sends `sig` to the peer and all it started and waits for the peer to end;
    // one that outlives kPatience gets SIGKILL. Nothing when it has ended.
    void End(int sig = SIGTERM)
    {
        if (pid_ <= 0) return;
        ::kill(-pid_, sig);
        if (sig != SIGKILL && !testwait::Until([this] { return Ended(false); })) ::kill(-pid_, SIGKILL);
        Ended(true);
    }

    // Waits up to `limit` for the peer to end by itself: its exit status (128 +
    // the signal when a signal ended it), -1 when it still runs.
    int WaitExit(testwait::ms limit = testwait::kPatience)
    {
        if (pid_ > 0 && !testwait::Until([this] { return Ended(false); }, limit)) return -1;
        return status_;
    }

private:
    // Whether the peer has ended (`block` waits for it). An ended peer is
    // reaped only after what it left in its process group has been killed:
    // until then its pid, and with it the group's id, cannot be handed to
    // another process (pids wrap around soon on a busy machine).
    bool Ended(bool block)
    {
        if (pid_ <= 0) return true;
        siginfo_t info{};
        int r;
        do r = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | (block ? 0 : WNOHANG));
        while (r < 0 && errno == EINTR);
        if (r == 0 && info.si_pid == 0) return false;  // still running
        if (r == 0) ::kill(-pid_, SIGKILL);            // the group's id is still ours
        int status = 0;
        if (::waitpid(pid_, &status, 0) == pid_)
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        else
            status_ = 255;
        pid_ = -1;
        return true;
    }

    pid_t pid_ = -1;
    int status_ = -1;
};

}  // namespace testpeer
