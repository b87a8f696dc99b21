#pragma once
// OLE wide strings as the module's exported functions pass them: a UTF-16
// buffer preceded by its length in bytes (32 bits) and followed by a zero
// character. The pointer points at the first character, so a BSTR is also a
// zero-terminated wide text. The host and the module allocate and free them
// with the same functions, so either side may free what the other allocated.
#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

using WideChar = char16_t;
using BSTR = WideChar*;

// A copy of the zero-terminated text; nullptr for nullptr.
BSTR SysAllocString(const WideChar* text);
// A buffer of len characters copied from text (zero-filled when text is
// nullptr), plus the terminating zero.
BSTR SysAllocStringLen(const WideChar* text, uint32_t len);
// nullptr is allowed and ignored.
void SysFreeString(BSTR b);
// Characters stored in the length prefix; 0 for nullptr.
uint32_t SysStringLen(const WideChar* b);

// UTF-8 <-> UTF-16. Malformed input becomes U+FFFD, never an exception:
// texts reach here from the host and must not take the module down.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

BSTR BstrFromUtf8(std::string_view s);
// Reads the length prefix, so embedded zeros survive; "" for nullptr.
std::string BstrToUtf8(const WideChar* b);
// Reads up to the first zero character; "" for nullptr.
std::string WideToUtf8(const WideChar* text);

// Owner of one BSTR, for code that must free it on every path.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::string_view utf8) : b_(BstrFromUtf8(utf8)) {}
    static Bstr Adopt(BSTR b) {
        Bstr r;
        r.b_ = b;
        return r;
    }
    ~Bstr() { SysFreeString(b_); }
    Bstr(Bstr&& o) noexcept : b_(o.b_) { o.b_ = nullptr; }
    Bstr& operator=(Bstr&& o) noexcept {
        if (this != &o) {
            SysFreeString(b_);
            b_ = o.b_;
            o.b_ = nullptr;
        }
        return *this;
    }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR get() const { return b_; }
    std::string Utf8() const { return BstrToUtf8(b_); }

private:
    BSTR b_ = nullptr;
};

} // namespace rtl
