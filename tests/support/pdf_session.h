#pragma once

#include <QPainter>
#include <QPdfWriter>
#include <QSizeF>
#include <QString>
#include <memory>

#include "platform/printer.h"

// A print job that writes a PDF at the head's resolution, painted the way the
// CUPS session paints its spooled job, without a scheduler.
class PdfSession : public platform::PrinterSession {
  public:
    PdfSession(QString file, int dpi, QSizeF mm) : file_(std::move(file)), dpi_(dpi), mm_(mm) {}
    QStringList installed_printers() const override { return {"pdf"}; }
    bool select_printer(const QString&) override { return true; }
    QString device_name() const override { return "pdf"; }
    int dpi_x() const override { return dpi_; }
    int dpi_y() const override { return dpi_; }
    double page_width_twips() const override { return mm_.width() * 1440 / 25.4; }
    double page_height_twips() const override { return mm_.height() * 1440 / 25.4; }
    platform::PaperCatalog papers() const override { return {}; }
    int paper_number() const override { return 0; }
    bool select_paper(int) override { return false; }
    bool set_copies(int) override { return true; }
    bool set_landscape() override { return true; }
    bool set_portrait() override { return true; }
    bool set_default_paper(int) override { return false; }
    QPainter* painter() override;
    bool new_page() override { return painter() && printer_->newPage(); }
    bool end_document() override { return !painter_.isActive() || painter_.end(); }
    void discard_document(const QString&) override {
        if (painter_.isActive()) painter_.end();
    }

  private:
    QString file_;
    int dpi_;
    QSizeF mm_;
    std::unique_ptr<QPdfWriter> printer_;
    QPainter painter_;
};
