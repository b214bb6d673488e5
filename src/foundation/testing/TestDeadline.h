#pragma once

#include <chrono>

namespace sorvan::testing {

// A wall-clock deadline of a test that waits on another process or thread, stretched by the
// factor in SORVAN_TEST_DEADLINE_FACTOR: a sanitizer build or a loaded machine runs the same
// steps several times slower, and one factor, set by whoever runs the suite, stretches every
// such deadline alike.
std::chrono::milliseconds scaledDeadline(std::chrono::milliseconds deadline);
std::chrono::milliseconds scaledDeadline(std::chrono::milliseconds deadline, double factor);

// The factor a text names: a number from 1 to 100 (more is taken as 100); 1 for anything
// else, none included.
double parseDeadlineFactor(const char* text);

} // namespace sorvan::testing
