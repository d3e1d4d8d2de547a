#include "label_driver.h"

// The user's own queue options beside the run's.
namespace {

using namespace label_driver;

// The user's own queue options go with the job on both ways out, as lp sends
// them, but the copies and the page are the run's: `lpoptions -o Darkness=20
// -o copies=3` darkens the label and prints it once.
TEST_F(LabelDriver, TheUsersOwnQueueOptionsGoWithTheJobButTheRunDecidesItsCopies) {
    CupsScheduler& cups = CupsScheduler::shared();
    const QString pdf_queue = QStringLiteral("parumoka_label_203");
    for (const QString& queue : {kEpl2, pdf_queue}) {
        SCOPED_TRACE(queue.toStdString());
        ASSERT_TRUE(set_user_option(queue, "Darkness", "20") && set_user_option(queue, "copies", "3"));
        auto session = print::make_cups_printer_session();
        ASSERT_TRUE(session->select_printer(queue));
        const print::PaperCatalog papers = session->papers();
        const print::PaperEntry* paper = papers.find(session->paper_number());
        ASSERT_TRUE(paper);
        // Nothing of the user's may scale, turn or move the label off the head's
        // dots, nor put it on another page than the run's, whatever case it is in.
        const struct {
            const char* name;
            QString value;
        } decided[] = {
            {"fit-to-page", "true"},
            {queue == kEpl2 ? "number-up" : "Number-Up", "2"},
            {"scaling", "50"},
            {"orientation-requested", "4"},
            {"landscape", "true"},
            {"PageSize", paper->media},
            {"PageRegion", paper->media},
        };
        ASSERT_TRUE(set_user_option(queue, "media", paper->media));
        for (const auto& d : decided) ASSERT_TRUE(set_user_option(queue, d.name, d.value)) << d.name;
        ASSERT_TRUE(session->select_printer(queue));
        render::WindowTargets targets(*session);
        targets.printer_page().fill_box(100, 100, 1000, 1000);
        ASSERT_TRUE(session->end_document());
        ASSERT_TRUE(cups.wait_for_job_output(queue));
        const QHash<QString, QString> job = cups.last_job_attributes(queue);
        EXPECT_EQ(job.value("Darkness").toStdString(), "20");
        EXPECT_NE(job.value("copies").toStdString(), "3");
        for (const auto& d : decided)
            for (auto a = job.begin(); a != job.end(); ++a)
                EXPECT_NE(a.key().compare(QString::fromUtf8(d.name), Qt::CaseInsensitive), 0)
                    << a.key().toStdString() << "=" << a.value().toStdString();
        if (queue == kEpl2) {
            // The driver's page header carried the darkness: EPL2's density command.
            QFile epl2(cups.output_file(queue));
            ASSERT_TRUE(epl2.open(QIODevice::ReadOnly));
            EXPECT_TRUE(epl2.readAll().contains("\nD")) << "no density";
        }
        ASSERT_TRUE(set_user_option(queue, "Darkness", {}) && set_user_option(queue, "copies", {}));
        for (const auto& d : decided) ASSERT_TRUE(set_user_option(queue, d.name, {}));
        ASSERT_TRUE(set_user_option(queue, "media", {}));
    }
}

}  // namespace
