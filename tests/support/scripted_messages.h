#pragma once

#include <QString>
#include <QStringList>
#include <deque>

#include "platform/messages.h"
#include "platform/program.h"
#include "platform/services.h"

// Answers the program's message boxes in tests and keeps what they said.
// Installed for its lifetime; Yes/No answers come from the queue ("はい" when empty).
class ScriptedMessages : public platform::MessageBoxes {
  public:
    void ok(QWidget* parent, const QString& text, const QString& title) override;
    bool yes_no(QWidget* parent, const QString& text, const QString& title) override;

    QStringList shown;   // every text, in order
    QStringList titles;  // their titles
    std::deque<bool> answers;

  private:
    platform::ScopedService<platform::MessageBoxes> in_place_{*this};
};

// Records the end of the program instead of ending the test binary.
class RecordingEnder : public platform::ProgramEnder {
  public:
    void end(int code) override {
        ended = true;
        this->code = code;
    }
    bool has_ended() const override { return ended; }
    bool ended = false;
    int code = -1;

  private:
    platform::ScopedService<platform::ProgramEnder> in_place_{*this};
};
