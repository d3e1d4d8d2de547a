/*
 * Lowers the process's file-size limit around a call so that writes past it fail, then restores
 * both the limit and the SIGXFSZ handling.
 */
#include "support/file_limit.h"

#include <csignal>

bool with_file_limit(rlim_t bytes, const std::function<void()>& what) {
    rlimit old{};
    if (::getrlimit(RLIMIT_FSIZE, &old) != 0) return false;
    // SIGXFSZ is ignored before the limit drops, so an oversized write returns an error instead of
    // ending the process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) {
        std::signal(SIGXFSZ, previous);
        return false;
    }
    what();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    return true;
}

std::optional<print::JobOutcome> end_document_with_file_limit(print::PrinterSession& session, rlim_t bytes) {
    std::optional<print::JobOutcome> sent;
    if (!with_file_limit(bytes, [&] { sent = session.end_document(); })) return std::nullopt;
    return sent;
}
