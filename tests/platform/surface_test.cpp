#include <gtest/gtest.h>
#include "platform/surface.h"
#include "support/tarn_test.h"
TEST(Surface, Placeholder) { ResetTarn(); OpenGraphics(); EXPECT_EQ(SurfaceRaster[0][0], 0); }
