#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <deque>
#include <optional>
#include <vector>

#include "editor/kakudai_input.h"
#include "editor/mojiretsu_write.h"
#include "editor/nonplu.h"
#include "editor/s_touroku.h"
#include "frame/kakunin.h"
#include "platform/cp932.h"
#include "platform/services.h"
#include "render/window_targets.h"
#include "store/product_file.h"
#include "support/labels/recording_targets.h"
#include "support/printer_fake.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

// Answers the registration window's questions from a queue ("c" when it is
// empty) and keeps every request, in order.
class ScriptedConfirms : public frame::ConfirmDialogs {
  public:
    QString ask(const QString& caller_key, const frame::ConfirmRequest& request) override {
        keys << caller_key;
        requests.push_back(request);
        QString a = frame::kAnswerCancel;
        if (!answers.empty()) {
            a = answers.front();
            answers.pop_front();
        }
        if (on_ask) on_ask();
        return a;
    }
    QStringList keys;
    std::vector<frame::ConfirmRequest> requests;
    std::deque<QString> answers;
    std::function<void()> on_ask;

  private:
    platform::ScopedService<frame::ConfirmDialogs> in_place_{*this};
};

// Hands every window opened while it lives a log of what its runs draw.
// `recorded` is the last one handed out.
class RecordingRuns : public render::LabelTargetsMaker {
  public:
    explicit RecordingRuns(RecordingTargets*& recorded) : recorded_(recorded) {}
    std::unique_ptr<render::LabelTargets> make(print::PrinterSession&, QWidget*) override {
        auto targets = std::make_unique<RecordingTargets>();
        recorded_ = targets.get();
        return targets;
    }

  private:
    RecordingTargets*& recorded_;
    platform::ScopedService<render::LabelTargetsMaker> in_place_{*this};
};

// Types text that QTest's key tables do not know (kana, symbols): one key
// event per character, as an input method's key would bring it.
inline void type_text(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// A working folder with its settings (printer "label", products on the hard
// disk), a fake printer, scripted message boxes and questions.
class RegistrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        print::FakePrinters::Queue q = print::fake_queue("label", 203, {print::fake_medium("l", 45, 65)});
        printers = print::FakePrinters::create({q});
        sessions.emplace(printers->factory());
        folder.write("user.dat", platform::to_cp932(QStringLiteral(
                                     "label\r\n1740\r\n110\r\nしない\r\nハードディスク\r\n0000\r\n"
                                     "ソフトウェアにて生成\r\n1740\r\n20\r\n")));
    }
    void TearDown() override {
        close_helper_windows();
        if (window) delete window.data();
        recording.reset();
        sessions.reset();
    }

    editor::S_Touroku& open() {
        window = new editor::S_Touroku;
        window->show();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
        return *window;
    }

    // The window opened next draws its previews into a log instead of preview
    // windows; `recorded` lives as long as the window.
    void record_runs() { recording.emplace(recorded); }

    // The enlarged editor, the preset strings window and the calculator, closed
    // as their close box closes them.
    void close_helper_windows() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() &&
                (qobject_cast<editor::Kakudai_Input*>(w) || qobject_cast<editor::Mojiretsu_Write*>(w) ||
                 qobject_cast<editor::NONPLU*>(w)))
                w->close();
        QApplication::processEvents();
    }

    void write_products(const QStringList& lines) {
        QByteArray bytes;
        for (const QString& l : lines) bytes += platform::to_cp932(l) + "\r\n";
        folder.write(QStringLiteral("商品情報.tsv"), bytes);
    }

    WorkingFolder folder;
    ScriptedMessages messages;
    ScriptedConfirms confirms;
    RecordingEnder ender;
    std::shared_ptr<print::FakePrinters> printers;
    std::optional<print::SessionsInPlace> sessions;
    QPointer<editor::S_Touroku> window;
    RecordingTargets* recorded = nullptr;
    std::optional<RecordingRuns> recording;
};
