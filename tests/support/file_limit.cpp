#include "support/file_limit.h"

#include <csignal>

std::optional<print::JobOutcome> end_document_with_file_limit(print::PrinterSession& session, rlim_t bytes) {
    rlimit old{};
    if (::getrlimit(RLIMIT_FSIZE, &old) != 0) return std::nullopt;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) {
        std::signal(SIGXFSZ, previous);
        return std::nullopt;
    }
    const print::JobOutcome sent = session.end_document();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    return sent;
}
