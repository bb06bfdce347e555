// The real demo loaded once for a whole test program, for the tests that
// play its timeline: from the demo's directory, on a small frame window of
// the bench's display, every resource loaded as the demo loads it.
#pragma once
#include <gtest/gtest.h>

class DemoEnvironment : public ::testing::Environment {
  public:
    // ready: the program's own start, run once the demo is loaded.
    explicit DemoEnvironment(void (*ready)() = nullptr) : ready_(ready) {}
    void SetUp() override;
    void TearDown() override;

  private:
    void (*ready_)();
};
