/*
 * Carries out PdfSession's document on a PdfJob: the first painter() call spools a job whose
 * sender writes the finished spool into the session's file, and end_document finishes and drops
 * that job. pdf_only_cups_session builds a CUPS session in which every queue's job goes through
 * the same PDF spooler.
 */
#include "support/pdf_session.h"

#include <QFile>

#include "print/job_factory.h"

QPainter* PdfSession::painter() {
    if (!job_) {
        const QString file = file_;
        job_ = print::PdfJob::spool(page_, [file](QFile& spool, const char*, int) {
            QFile out(file);
            // The sender reports success only when the file opens truncated, takes the whole spool
            // and flushes.
            return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(spool.readAll()) >= 0 &&
                   out.flush();
        });
    }
    return job_ ? job_->painter() : nullptr;
}

print::JobOutcome PdfSession::end_document() {
    if (!job_) return {};
    const bool written = job_->finish(1);
    // Reset so that a later painter() spools a fresh job.
    job_.reset();
    return {written, std::nullopt};
}

std::unique_ptr<print::PrinterSession> pdf_only_cups_session() {
    return print::make_cups_printer_session([](const print::JobPage& page, const cups_page_header2_t*,
                                               print::SendDocument send,
                                               QString* why) -> std::unique_ptr<print::PrintJob> {
        return print::PdfJob::spool(page, std::move(send), why);
    });
}
