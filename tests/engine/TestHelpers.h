// SPDX-License-Identifier: GPL-3.0-or-later
// Shared helpers for the engine tests: captured standard error.
#pragma once

#include "stk/Stk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

/** Runs f and returns what it wrote to standard error. */
inline std::string stderrOf (const std::function<void()>& f)
{
    ::testing::internal::CaptureStderr();
    f();
    return ::testing::internal::GetCapturedStderr();
}
