#include "compose/label_run.h"

#include "portrait_fixture.h"

namespace {

namespace slot = render::slot;

// The entry runs the upright composer for both upright formats and nothing for a
// name outside the list; the same job through either call draws the same label.
TEST_F(PortraitLabel, OneEntryPicksTheComposerByFormat) {
    field(slot::product_name) = QStringLiteral("品名:りんご");
    for (const QString& format : {render::kFormatPortrait, render::kFormat28x38}) {
        field(slot::label_format) = format;
        targets.clear();
        print();
        const QStringList direct = targets.lines();
        targets.clear();
        compose::run_label_job(run);
        EXPECT_FALSE(direct.isEmpty()) << format.toStdString();
        EXPECT_EQ(targets.lines(), direct) << format.toStdString();
    }
    for (const QString& format : {QString(), QStringLiteral("65×45")}) {
        field(slot::label_format) = format;
        targets.clear();
        compose::run_label_job(run);
        EXPECT_TRUE(targets.lines().isEmpty()) << format.toStdString();
    }
}

}  // namespace
