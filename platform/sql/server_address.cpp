/*
 * Splits a server string into host and port, using 5432 when no port is given. The outputs are
 * filled in along the way, so after ParseServerAddress returns false they may already have
 * changed.
 */
#include "platform/sql/server_address.h"

#include "platform/rtl/strutils.h"

namespace sql {

bool ParseServerAddress(const std::string& server, std::string& host, int& port) {
    std::string s = rtl::Trim(server);
    std::string portText;
    if (!s.empty() && s[0] == '[') {
        size_t close = s.find(']');
        if (close == std::string::npos) return false;
        // For [::1]:6000 the bracket closes at offset 4, giving host ::1 and rest :6000.
        host = s.substr(1, close - 1);
        std::string rest = s.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            portText = rest.substr(1);
            if (portText.empty()) return false;
        }
    } else {
        size_t colon = s.find(':');
        if (colon != std::string::npos && s.find(':', colon + 1) != std::string::npos)
            return false; // a bare IPv6 address needs brackets to carry a port
        host = s.substr(0, colon);
        if (colon != std::string::npos) {
            portText = s.substr(colon + 1);
            if (portText.empty()) return false;
        }
    }
    if (host.empty()) return false;
    // Comparing as unsigned keeps bytes above 127 from counting as control characters.
    for (char c : host)
        if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '=' || c == '\'') return false;
    port = 5432;
    return portText.empty() || ParsePort(portText, port);
}

bool ParsePort(const std::string& text, int& port) {
    if (text.empty()) return false;
    int p = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        p = p * 10 + (c - '0');
        // Checking after each digit keeps p small enough that the next multiplication cannot
        // overflow, however long the text.
        if (p > 65535) return false;
    }
    if (p < 1) return false;
    port = p;
    return true;
}

} // namespace sql
