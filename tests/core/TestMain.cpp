// The core tests' main: registers every layer's classes and link kinds, then runs the tests.
#include "render/RenderRegistration.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    RegisterRenderLayer();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
