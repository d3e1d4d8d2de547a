#include "support/pdf_session.h"

QPainter* PdfSession::painter() {
    if (painter_.isActive()) return &painter_;
    printer_ = std::make_unique<QPdfWriter>(file_);
    printer_->setResolution(dpi_);
    printer_->setPageLayout(QPageLayout(QPageSize(mm_, QPageSize::Millimeter, "label", QPageSize::ExactMatch),
                                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (!painter_.begin(printer_.get())) return nullptr;
    return &painter_;
}
