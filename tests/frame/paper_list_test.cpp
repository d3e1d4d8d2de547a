/*
 * Tests how paper list entries are formatted, and how collect_driver_papers lists the papers of
 * one named fake queue in number order while reporting progress.
 */
#include <gtest/gtest.h>

#include "frame/yousi_set.h"
#include "print/printer.h"
#include "support/printer_fake.h"

namespace {

using print::fake_medium;

struct EntryCase {
    int number;
    double width_twips, height_twips;
    const char* entry;
};

class PaperEntryTable : public ::testing::TestWithParam<EntryCase> {};

TEST_P(PaperEntryTable, Formats) {
    const EntryCase& c = GetParam();
    EXPECT_EQ(frame::paper_list_entry(c.number, c.width_twips, c.height_twips), QString::fromUtf8(c.entry));
}

// Sizes are in twips, about 56.7 per millimetre, so 6520.5 gives 115mm. 3657.15 gives 64.5, which
// becomes 64, and 2353.05 gives 41.5, which becomes 42. Only the 115 by 115 size gets "(お勧め)", and
// a zero size gives just the number and a colon.
INSTANTIATE_TEST_SUITE_P(Entries, PaperEntryTable,
                         ::testing::Values(EntryCase{100, 6520.5, 6520.5, "0100:115mmx115mmラベル  (お勧め)"},
                                           EntryCase{100, 6520.5, 6577.2, "0100:115mmx116mmラベル "},
                                           // Half millimetres go to the even neighbour.
                                           EntryCase{1, 3657.15, 2353.05, "0001:64mmx42mmラベル "},
                                           EntryCase{514, 141.75, 2665, "0514:2mmx47mmラベル "},
                                           EntryCase{256, 0, 0, "0256:"}));

TEST(CollectDriverPapers, ListsTheChosenPrinterInAscendingNumberAndLeavesRefusedOnesOut) {
    print::FakePrinters::Queue label =
        print::fake_queue("Label", 203,
                          {fake_medium("c65x45", 65, 45), fake_medium("c40x28", 40, 28),
                           fake_medium("a6", 105, 148), fake_medium("c115", 115, 115)});
    // Refusing paper number 513 is what leaves the 40mm by 28mm medium out of the expected list.
    label.refused_papers = {513};
    auto printers =
        print::FakePrinters::create({print::fake_queue("Other", 203, {fake_medium("a6", 105, 148)}), label});
    auto session = printers->make_session();
    QList<std::pair<int, int>> progress;
    auto entries = frame::collect_driver_papers(*session, "Label", [&](int d, int t) {
        progress.append({d, t});
    });
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(*entries, (QStringList{QString::fromUtf8("0070:105mmx148mmラベル "),
                                     QString::fromUtf8("0256:65mmx45mmラベル "),
                                     QString::fromUtf8("0257:115mmx115mmラベル  (お勧め)")}));
    // Progress is reported once for each of the four media, and the last report is (done, total) =
    // (4, 4).
    EXPECT_EQ(progress.size(), 4);
    EXPECT_EQ(progress.back(), std::make_pair(4, 4));
    // Names are matched by case, so "label" finds no queue and the result is empty.
    EXPECT_FALSE(frame::collect_driver_papers(*session, "label").has_value());
}

// A window left open past its test must not find the machine's own queues.
TEST(FakePrintersDeathTest, ASessionAskedOfPrintersThatAreGoneStopsTheTest) {
    // In the threadsafe style the test binary runs again for the child process, so the death is
    // checked in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The FakePrinters object is a temporary that is destroyed at the end of this statement, but
    // the factory outlives it. Calling the factory must therefore stop with the message below.
    const print::PrinterSessionFactory factory = print::FakePrinters::create()->factory();
    EXPECT_DEATH(factory(), "FakePrinters that are gone");
}

}  // namespace
