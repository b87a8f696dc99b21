#pragma once
// The runtime's exception classes. Every failure of the platform and of the
// module travels as one of these; messages are kept exactly as raised.
#include <stdexcept>
#include <string>

namespace rtl {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message), msg_(message) {}
    const char* what() const noexcept override { return msg_.c_str(); }
    const std::string& Message() const { return msg_; }
    // A handler may put text in front of the message and raise the same object again.
    void SetMessage(const std::string& message) { msg_ = message; }

private:
    std::string msg_;
};

// Text that does not convert: StrToInt, StrToFloat, EncodeDate, ...
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EVariantError : public Exception {
public:
    using Exception::Exception;
};

// A variant that cannot be turned into the requested type.
class EVariantTypeCastError : public EVariantError {
public:
    using EVariantError::EVariantError;
};

class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Index out of the bounds of a list (string lists, parameter lists, columns).
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A floating-point value out of the range of the requested integer, or NaN.
class EInvalidOp : public Exception {
public:
    using Exception::Exception;
};

class EZeroDivide : public Exception {
public:
    using Exception::Exception;
};

class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

} // namespace rtl
