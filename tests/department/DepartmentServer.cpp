/*
 * Starts the department executable as a child process serving the given state file, with its
 * standard output piped back. It reads the first line to learn which port was taken. The
 * constructor either returns with a live child and a known port or throws, reaping the child if it
 * was started. The destructor sends SIGTERM, waits for the child and closes the pipe.
 */
#include "DepartmentServer.h"

#include <csignal>
#include <stdexcept>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn passes the test's own environment to the child.
extern char** environ;

namespace department_test {

namespace {

// The first line the server prints: "listening on PORT".
std::string firstLine(int fd)
{
    // Reads one byte at a time up to the newline, so nothing beyond the first line is taken from
    // the pipe. End of file or a read error ends the line early.
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

} // namespace

DepartmentServer::DepartmentServer(const std::string& statePath)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    // Port 0 leaves the choice of a free port to the server, which reports it on its first line.
    std::vector<std::string> args{PARVENOX_DEPARTMENT_EXE, "serve", "--db", statePath, "--port", "0"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout goes to the write end, and the child closes its copy of the read end.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so that read sees end of file, not a block, if the child
    // exits without printing.
    close(fds[1]);
    output_ = fds[0];
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start the department server");
    }
    const std::string line = firstLine(output_);
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) != 0) {
        // The destructor does not run for a constructor that throws: reap the child here.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        close(output_);
        throw std::runtime_error("the department server did not start: " + line);
    }
    // "listening on 12345" gives 12345. stoi throws if the rest is not a number.
    port_ = std::stoi(line.substr(prefix.size()));
}

DepartmentServer::~DepartmentServer()
{
    // pid_ stays -1 only when the spawn failed.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (output_ >= 0)
        close(output_);
}

} // namespace department_test
