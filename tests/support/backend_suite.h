#pragma once
// The one way a backend suite runs: a parameterised suite whose parameter is
// the backend's name ("sqlite", "postgresql"), instantiated once per
// configured database. SQLite always; PostgreSQL only when TARVEL_PG_HOST
// names a test server, so that without one no PostgreSQL case exists at all
// (none stands skipped).
//
//     class FigurasTest : public ::testing::TestWithParam<std::string> { ... };
//     TARVEL_BACKEND_SUITE(FigurasTest);
//
// A case that only PostgreSQL has (its own server's behaviour, a login's rights) is a plain
// test or fixture that starts with TARVEL_PG_ONLY(): without a test server it stands skipped,
// saying why.
//
//     void SetUp() override { TARVEL_PG_ONLY(); ... }
#include <gtest/gtest.h>

#include "tests/support/backends.h"

#define TARVEL_PG_ONLY()                                                                           \
    do {                                                                                           \
        if (!::testing_support::PgConfigured())                                                    \
            GTEST_SKIP() << "no PostgreSQL test server (TARVEL_PG_HOST)";                          \
    } while (false)

#define TARVEL_BACKEND_SUITE(Suite)                                                                \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                      \
                             ::testing::ValuesIn(::testing_support::TestBackends()))
