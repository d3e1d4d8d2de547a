#pragma once

namespace platform {

// Ending the program "at once" (after a second instance, a missing driver, a
// changed storage place...): nothing is closed in order and nothing more is
// written. Callers return right after the call; in tests the ender only records
// the end and makes every waiting loop return.
class ProgramEnder {
  public:
    virtual ~ProgramEnder() = default;
    // Flushes what the C library holds and ends the process.
    virtual void end(int code);
    // True once end was called on an ender that returned (only ever a test's).
    virtual bool has_ended() const { return false; }
    // The process's own end (a test records it instead: platform/services.h).
    static ProgramEnder& real();
};

void end_program(int code = 0);
// True once end_program was called (only ever seen in tests).
bool program_ending();

// Keeps the memory a print run frees for the next one instead of handing it
// back to the system after every document; call once, before anything else.
void keep_freed_memory();

}  // namespace platform
