#pragma once

#include <sys/resource.h>

#include <optional>

#include "print/printer.h"

// Ends the session's document while no file may grow past `bytes`, as on a
// disk that fills up mid-spool. SIGXFSZ is ignored meanwhile so the oversized
// write fails instead of killing the test. Both are restored before returning.
// Nothing if the limit could not be read or set; otherwise end_document's answer.
std::optional<print::JobOutcome> end_document_with_file_limit(print::PrinterSession& session, rlim_t bytes);
