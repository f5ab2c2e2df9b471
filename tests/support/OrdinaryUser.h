// Runs a piece of a test as an ordinary user: the tests run as root in CI, where permission checks
// do not apply, so a case that needs them drops to the unprivileged user in a child process.
#pragma once

#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace vx::test {

// The user and group "nobody" has on Debian.
constexpr uid_t kOrdinaryUid = 65534;
constexpr gid_t kOrdinaryGid = 65534;

// Runs body and returns its text. As root, body runs in a forked child with the ordinary user's ids
// (after `folder` and everything in it has been handed to that user), and its text comes back through
// a pipe; a child that could not drop its privileges or died returns "child failed: ...".
inline std::string RunAsOrdinaryUser(const std::string& folder, const std::function<std::string()>& body) {
    if (::geteuid() != 0)
        return body();
    namespace fs = std::filesystem;
    std::error_code ec;
    ::chown(folder.c_str(), kOrdinaryUid, kOrdinaryGid);
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        ::lchown(it->path().c_str(), kOrdinaryUid, kOrdinaryGid);
    int fds[2];
    if (::pipe(fds) != 0)
        return "child failed: no pipe";
    pid_t pid = ::fork();
    if (pid < 0)
        return "child failed: no fork";
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryGid) != 0 || ::setuid(kOrdinaryUid) != 0 ||
            ::geteuid() == 0)
            out = "child failed: still privileged";
        else
            out = body();
        size_t done = 0;
        while (done < out.size()) {
            ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed: status " + std::to_string(status);
    // Give the folder back so the test's own clean-up can remove it.
    ::chown(folder.c_str(), 0, 0);
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        ::lchown(it->path().c_str(), 0, 0);
    return out;
}

} // namespace vx::test
