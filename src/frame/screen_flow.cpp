#include "frame/screen_flow.h"

namespace frame {

// Returns the single ScreenFlow, created with empty factories on the first call; it stays empty
// until something assigns them.
ScreenFlow& screen_flow() {
    static ScreenFlow flow;
    return flow;
}

}  // namespace frame
