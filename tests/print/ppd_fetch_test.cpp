#include "print/ppd_fetch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "print/print_job.h"

using namespace print;

namespace {

// A driver file of a few of the copy's chunks and a piece, so the last write
// is a short one's rest.
QByteArray driver_file() {
    QByteArray bytes;
    for (int i = 0; bytes.size() < 3 * 16384 + 1234; ++i) bytes += "*% line " + QByteArray::number(i) + "\n";
    return bytes;
}

// A file holding `bytes`, read from its start.
platform::UniqueFd file_of(const QByteArray& bytes) {
    platform::UniqueFd fd(::memfd_create("ppd-fetch-test", MFD_CLOEXEC));
    EXPECT_TRUE(fd);
    EXPECT_EQ(::write(fd.get(), bytes.constData(), size_t(bytes.size())), bytes.size());
    EXPECT_EQ(::lseek(fd.get(), 0, SEEK_SET), 0);
    return fd;
}

// A write that answers, call by call, as told: a number is how many bytes it
// takes at most (0: none), a negative number fails with that error. Past the
// script it answers `then`, or takes all it is given; a copy that keeps on
// past kGivesUp failed calls is let through, to be told by the count of its
// calls rather than hang. What it took is kept.
struct ScriptedWrite {
    static constexpr size_t kGivesUp = 1000;
    std::vector<int> answers;
    QByteArray taken;
    size_t calls = 0;
    std::optional<int> then = std::nullopt;
    ssize_t operator()(int, const void* bytes, std::size_t count) {
        const bool past = calls >= answers.size();
        const int answer = !past ? answers[calls] : then && calls < kGivesUp ? *then : int(count);
        ++calls;
        if (answer < 0) {
            errno = -answer;
            return -1;
        }
        const size_t n = std::min(count, size_t(answer));
        taken.append(static_cast<const char*>(bytes), qsizetype(n));
        return ssize_t(n);
    }
};

// Every return a write may give is carried on from or ends the copy with its
// error, and the source is read to its end either way.
TEST(PpdCopy, EveryReturnOfAWriteIsCarriedOnOrEndsTheCopyWithItsError) {
    const QByteArray bytes = driver_file();
    const struct {
        const char* what;
        std::vector<int> answers;
        int error;                     // 0: all of it copied
        std::optional<int> then = {};  // every answer past the script
    } cases[] = {
        {"whole writes", {}, 0},
        {"short writes all through", std::vector<int>(4000, 7), 0},
        {"the last chunk's write short", {16384, 16384, 16384, 1000}, 0},
        {"interrupted", {-EINTR, -EINTR, 5}, 0},
        {"a write that takes nothing", {100, 0}, ENOSPC},
        {"a full disk", {16384, -ENOSPC}, ENOSPC},
        {"a disk error after a short write", {10, -EIO}, EIO},
        // A write that fails once fails the copy: none is tried again for
        // ever on a disk that stays full.
        {"a full disk for good", {}, ENOSPC, -ENOSPC},
        {"a disk that takes nothing for good", {16384, 5}, ENOSPC, 0},
        {"a disk error for good", {}, EIO, -EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::UniqueFd from = file_of(bytes);
        ScriptedWrite write{c.answers, {}, 0, c.then};
        EXPECT_EQ(copy_all(from.get(), -1, std::ref(write)), c.error);
        if (c.then) {
            EXPECT_EQ(write.calls, c.answers.size() + 1);
        }
        if (c.error == 0)
            EXPECT_EQ(write.taken, bytes);
        else
            EXPECT_TRUE(bytes.startsWith(write.taken));
        EXPECT_EQ(::lseek(from.get(), 0, SEEK_CUR), bytes.size());
    }
}

// A source that cannot be read ends the copy with the system's error, so a
// short file is never taken for the driver's.
TEST(PpdCopy, ASourceThatCannotBeReadEndsTheCopyWithItsError) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const platform::UniqueFd read_end(ends[0]);
    const platform::UniqueFd write_end(ends[1]);
    ScriptedWrite write{{}, {}, 0};
    EXPECT_EQ(copy_all(write_end.get(), -1, std::ref(write)), EBADF);
    EXPECT_EQ(write.calls, 0u);
}

// The state the system gives a thread of this process ('S': asleep, as in a read that waits).
char thread_state(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = line.rfind(')');
    return end == std::string::npos || end + 2 >= line.size() ? '?' : line[end + 2];
}

std::atomic<int> interruptions{0};

// A read the system breaks off for a signal before it got a byte is read
// again, as the scheduler's answer goes on: the driver file is not cut short.
TEST(PpdCopy, AReadInterruptedByASignalIsReadAgain) {
    struct sigaction on_signal {
    }, before{};
    on_signal.sa_handler = [](int) { interruptions.fetch_add(1); };
    sigemptyset(&on_signal.sa_mask);  // and no SA_RESTART: the read itself ends in EINTR
    ASSERT_EQ(::sigaction(SIGUSR1, &on_signal, &before), 0);
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const platform::UniqueFd read_end(ends[0]);
    platform::UniqueFd write_end(ends[1]);
    const QByteArray bytes = driver_file();
    ScriptedWrite write{{}, {}, 0};
    std::atomic<pid_t> tid{0};
    std::atomic<qsizetype> taken{0};
    std::atomic<bool> ended{false};
    int error = -1;
    interruptions = 0;
    std::thread copier([&] {
        tid = pid_t(::syscall(SYS_gettid));
        error = copy_all(read_end.get(), -1, [&](int fd, const void* data, std::size_t count) {
            const ssize_t n = write(fd, data, count);
            taken = write.taken.size();
            return n;
        });
        ended = true;
    });
    // A first piece, then the copy waits in its read for the rest.
    ASSERT_EQ(::write(write_end.get(), bytes.constData(), 100), 100);
    while (!ended && (taken < 100 || thread_state(tid) != 'S')) std::this_thread::yield();
    if (!ended) ::pthread_kill(copier.native_handle(), SIGUSR1);
    // The rest only once the read has ended for the signal: sent before, it
    // would wake the read with bytes to take rather than break it off.
    while (!ended && interruptions == 0) std::this_thread::yield();
    EXPECT_EQ(::write(write_end.get(), bytes.constData() + 100, size_t(bytes.size() - 100)),
              bytes.size() - 100);
    write_end.reset();
    copier.join();
    ::sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(interruptions, 1);
    EXPECT_EQ(error, 0) << std::strerror(error);
    EXPECT_EQ(write.taken, bytes);
}

// What a queue's driver file comes to from the scheduler's answer: the file,
// nothing for a queue with none, and the scheduler's or the system's words
// when it could not be had, never a file read as the queue's.
TEST(PpdFetch, TheDriverFileIsWhatTheSchedulerSentOrWhyNot) {
    const QByteArray bytes = driver_file();
    const QByteArray error_page = "<html>Forbidden</html>";
    const auto written = [](const QByteArray& body, http_status_t status, const char* words) {
        return [=](const QByteArray&, int fd) {
            EXPECT_EQ(::write(fd, body.constData(), size_t(body.size())), body.size());
            return SchedulerAnswer{status, QString::fromUtf8(words)};
        };
    };
    const struct {
        const char* what;
        GetFile get;
        std::vector<int> writes;
        bool file;
        QString unavailable;
    } cases[] = {
        {"sent", written(bytes, HTTP_STATUS_OK, "OK"), {}, true, {}},
        {"sent through short writes",
         written(bytes, HTTP_STATUS_OK, "OK"),
         std::vector<int>(500, 100),
         true,
         {}},
        {"no driver file", written({}, HTTP_STATUS_NOT_FOUND, "Not Found"), {}, false, {}},
        {"refused by the scheduler",
         written(error_page, HTTP_STATUS_FORBIDDEN, "Forbidden"),
         {},
         false,
         QStringLiteral("Forbidden")},
        {"the scheduler gone midway",
         written(bytes.left(100), HTTP_STATUS_ERROR, "Broken pipe"),
         {},
         false,
         QStringLiteral("Broken pipe")},
        {"no room for the copy",
         written(bytes, HTTP_STATUS_OK, "OK"),
         {16384, -ENOSPC},
         false,
         system_words(ENOSPC)},
        {"a copy that takes nothing", written(bytes, HTTP_STATUS_OK, "OK"), {0}, false, system_words(ENOSPC)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray asked;
        const GetFile get = [&](const QByteArray& resource, int fd) {
            asked = resource;
            return c.get(resource, fd);
        };
        ScriptedWrite scripted{c.writes, {}, 0};
        const WriteCall write = [&](int fd, const void* data, std::size_t count) {
            // What the script lets through goes to the file itself.
            const qsizetype before = scripted.taken.size();
            const ssize_t n = scripted(fd, data, count);
            return n > 0 ? ::write(fd, scripted.taken.constData() + before, size_t(n)) : n;
        };
        const FetchedPpd fetched = fetch_ppd(QStringLiteral("label_203"), get, write);
        EXPECT_EQ(asked, "/printers/label_203.ppd");
        EXPECT_EQ(bool(fetched.fd), c.file);
        EXPECT_EQ(fetched.unavailable.toStdString(), c.unavailable.toStdString());
        if (fetched.fd) {
            QByteArray read(bytes.size() + 1, '\0');
            EXPECT_EQ(::read(fetched.fd.get(), read.data(), size_t(read.size())), bytes.size());
            EXPECT_EQ(read.left(bytes.size()), bytes);
        }
    }
}

}  // namespace
