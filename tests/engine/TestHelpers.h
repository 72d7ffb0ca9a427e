// Shared fixtures for the engine tests: a known process rate and captured standard error.
#pragma once

#include "stk/Stk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

/** Every engine test starts at 44100 Hz, whatever an earlier test left behind. */
class AtRate44100 : public ::testing::Test
{
protected:
    void SetUp() override { stk::Stk::setSampleRate (44100.0); }
    void TearDown() override { stk::Stk::setSampleRate (44100.0); }
};

/** Runs f and returns what it wrote to standard error. */
inline std::string stderrOf (const std::function<void()>& f)
{
    ::testing::internal::CaptureStderr();
    f();
    return ::testing::internal::GetCapturedStderr();
}
