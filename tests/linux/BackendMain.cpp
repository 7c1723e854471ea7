// The backend tests run with the Linux desktop installed behind the
// DirectInput model, as loading the plugin installs it.
#include <gtest/gtest.h>

#include "host.h"

int main(int argc, char** argv)
{
    linuxhost::host();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
