#pragma once

#include <sys/resource.h>

#include <functional>
#include <optional>

#include "print/printer.h"

// Runs `what` while no file may grow past `bytes`, as on a disk that fills
// up; SIGXFSZ is ignored meanwhile so the oversized write fails instead of
// killing the test. Both are restored before returning. False if the limit
// could not be read or set (and `what` did not run).
bool with_file_limit(rlim_t bytes, const std::function<void()>& what);

// Ends the session's document while no file may grow past `bytes`, as on a
// disk that fills up mid-spool. SIGXFSZ is ignored meanwhile so the oversized
// write fails instead of killing the test. Both are restored before returning.
// Nothing if the limit could not be read or set; otherwise end_document's answer.
std::optional<print::JobOutcome> end_document_with_file_limit(print::PrinterSession& session, rlim_t bytes);
