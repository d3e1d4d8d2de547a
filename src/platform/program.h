#pragma once

namespace platform {

// Ending the program "at once" (after a second instance, a missing driver, a
// changed storage place...): nothing is closed in order and nothing more is
// written. Callers return right after the call; in tests the ender only records
// the end and makes every waiting loop return.
class ProgramEnder {
  public:
    virtual ~ProgramEnder() = default;
    virtual void end(int code) = 0;
};

void end_program(int code = 0);
// True once end_program was called (only ever seen in tests).
bool program_ending();
void set_program_ender(ProgramEnder* ender);
// Clears the ending state between tests.
void reset_program_ending();

// Keeps the memory a print run frees for the next one instead of handing it
// back to the system after every document; call once, before anything else.
void keep_freed_memory();

}  // namespace platform
