/*
 * Checks that the simulation flag is an exact match on the text "1": surrounding spaces, a leading
 * zero, a repeated digit, an empty string and a null pointer all give false.
 */
#include "simulation_flag.h"

#include <gtest/gtest.h>

TEST(SimulationFlag, OnlyTheTextOneSimulates)
{
    EXPECT_TRUE(ktl::simulationFlagFrom("1"));
    for (const char *value : {"", "0", "true", "01", " 1", "1 ", "11"})
        EXPECT_FALSE(ktl::simulationFlagFrom(value)) << '"' << value << '"';
    EXPECT_FALSE(ktl::simulationFlagFrom(nullptr));
}
