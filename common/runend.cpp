#include "common/runend.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/units.hpp"

extern char** environ;

namespace rio {

namespace {

std::function<void(int)>& end_hook() {
    static std::function<void(int)> hook;
    return hook;
}

volatile sig_atomic_t g_child = 0;        // running shell command, 0 if none
volatile sig_atomic_t g_pausing = 0;      // a pause waits for SIGTERM
volatile sig_atomic_t g_resume = 0;

void say(const char* text) noexcept {
    std::size_t n = std::strlen(text);
    while (n > 0) {
        ssize_t k = ::write(2, text, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text += k;
        n -= static_cast<std::size_t>(k);
    }
}

void end_by_signal(int sig) {
    // A shell command started for us ends with us.
    if (g_child > 0) kill(static_cast<pid_t>(g_child), sig);
    say(sig == SIGINT ? "Interrupt\n" : "Killed\n");
    units::close_all_for_exit();
    _exit(1);
}

extern "C" void on_signal(int sig) {
    if (sig == SIGTERM && g_pausing) {
        g_resume = 1;
        return;
    }
    if (units::defer_signal(sig)) return;
    end_by_signal(sig);
}

void install_handlers() {
    units::set_signal_action(end_by_signal);
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaddset(&sa.sa_mask, SIGINT);
    sigaddset(&sa.sa_mask, SIGTERM);
    sa.sa_flags = 0;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

[[noreturn]] void end_run(int status) {
    units::block_signals();
    units::close_all_for_exit();
    units::unblock_signals();
    if (end_hook()) {
        end_hook()(status);
    }
    std::_Exit(status);
}

}  // namespace

void program(const std::function<void()>& body) {
    install_handlers();
    body();
    stop();
}

void stop() { end_run(0); }

void error_stop() { end_run(1); }

void fail(std::string_view operation, int unit, std::string_view file, std::string_view cause) {
    std::string line(operation);
    line += " failed: ";
    if (unit == kInternal) {
        line += "internal record";
    } else if (unit == kNoUnit) {
        line += "file \"";
        line += file;
        line += '"';
    } else {
        line += "unit " + std::to_string(unit);
        if (!file.empty()) {
            line += ", file \"";
            line += file;
            line += '"';
        }
    }
    line += ": ";
    line += cause;
    line += '\n';
    say(line.c_str());
    end_run(2);
}

void pause(std::string_view text) {
    // The termination signal resumes a pause only through our handler.
    install_handlers();
    std::string line = "PAUSE ";
    if (!text.empty()) {
        line += ' ';
        line += text;
    }
    line += " statement executed\n";
    say(line.c_str());
    if (isatty(0)) {
        say("To resume execution, type go.  Other input will terminate the job.\n");
        if (units::stdin_char() != 'g' || units::stdin_char() != 'o' || units::stdin_char() != '\n') {
            say("STOP\n");
            stop();
        }
    } else {
        std::string msg = "To resume execution, execute a   kill -" + std::to_string(SIGTERM) + " " +
                          std::to_string(getpid()) + "   command\n";
        // The termination signal now resumes the run instead of ending it.
        sigset_t term, old;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        sigprocmask(SIG_BLOCK, &term, &old);
        g_resume = 0;
        g_pausing = 1;
        say(msg.c_str());
        sigset_t wait_mask = old;
        sigdelset(&wait_mask, SIGTERM);
        while (!g_resume) sigsuspend(&wait_mask);
        g_pausing = 0;
        sigprocmask(SIG_SETMASK, &old, nullptr);
    }
    say("Execution resumes after PAUSE.\n");
}

void shell(std::string_view command) {
    std::string cmd(command);
    char arg0[] = "sh";
    char arg1[] = "-c";
    char* argv[] = {arg0, arg1, cmd.data(), nullptr};
    // The child starts with default dispositions so that it can be
    // interrupted like any command run from a shell.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    units::block_signals();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, "/bin/sh", nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        units::unblock_signals();
        return;  // like a command that failed: its status is not examined
    }
    g_child = pid;
    units::unblock_signals();
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    g_child = 0;
}

void set_end_hook(std::function<void(int)> hook) { end_hook() = std::move(hook); }

}  // namespace rio
