/*
 * Builds a label run for drawing tests: a fake printer with one queue named "label" at the given
 * resolution (203 dpi unless told otherwise), a session on it, a job with set pitches and format,
 * and recording targets whose printer grid matches the queue's dots. run() then hands out a
 * LabelRun over these members.
 */
#pragma once

#include <memory>

#include "print/printer.h"
#include "render/label_canvas.h"
#include "support/labels/recording_targets.h"
#include "support/printer_fake.h"

// A label job on recording targets and a fake 203 dpi printer "label".
struct RecordedRun {
    explicit RecordedRun(const QString& format = render::kFormatPortrait, int dpi = 203) {
        print::FakePrinters::Queue q;
        q.name = QStringLiteral("label");
        q.dpi_x = q.dpi_y = dpi;
        q.media = {print::fake_medium(QStringLiteral("label45x65"), 45, 65)};
        printers = print::FakePrinters::create({q});
        session = printers->make_session();
        session->select_printer(QStringLiteral("label"));
        job.char_pitch = 74;
        job.line_pitch = 200;
        job.label_fields[render::slot::label_format] = format;
        targets.printer.grid_ = dot_grid(dpi, dpi);
    }
    render::LabelRun run() { return {job, *session, targets}; }

    // Declared before session, so the session made from it is destroyed first.
    std::shared_ptr<print::FakePrinters> printers;
    std::unique_ptr<print::PrinterSession> session;
    render::LabelJob job;
    RecordingTargets targets;
};
