#pragma once
// The PostgreSQL test server the environment names, read without the database layer: the
// benchmark programs' tests and the backend suites ask the same question the same way.
#include <cstdlib>
#include <string>

namespace testing_support {

inline std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// Whether TARVEL_PG_HOST names a test server.
inline bool PgConfigured() {
    return !EnvOr("TARVEL_PG_HOST", "").empty();
}

} // namespace testing_support
