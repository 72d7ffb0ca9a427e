// SPDX-License-Identifier: GPL-3.0-or-later
// Value texts: every example the instrument's tooltips rely on.
#include "OBStringHelper.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (OBStringHelperTest, PerCent)
{
    // Decimals shrink as the percentage grows: two below 1%, one below 10%, none from 10% up.
    // 99.9% shows 99%, not 100%, and a negative factor keeps two decimals.
    const std::pair<float, const char*> cases[] = { { 1.0f, "100%" }, { 0.0f, "0.00%" }, { 0.005f, "0.50%" }, { 0.05f, "5.0%" },
                                                    { 0.1f, "10%" },  { 0.5f, "50%" },   { 0.999f, "99%" },   { 1.5f, "150%" },
                                                    { -0.2f, "-20.00%" } };
    for (const auto& [f, text] : cases)
        EXPECT_EQ (OBStringHelper::GetPercentFromFactor (f), text) << f;
}

TEST (OBStringHelperTest, Hertz)
{
    // Below 1000 Hz there are two decimals. 999.994 stays in hertz as 999.99, and 1000 switches to
    // kHz.
    const std::pair<float, const char*> cases[] = { { 0.01f, "0.01 Hz" }, { 6.0f, "6.00 Hz" }, { 999.994f, "999.99 Hz" }, { 1000.0f, "1.00 kHz" }, { 1500.0f, "1.50 kHz" } };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ (OBStringHelper::getHzString (hz), text) << hz;
}

TEST (OBStringHelperTest, Decibels)
{
    // The first case is a gain of 1.5 in decibels, 3.52. -100 reads -inf, while -99.99 rounds to
    // -100.0.
    const std::pair<float, const char*> cases[] = { { 20.0f * std::log10 (1.5f), "3.52 dB" }, { 6.0f, "6.00 dB" }, { 6.4f, "6 dB" }, { 6.5f, "7 dB" },
                                                    { -5.0f, "-5.00 dB" }, { -10.0f, "-10.0 dB" }, { -99.99f, "-100.0 dB" }, { -100.0f, "-inf dB" } };
    for (const auto& [db, text] : cases)
        EXPECT_EQ (OBStringHelper::GetDecibelStringFromDb (db), text) << db;
}
