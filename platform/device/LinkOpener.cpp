/*
 * Checks a URL, then hands it to an opener program in a detached process or, in the logging
 * variant, just records it. The desktop path forks twice: the middle process is reaped here while
 * the grandchild execs the opener. A pipe reports whether the exec worked, so Open waits for the
 * opener to start but not for it to end.
 */
#include "platform/device/LinkOpener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"

namespace mw::device {

bool IsOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > 8192) return false;
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    // The scheme must begin with a letter, so "-x:y", which the opener could take for an option,
    // is refused.
    for (std::size_t i = 0; i < colon; ++i) {
        char c = url[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-'));
        if (!ok) return false;
    }
    for (char c : url) {
        // The cast lets UTF-8 bytes from 0x80 up pass; in a signed char they would be negative and
        // count as below 0x20.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

namespace {

std::string FindOnPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // "<=" gives a trailing colon its own last, empty entry.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        // An empty entry means the current directory: in "/bin::/usr/bin" the middle one gives
        // "./" and the program.
        std::string candidate = end > start ? dirs.substr(start, end - start) : std::string(".");
        candidate.push_back('/');
        candidate.append(program);
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

}  // namespace

bool DesktopLinkOpener::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        log::Error("link refused (not a URL)");
        return false;
    }
    // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
    std::string exe = FindOnPath(program_);
    if (exe.empty()) {
        log::Error("cannot open link: " + program_ + " not found");
        return false;
    }
    std::string arg0 = program_;
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};

    int report[2];
    // The flag is set as the pipe is created, so a fork and exec on another thread cannot inherit
    // the ends in between.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        log::Error(std::string("cannot open link: pipe: ") + std::strerror(errno));
        return false;
    }
    pid_t child = ::fork();
    if (child < 0) {
        // Saved first, since close may overwrite errno.
        int e = errno;
        ::close(report[0]);
        ::close(report[1]);
        log::Error(std::string("cannot open link: fork: ") + std::strerror(e));
        return false;
    }
    if (child == 0) {
        // The middle process exits at once, so the opener is adopted by init and leaves no zombie.
        ::close(report[0]);
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execv(exe.c_str(), argv);
            int e = errno;
            ssize_t ignored = ::write(report[1], &e, sizeof e);
            (void)ignored;
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    // The parent's write end had to be closed by now, or the read below would never see the end of
    // the pipe.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec (close-on-exec) or carries the exec's errno.
    int execErrno = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &execErrno, sizeof execErrno);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // Checked before the pipe's result: a failed second fork also closes the pipe without data and
    // would look like a successful exec.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        log::Error("cannot open link: fork failed");
        return false;
    }
    if (n == static_cast<ssize_t>(sizeof execErrno)) {
        log::Error("cannot open link: " + exe + ": " + std::strerror(execErrno));
        return false;
    }
    log::Info("link opened: " + url);
    return true;
}

bool LoggedLinkOpener::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        log::Error("link refused (not a URL)");
        return false;
    }
    log::Info("link (not opened here): " + url);
    std::lock_guard lock(mutex_);
    opened_.push_back(url);
    return true;
}

std::vector<std::string> LoggedLinkOpener::opened() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so the caller can walk it while Open adds more.
    return opened_;
}

}  // namespace mw::device
