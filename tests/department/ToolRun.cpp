/*
 * Starts the department tool as a child process with the given arguments and no shell in between,
 * and gathers everything it writes. Its standard output and standard error go into two pipes.
 * drain reads both pipes together with poll until each reaches end of file. Only then is the child
 * reaped and its exit code recorded.
 */
#include "ToolRun.h"

#include <array>
#include <stdexcept>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace department_test {

namespace {

// Owns both ends of one pipe. -1 marks a closed end, so closing an end twice, or destroying the
// pipe after an early close, does nothing more.
class Pipe {
public:
    Pipe()
    {
        if (pipe(fds_) != 0)
            throw std::runtime_error("pipe failed");
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    int readEnd() const { return fds_[0]; }
    int writeEnd() const { return fds_[1]; }
    void closeRead() { closeOne(fds_[0]); }
    void closeWrite() { closeOne(fds_[1]); }

private:
    static void closeOne(int& fd)
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    int fds_[2] = {-1, -1};
};

// Reads both pipes until the child closes them, so neither can fill up and block it.
void drain(Pipe& out, Pipe& err, ToolResult& result)
{
    // Both pipes are watched in one poll, so a child writing a lot to one stream never stalls
    // while the other stream is being read.
    std::array<pollfd, 2> fds{{{out.readEnd(), POLLIN, 0}, {err.readEnd(), POLLIN, 0}}};
    std::string* targets[] = {&result.out, &result.err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0)
            throw std::runtime_error("poll failed");
        for (size_t i = 0; i < fds.size(); ++i) {
            // POLLHUP counts as readable too. After the child exits, read returns 0 and that pipe
            // is dropped.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                targets[i]->append(buffer, static_cast<size_t>(got));
            } else {
                // A negative fd makes poll ignore this entry on later rounds.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

ToolResult runTool(const std::vector<std::string>& args)
{
    std::vector<std::string> all{PARVENOX_DEPARTMENT_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    Pipe out;
    Pipe err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.writeEnd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.writeEnd(), STDERR_FILENO);
    pid_t pid = 0;
    // argv[0] is used as a path and is not looked up on PATH. argv points into all, so those
    // strings must stay alive until this call.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + all[0]);
    // Closing the parent's copies of the write ends lets each read see end of file once the child
    // is done; otherwise drain would wait forever.
    out.closeWrite();
    err.closeWrite();

    ToolResult result;
    drain(out, err, result);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that ends by a signal reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace department_test
