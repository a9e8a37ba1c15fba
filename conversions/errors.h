#pragma once

#include <exception>
#include <string>

namespace platform {

// Errors the platform raises; the message is the text the user sees.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);

    const char* what() const noexcept override;
    const std::string& Message() const { return message; }

private:
    std::string message;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// "'<text>' is not a valid integer value", the text exactly as it was read.
EConvertError InvalidInteger(const std::string& text);

class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EOverflow : public EMathError {
public:
    EOverflow();
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide();
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp();
};

// The message as the error display shows it: a full stop is added when the
// last character sorts after "." (bytes compared unsigned).
std::string DisplayMessage(const std::string& message);

}  // namespace platform
