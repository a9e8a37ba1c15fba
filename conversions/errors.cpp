/*
 * Gives each error its fixed or composed message text, and finishes messages for display.
 */
#include "errors.h"

#include <utility>

namespace platform {

Exception::Exception(std::string message) : message(std::move(message)) {}

const char* Exception::what() const noexcept {
    return message.c_str();
}

EConvertError InvalidInteger(const std::string& text) {
    // NOLINTNEXTLINE(modernize-return-braced-init-list): the inherited constructor is explicit.
    return EConvertError("'" + text + "' is not a valid integer value");
}

EOverflow::EOverflow() : EMathError("Floating point overflow") {}

EZeroDivide::EZeroDivide() : EMathError("Floating point division by zero") {}

EInvalidOp::EInvalidOp() : EMathError("Invalid floating point operation") {}

std::string DisplayMessage(const std::string& message) {
    // The cast makes bytes from 0x80 up sort after the stop even where char is signed. "Done"
    // gains a stop; "Done." and "Done!" stay as they are.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

}  // namespace platform
