#include <gtest/gtest.h>

#include "frame/printer_model_defaults.h"

namespace frame {
namespace {

struct ModelCase {
    const char* name;
    bool with_values;
    QString answer;  // what the family question answers
    QString asked;   // first model text of the question; empty: no question
    std::optional<PrinterModelRow> values;
    ModelHints hints;      // all empty: hints unchanged
    bool cleared = false;  // no model named: every hint emptied
};

QString h(const char* v) { return QStringLiteral("(基本値:") + QString::fromUtf8(v) + QStringLiteral(")"); }

PrinterModelRow row(int px, int py, int lx, int ly, const char* paper = "0000") {
    return {px, py, lx, ly, QString::fromLatin1(paper)};
}

ModelHints hints_of(int px, int py, int lx, int ly) {
    return {h(QByteArray::number(px)), h(QByteArray::number(py)), h(QByteArray::number(lx)),
            h(QByteArray::number(ly))};
}

const QString kT12 = QStringLiteral("Ｔ１２ または Ｒ１２");
const QString kT8 = QStringLiteral("Ｔ８ または Ｒ８");

class ModelDefaultsTable : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelDefaultsTable, Decides) {
    const ModelCase& c = GetParam();
    QStringList asked;
    ModelDefaultsDecision d =
        decide_printer_model_defaults(QString::fromUtf8(c.name), c.with_values, [&](const PrinterFamily& f) {
            asked << f.first_text << f.second_text;
            return c.answer;
        });
    if (c.asked.isEmpty()) {
        EXPECT_TRUE(asked.isEmpty()) << asked.join(u',').toStdString();
    } else {
        ASSERT_EQ(asked.size(), 2);
        EXPECT_EQ(asked[0], c.asked);
    }
    ASSERT_EQ(d.values.has_value(), c.values.has_value());
    if (c.values) {
        EXPECT_EQ(d.values->portrait_x, c.values->portrait_x);
        EXPECT_EQ(d.values->portrait_y, c.values->portrait_y);
        EXPECT_EQ(d.values->landscape_x, c.values->landscape_x);
        EXPECT_EQ(d.values->landscape_y, c.values->landscape_y);
        EXPECT_EQ(d.values->paper_number, c.values->paper_number);
    }
    if (c.cleared) {
        EXPECT_EQ(d.hints, ModelHints{});
    } else if (c.hints[0].isEmpty()) {
        EXPECT_FALSE(d.hints.has_value());
    } else {
        ASSERT_TRUE(d.hints.has_value());
        EXPECT_EQ(*d.hints, c.hints);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ModelDefaultsTable,
    ::testing::Values(
        ModelCase{"SATO 412v", true, {}, {}, row(1800, 100, 1800, 100), hints_of(1800, 100, 1800, 100)},
        ModelCase{"408v-label", true, {}, {}, row(1740, 130, 1740, 20), hints_of(1740, 130, 1740, 20)},
        ModelCase{"CL2130", true, {}, {}, row(150, 0, 100, 0, "0514"), hints_of(150, 0, 100, 0)},
        ModelCase{"R12-HD", true, "2", kT12, row(1830, 110, 1820, 20), hints_of(1830, 110, 1820, 20)},
        ModelCase{"LabelR8x", true, "1", kT8, row(1730, 150, 1730, 60), hints_of(1730, 150, 1730, 60)},
        // A two-letter marker at the very end counts too.
        ModelCase{"PrinterT8", true, "2", kT8, row(1730, 50, 1730, 50), hints_of(1730, 50, 1730, 50)},
        // The earliest marker wins, whatever comes later.
        ModelCase{"T12 412v", true, "1", kT12, row(1770, 70, 1760, 70), hints_of(1770, 70, 1760, 70)},
        ModelCase{"2130 408v", true, {}, {}, row(150, 0, 100, 0, "0514"), hints_of(150, 0, 100, 0)},
        // Markers are case-sensitive; a name without one shows no hint.
        ModelCase{"408V", true, {}, {}, std::nullopt, {}, true},
        ModelCase{"Office laser", true, {}, {}, std::nullopt, {}, true},
        ModelCase{"Office laser", false, {}, {}, std::nullopt, {}, true},
        // Closing the question unanswered changes nothing.
        ModelCase{"R12", true, "c", kT12, std::nullopt, {}},
        // Hints only: no question, no values, and a family marker does not stop the scan.
        ModelCase{"412v", false, {}, {}, std::nullopt, hints_of(1800, 100, 1800, 100)},
        ModelCase{"T12…412v", false, "1", {}, std::nullopt, hints_of(1800, 100, 1800, 100)},
        ModelCase{"R12",
                  false,
                  "1",
                  {},
                  std::nullopt,
                  {h("1770～1830"), h("70～110"), h("1760～1820"), h("20～70")}},
        // Of two families in one name the first one's span is shown.
        ModelCase{"R12/R8",
                  false,
                  "1",
                  {},
                  std::nullopt,
                  {h("1770～1830"), h("70～110"), h("1760～1820"), h("20～70")}},
        ModelCase{"xx-T8", false, "1", {}, std::nullopt, {h("1730"), h("50～150"), h("1730"), h("50～60")}}));

}  // namespace
}  // namespace frame
