#include "render/print_refusals.h"

#include <gtest/gtest.h>

using namespace render;

TEST(Messages, DriverMissingHasFourLinesJoinedByCr) {
    QStringList lines = driver_missing_message().split(u'\r');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "■■■指定されたプリンターのドライバーが見つかりません■■■");
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_TRUE(lines[3].endsWith("このソフトウェアは、この時点で終了します。"));
}
