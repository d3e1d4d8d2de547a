#include "print/cups_queue.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <utility>

using namespace print;

namespace {

// What a label job goes to the scheduler with, name and value, in its order.
QList<std::pair<QByteArray, QByteArray>> sent(const QueueOptions& user, const QByteArray& media, int copies) {
    CupsOptions options;
    label_job_options(user, media, copies, options);
    QList<std::pair<QByteArray, QByteArray>> out;
    for (int i = 0; i < options.count(); ++i)
        out.append(std::pair(QByteArray(options.get()[i].name), QByteArray(options.get()[i].value)));
    return out;
}

}  // namespace

// The scheduler keeps only some of a job's options among its attributes (it drops
// Number-Up, for one), so what the program leaves out is judged where it chooses:
// a user's option that would scale, turn, move or repeat the label never goes,
// in whatever case lpoptions has it; the rest go as they are.
TEST(LabelJobOptions, TheUsersPagePlacingAndCopiesNeverGoInAnyCase) {
    const char* decided[] = {
        "number-up",
        "Number-Up",
        "NUMBER-UP",
        "number-up-layout",
        "Number-Up-Layout",
        "fit-to-page",
        "Fit-To-Page",
        "FIT-TO-PAGE",
        "scaling",
        "Scaling",
        "natural-scaling",
        "Natural-Scaling",
        "print-scaling",
        "Print-Scaling",
        "position",
        "Position",
        "orientation-requested",
        "Orientation-Requested",
        "landscape",
        "Landscape",
        "PageSize",
        "pagesize",
        "PAGESIZE",
        "PageRegion",
        "pageregion",
        "media",
        "Media",
        "copies",
        "Copies",
        "collate",
        "Collate",
    };
    for (const char* name : decided) {
        SCOPED_TRACE(name);
        const QueueOptions user{{"Darkness", "20"}, {name, "users-own"}, {"media-type", "labels"}};
        const auto options = sent(user, "om_label_45x65mm", 1);
        for (const auto& [n, v] : options) EXPECT_NE(v, "users-own") << n.constData();
        EXPECT_TRUE(options.contains(std::pair<QByteArray, QByteArray>("Darkness", "20")));
        EXPECT_TRUE(options.contains(std::pair<QByteArray, QByteArray>("media-type", "labels")));
        EXPECT_TRUE(options.contains(std::pair<QByteArray, QByteArray>("media", "om_label_45x65mm")));
        EXPECT_TRUE(options.contains(std::pair<QByteArray, QByteArray>("print-scaling", "none")));
        EXPECT_TRUE(options.contains(std::pair<QByteArray, QByteArray>("position", "bottom-left")));
    }
}
