#include "platform/program.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

class RealEnder : public ProgramEnder {
  public:
    void end(int code) override {
        std::fflush(nullptr);
        std::_Exit(code);
    }
};

RealEnder real_ender;
ProgramEnder* current = nullptr;
bool ending = false;

}  // namespace

void end_program(int code) {
    ending = true;
    (current ? *current : static_cast<ProgramEnder&>(real_ender)).end(code);
}

bool program_ending() { return ending; }
void set_program_ender(ProgramEnder* ender) { current = ender; }
void reset_program_ending() { ending = false; }

}  // namespace platform
