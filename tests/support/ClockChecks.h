// How the performance counter, which paces the parallel port, answers:
// written once for real Windows (run under Wine) and for the simulated PC,
// so that the two are held to the same answers.
#pragma once

#include "platform.h"

#include <gtest/gtest.h>

namespace clockchecks {

// 10 MHz, as Windows from Windows 10 on and Wine count; never going back;
// moving on with the time that Sleep lets pass.
inline void expectPerformanceCounterAnswers()
{
    LARGE_INTEGER frequency = {};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10000000);
    LARGE_INTEGER first = {};
    LARGE_INTEGER second = {};
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    EXPECT_GE(second.QuadPart, first.QuadPart);
    Sleep(20);
    LARGE_INTEGER later = {};
    ASSERT_TRUE(QueryPerformanceCounter(&later));
    EXPECT_GE(later.QuadPart - second.QuadPart, frequency.QuadPart / 100);
}

}  // namespace clockchecks
