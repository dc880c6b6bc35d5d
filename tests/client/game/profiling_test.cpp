// The profiling figures: time between marks is charged to the section that ran, and the report
// divides by frames, not by measurements.
#include <gtest/gtest.h>

#include "core/profiling.h"

namespace {

class Profiling : public ::testing::Test {
protected:
    void SetUp() override { client::EnableProfiling(true); }
    void TearDown() override { client::EnableProfiling(false); }
};

TEST_F(Profiling, ChargesEachIntervalToTheSectionThatEnded) {
    // Two frames of eight sections; section 3 takes 4 ms in the first frame and 10 ms in the second,
    // section 7 takes 2 ms at the end of the first frame.
    double now = 100.0;
    for (int frame = 0; frame < 2; ++frame)
        for (int section = 0; section < client::kProfileSections; ++section) {
            client::ProfileMark(section, now);
            if (section == 3) now += frame == 0 ? 4.0 : 10.0;
            if (section == 7 && frame == 0) now += 2.0;
        }
    client::ProfileMark(0, now);  // the third frame's start closes the second frame's section 7

    const client::Profiling& figures = client::TheProfiling();
    EXPECT_EQ(figures.measurements, 16u);
    EXPECT_DOUBLE_EQ(figures.totalMs, 16.0);
    EXPECT_DOUBLE_EQ(figures.sections[3].sumMs, 14.0);
    EXPECT_DOUBLE_EQ(figures.sections[3].maximumMs, 10.0);
    EXPECT_DOUBLE_EQ(figures.sections[7].sumMs, 2.0);

    const std::vector<std::string> report = client::ProfileReport();
    ASSERT_EQ(report.size(), 8u);
    EXPECT_EQ(report[3], "Profile 3, CPU_Percent 87, CPU_MsecAvg 7.000000, CPU_MsecMax 10.000000");
    EXPECT_EQ(report[7], "Profile 7, CPU_Percent 12, CPU_MsecAvg 1.000000, CPU_MsecMax 2.000000");
    EXPECT_EQ(report[0], "Profile 0, CPU_Percent 0, CPU_MsecAvg 0.000000, CPU_MsecMax 0.000000");
}

TEST_F(Profiling, OffOrClearedGivesZerosWithoutDividingByZero) {
    client::ProfileMark(0, 10.0);
    client::ProfileMark(1, 30.0);
    client::ClearProfiling();
    for (const std::string& line : client::ProfileReport())
        EXPECT_NE(line.find("CPU_Percent 0, CPU_MsecAvg 0.000000, CPU_MsecMax 0.000000"), std::string::npos) << line;

    client::EnableProfiling(false);
    client::ProfileMark(0, 50.0);
    client::ProfileMark(1, 90.0);
    EXPECT_EQ(client::TheProfiling().measurements, 0u);
}

TEST_F(Profiling, AClockThatStepsBackChargesNothingNegative) {
    client::ProfileMark(0, 50.0);
    client::ProfileMark(1, 40.0);
    EXPECT_DOUBLE_EQ(client::TheProfiling().sections[0].sumMs, 0.0);
    EXPECT_EQ(client::TheProfiling().measurements, 1u);
}

}  // namespace
