#pragma once

#include <cups/cups.h>
#include <cups/ppd.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include "compose/label_run.h"
#include "frame/yousi_set.h"
#include "issue/issue_run.h"
#include "print/printer.h"
#include "render/label_job.h"
#include "render/label_marks.h"
#include "render/print_refusals.h"
#include "render/window_targets.h"
#include "settings/user_settings.h"
#include "support/cups_scheduler.h"
#include "support/epl2_reader.h"
#include "support/file_limit.h"
#include "support/label_scan.h"
#include "support/labels/sample_label.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

// Labels printed on queues made from the label drivers CUPS itself ships, as a
// shop sets up its own printer, and read back from what the driver sends the
// printer. A failing test keeps its pictures for a look.
namespace label_driver {

namespace slot = render::slot;

inline const QString kEpl2 = QStringLiteral("zebra_epl2");
inline const QString kEpl2Model = QStringLiteral("drv:///sample.drv/zebraep2.ppd");
inline const QString kZplModel = QStringLiteral("drv:///sample.drv/zebra.ppd");

// Offsets that put each format on a 45 x 65 mm label-sized page (README).
inline const QPoint kShopPortrait(100, 60);
inline const QPoint kShopLandscape(390, -2770);
inline const QPoint kShop28x38(200, 100);

inline int dots(double mm, int dpi) { return static_cast<int>(mm * dpi / 25.4 + 0.5); }

// The smallest rectangle that holds every burnt dot.
QRect ink_bounds(const QImage& label);

int jobs_of(const QString& queue);

// A user's own queue option, as `lpoptions -p QUEUE -o NAME=VALUE` sets it
// (an empty value removes it).
bool set_user_option(const QString& queue, const char* name, const QString& value);

// The user's own default for a queue, as `lpoptions -p QUEUE -o media=...` sets it.
bool set_user_media(const QString& queue, const QString& media);

// The stocks the queue's driver file lists (its *PageSize entries, not its
// custom size), as the scheduler hands the PPD out: another CUPS release may
// list others.
int driver_stocks(const QString& queue);

// The first line of a message: what it says went wrong.
QString first_line(const QString& message);

class LabelDriver : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        CupsScheduler& cups = CupsScheduler::shared();
        ASSERT_TRUE(cups.start() && cups.add_driver_queue(kEpl2, kEpl2Model)) << cups.error().toStdString();
    }

    // A queue on the driver whose default stock is `page_size`, as
    // `lpadmin -p QUEUE -o PageSize=...` gives it.
    static void add_queue(const QString& queue, const QString& model, const QString& page_size = {}) {
        CupsScheduler& cups = CupsScheduler::shared();
        ASSERT_TRUE(cups.add_driver_queue(queue, model)) << cups.error().toStdString();
        if (!page_size.isEmpty()) {
            ASSERT_TRUE(cups.set_queue_options(queue, {QStringLiteral("PageSize=") + page_size}))
                << cups.error().toStdString();
        }
    }

    struct Printed {
        bool sent = false;
        QString refusal;
        QImage label;  // the first label the printer got
        QString png;   // kept under the picture folder
        int jobs_before = 0;
    };

    // One label of `format` at those offsets on the queue's default stock, read
    // back from what the EPL2 driver sends (another driver's job is only waited for).
    // With `file_limit`, the queue is chosen while no file may grow past it.
    Printed print(const QString& queue, const QString& format, int x, int y, const QString& name,
                  bool epl2 = true, rlim_t file_limit = 0);

    static inline const QString kCode = QStringLiteral("4901234567894");
    // Off for a queue whose jobs the scheduler reports stopped before it has
    // printed them (one with no driver file).
    bool wait_for_output = true;
    WorkingFolder folder;
    ScriptedMessages boxes;
    RecordingEnder ender;
    render::LabelJob job;
};

// The project's 203 dpi raster label driver with its default stock 45 x 65 mm,
// spoilt as `spoil` says: a driver file as a shop might be handed one.
QByteArray raster_ppd(const std::function<void(QByteArray&)>& spoil);

// A queue on that PPD, as `lpadmin -p QUEUE -P FILE` makes it, printing into
// the file the scheduler's helper waits for.
bool add_ppd_queue(const QString& queue, const QByteArray& ppd, const QString& file);

long peak_mib();

}  // namespace label_driver
