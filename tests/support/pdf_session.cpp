#include "support/pdf_session.h"

QPainter* PdfSession::painter() {
    if (!job_) job_ = print::PdfJob::to_file(file_, page_);
    return job_ ? job_->painter() : nullptr;
}

bool PdfSession::end_document() {
    if (!job_) return true;
    const bool written = job_->finish(1);
    job_.reset();
    return written;
}
