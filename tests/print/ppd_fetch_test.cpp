#include "print/ppd_fetch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <cstring>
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
// script it takes all it is given. What it took is kept.
struct ScriptedWrite {
    std::vector<int> answers;
    QByteArray taken;
    size_t calls = 0;
    ssize_t operator()(int, const void* bytes, std::size_t count) {
        const int answer = calls < answers.size() ? answers[calls] : int(count);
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
        int error;  // 0: all of it copied
    } cases[] = {
        {"whole writes", {}, 0},
        {"short writes all through", std::vector<int>(4000, 7), 0},
        {"the last chunk's write short", {16384, 16384, 16384, 1000}, 0},
        {"interrupted", {-EINTR, -EINTR, 5}, 0},
        {"a write that takes nothing", {100, 0}, ENOSPC},
        {"a full disk", {16384, -ENOSPC}, ENOSPC},
        {"a disk error after a short write", {10, -EIO}, EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::UniqueFd from = file_of(bytes);
        ScriptedWrite write{c.answers, {}, 0};
        EXPECT_EQ(copy_all(from.get(), -1, std::ref(write)), c.error);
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
