// A fixture for the data-object tests: after each test the autorelease
// pool is drained and every object made during the test must be gone.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "engine/base/Ref.h"

class NoLeakTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        eng::AutoreleasePool::current().drain();
        EXPECT_EQ(eng::Ref::liveCount(), liveAtStart_);
    }

    std::size_t liveAtStart_ = eng::Ref::liveCount();
};
