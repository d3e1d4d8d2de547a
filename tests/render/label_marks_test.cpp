/*
 * Exercises LabelMarks, which is given each page's size by begin_page and the rectangles drawn on
 * it by mark, as ink or barcode bars, and gives one verdict for the whole job. The first test
 * judges single pages from a table; the second shows that one bad page settles the job and that
 * clear starts over.
 */
#include "render/label_marks.h"

#include <gtest/gtest.h>

namespace {

using render::LabelMarks;

// A 45 x 65 mm page is 2551 x 3685 twips.
TEST(LabelMarksTest, APageIsJudgedByWhatLandsOnIt) {
    const QSizeF page(2551, 3685);
    using K = LabelMarks::Kind;
    using V = LabelMarks::Verdict;
    // In this table a page with nothing drawn is Fine, marks that all miss the page make it Blank,
    // a mark that overlaps or only touches an edge counts as on the page, and a bar crossing an
    // edge gives BarcodeCut even with ink inside.
    const struct {
        const char* what;
        QList<std::pair<QRectF, K>> marks;
        V verdict;
    } cases[] = {
        {"nothing drawn", {}, V::Fine},
        {"a label on its page",
         {{QRectF(100, 100, 2000, 200), K::Ink}, {QRectF(500, 3000, 20, 400), K::Bar}},
         V::Fine},
        {"text over the right edge", {{QRectF(2400, 100, 500, 200), K::Ink}}, V::Fine},
        {"a line along the left edge", {{QRectF(-10, 100, 10, 2000), K::Ink}}, V::Fine},
        {"everything beside the page",
         {{QRectF(2600, 100, 2000, 200), K::Ink}, {QRectF(-900, 100, 800, 200), K::Ink}},
         V::Blank},
        {"below the page", {{QRectF(100, 3700, 2000, 200), K::Ink}}, V::Blank},
        {"bars beside the page only", {{QRectF(2600, 100, 20, 200), K::Bar}}, V::Blank},
        {"a bar past the bottom",
         {{QRectF(100, 100, 2000, 200), K::Ink}, {QRectF(500, 3600, 20, 100), K::Bar}},
         V::BarcodeCut},
        {"a bar past the left edge",
         {{QRectF(100, 100, 2000, 200), K::Ink}, {QRectF(-5, 3000, 20, 100), K::Bar}},
         V::BarcodeCut},
    };
    for (const auto& c : cases) {
        LabelMarks marks;
        marks.begin_page(page);
        for (const auto& [r, k] : c.marks) marks.mark(r, k);
        EXPECT_EQ(marks.verdict(), c.verdict) << c.what;
    }
}

TEST(LabelMarksTest, OneBadPageSpoilsTheJobWhicheverPageItIs) {
    LabelMarks marks;
    marks.begin_page(QSizeF(2551, 3685));
    marks.mark(QRectF(100, 100, 2000, 200), LabelMarks::Kind::Ink);
    marks.begin_page(QSizeF(2551, 3685));
    // This mark starts at y 5000, below the 3685-twip page, so the middle page is Blank.
    marks.mark(QRectF(100, 5000, 2000, 200), LabelMarks::Kind::Ink);
    marks.begin_page(QSizeF(2551, 3685));
    marks.mark(QRectF(100, 100, 2000, 200), LabelMarks::Kind::Ink);
    EXPECT_EQ(marks.verdict(), LabelMarks::Verdict::Blank);
    // A turned page is judged by its own size.
    marks.clear();
    // Width and height are swapped, so the bar at x 3000 falls inside the 3685-twip width.
    marks.begin_page(QSizeF(3685, 2551));
    marks.mark(QRectF(3000, 100, 20, 2000), LabelMarks::Kind::Bar);
    EXPECT_EQ(marks.verdict(), LabelMarks::Verdict::Fine);
}

}  // namespace
