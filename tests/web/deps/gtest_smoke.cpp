// GoogleTest and GoogleMock from the browser build's prefix: one test with a
// matcher and a mock, run under node by gtest_main.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int now() = 0;
};

class MockClock : public Clock {
public:
    MOCK_METHOD(int, now, (), (override));
};

// Ticks seen by a reader that asks the clock until it stops moving forward.
std::vector<int> readUntilStill(Clock& clock)
{
    std::vector<int> seen{clock.now()};
    for (int t = clock.now(); t > seen.back(); t = clock.now()) seen.push_back(t);
    return seen;
}

TEST(WebGoogleTest, MockedClockFeedsTheReaderUntilItStops)
{
    MockClock clock;
    EXPECT_CALL(clock, now())
        .WillOnce(testing::Return(1))
        .WillOnce(testing::Return(2))
        .WillOnce(testing::Return(5))
        .WillOnce(testing::Return(5));
    EXPECT_THAT(readUntilStill(clock), testing::ElementsAre(1, 2, 5));
}

} // namespace
