/*
 * Checks that day/month/year text converts to ISO only for real dates with two-digit day and
 * month, and that ISO converts back, with empty text staying empty.
 */
#include <gtest/gtest.h>

#include "domain/Fecha.h"

using namespace orve;

namespace {

TEST(Fecha, ConvierteSoloFechasValidas) {
    EXPECT_EQ(Fecha::ddmmaaaaAISO("29/02/2024"), std::optional<QString>("2024-02-29"));
    EXPECT_FALSE(Fecha::ddmmaaaaAISO("29/02/2023"));
    EXPECT_FALSE(Fecha::ddmmaaaaAISO("__/__/____"));
    EXPECT_FALSE(Fecha::ddmmaaaaAISO("1/2/2024"));
    EXPECT_EQ(Fecha::isoADDMMAAAA("2024-06-12"), "12/06/2024");
    EXPECT_EQ(Fecha::isoADDMMAAAA(""), "");
}

}  // namespace
