/*
 * Sets up one upright label run on recording targets. The constructor fills the job with defaults
 * and selects a fake printer; each test then edits fields through field() and calls preview() or
 * print(), which only set print_mode before compose(). Declaration order matters: session is made
 * from printers, and run binds job, *session and targets, so each of these must stay below what it
 * uses. page1() names the target the first page is recorded on, so one check can run in either
 * mode.
 */
#pragma once

#include <gtest/gtest.h>

#include "compose/portrait_composer.h"
#include "render/label_job.h"
#include "support/labels/label_log.h"
#include "support/labels/recording_targets.h"
#include "support/printer_fake.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

// One upright label run on recording targets, in a working folder without
// pictures or settings, previewed unless a test says otherwise.
class PortraitLabel : public ::testing::Test {
  protected:
    PortraitLabel() {
        // This runs in the body, after printers and session are built, so the fake queue can
        // already be selected.
        use_printer(QStringLiteral("label"));
        namespace slot = render::slot;
        auto& f = job.label_fields;
        f[slot::registration_number] = QStringLiteral("0001");
        f[slot::label_format] = render::kFormatPortrait;
        // Eleven lower-case x leave every block unruled, which the layout tests show gives a line
        // pitch of 164.
        f[slot::ruled_lines] = QStringLiteral("xxxxxxxxxxx");
        f[slot::expiry_title] = QStringLiteral("表示しない");
        f[slot::date_display_mode] = render::kDateByAddedDays;
        f[slot::expiry_format] = QStringLiteral("YYYY年MM月DD日");
        f[slot::recycle_mark] = QStringLiteral("なし");
        job.base_datetime = QDateTime(QDate(2024, 5, 1), QTime(9, 5));
        job.portrait_origin_x = 120;
        job.portrait_origin_y = 110;
        job.collate_copies = QStringLiteral("しない");
        job.barcode_method = QStringLiteral("ソフトウェアにて生成");
        job.print_count = 1;
    }

    // A queue of that name on 45 x 65 mm stock becomes the run's printer.
    void use_printer(const QString& name) {
        print::FakePrinters::Queue queue;
        queue.name = name;
        queue.media = {print::fake_medium(QStringLiteral("l45x65"), 45, 65)};
        // This replaces every queue, so the named one is the only printer the session can select.
        printers->queues = {queue};
        session->select_printer(name);
    }
    QString& field(int slot) { return job.label_fields[slot]; }
    virtual void compose() { compose::compose_portrait_label(run); }
    void print() {
        job.print_mode = 1;
        compose();
    }
    void preview() {
        job.print_mode = 0;
        compose();
    }
    virtual QString page1() const {
        return job.print_mode ? QStringLiteral("printer") : QStringLiteral("Pr_view/1");
    }

    WorkingFolder folder;
    ScriptedMessages boxes;
    RecordingEnder ender;
    std::shared_ptr<print::FakePrinters> printers = print::FakePrinters::create();
    std::unique_ptr<print::PrinterSession> session = printers->make_session();
    RecordingTargets targets;
    render::LabelJob job;
    render::LabelRun run{job, *session, targets};
};
