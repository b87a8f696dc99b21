#pragma once
// The one way a backend suite runs: a parameterised suite whose parameter is
// the backend's name ("sqlite", "postgresql"), instantiated once per
// configured database. SQLite always; PostgreSQL only when TARVEL_PG_HOST
// names a test server, so that without one no PostgreSQL case exists at all
// (none stands skipped).
//
//     class FigurasTest : public ::testing::TestWithParam<std::string> { ... };
//     TARVEL_BACKEND_SUITE(FigurasTest);
#include <gtest/gtest.h>

#include "tests/support/backends.h"

#define TARVEL_BACKEND_SUITE(Suite)                                                                \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                      \
                             ::testing::ValuesIn(::testing_support::TestBackends()))
