#include "print/ppd_fetch.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "print/print_job.h"
#include "print/scheduler_link.h"

namespace print {

int copy_all(int from, int to, const WriteCall& write) {
    int error = 0;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A read that fails leaves the file short: never take it as the whole.
        if (n < 0) return errno;
        if (n == 0) break;
        for (ssize_t done = 0; done < n && error == 0;) {
            const ssize_t w = write(to, buffer + done, size_t(n - done));
            if (w > 0)
                done += w;
            else if (w == 0)
                error = ENOSPC;  // nothing taken, and nothing said: a full disk's way
            else if (errno != EINTR)
                error = errno;
        }
    }
    return error;
}

namespace {

// The copy's own thread: libcups writes into the pipe while it reads the answer.
struct Copy {
    int from;
    int to;
    const WriteCall& write;
    int error = 0;
    static void* run(void* self) {
        Copy& c = *static_cast<Copy*>(self);
        c.error = copy_all(c.from, c.to, c.write);
        return nullptr;
    }
};

}  // namespace

FetchedPpd fetch_ppd(const QString& queue, const GetFile& get, const WriteCall& write) {
    FetchedPpd out;
    platform::UniqueFd file(::memfd_create("parumoka-ppd", MFD_CLOEXEC));
    int ends[2];
    if (!file || ::pipe2(ends, O_CLOEXEC) != 0) {
        out.unavailable = system_words(errno);
        return out;
    }
    platform::UniqueFd read_end(ends[0]);
    platform::UniqueFd write_end(ends[1]);
    // libcups writes what it gets without looking at the answer: the bytes go
    // through a pipe, and every write into the file is checked here.
    Copy copy{read_end.get(), file.get(), write};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // The copy needs its buffer and little else: a small stack keeps the
    // thread's mark on the address space small.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t copier;
    const int started = pthread_create(&copier, &attr, &Copy::run, &copy);
    pthread_attr_destroy(&attr);
    if (started != 0) {
        out.unavailable = system_words(started);
        return out;
    }
    const SchedulerAnswer answer = get("/printers/" + queue.toUtf8() + ".ppd", write_end.get());
    write_end.reset();
    pthread_join(copier, nullptr);
    if (answer.status == HTTP_STATUS_NOT_FOUND) return out;
    if (answer.status != HTTP_STATUS_OK)
        out.unavailable = answer.words;
    else if (copy.error != 0)
        out.unavailable = system_words(copy.error);
    else if (::lseek(file.get(), 0, SEEK_SET) != 0)
        out.unavailable = system_words(errno);
    else
        out.fd = std::move(file);
    return out;
}

FetchedPpd fetch_ppd(const QString& queue) {
    const GetFile from_scheduler = [](const QByteArray& resource, int fd) {
        const SchedulerLink link;
        if (!link.http()) return SchedulerAnswer{HTTP_STATUS_ERROR, QString::fromUtf8(cupsLastErrorString())};
        const http_status_t status = cupsGetFd(link.http(), resource.constData(), fd);
        return SchedulerAnswer{status, QString::fromUtf8(cupsLastErrorString())};
    };
    return fetch_ppd(queue, from_scheduler,
                     [](int fd, const void* bytes, std::size_t count) { return ::write(fd, bytes, count); });
}

}  // namespace print
