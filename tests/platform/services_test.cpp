#include "platform/services.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/clock.h"

using namespace platform;

namespace {

class FixedClock : public Clock {
  public:
    explicit FixedClock(int year) : year_(year) {}
    QDateTime now() const override { return QDateTime(QDate(year_, 1, 1), QTime(0, 0)); }

  private:
    int year_;
};

}  // namespace

// A double serves for its scope alone; one put in within it serves until it
// goes, and then the one before serves again, down to the real service.
TEST(ScopedService, EachDoubleServesItsOwnScopeAndHandsBackTheOneBefore) {
    ASSERT_EQ(ScopedService<Clock>::installed(), nullptr);
    EXPECT_EQ(&service<Clock>(), &Clock::real());
    FixedClock outer(2001);
    {
        ScopedService<Clock> outer_in_place(outer);
        EXPECT_EQ(now().date().year(), 2001);
        FixedClock inner(2002);
        {
            ScopedService<Clock> inner_in_place(inner);
            EXPECT_EQ(now().date().year(), 2002);
        }
        EXPECT_EQ(now().date().year(), 2001);
    }
    EXPECT_EQ(ScopedService<Clock>::installed(), nullptr);
    EXPECT_EQ(&service<Clock>(), &Clock::real());
}

static void put_back_out_of_turn() {
    FixedClock first(2001);
    FixedClock second(2002);
    std::optional<ScopedService<Clock>> a(std::in_place, first);
    ScopedService<Clock> b(second);
    a.reset();
}

// A double put back before the one put in after it would leave that one a
// dangling stand-in: the test stops there.
TEST(ScopedServiceDeathTest, ADoublePutBackOutOfTurnStopsTheTest) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(put_back_out_of_turn(), "went before the one installed after it");
}
