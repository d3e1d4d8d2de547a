#pragma once

// How long a test waits for another process or a scheduler's work before it
// fails saying what it waited for: minutes, since on a loaded machine a start
// or a job takes many times its usual second. The bound only keeps a broken
// one from hanging the test; every wait ends at its event.
inline constexpr int kPatienceMs = 180000;
