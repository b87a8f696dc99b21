/*
 * Hands out PGPASSWORD after removing it from the environment; both entry points lock gMutex
 * before calling TakeLocked.
 */
#include "platform/sql/pg_password.h"

#include <cstdlib>
#include <mutex>

namespace sql {

namespace {
std::mutex gMutex;
std::string gKept;

void TakeLocked() {
    if (const char* p = std::getenv("PGPASSWORD")) {
        // Copied before unsetenv, because p points into the environment.
        gKept = p;
        unsetenv("PGPASSWORD");
    }
}
} // namespace

void TakePgPasswordFromEnvironment() {
    std::lock_guard<std::mutex> lock(gMutex);
    TakeLocked();
}

std::string PgPasswordFor(const std::string& given) {
    std::lock_guard<std::mutex> lock(gMutex);
    TakeLocked();
    return given.empty() ? gKept : given;
}

} // namespace sql
