#include "common/units.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "common/recio.hpp"
#include "common/runend.hpp"

namespace rio::units {

namespace {

constexpr std::size_t kWriteBuffer = 1 << 16;
constexpr std::size_t kReadChunk = 1 << 16;

// One connection. The fields the signal handler reads (fd, wbuf, wlen,
// wstart, last_write, is_std, connected) change either under blocked signals
// or, for the record append on the hot path, by a single store of wlen after
// the bytes are in place.
struct Unit {
    bool connected = false;
    bool is_std = false;       // standard stream: never cut, never closed
    bool seekable = true;
    bool writable = true;
    bool flush_each = false;   // terminal or standard error
    int fd = -1;
    std::string name;
    dev_t dev = 0;             // the opened file's identity
    ino_t ino = 0;
    long record = 0;           // number of the last record read or written

    std::unique_ptr<char[]> wbuf;
    std::atomic<std::size_t> wlen{0};
    off_t wstart = 0;          // file offset of wbuf[0]
    bool last_write = false;

    std::vector<char> rbuf;
    std::size_t rpos = 0;      // next unread byte in rbuf
    std::size_t rlen = 0;      // valid bytes in rbuf
    off_t rbase = 0;           // file offset of rbuf[0]
    bool reof = false;
    bool reading = false;      // rbuf holds a window of the file
};

Unit g_units[kMaxUnit + 1];
bool g_started = false;
// Held-back signals: a counter instead of sigprocmask keeps the hot paths
// free of system calls.
volatile sig_atomic_t g_critical = 0;
volatile sig_atomic_t g_pending = 0;
void (*g_signal_action)(int) = nullptr;

void start() {
    if (g_started) return;
    g_started = true;
    auto std_unit = [](int unit, int fd, const char* name, bool writable) {
        Unit& u = g_units[unit];
        u.connected = true;
        u.is_std = true;
        u.fd = fd;
        u.name = name;
        u.writable = writable;
        u.seekable = false;
        u.flush_each = (fd == 2) || (writable && isatty(fd));
        if (writable) u.wbuf.reset(new char[kWriteBuffer]);
    };
    std_unit(5, 0, "standard input", false);
    std_unit(6, 1, "standard output", true);
    std_unit(0, 2, "standard error", true);
}

Unit& unit_ref(int unit, const char* operation) {
    start();
    if (unit < 0 || unit > kMaxUnit) fail(operation, unit, "", "unit number out of range 0-99");
    return g_units[unit];
}

// Positions the unit at the file's start with nothing buffered; run with
// signals held back.
void to_start(Unit& u) {
    u.wlen.store(0, std::memory_order_relaxed);
    u.wstart = 0;
    u.last_write = false;
    u.rpos = u.rlen = 0;
    u.rbase = 0;
    u.reof = false;
    u.reading = false;
    u.record = 0;
}

// Writes all of buf; false on error. Async-signal-safe.
bool write_all(int fd, const char* buf, std::size_t n) noexcept {
    while (n > 0) {
        ssize_t k = ::write(fd, buf, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        buf += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

// Writes the pending bytes at their file offset. Async-signal-safe; run by
// the main line only with signals blocked.
bool flush_raw(Unit& u) noexcept {
    std::size_t n = u.wlen.load(std::memory_order_relaxed);
    if (n == 0) return true;
    if (u.seekable && lseek(u.fd, u.wstart, SEEK_SET) < 0) return false;
    if (!write_all(u.fd, u.wbuf.get(), n)) return false;
    u.wstart += static_cast<off_t>(n);
    u.wlen.store(0, std::memory_order_relaxed);
    return true;
}

void flush(int unit, Unit& u) {
    block_signals();
    bool ok = flush_raw(u);
    int err = errno;
    // Records that cannot be written are reported once, here, and not
    // again by the run end that follows the report.
    if (!ok) u.wlen.store(0, std::memory_order_relaxed);
    unblock_signals();
    if (!ok) fail("write", unit, u.name, std::strerror(err));
}

// Ends the file after the last record written when the last operation was
// a write; leaves the unit positioned there.
void cut_if_written(int unit, Unit& u) {
    if (!u.last_write) return;
    flush(unit, u);
    if (u.seekable && !u.is_std && ftruncate(u.fd, u.wstart) != 0) {
        int err = errno;
        u.last_write = false;
        fail("close", unit, u.name, std::strerror(err));
    }
    u.last_write = false;
}

void disconnect(int unit, Unit& u, bool delete_file) {
    cut_if_written(unit, u);
    block_signals();
    if (!u.is_std) ::close(u.fd);
    std::string name = std::move(u.name);
    u.connected = false;
    u.is_std = false;
    u.fd = -1;
    u.name.clear();
    to_start(u);
    unblock_signals();
    if (delete_file && !name.empty() && ::unlink(name.c_str()) != 0 && errno != ENOENT)
        fail("close", unit, name, std::strerror(errno));
}

Unit& connected_unit(int unit, const char* operation) {
    Unit& u = unit_ref(unit, operation);
    if (!u.connected) rio::open(unit, "fort." + std::to_string(unit));
    return u;
}

// Reads more of the file into rbuf, keeping the unread tail.
bool fill(int unit, Unit& u) {
    if (u.reof) return false;
    if (u.rpos > 0) {
        std::memmove(u.rbuf.data(), u.rbuf.data() + u.rpos, u.rlen - u.rpos);
        u.rbase += static_cast<off_t>(u.rpos);
        u.rlen -= u.rpos;
        u.rpos = 0;
    }
    if (u.rbuf.size() - u.rlen < kReadChunk / 2) u.rbuf.resize(u.rbuf.size() + kReadChunk);
    while (true) {
        ssize_t k = ::read(u.fd, u.rbuf.data() + u.rlen, u.rbuf.size() - u.rlen);
        if (k < 0) {
            if (errno == EINTR) continue;
            fail("read", unit, u.name, std::strerror(errno));
        }
        if (k == 0) {
            u.reof = true;
            return false;
        }
        u.rlen += static_cast<std::size_t>(k);
        return true;
    }
}

// A carriage return before the line end is part of the line end, so that
// files saved with DOS line ends read as they look.
std::string_view without_return(std::string_view record) {
    if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
    return record;
}

[[noreturn]] void too_long(int unit, const Unit& u) {
    fail("read", unit, u.name, Place{u.record + 1, 0, 0}, record_too_long());
}

// The unit other than `except` that is connected to the file, or -1. A
// standard stream counts when it is a regular file.
int holder(const struct stat& file, int except) {
    for (int unit = 0; unit <= kMaxUnit; ++unit) {
        const Unit& u = g_units[unit];
        if (unit == except || !u.connected) continue;
        if (u.is_std) {
            struct stat st {};
            if (fstat(u.fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == file.st_dev && st.st_ino == file.st_ino)
                return unit;
        } else if (u.dev == file.st_dev && u.ino == file.st_ino) {
            return unit;
        }
    }
    return -1;
}

void begin_reading(int unit, Unit& u) {
    if (u.reading) return;
    if (u.last_write) {
        // A sequential file ends after its last record written.
        cut_if_written(unit, u);
        u.reof = true;
    }
    if (u.seekable && lseek(u.fd, u.wstart, SEEK_SET) < 0)
        fail("read", unit, u.name, std::strerror(errno));
    if (u.rbuf.empty()) u.rbuf.resize(kReadChunk);
    u.rbase = u.wstart;
    u.rpos = u.rlen = 0;
    u.reading = true;
}

}  // namespace

void block_signals() noexcept { g_critical = g_critical + 1; }

void unblock_signals() noexcept {
    g_critical = g_critical - 1;
    if (g_critical == 0 && g_pending != 0 && g_signal_action != nullptr) {
        int sig = g_pending;
        g_pending = 0;
        g_signal_action(sig);
    }
}

bool defer_signal(int sig) noexcept {
    if (g_critical == 0) return false;
    g_pending = sig;
    return true;
}

void set_signal_action(void (*action)(int)) noexcept { g_signal_action = action; }

bool next_record(int unit, std::string_view& record) {
    Unit& u = connected_unit(unit, "read");
    if (unit == 5 && u.is_std) {
        // A prompt written on standard output must be seen before the read.
        Unit& out = g_units[6];
        if (out.connected && out.wlen.load(std::memory_order_relaxed) > 0) flush(6, out);
    }
    if (u.is_std && u.writable) fail("read", unit, u.name, "unit is not readable");
    begin_reading(unit, u);
    while (true) {
        const char* start = u.rbuf.data() + u.rpos;
        std::size_t avail = u.rlen - u.rpos;
        if (const void* nl = std::memchr(start, '\n', avail)) {
            std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
            record = without_return(std::string_view(start, n));
            if (record.size() > kMaxRecord) too_long(unit, u);
            u.rpos += n + 1;
            ++u.record;
            return true;
        }
        // Room for a carriage return before the line end still to come.
        if (avail > kMaxRecord + 1) too_long(unit, u);
        if (!fill(unit, u)) {
            // A last record without a line end still counts as a record.
            avail = u.rlen - u.rpos;
            if (avail == 0) return false;
            record = without_return(std::string_view(u.rbuf.data() + u.rpos, avail));
            if (record.size() > kMaxRecord) too_long(unit, u);
            u.rpos += avail;
            ++u.record;
            return true;
        }
    }
}

void put_record(int unit, std::string_view record) {
    Unit& u = connected_unit(unit, "write");
    if (!u.writable) fail("write", unit, u.name, "unit is not writable");
    if (u.reading) {
        // Writing after reading replaces the file from the current record on.
        block_signals();
        u.wstart = u.rbase + static_cast<off_t>(u.rpos);
        u.reading = false;
        u.rpos = u.rlen = 0;
        u.reof = false;
        unblock_signals();
    }
    u.last_write = true;
    ++u.record;
    std::size_t n = record.size() + 1;
    if (u.wlen.load(std::memory_order_relaxed) + n > kWriteBuffer) flush(unit, u);
    if (n > kWriteBuffer) {
        // A record longer than the buffer goes out on its own.
        block_signals();
        bool ok = (!u.seekable || lseek(u.fd, u.wstart, SEEK_SET) >= 0) &&
                  write_all(u.fd, record.data(), record.size()) && write_all(u.fd, "\n", 1);
        int err = errno;
        if (ok) u.wstart += static_cast<off_t>(n);
        unblock_signals();
        if (!ok) fail("write", unit, u.name, std::strerror(err));
        return;
    }
    std::size_t len = u.wlen.load(std::memory_order_relaxed);
    std::memcpy(u.wbuf.get() + len, record.data(), record.size());
    u.wbuf[len + record.size()] = '\n';
    std::atomic_signal_fence(std::memory_order_release);
    u.wlen.store(len + n, std::memory_order_relaxed);
    if (u.flush_each) flush(unit, u);
}

int stdin_char() {
    Unit& u = unit_ref(5, "read");
    if (!u.connected) return -1;
    begin_reading(5, u);
    if (u.rpos >= u.rlen && !fill(5, u)) return -1;
    return static_cast<unsigned char>(u.rbuf[u.rpos++]);
}

bool close_all_for_exit(ExitFailure report) noexcept {
    if (!g_started) return true;
    bool ok = true;
    for (int unit = 0; unit <= kMaxUnit; ++unit) {
        Unit& u = g_units[unit];
        if (!u.connected) continue;
        if (u.wbuf && !flush_raw(u)) {
            ok = false;
            report("write", unit, u.name.c_str(), errno);
            u.wlen.store(0, std::memory_order_relaxed);
        }
        if (u.is_std) continue;
        if (u.last_write && u.seekable && ftruncate(u.fd, u.wstart) != 0) {
            ok = false;
            report("close", unit, u.name.c_str(), errno);
        }
        ::close(u.fd);
        u.connected = false;
        u.last_write = false;
    }
    return ok;
}

}  // namespace rio::units

namespace rio {

using units::g_units;

std::string record_too_long() { return "record longer than " + std::to_string(kMaxRecord) + " characters"; }

std::string_view trim_right(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return text.substr(0, n);
}

void open(int unit, std::string_view name_in, Status status) {
    units::Unit& u = units::unit_ref(unit, "open");
    std::string name(trim_right(name_in));
    if (name.empty()) name = "fort." + std::to_string(unit);
    if (u.connected) units::disconnect(unit, u, false);

    // One open and one fstat: the file's identity is checked after opening.
    bool writable = true;
    int flags = O_RDWR | O_CLOEXEC | (status == Status::old ? 0 : O_CREAT);
    int fd = ::open(name.c_str(), flags, 0644);
    int err = errno;
    if (fd < 0 && status != Status::replace && (err == EACCES || err == EROFS || err == EPERM)) {
        // A file that may not be written is still read. When it cannot be
        // read either, the first cause is the one to report: a file missing
        // in a directory the user cannot write is not created for want of
        // permission, and "no such file" would hide that.
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        writable = false;
    }
    if (fd < 0) {
        if (err == ENOENT && status == Status::old) fail("open", unit, name, "file does not exist");
        if (err == EISDIR) fail("open", unit, name, "is a directory");
        fail("open", unit, name, std::strerror(err));
    }
    struct stat fst {};
    fstat(fd, &fst);
    // The standard streams count as units too: an output named after the
    // file standard input comes from would overwrite the answers being read.
    const int other = units::holder(fst, unit);
    if (other >= 0) {
        ::close(fd);
        fail("open", unit, name, "file is already connected to unit " + std::to_string(other));
    }
    if (S_ISDIR(fst.st_mode)) {
        ::close(fd);
        fail("open", unit, name, "is a directory");
    }
    // Emptied only once the file is known not to be another unit's.
    if (status == Status::replace && S_ISREG(fst.st_mode) && ftruncate(fd, 0) != 0) {
        err = errno;
        ::close(fd);
        fail("open", unit, name, std::strerror(err));
    }

    units::block_signals();
    u.connected = true;
    u.is_std = false;
    u.seekable = S_ISREG(fst.st_mode);
    u.writable = writable;
    u.flush_each = false;
    u.fd = fd;
    u.name = std::move(name);
    u.dev = fst.st_dev;
    u.ino = fst.st_ino;
    if (!u.wbuf) u.wbuf.reset(new char[units::kWriteBuffer]);
    units::to_start(u);
    units::unblock_signals();
}

void close(int unit, bool delete_file) {
    units::Unit& u = units::unit_ref(unit, "close");
    if (!u.connected) return;
    units::disconnect(unit, u, delete_file);
}

void rewind(int unit) {
    units::Unit& u = units::unit_ref(unit, "rewind");
    if (!u.connected) return;
    units::cut_if_written(unit, u);
    units::block_signals();
    units::to_start(u);
    units::unblock_signals();
}

void flush(int unit) {
    units::Unit& u = units::unit_ref(unit, "flush");
    if (u.connected && u.wbuf) units::flush(unit, u);
}

std::string unit_file_name(int unit) {
    units::start();
    if (unit < 0 || unit > units::kMaxUnit || !g_units[unit].connected) return {};
    return g_units[unit].name;
}

int connected_unit(std::string_view name) {
    units::start();
    struct stat st {};
    if (stat(std::string(trim_right(name)).c_str(), &st) != 0) return -1;
    return units::holder(st, -1);
}

Origin origin(int unit, std::size_t first_col) {
    units::start();
    const long record = unit < 0 || unit > units::kMaxUnit ? 0 : g_units[unit].record;
    return Origin{unit, record, first_col};
}

}  // namespace rio
