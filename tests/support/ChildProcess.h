#pragma once
// Programs a test starts (the content server, the game) as children that die with the test program:
// a test that crashes or is killed leaves none running. The kernel sends the signal when the thread
// that started the child ends, so start children on the test's own thread.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace mw::test {

// Runs args[0] (a path) with args; stdout and stderr go to the given descriptors (-1: inherited).
// The child's copy of every descriptor in closeInChild is closed. The child's pid, or -1.
inline pid_t SpawnTiedChild(const std::vector<std::string>& args, int stdoutFd = -1, int stderrFd = -1,
                            const std::vector<int>& closeInChild = {}) {
    if (args.empty()) return -1;
    // Everything the child needs is made before the fork: after it only system calls are safe.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the test ended before the line above took effect
    for (int fd : closeInChild) close(fd);
    if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
    if (stderrFd >= 0) dup2(stderrFd, STDERR_FILENO);
    execve(argv[0], argv.data(), environ);
    _exit(127);
}

}  // namespace mw::test
