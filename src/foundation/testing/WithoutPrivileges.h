#pragma once

#include <functional>

namespace sorvan::testing {

// Runs `body` in a child process forked from the test, without the powers of root: the child
// drops every capability, for itself and for the programs it starts, so the file system's
// permissions hold for it as for any user (root stays the owner of what it made, and an
// owner's missing write permission refuses it). Run
// as root or not, the body is checked the same way: a test of a refused permission runs
// everywhere instead of skipping where it matters, under CI's root.
//
// The child's failed assertions are printed by the child and fail the test in the parent; the
// test also fails when the child could not drop its privileges, or ended without saying how
// the body went (a crash). The body runs in a fork of the test: it may use the test's objects
// and the file system, not threads or event loops the test started before.
void runWithoutPrivileges(const std::function<void()>& body);

} // namespace sorvan::testing
