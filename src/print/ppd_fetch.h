#pragma once

#include <cups/cups.h>
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>

#include "platform/unique_fd.h"

namespace print {

// The queue's PPD as the scheduler hands it over, in a file with no name:
// nothing of it is left behind however the program ends, and it takes no room
// in the temporary folder. No descriptor and no reason: the queue has none.
struct FetchedPpd {
    platform::UniqueFd fd;
    QString unavailable;  // why it could not be had, in the scheduler's or the system's words
};

// One write(2) of the copy: the system's, or a test's.
using WriteCall = std::function<ssize_t(int fd, const void* bytes, std::size_t count)>;

// Copies what `from` gives, to its end, into `to`, with every write checked
// and a short one carried on from where it stopped: 0 when all of it went,
// else the error of the write that failed (ENOSPC for one that took nothing).
// After a failed write it still reads `from` to its end, so whoever writes
// into it is never left blocked.
int copy_all(int from, int to, const WriteCall& write);

// What the scheduler answered a request for a file it wrote into fd: its
// status, and its words for a status that is no success.
struct SchedulerAnswer {
    http_status_t status = HTTP_STATUS_ERROR;
    QString words;
};
using GetFile = std::function<SchedulerAnswer(const QByteArray& resource, int fd)>;

// The queue's PPD from the scheduler the process prints to.
FetchedPpd fetch_ppd(const QString& queue);
// The same from `get`, copied with `write`.
FetchedPpd fetch_ppd(const QString& queue, const GetFile& get, const WriteCall& write);

}  // namespace print
