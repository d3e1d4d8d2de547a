/*
 * Tests label_paper_switch, which compares the selected stock on a 2130 model with the label
 * format and, when they disagree, switches the printer to paper 513 or 514. A SwitchRun sets up a
 * fake queue whose first medium is the stock under test, selects it, and stores the format and
 * model in a LabelJob. run() wraps the job, session and recording targets into a LabelRun. A
 * switch rewrites user.dat in the working folder and reloads the job's origins and barcode method
 * from it, while no switch leaves both alone.
 */
#include "render/paper_switch.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "run_fixture.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

using namespace render;

namespace {

// The settings are CP932 text with CRLF lines. The second line has spaces around 1700 and the
// sixth holds the paper number 0000, so a rewrite can be seen trimming the one and replacing the
// other.
const QByteArray kSettings = platform::to_cp932(
    "label-2130\r\n 1700 "
    "\r\n100\r\nしない\r\nハードディスク\r\n0000\r\nバーコードフォント使用\r\n1650\r\n25\r\n");

struct SwitchRun {
    SwitchRun(const QString& device, double w_mm, double h_mm, const QString& format) {
        print::FakePrinters::Queue q;
        q.name = device;
        q.media = {print::fake_medium("stock", w_mm, h_mm), print::fake_medium("small", 40, 28),
                   print::fake_medium("large", 47, 65)};
        printers = print::FakePrinters::create({q});
        session = printers->make_session();
        session->select_printer(device);
        job.label_fields[slot::label_format] = format;
        // The model is chosen from the device name by the format's orientation, which is why the
        // 412v-2130 rows below differ between landscape and portrait.
        job.model_2130 =
            format == kFormatLandscape ? model_2130_landscape(device) : model_2130_portrait(device);
        // These are marker values that a switch replaces from user.dat, so finding 1 and x
        // afterwards shows that nothing was reloaded.
        job.portrait_origin_x = 1;
        job.barcode_method = "x";
    }
    PaperSwitch run() {
        LabelRun r{job, *session, targets};
        return label_paper_switch(r);
    }
    std::shared_ptr<print::FakePrinters> printers;
    std::unique_ptr<print::PrinterSession> session;
    LabelJob job;
    RecordingTargets targets;
};

}  // namespace

TEST(LabelPaperSwitch, DecisionTable) {
    struct Case {
        QString device;
        double w, h;
        QString format;
        PaperSwitch expected;
    };
    // A 47x65 or 65x47 stock under the 28x38 format goes to 513, and a 40x28 stock under the
    // portrait or landscape format goes to 514. The 28x40 stock and every label-412v row stay put.
    const std::vector<Case> cases = {
        {"label-2130", 47, 65, kFormat28x38, PaperSwitch::To513},
        {"label-2130", 65, 47, kFormat28x38, PaperSwitch::To513},
        {"label-2130", 40, 28, kFormat28x38, PaperSwitch::None},
        {"label-2130", 47, 65, kFormatPortrait, PaperSwitch::None},
        {"label-2130", 40, 28, kFormatPortrait, PaperSwitch::To514},
        {"label-2130", 40, 28, kFormatLandscape, PaperSwitch::To514},
        {"label-2130", 28, 40, kFormatLandscape, PaperSwitch::None},
        {"label-2130", 28, 40, kFormatPortrait, PaperSwitch::None},
        {"label-412v", 40, 28, kFormatPortrait, PaperSwitch::None},
        {"label-412v", 47, 65, kFormat28x38, PaperSwitch::None},
        {"412v-2130", 40, 28, kFormatLandscape, PaperSwitch::To514},  // portrait runs stop at 412v
        {"412v-2130", 40, 28, kFormatPortrait, PaperSwitch::None},
    };
    for (const Case& c : cases) {
        WorkingFolder folder;
        folder.write("user.dat", kSettings);
        SwitchRun s(c.device, c.w, c.h, c.format);
        EXPECT_EQ(s.run(), c.expected)
            << c.device.toStdString() << " " << c.w << "x" << c.h << " " << c.format.toStdString();
        // With no switch, the settings bytes, the job and the printer must all stay untouched, and
        // no logged call may even mention paper.
        if (c.expected == PaperSwitch::None) {
            EXPECT_EQ(folder.read("user.dat"), kSettings);
            EXPECT_EQ(s.job.portrait_origin_x, 1);
            EXPECT_FALSE(s.printers->log.join(",").contains("paper"))
                << s.printers->log.join(",").toStdString();
        } else {
            const QString paper = c.expected == PaperSwitch::To513 ? "0513" : "0514";
            // The rewritten file has 1700 without its spaces and the new paper number on the sixth
            // line, while every other line is kept as it was.
            EXPECT_EQ(folder.read("user.dat"),
                      platform::to_cp932(QString("label-2130\r\n1700\r\n100\r\nしない\r\nハードディスク\r\n%"
                                                 "1\r\nバーコードフォント使用\r\n"
                                                 "1650\r\n25\r\n")
                                             .arg(paper)));
            const int n = c.expected == PaperSwitch::To513 ? 513 : 514;
            EXPECT_TRUE(s.printers->log.contains(QString("default_paper %1").arg(n)));
            EXPECT_TRUE(s.printers->log.contains(QString("select_paper %1").arg(n)));
            EXPECT_EQ(s.job.portrait_origin_x, 1700);
            EXPECT_EQ(s.job.portrait_origin_y, 100);
            EXPECT_EQ(s.job.landscape_origin_x, 1650);
            EXPECT_EQ(s.job.landscape_origin_y, 25);
            EXPECT_EQ(s.job.barcode_method, "バーコードフォント使用");
            // The rewrite goes through a temporary file, which must not remain afterwards.
            EXPECT_FALSE(folder.exists("user.dat.tmp"));
        }
    }
}

TEST(LabelPaperSwitch, PageMeasureRoundsToWholeMillimetres) {
    // The page measure is taken back to millimetres and rounded. 2693 / 56.7 is about 47.49, which
    // rounds to 47 and matches the 47 mm stock, so the result is 513. 2694 gives about 47.51,
    // which rounds to 48, so the result is 0 and there is no switch.
    EXPECT_EQ(paper_switch_target(kFormat28x38, 1, 2693, 65 * 56.7), 513);
    EXPECT_EQ(paper_switch_target(kFormat28x38, 1, 2694, 65 * 56.7), 0);
    EXPECT_EQ(paper_switch_target(kFormatPortrait, 0, 40 * 56.7, 28 * 56.7), 0);
}

TEST(LabelPaperSwitch, RefusedPaperIsReportedOnceAndLeavesUserDat) {
    ScriptedMessages messages;
    WorkingFolder folder;
    folder.write("user.dat", kSettings);
    SwitchRun s("label-2130", 40, 28, kFormatPortrait);
    // The fake driver refuses the new default paper, so the switch stops before selecting it,
    // shows one message and writes nothing.
    s.printers->queues[0].refuses_default_paper = true;
    EXPECT_EQ(s.run(), PaperSwitch::Refused);
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(folder.read("user.dat"), kSettings);
    EXPECT_EQ(s.job.portrait_origin_x, 1);
    EXPECT_FALSE(s.printers->log.contains("select_paper 514"));
}

TEST(LabelPaperSwitch, UnwritableUserDatIsReported) {
    ScriptedMessages messages;
    WorkingFolder folder;
    SwitchRun s("label-2130", 40, 28, kFormatPortrait);
    EXPECT_EQ(s.run(), PaperSwitch::NotSaved);  // no user.dat to read
    EXPECT_EQ(messages.shown.size(), 1);
    // A failed switch must not create the file either.
    EXPECT_FALSE(folder.exists("user.dat"));
}
