#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>

#include "frame/main_menu.h"
#include "frame/screen_flow.h"
#include "platform/cp932.h"
#include "platform/item_file.h"
#include "platform/single_instance.h"
#include "support/program_copy.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

using namespace frame;

namespace {

// Stands in for the windows the menu opens: only its opening and closing count.
class StandIn : public platform::Window {
  public:
    explicit StandIn(const QString& caption) { setWindowTitle(caption); }
};

struct FlowFixture {
    int settings_opened = 0;
    QPointer<platform::Window> settings;  // the last settings window the flow opened
    // The windows the flow opened; those a test leaves open go with the fixture.
    QList<QPointer<platform::Window>> made;
    FlowFixture() {
        screen_flow().settings = [this] {
            ++settings_opened;
            settings = keep(new StandIn(QStringLiteral("印刷設定")));
            return settings.data();
        };
        screen_flow().registration = [this] { return keep(new StandIn(QStringLiteral("商品情報の登録"))); };
    }
    ~FlowFixture() {
        screen_flow() = ScreenFlow{};
        for (const QPointer<platform::Window>& w : made) delete w.data();
    }
    platform::Window* keep(platform::Window* w) {
        made << w;
        return w;
    }
};

}  // namespace

TEST(Startup, FirstStartWritesDefaultsAndOpensSettingsOnly) {
    WorkingFolder wf;
    ScriptedMessages messages;
    FlowFixture flow;
    {
        MainMenu menu(platform::InstanceLock::Held);
        menu.launch();
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_FALSE(menu.isVisible());
        ASSERT_TRUE(flow.settings);
        EXPECT_TRUE(flow.settings->isVisible());
        EXPECT_EQ(flow.settings_opened, 1);  // created once although two steps ask for it
        EXPECT_EQ(menu.Label2->text(), QString("ぱるもか Ver1.08d"));

        EXPECT_EQ(
            wf.read("user.dat"),
            QByteArray(
                "\xCC\xDF\xD8\xDD\xC0\xB0\x82\xF0\x82\xA8\x91\x49\x82\xD1\x89\xBA\x82\xB3\x82\xA2\r\n"
                "1740\r\n110\r\n\x82\xB5\x82\xC8\x82\xA2\r\n\x82\x74\x82\x72\x82\x61\x83\x81\x83\x82\x83\x8A"
                "\r\n"
                "0000\r\n\x83\x5C\x83\x74\x83\x67\x83\x45\x83\x46\x83\x41\x82\xC9\x82\xC4\x90\xB6\x90\xAC\r\n"
                "1740\r\n20\r\n"));
        QByteArray presets = wf.read("文字列情報.tsv");
        QList<QByteArray> lines = platform::split_raw_lines(presets);
        ASSERT_EQ(lines.size(), 9);
        EXPECT_TRUE(presets.endsWith("\r\n"));
        EXPECT_EQ(presets.count("\r\n"), 9);
        for (const QByteArray& line : lines) EXPECT_EQ(line.count(','), 5) << line.toHex().toStdString();
        EXPECT_EQ(lines[0], platform::to_cp932("品名の登録") + ",,,,,");
        // half-width colon after 冷凍前加熱の有無, full-width elsewhere
        EXPECT_TRUE(lines[3].contains(platform::to_cp932("冷凍前加熱の有無") + ":"));
        EXPECT_TRUE(lines[3].contains(platform::to_cp932("採取海域") + "\x81\x46"));
        // the minus of －１８ and the half-width ideographic commas of line 9 (one byte each)
        EXPECT_TRUE(lines[5].contains("\x81\x7C\x82\x50\x82\x57"));
        EXPECT_EQ(lines[8].count('\xA4'), 3);
        EXPECT_TRUE(lines[2].contains("\x81\x48"));  // the full-width split mark
    }
    // The settings window is closed while the placeholder is still stored: the
    // menu becomes active, hides itself and a fresh settings window is shown.
    {
        MainMenu menu(platform::InstanceLock::Held);
        menu.launch();
        EXPECT_FALSE(menu.isVisible());
        QPointer<platform::Window> first = flow.settings;
        first->close();
        EXPECT_FALSE(menu.isVisible());
        ASSERT_TRUE(flow.settings);
        EXPECT_NE(flow.settings.data(), first.data());
        EXPECT_TRUE(flow.settings->isVisible());
        flow.settings->close();
    }
    QApplication::processEvents();
}

TEST(Startup, ChosenPrinterShowsMenuAndShortFileGetsItsNoticeOnce) {
    WorkingFolder wf;
    ScriptedMessages messages;
    FlowFixture flow;
    wf.write("user.dat",
             platform::line_writer({"Label-412v", "1800", "100", "しない", "ＵＳＢメモリ", "0", "x"}));
    wf.write("文字列情報.tsv", "");
    MainMenu menu(platform::InstanceLock::Held);
    menu.launch();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(messages.shown, QStringList{"Ver1.07d以前の印刷設定情報を、Ver1.08以降用に変更しました"});
    EXPECT_EQ(messages.titles, QStringList{"ぱるもか"});
    EXPECT_EQ(wf.read("文字列情報.tsv"), QByteArray());  // an existing file is left as it is

    // Opening a window and coming back runs start-up again, without a second notice.
    QTest::mouseClick(menu.Command1, Qt::LeftButton);
    EXPECT_FALSE(menu.isVisible());
    QWidget* reg = QApplication::activeWindow();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString("商品情報の登録")) reg = w;
    ASSERT_TRUE(reg);
    reg->close();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(flow.settings_opened, 0);
}

// A copy that another one keeps out, or that can have no lock on its folder
// at all, says so and ends before it writes anything.
TEST(Startup, ACopyWithoutItsLocksSaysWhyAndEnds) {
    struct Case {
        platform::InstanceLock lock;
        platform::LockHolder holder;
        QString message;
    };
    const Case table[] = {
        {platform::InstanceLock::InUse, {}, "このソフトウェアを複数起動することはできません。"},
        {platform::InstanceLock::Unavailable,
         {},
         "このフォルダーでは、ソフトウェアの複数起動を防ぐことができません\rソフトウェアを終了します"},
        // Another program's lock is no second copy: the words name its holder.
        {platform::InstanceLock::HeldByOther,
         {4321, "flock", "nobody"},
         "このフォルダーは、ほかのプログラムがロックしています\rプロセス 4321 (flock)、アカウント "
         "nobody\rソフトウェアを終了します"},
        {platform::InstanceLock::HeldByOther,
         {4321, "", ""},
         "このフォルダーは、ほかのプログラムがロックしています\rプロセス 4321\rソフトウェアを終了します"},
    };
    for (const auto& [lock, holder, message] : table) {
        WorkingFolder wf;
        ScriptedMessages messages;
        RecordingEnder ender;
        MainMenu menu(lock, holder);
        menu.launch();
        EXPECT_TRUE(ender.ended);
        EXPECT_FALSE(menu.isVisible());
        EXPECT_EQ(messages.shown, QStringList{message});
        EXPECT_FALSE(wf.exists("user.dat"));
    }
}

// Two accounts (or two sessions of one) on one working folder would each put
// their own old product file back over the other's saves: whatever its user's
// lock, a second copy on the folder is refused as a second instance is and
// writes nothing, and a first copy that is killed leaves the folder free.
TEST(Startup, ASecondCopyOnTheSameFolderIsRefusedWhateverItsUsersLock) {
    WorkingFolder wf;
    const RuntimeFolder first_session;
    ProgramCopy first(PARUMOKA_PROGRAM_COPY, wf.path(QString()), first_session.path());
    ASSERT_EQ(first.answer(), "held") << first.failure();
    const QDir folder(wf.path(QString()));
    const auto entries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList before = folder.entryList(entries);

    const RuntimeFolder second_session;
    {
        ScriptedMessages messages;
        RecordingEnder ender;
        platform::SingleInstance second;
        EXPECT_EQ(second.state(), platform::InstanceLock::InUse);
        MainMenu menu(second.state());
        menu.launch();
        EXPECT_TRUE(ender.ended);
        EXPECT_EQ(messages.shown, QStringList{"このソフトウェアを複数起動することはできません。"});
        EXPECT_EQ(folder.entryList(entries), before);
        EXPECT_FALSE(wf.exists("user.dat"));
    }

    first.kill();
    platform::SingleInstance next;
    EXPECT_EQ(next.state(), platform::InstanceLock::Held);
}

TEST(Startup, UnreadableSettingsEndTheProgramWithoutOverwriting) {
    WorkingFolder wf;
    ScriptedMessages messages;
    RecordingEnder ender;
    QDir().mkdir("user.dat");  // there, but no file that can be read
    MainMenu menu(platform::InstanceLock::Held);
    menu.launch();
    EXPECT_TRUE(ender.ended);
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_TRUE(messages.shown.last().contains("user.dat"));
}
